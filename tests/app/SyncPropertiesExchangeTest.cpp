// The settings sheet's exchange with the main program's settings and the loaded set's first sync:
// what Fill puts into the pages, what Apply takes back, and when the sync forgets its last run.

#include "app/settings/SyncPropertiesExchange.h"

#include "app/settings/SyncProperties.h"
#include "app/state/AppSettings.h"
#include "app/state/HelperProgram.h"
#include "foundation/AMemFile.h"
#include "harness/AppTestHome.h"
#include "harness/FakeHelperProgram.h"
#include "harness/FakePod.h"
#include "harness/SheetRun.h"
#include "library/songlists/ADir.h"
#include "platform/ini/PrivateProfile.h"
#include "platform/ipc/PeerMessage.h"
#include "platform/ui/WindowMessages.h"
#include "sync/ASync.h"
#include "sync/ASyncLib.h"
#include "support/TempDir.h"
#include "sync/SongKey.h"
#include "widgets/APropertySheet.h"
#include "widgets/PropertyPageTabs.h"
#include "widgets/QtText.h"
#include "widgets/WidgetTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Router texts handed to Fill; Fill copies them unchanged into the global page's three texts.
const RouterTest::Texts kRouter{"Nat: OK", "Ext. IP: 203.0.113.7", "Ext. Port: 10565"};

// Numbers become decimal text so option lines and the read-back values compare as strings.
QString N(uint32_t value) {
    return QString::number(value);
}

void Add(QStringList& lines, const QString& name, uint32_t value) {
    lines << name + "=" + N(value);
}

void Add(QStringList& lines, const QString& name, const AString& value) {
    lines << name + "=" + ToQString(value);
}

// Every option of the sync that the sheet reaches, one "name=value" line each, so that a difference
// names itself.
QStringList Options(const ASync& sync) {
    // The lines are always added in the same order, so Differences can compare two lists position
    // by position.
    QStringList lines;
    Add(lines, "verbose", sync.GetVerboseLog());
    Add(lines, "show list", sync.GetShowActionList());
    Add(lines, "stop on error", sync.GetStopOnError());
    Add(lines, "auto run", sync.GetAutoRunSync());
    Add(lines, "list option", sync.GetListOption());
    Add(lines, "force read-only", sync.GetForceReadOnly());
    Add(lines, "play data", sync.GetSongFields());
    Add(lines, "auto replace", sync.GetAutoReplaceAll());
    Add(lines, "direction", sync.GetDirection());
    Add(lines, "delete mode", sync.GetDeleteMode());
    Add(lines, "type mode", sync.GetTypeFilterMode());
    Add(lines, "type include", sync.GetTypeIncludeList());
    Add(lines, "type exclude", sync.GetTypeExcludeList());
    Add(lines, "path mode", sync.GetPathFilterMode());
    Add(lines, "path include", sync.GetPathIncludeList());
    Add(lines, "path exclude", sync.GetPathExcludeList());
    // Counts the four lists in order: 0 the first directory, 1 its snapshot, 2 the second
    // directory, 3 its snapshot; it is raised after each list's folder line.
    int index = 0;
    for (const ADir* list : {&sync.GetDirectory1(), &sync.GetSnapshot1(), &sync.GetDirectory2(), &sync.GetSnapshot2()}) {
        Add(lines, QStringLiteral("move %1").arg(index), list->GetKeepRemovedFiles());
        Add(lines, QStringLiteral("folder %1").arg(index++), list->GetRemovedFilesFolder());
    }
    // A plain ASync has no song options, so its list ends here.
    const auto* song = dynamic_cast<const ASyncLib*>(&sync);
    if (!song)
        return lines;
    // Walks every option value from kLargestOverNewest to kOnlyMyAppleIDs inclusive.
    for (int option = ASyncLib::kLargestOverNewest; option <= ASyncLib::kOnlyMyAppleIDs; ++option)
        Add(lines, QStringLiteral("song option %1").arg(option), song->GetSongOption(ASyncLib::SongOption(option)));
    Add(lines, "don't copy", song->GetDontCopyWhenTagsEqual());
    Add(lines, "apple ids", song->GetAppleIDs());
    Add(lines, "preferred", song->GetPreferredTypes());
    // Three lines per tag field from kGenreField to kTitleField: the mode and both lists.
    for (int field = ASyncLib::kGenreField; field <= ASyncLib::kTitleField; ++field) {
        const auto tag = ASyncLib::TagField(field);
        Add(lines, QStringLiteral("tag %1 mode").arg(field), song->GetFilterMode(tag));
        Add(lines, QStringLiteral("tag %1 include").arg(field), song->GetFilterInclude(tag));
        Add(lines, QStringLiteral("tag %1 exclude").arg(field), song->GetFilterExclude(tag));
    }
    return lines;
}

QStringList Options(const AppSettings& settings) {
    QStringList lines;
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, uint32_t>>{
             {"page 1", settings.activePage1},
             {"page 2", settings.activePage2},
             {"page 3", settings.activePage3},
             {"hide", settings.hideITunes},
             {"auto close", settings.autoClose},
             {"start server", settings.startServer},
             {"port", settings.serverPort},
             {"manage iPods", settings.manageIPods},
             {"manage shuffles", settings.manageShuffles},
             {"pnp", settings.pnpRouter}})
        Add(lines, name, value);
    // Each history list becomes one line, its folders joined by '|', so an added, removed or
    // reordered folder changes exactly that line.
    lines << "history 1=" + settings.iTunesHistory.join('|') << "history 2=" + settings.iPodHistory.join('|');
    return lines;
}

// Counts unequal lines at equal positions plus the difference in length; for example a 5-line list
// against a 6-line list with one unequal line gives 2. With both lists in the same order this is
// the number of changed options.
int Differences(const QStringList& a, const QStringList& b) {
    int count = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        count += a[i] == b[i] ? 0 : 1;
    return count + static_cast<int>(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
}

// A song in each snapshot, listed from a folder of its own (a song list reads the file's tags).
void AddSnapshotEntries(ASync& sync, const TempDir& folder) {
    // overwrite_existing lets this run again into the same folder, as the spelling test does after
    // the fixture already did.
    std::filesystem::copy_file(ORVANTIS_FIXTURES "/tags/id3v1_only.mp3", folder.File("a.mp3"),
                               std::filesystem::copy_options::overwrite_existing);
    for (ADir* snapshot : {&sync.GetSnapshot1(), &sync.GetSnapshot2()}) {
        snapshot->SetRootPath(AString(folder.Path() + "/"));
        // AddEntry's result must not be negative; the ASSERT leaves this helper at the first
        // failed entry.
        ASSERT_GE(snapshot->AddEntry(AString("a.mp3"), 0), 0);
    }
}

// 2 means each snapshot still holds its song, so the last sync is kept; 0 means both snapshots
// were emptied.
int SnapshotEntries(const ASync& sync) {
    return sync.GetSnapshot1().GetCount() + sync.GetSnapshot2().GetCount();
}

// A side's list and its snapshot get the same move-to values, which is why one move-to change
// shows as two changed lines.
void SetMoveTo(ADir& list, ADir& snapshot, uint32_t move, const char* folder) {
    for (ADir* each : {&list, &snapshot}) {
        each->SetKeepRemovedFiles(move);
        each->SetRemovedFilesFolder(AString(folder));
    }
}

// A song sync and settings whose options differ from their defaults, with a song in each snapshot.
struct KnownOptions {
    // Every value here differs from its default, so an option that Fill or Apply drops or resets
    // shows up as a changed line.
    KnownOptions() {
        sync.SetVerboseLog(0);
        sync.SetShowActionList(0);
        sync.SetStopOnError(1);
        sync.SetAutoRunSync(1);
        sync.SetListOption(0);
        sync.SetForceReadOnly(1);
        // Only these two fields are on, which the sheet shows as syncRatings plus syncLastPlayed
        // equal to 2 and the other three at 0.
        sync.SetSongFields(SongKey::kRating | SongKey::kLastPlayed);
        sync.SetAutoReplaceAll(1);
        sync.SetUseGenre(1);
        sync.SetUseAlbumName(0);
        sync.SetUseFileType(1);
        sync.SetUseTrackNumber(1);
        sync.SetDontCopyWhenTagsEqual(1);
        sync.SetProtectedFiles(1);
        sync.SetLargestOverNewest(1);
        sync.SetOnlyMyAppleIDs(0);
        // Lists are held with a colon before, between and after the items; the sheet shows them
        // split into items without the outer colons.
        sync.SetAppleIDs(AString(":ann@example.org:bob@example.org:"));
        sync.SetPreferredTypes(AString(":m4a:mp3:"));
        sync.SetGenreFilterMode(1);
        sync.SetGenreIncludeList(AString(":Rock:Pop:"));
        sync.SetGenreExcludeList(AString(":Jazz:"));
        sync.SetArtistFilterMode(2);
        sync.SetArtistExcludeList(AString(":Abba:"));
        sync.SetTitleIncludeList(AString(":Intro:"));
        sync.SetTypeFilterMode(1);
        sync.SetTypeIncludeList(AString(":mp3:"));
        sync.SetPathFilterMode(2);
        sync.SetPathExcludeList(AString(":Podcasts:"));
        // The library side keeps move off with one folder and the iPod side has it on with
        // another, so the two sides can be told apart in the sheet.
        SetMoveTo(sync.GetDirectory1(), sync.GetSnapshot1(), 0, "/music/old/");
        SetMoveTo(sync.GetDirectory2(), sync.GetSnapshot2(), 1, "/pod/removed/");
        // Entries are added after every setter, so the two entries exist whatever the setters
        // above do to the snapshots.
        AddSnapshotEntries(sync, songs);

        // These three become the sheet's last page, last duplicates child and last filtering
        // child, in that order.
        settings.activePage1 = 3;
        settings.activePage2 = 2;
        settings.activePage3 = 4;
        settings.hideITunes = 1;
        settings.autoClose = 1;
        settings.startServer = 0;
        settings.serverPort = 2000;
        settings.manageIPods = 1;
        settings.manageShuffles = 1;
        settings.pnpRouter = 1;
        settings.iTunesHistory = {"/music/old/", "/music/older/"};
        settings.iPodHistory = {"/pod/removed/"};
    }

    // Fills a sheet, lets `edit` change its pages as the user would, and applies it.
    void Exchange(const std::function<void(SyncProperties&)>& edit) {
        SyncProperties sheet;
        // The device is given as chosen, so the iPod side of the deletes page is enabled.
        SyncPropertiesExchange::Fill(sheet, settings, sync, true, kRouter);
        edit(sheet);
        SyncPropertiesExchange::Apply(sheet, settings, sync);
    }

    // Declared before sync, so the folder the snapshots read from is destroyed after it.
    TempDir songs;
    ASyncLib sync{ADir::kTypeSongDir, ADir::kTypeSongDir};
    AppSettings settings;
};

// Each test starts from the known options of a freshly built KnownOptions.
class SyncPropertiesExchangeTest : public testing::Test, protected KnownOptions {};

TEST_F(SyncPropertiesExchangeTest, ThePagesShowTheSyncAndTheSettings) {
    SyncProperties sheet;
    SyncPropertiesExchange::Fill(sheet, settings, sync, true, kRouter);
    EXPECT_EQ(sheet.lastPage, 3u);
    EXPECT_EQ(sheet.lastDuplicatesChild, 2u);
    EXPECT_EQ(sheet.lastFilteringChild, 4u);
    EXPECT_EQ(sheet.global.serverPort, 2000u);
    EXPECT_EQ(sheet.global.manageShuffles, 1u);
    EXPECT_EQ(QStringList({sheet.global.natText, sheet.global.ipText, sheet.global.portText}),
              QStringList({kRouter.nat, kRouter.ip, kRouter.port}));
    // The sum is 2 only when both set fields are on, and the next sum is 0 only when all three
    // others are off.
    EXPECT_EQ(sheet.sync.syncRatings + sheet.sync.syncLastPlayed, 2u);
    EXPECT_EQ(sheet.sync.syncComments + sheet.sync.syncPlaycounts + sheet.sync.syncEQ, 0u);
    EXPECT_EQ(sheet.deletes.sides[SettingsDeletes::kITunesSide].folder, "/music/old/");
    EXPECT_EQ(sheet.deletes.sides[SettingsDeletes::kIPodSide].move, 1u);
    EXPECT_EQ(sheet.deletes.sides[SettingsDeletes::kITunesSide].history, settings.iTunesHistory);
    EXPECT_EQ(sheet.deletes.sides[SettingsDeletes::kIPodSide].history, settings.iPodHistory);
    // Enabled because Fill was told a device is chosen.
    EXPECT_EQ(sheet.deletes.podSideEnabled, 1u);
    EXPECT_EQ(sheet.appleIDs.texts, QStringList({"ann@example.org", "bob@example.org"}));
    // The preferred-types rule is on because the sync holds a non-empty list.
    EXPECT_EQ(sheet.rules.preferredTypes, 1u);
    EXPECT_EQ(sheet.types.texts, QStringList({"m4a", "mp3"}));
    const SettingsFilter& genre = *sheet.filters[SyncProperties::kGenre];
    EXPECT_EQ(genre.mode, 1u);
    EXPECT_EQ(genre.include, QStringList({"Rock", "Pop"}));
    EXPECT_EQ(genre.exclude, QStringList({"Jazz"}));
    EXPECT_EQ(sheet.filters[SyncProperties::kTitle]->include, QStringList({"Intro"}));
    EXPECT_EQ(sheet.filters[SyncProperties::kPath]->exclude, QStringList({"Podcasts"}));

    // Without a device chosen the iPod side cannot be changed.
    SyncPropertiesExchange::Fill(sheet, settings, sync, false, kRouter);
    // A second Fill overwrites the same sheet and turns the iPod side off when no device is
    // chosen.
    EXPECT_EQ(sheet.deletes.podSideEnabled, 0u);
}

TEST_F(SyncPropertiesExchangeTest, UnchangedPagesKeepEveryOptionAndTheSnapshots) {
    const QStringList syncBefore = Options(sync);
    const QStringList settingsBefore = Options(settings);
    // An edit that changes nothing: Fill then Apply must give back every option and keep the last
    // run.
    Exchange([](SyncProperties&) {});
    EXPECT_EQ(Options(sync), syncBefore);
    EXPECT_EQ(Options(settings), settingsBefore);
    EXPECT_EQ(SnapshotEntries(sync), 2);
}

// Each change reaches its one option (the move-to values go to a side's list and its snapshot, so
// they change two), and only a change of how songs are paired or filtered (or of an option the song
// lists hold) forgets the last sync.
TEST_F(SyncPropertiesExchangeTest, EachChangedOptionReachesTheSync) {
    using Read = QString (*)(const ASyncLib&, const AppSettings&);
    // edit changes one sheet field, read fetches the option it should reach, expected is its text,
    // changes is how many Options lines may differ and forgets says whether both snapshots are
    // emptied.
    struct Case {
        const char* name;
        void (*edit)(SyncProperties&);
        Read read;
        const char* expected;
        int changes;
        bool forgets;
    };
    // A masked song field reads as the bit's own value, not 1, which is why playcounts and EQ
    // expect other texts than comments; "no preferred types" turns the rule off and so empties the
    // list itself.
    const Case cases[] = {
        {"use genre", [](SyncProperties& s) { s.sync.useGenre = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetUseGenre()); }, "0", 1, true},
        {"use album", [](SyncProperties& s) { s.sync.useAlbumName = 1; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetUseAlbumName()); }, "1", 1, true},
        {"use type", [](SyncProperties& s) { s.sync.useFileType = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetUseFileType()); }, "0", 1, true},
        {"use track", [](SyncProperties& s) { s.sync.useTrackNumber = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetUseTrackNumber()); }, "0", 1, true},
        {"verbose", [](SyncProperties& s) { s.sync.verboseLog = 1; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetVerboseLog()); }, "1", 1, false},
        {"show list", [](SyncProperties& s) { s.sync.showActionList = 1; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetShowActionList()); }, "1", 1, false},
        {"stop", [](SyncProperties& s) { s.sync.stopOnError = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetStopOnError()); }, "0", 1, false},
        {"auto run", [](SyncProperties& s) { s.sync.autoRunSync = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetAutoRunSync()); }, "0", 1, false},
        {"last sync playlist", [](SyncProperties& s) { s.sync.createLastSyncPlayList = 1; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetListOption()); }, "1", 1, false},
        {"don't copy", [](SyncProperties& s) { s.sync.dontCopyWhenTagsEqual = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetDontCopyWhenTagsEqual()); }, "0", 1, false},
        {"read-only", [](SyncProperties& s) { s.sync.forceReadOnly = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetForceReadOnly()); }, "0", 1, false},
        {"auto replace", [](SyncProperties& s) { s.sync.autoReplaceAll = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetAutoReplaceAll()); }, "0", 1, false},
        {"comments", [](SyncProperties& s) { s.sync.syncComments = 1; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetSongFields() & SongKey::kComment); }, "1", 1,
         false},
        {"playcounts", [](SyncProperties& s) { s.sync.syncPlaycounts = 1; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetSongFields() & SongKey::kPlayCount); }, "2", 1,
         false},
        {"ratings", [](SyncProperties& s) { s.sync.syncRatings = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetSongFields() & SongKey::kRating); }, "0", 1,
         false},
        {"EQ", [](SyncProperties& s) { s.sync.syncEQ = 1; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetSongFields() & SongKey::kEqualizer); }, "8", 1,
         false},
        {"last played", [](SyncProperties& s) { s.sync.syncLastPlayed = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetSongFields() & SongKey::kLastPlayed); }, "0", 1,
         false},
        {"protected", [](SyncProperties& s) { s.rules.protectedFiles = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetProtectedFiles()); }, "0", 1, true},
        {"largest", [](SyncProperties& s) { s.rules.largestOverNewest = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetLargestOverNewest()); }, "0", 1, true},
        {"only mine", [](SyncProperties& s) { s.rules.onlyMyAppleIDs = 1; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetOnlyMyAppleIDs()); }, "1", 1, true},
        {"apple ids", [](SyncProperties& s) { s.appleIDs.texts = {"a", "b"}; },
         [](const ASyncLib& y, const AppSettings&) { return ToQString(y.GetAppleIDs()); }, ":a:b:", 1, false},
        {"preferred types", [](SyncProperties& s) { s.types.texts = {"a", "b"}; },
         [](const ASyncLib& y, const AppSettings&) { return ToQString(y.GetPreferredTypes()); }, ":a:b:", 1, true},
        {"no preferred types", [](SyncProperties& s) { s.rules.preferredTypes = 0; },
         [](const ASyncLib& y, const AppSettings&) { return ToQString(y.GetPreferredTypes()); }, "", 1, true},
        {"genre mode", [](SyncProperties& s) { s.filters[SyncProperties::kGenre]->mode = 2; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetGenreFilterMode()); }, "2", 1, true},
        {"genre list", [](SyncProperties& s) { s.filters[SyncProperties::kGenre]->include = {"Rock", "Blues"}; },
         [](const ASyncLib& y, const AppSettings&) { return ToQString(y.GetGenreIncludeList()); }, ":Rock:Blues:", 1,
         true},
        {"artist list", [](SyncProperties& s) { s.filters[SyncProperties::kArtist]->exclude = {}; },
         [](const ASyncLib& y, const AppSettings&) { return ToQString(y.GetArtistExcludeList()); }, "", 1, true},
        {"album mode", [](SyncProperties& s) { s.filters[SyncProperties::kAlbum]->mode = 1; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetAlbumFilterMode()); }, "1", 1, true},
        {"title list", [](SyncProperties& s) { s.filters[SyncProperties::kTitle]->exclude = {"Outro"}; },
         [](const ASyncLib& y, const AppSettings&) { return ToQString(y.GetTitleExcludeList()); }, ":Outro:", 1,
         true},
        {"type mode", [](SyncProperties& s) { s.filters[SyncProperties::kType]->mode = 0; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetTypeFilterMode()); }, "0", 1, true},
        {"type list", [](SyncProperties& s) { s.filters[SyncProperties::kType]->exclude = {"wav"}; },
         [](const ASyncLib& y, const AppSettings&) { return ToQString(y.GetTypeExcludeList()); }, ":wav:", 1, true},
        {"path list", [](SyncProperties& s) { s.filters[SyncProperties::kPath]->include = {"Live"}; },
         [](const ASyncLib& y, const AppSettings&) { return ToQString(y.GetPathIncludeList()); }, ":Live:", 1, true},
        {"move on library side", [](SyncProperties& s) { s.deletes.sides[SettingsDeletes::kITunesSide].move = 1; },
         [](const ASyncLib& y, const AppSettings&) { return N(y.GetSnapshot1().GetKeepRemovedFiles()); }, "1", 2,
         false},
        {"iPod side folder",
         [](SyncProperties& s) { s.deletes.sides[SettingsDeletes::kIPodSide].folder = "/elsewhere/"; },
         [](const ASyncLib& y, const AppSettings&) { return ToQString(y.GetDirectory2().GetRemovedFilesFolder()); },
         "/elsewhere/", 2, false},
        {"library history", [](SyncProperties& s) { s.deletes.sides[SettingsDeletes::kITunesSide].history = {"/x/"}; },
         [](const ASyncLib&, const AppSettings& a) { return a.iTunesHistory.join('|'); }, "/x/", 1, false},
        {"iPod history",
         [](SyncProperties& s) { s.deletes.sides[SettingsDeletes::kIPodSide].history = {"/p/", "/q/"}; },
         [](const ASyncLib&, const AppSettings& a) { return a.iPodHistory.join('|'); }, "/p/|/q/", 1, false},
        {"last tab", [](SyncProperties& s) { s.lastPage = 1; },
         [](const ASyncLib&, const AppSettings& a) { return N(a.activePage1); }, "1", 1, false},
        {"last filter child", [](SyncProperties& s) { s.lastFilteringChild = 5; },
         [](const ASyncLib&, const AppSettings& a) { return N(a.activePage3); }, "5", 1, false},
        {"hide", [](SyncProperties& s) { s.global.hideITunes = 0; },
         [](const ASyncLib&, const AppSettings& a) { return N(a.hideITunes); }, "0", 1, false},
        {"port", [](SyncProperties& s) { s.global.serverPort = 3000; },
         [](const ASyncLib&, const AppSettings& a) { return N(a.serverPort); }, "3000", 1, false},
        {"manage iPods", [](SyncProperties& s) { s.global.manageIPods = 0; },
         [](const ASyncLib&, const AppSettings& a) { return N(a.manageIPods); }, "0", 1, false},
        {"pnp", [](SyncProperties& s) { s.global.pnpRouter = 0; },
         [](const ASyncLib&, const AppSettings& a) { return N(a.pnpRouter); }, "0", 1, false},
    };
    // The baseline is this fixture's own options, equal to those of every fresh KnownOptions built
    // from the same constructor.
    const QStringList before = Options(sync) + Options(settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own sync, settings and song folder, so one case's change never meets
        // another's.
        KnownOptions fresh;
        fresh.Exchange(c.edit);
        EXPECT_EQ(c.read(fresh.sync, fresh.settings), QString::fromUtf8(c.expected));
        // A change that also touched an unrelated option would count more than the case allows.
        EXPECT_EQ(Differences(before, Options(fresh.sync) + Options(fresh.settings)), c.changes);
        EXPECT_EQ(SnapshotEntries(fresh.sync), c.forgets ? 0 : 2);
    }
}

// An empty list (which an older set may keep as ":"), a list without its outer colons and a change
// of letter case only are no change of what passes the filters: the sync keeps its last run.
TEST_F(SyncPropertiesExchangeTest, TheSameItemsInAnotherSpellingAreNoChange) {
    // An empty list stored as a lone colon, and a list without its outer colons, both set before
    // the snapshots are filled.
    sync.SetAlbumExcludeList(AString(":"));
    sync.SetTypeExcludeList(AString("wav:aiff"));
    AddSnapshotEntries(sync, songs);
    // Only the letter case of the one path exclusion changes, from Podcasts to PODCASTS.
    Exchange([](SyncProperties& sheet) { sheet.filters[SyncProperties::kPath]->exclude = {"PODCASTS"}; });
    // The lists keep the spelling they were stored with; Apply does not rewrite them into the
    // colon form.
    EXPECT_EQ(sync.GetAlbumExcludeList(), ":");
    EXPECT_EQ(sync.GetTypeExcludeList(), "wav:aiff");
    EXPECT_EQ(SnapshotEntries(sync), 2);
}

// A sync that is not a song sync keeps the song pages as they were and takes the type and path
// filters.
TEST(SyncPropertiesExchangePlainSync, TheTypeAndPathFiltersReachIt) {
    // A plain sync with a song in each snapshot and default settings.
    const TempDir songs;
    ASync sync;
    AddSnapshotEntries(sync, songs);
    AppSettings settings;
    SyncProperties sheet;
    // No device chosen and the failed router texts, which Fill shows as "Nat: Error".
    SyncPropertiesExchange::Fill(sheet, settings, sync, false, RouterTest::FailedTexts());
    // The song page keeps the new sheet's value, since a plain sync has no song options to fill it
    // from.
    EXPECT_EQ(sheet.sync.useGenre, 0u);
    EXPECT_EQ(sheet.sync.verboseLog, 1u);
    EXPECT_EQ(sheet.global.natText, "Nat: Error");
    // A genre filter change reaches no option of a plain sync, so the last run is kept.
    sheet.filters[SyncProperties::kGenre]->include = {"Rock"};
    SyncPropertiesExchange::Apply(sheet, settings, sync);
    EXPECT_EQ(SnapshotEntries(sync), 2);

    // Type filters do reach a plain sync: the items are stored in the order given, with colons
    // around them, and the last run is forgotten.
    sheet.filters[SyncProperties::kType]->mode = 1;
    sheet.filters[SyncProperties::kType]->include = {"mp3", "m4a"};
    SyncPropertiesExchange::Apply(sheet, settings, sync);
    EXPECT_EQ(sync.GetTypeFilterMode(), 1u);
    EXPECT_EQ(sync.GetTypeIncludeList(), ":mp3:m4a:");
    EXPECT_EQ(SnapshotEntries(sync), 0);
}

// Every page opened by the user and closed with OK gives back what it was given.
TEST_F(SyncPropertiesExchangeTest, ASheetClosedWithOkChangesNothing) {
    const AppTestHome home;
    // The iPod side's folder is created here and used both as its move-to folder and as its
    // history.
    const std::string podFolder = home.Folder().File("removed") + "/";
    std::filesystem::create_directories(podFolder);
    SetMoveTo(sync.GetDirectory2(), sync.GetSnapshot2(), 1, podFolder.c_str());
    settings.iPodHistory = {QString::fromStdString(podFolder)};
    const QStringList syncBefore = Options(sync);
    const QStringList settingsBefore = Options(settings);

    SyncProperties sheet;
    SyncPropertiesExchange::Fill(sheet, settings, sync, true, kRouter);
    // The last tab and child each loop leaves shown are the ones the settings hold: filtering
    // child 4, page 3 and duplicates child 2. Visiting the others first checks that showing a page
    // changes nothing.
    const SheetRun run = RunSheet(sheet, [&](APropertySheet& shown) {
        UserShows(shown, 4);
        for (int child : {0, 1, 2, 3, 5, 4}) {
            sheet.filtering.ChildTabs().setCurrentIndex(child);
            Drain();
        }
        for (int tab : {0, 1, 2, 3}) {
            UserShows(shown, tab);
        }
        for (int child : {0, 1, 2}) {
            sheet.duplicates.ChildTabs().setCurrentIndex(child);
            Drain();
        }
    });
    // On failure the sheet's messages are printed to show why it was not closed with OK.
    ASSERT_EQ(run.result, nativeui::kIdOk) << run.messages.join('\n').toStdString();
    SyncPropertiesExchange::Apply(sheet, settings, sync);
    EXPECT_EQ(Options(sync), syncBefore);
    EXPECT_EQ(Options(settings), settingsBefore);
    EXPECT_EQ(SnapshotEntries(sync), 2);
}

// The router status is read from Router.stat in the sync sets folder; WriteStatus sets its status
// and external address and always the port 10565.
class RouterTextsTest : public testing::Test {
protected:
    nativeipc::PeerAddress Peers() const { return nativeipc::PeerAddress(QString::fromStdString(home.RuntimeFolder())); }
    std::string StatusFile() const { return home.SyncSetsFolder() + "/Router.stat"; }
    void WriteStatus(const char* status, const char* ip) const {
        nativeini::PrivateProfile stat(StatusFile());
        stat.WriteString("Stat", "Status", status);
        stat.WriteString("Stat", "ExtIP", ip);
        stat.WriteString("Stat", "ExtPort", "10565");
    }

    AppTestHome home;
};

TEST_F(RouterTextsTest, TheServerProgramWritesTheStatusAnew) {
    std::filesystem::create_directories(home.SyncSetsFolder());
    const HelperProgram link(Peers());
    WriteStatus("1", "203.0.113.7");
    // No server program: an old file says nothing.
    EXPECT_EQ(SyncPropertiesExchange::RouterTexts(link).nat, "Nat: Error");

    FakeHelperProgram helper(Peers());
    const char* written = "203.0.113.7";
    // Writes the status only for the router-status request and only while written is non-null.
    helper.SetReaction([&](const nativeipc::PeerMessage& message) {
        if (message.number == nativeipc::peermessage::kHelperWriteRouterStatus && written)
            WriteStatus("1", written);
    });
    RouterTest::Texts texts = SyncPropertiesExchange::RouterTexts(link);
    EXPECT_EQ(QStringList({texts.nat, texts.ip, texts.port}),
              QStringList({"Nat: OK", "Ext. IP: 203.0.113.7", "Ext. Port: 10565"}));

    written = "192.168.1.1";
    EXPECT_EQ(SyncPropertiesExchange::RouterTexts(link).nat, "Nat: Error");

    // A program that writes nothing leaves no old status behind to be shown.
    written = nullptr;
    // The old file is written before the request; all three errors afterwards show that
    // RouterTexts does not show it.
    WriteStatus("1", "203.0.113.7");
    texts = SyncPropertiesExchange::RouterTexts(link);
    EXPECT_EQ(QStringList({texts.nat, texts.ip, texts.port}),
              QStringList({"Nat: Error", "Ext. IP: Error", "Ext. Port: Error"}));
}

} // namespace

// The iPod side names the folder the runs move removed songs to, also for a sync read back at the next
// start, before anything of the iPod was read again: the iPod's name, not its volume's.
TEST(SyncPropertiesExchangePodSide, ThePageNamesTheFolderTheRunsUse) {
    AppTestHome home;
    // The folder is named POD5 while the iPod inside it is named "Tool Pod", so the two names can
    // be told apart.
    const std::string root = home.Folder().File("POD5");
    WriteFakePod(root, {u"Tool Pod", {}, 1, "", false});
    home.MountVolume(root);
    ASyncLib sync{ADir::kTypeSongDir, ADir::kTypePodDB};
    std::filesystem::create_directories(home.Folder().File("songs"));
    const AString songRoot(home.Folder().File("songs/").c_str());
    const AString podRoot((root + "/").c_str());
    sync.BuildList1(&songRoot, CancelCallback(), false, false);
    sync.BuildList2(&podRoot, CancelCallback(), false, false);
    // The folder the runs move removed songs to, as the iPod side's list names it after both lists
    // were built.
    const QString runs = ToQString(sync.GetDirectory2().RemovedFilesPlace());
    ASSERT_TRUE(runs.endsWith("/Tool Pod/Removed Files")) << runs.toStdString();

    AMemFile saved;
    // The sync is saved to memory and loaded into a new one, as at the next start, without
    // building any list again.
    ASSERT_EQ(sync.Save(saved, 0), 0);
    AMemFile reading(saved.GetBuffer(), saved.GetSize());
    ASyncLib restarted{ADir::kTypeSongDir, ADir::kTypePodDB};
    ASSERT_EQ(restarted.Load(reading, 0), 0);
    SyncProperties sheet;
    // The place Fill shows must be the one the runs use, taken from the loaded sync alone.
    SyncPropertiesExchange::Fill(sheet, AppSettings(), restarted, true, kRouter);
    EXPECT_EQ(sheet.deletes.sides[SettingsDeletes::kIPodSide].place, runs);
}
