/*
 * Copies values between a sync together with the application settings on one side and the pages of
 * the SyncProperties sheet on the other. Fill loads every page before the sheet opens, and Apply
 * writes them back after OK. Tables of member pointers pair each page field with a sync getter and
 * setter or an option code, so each option is listed once and read and written the same way. Colon
 * lists in the sync become QStringLists on the pages and are rewritten only when their items
 * differ. Apply detects a change of song pairing or filtering before writing anything, then clears
 * both snapshots.
 */
#include "app/settings/SyncPropertiesExchange.h"

#include "app/settings/SyncProperties.h"
#include "app/state/AppSettings.h"
#include "app/state/HelperProgram.h"
#include "app/state/RouterStatus.h"
#include "library/songlists/ADir.h"
#include "sync/ASync.h"
#include "sync/ASyncLib.h"
#include "sync/SongKey.h"
#include "widgets/QtText.h"

#include <QStringList>
#include <optional>
#include <utility>

namespace {

// The options every sync has, each with its box on "Synchronizing".
struct SyncWord {
    uint32_t SettingsSync::*box;
    // These are called through member-function pointers, so each row's getter and setter must
    // belong to the same option.
    uint32_t (ASync::*get)() const;
    void (ASync::*set)(uint32_t);
};

// FillSync reads these rows and ApplySync writes them. The Create Last Sync Playlist box maps to
// the sync's list option.
constexpr SyncWord kSyncWords[] = {
    {&SettingsSync::verboseLog, &ASync::GetVerboseLog, &ASync::SetVerboseLog},
    {&SettingsSync::showActionList, &ASync::GetShowActionList, &ASync::SetShowActionList},
    {&SettingsSync::stopOnError, &ASync::GetStopOnError, &ASync::SetStopOnError},
    {&SettingsSync::autoRunSync, &ASync::GetAutoRunSync, &ASync::SetAutoRunSync},
    {&SettingsSync::createLastSyncPlayList, &ASync::GetListOption, &ASync::SetListOption},
    {&SettingsSync::forceReadOnly, &ASync::GetForceReadOnly, &ASync::SetForceReadOnly},
};

// The play data that follows the songs: one option byte of the sync each.
constexpr std::pair<uint32_t SettingsSync::*, SongKey::Field> kPlayDataBoxes[] = {
    {&SettingsSync::syncComments, SongKey::kComment},   {&SettingsSync::syncPlaycounts, SongKey::kPlayCount},
    {&SettingsSync::syncRatings, SongKey::kRating},     {&SettingsSync::syncEQ, SongKey::kEqualizer},
    {&SettingsSync::syncLastPlayed, SongKey::kLastPlayed},
};

// The song sync's options that its song lists hold, with their box on a page.
template <class Page> struct SongWord {
    // A member pointer of Page, so one template serves both the sync page and the duplicate rules.
    uint32_t Page::*box;
    ASyncLib::SongOption option;
};

// How songs are paired: a change of these renames every entry.
constexpr SongWord<SettingsSync> kPairingWords[] = {
    {&SettingsSync::useGenre, ASyncLib::kUseGenre},
    {&SettingsSync::useAlbumName, ASyncLib::kUseAlbumName},
    {&SettingsSync::useFileType, ASyncLib::kUseFileType},
    {&SettingsSync::useTrackNumber, ASyncLib::kUseTrackNumber},
};

// These are written through SetSongOption like the pairing words. PairingOrFilteringChanged does
// not look at them, so changing them keeps the snapshots.
constexpr SongWord<SettingsDupsRules> kDuplicateWords[] = {
    {&SettingsDupsRules::protectedFiles, ASyncLib::kProtectedFiles},
    {&SettingsDupsRules::largestOverNewest, ASyncLib::kLargestOverNewest},
    {&SettingsDupsRules::onlyMyAppleIDs, ASyncLib::kOnlyMyAppleIDs},
};

// ReadFilter and WriteFilter cast a page index straight to ASyncLib::TagField; this check keeps
// the four tag pages on the matching fields.
static_assert(SyncProperties::kGenre == static_cast<int>(ASyncLib::kGenreField) &&
                  SyncProperties::kArtist == static_cast<int>(ASyncLib::kArtistField) &&
                  SyncProperties::kAlbum == static_cast<int>(ASyncLib::kAlbumField) &&
                  SyncProperties::kTitle == static_cast<int>(ASyncLib::kTitleField),
              "the sheet's tag filter pages come in the song sync's field order");

// The items of a colon list (":a:b:"); empty items are dropped.
QStringList ColonItems(const AString& list) {
    // Example: ":mp3::m4a:" gives mp3 and m4a; an empty text gives an empty list.
    return ToQString(list).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// Each item followed by ':' after a leading one. No items give the empty text, the value a new sync
// has; like ":" it holds no item.
AString JoinColonItems(const QStringList& items) {
    // Example: mp3, an empty item and m4a give ":mp3:m4a:". A list holding only empty items gives
    // the empty text.
    QString joined;
    for (const QString& item : items) {
        if (!item.isEmpty())
            joined += QLatin1Char(':') + item;
    }
    return joined.isEmpty() ? AString() : ToAString(joined + QLatin1Char(':'));
}

bool SameItems(const AString& list, const QStringList& items, Qt::CaseSensitivity caseSensitivity) {
    const QStringList old = ColonItems(list);
    QStringList given = items;
    // QString counts null and empty strings as equal, so this drops the empty items that
    // JoinColonItems would drop too. The comparison then goes item by item, in order.
    given.removeAll(QString());
    if (old.size() != given.size())
        return false;
    for (qsizetype i = 0; i < old.size(); ++i) {
        if (old[i].compare(given[i], caseSensitivity) != 0)
            return false;
    }
    return true;
}

// Writes a list whose items changed; the same items in another spelling keep the sync's text (a
// setter that sees a new text would forget the last sync).
template <class Set> void WriteColonList(const AString& current, const QStringList& items, Set set) {
    // Example: a sync text "mp3:m4a" and the items mp3 and m4a hold the same items. The setter is
    // not called, even though JoinColonItems would write ":mp3:m4a:".
    if (!SameItems(current, items, Qt::CaseSensitive))
        set(JoinColonItems(items));
}

struct FilterValues {
    uint32_t mode = 0;
    AString include;
    AString exclude;
};

// A filter page's values in the sync; the tag fields only in a song sync.
std::optional<FilterValues> ReadFilter(const ASync& sync, int field) {
    // Type and path filters exist on every sync. The other indexes are tag fields of a song sync;
    // any other sync gives std::nullopt, so callers skip that page.
    if (field == SyncProperties::kType)
        return FilterValues{sync.GetTypeFilterMode(), sync.GetTypeIncludeList(), sync.GetTypeExcludeList()};
    if (field == SyncProperties::kPath)
        return FilterValues{sync.GetPathFilterMode(), sync.GetPathIncludeList(), sync.GetPathExcludeList()};
    const auto* songSync = dynamic_cast<const ASyncLib*>(&sync);
    if (!songSync)
        return std::nullopt;
    const auto tag = static_cast<ASyncLib::TagField>(field);
    return FilterValues{songSync->GetFilterMode(tag), songSync->GetFilterInclude(tag),
                        songSync->GetFilterExclude(tag)};
}

// Writes a filter page's values where ReadFilter found the old ones.
void WriteFilter(ASync& sync, int field, const SettingsFilter& page, const FilterValues& old) {
    if (field == SyncProperties::kType) {
        // The mode is set every time. The lists go through WriteColonList against the texts
        // ReadFilter gave just before.
        sync.SetTypeFilterMode(page.mode);
        WriteColonList(old.include, page.include, [&](const AString& list) { sync.SetTypeIncludeList(list); });
        WriteColonList(old.exclude, page.exclude, [&](const AString& list) { sync.SetTypeExcludeList(list); });
        return;
    }
    if (field == SyncProperties::kPath) {
        sync.SetPathFilterMode(page.mode);
        WriteColonList(old.include, page.include, [&](const AString& list) { sync.SetPathIncludeList(list); });
        WriteColonList(old.exclude, page.exclude, [&](const AString& list) { sync.SetPathExcludeList(list); });
        return;
    }
    // A reference dynamic_cast throws std::bad_cast on a non-song sync. Apply calls this only
    // after ReadFilter found values, which for a tag field means the sync is a song sync.
    auto& songSync = dynamic_cast<ASyncLib&>(sync);
    const auto tag = static_cast<ASyncLib::TagField>(field);
    songSync.SetFilterMode(tag, page.mode);
    WriteColonList(old.include, page.include, [&](const AString& list) { songSync.SetFilterInclude(tag, list); });
    WriteColonList(old.exclude, page.exclude, [&](const AString& list) { songSync.SetFilterExclude(tag, list); });
}

void FillGlobal(SettingsGlobal& page, const AppSettings& settings, const RouterTest::Texts& router) {
    page.hideITunes = settings.hideITunes;
    page.autoClose = settings.autoClose;
    page.startServer = settings.startServer;
    page.serverPort = settings.serverPort;
    page.manageIPods = settings.manageIPods;
    page.manageShuffles = settings.manageShuffles;
    page.pnpRouter = settings.pnpRouter;
    // The router texts are for display only; ApplyGlobal does not copy them back.
    page.natText = router.nat;
    page.ipText = router.ip;
    page.portText = router.port;
}

void ApplyGlobal(const SettingsGlobal& page, AppSettings& settings) {
    settings.hideITunes = page.hideITunes;
    settings.autoClose = page.autoClose;
    settings.startServer = page.startServer;
    settings.serverPort = page.serverPort;
    settings.manageIPods = page.manageIPods;
    settings.manageShuffles = page.manageShuffles;
    settings.pnpRouter = page.pnpRouter;
}

void FillSync(SettingsSync& page, const ASync& sync) {
    for (const SyncWord& word : kSyncWords)
        page.*word.box = (sync.*word.get)();
    // The five play-data boxes are bits of the song fields mask; a box shows 1 when its bit is
    // set.
    const uint32_t fields = sync.GetSongFields();
    for (const auto& [box, field] : kPlayDataBoxes)
        page.*box = (fields & field) ? 1 : 0;
    page.autoReplaceAll = sync.GetAutoReplaceAll();
    // The pairing options and the tags-equal box exist only on a song sync; for other syncs those
    // page fields are not written.
    const auto* songSync = dynamic_cast<const ASyncLib*>(&sync);
    if (!songSync)
        return;
    for (const auto& word : kPairingWords)
        page.*word.box = songSync->GetSongOption(word.option);
    page.dontCopyWhenTagsEqual = songSync->GetDontCopyWhenTagsEqual();
}

void ApplySync(const SettingsSync& page, ASync& sync) {
    if (auto* songSync = dynamic_cast<ASyncLib*>(&sync)) {
        for (const auto& word : kPairingWords)
            songSync->SetSongOption(word.option, page.*word.box);
        songSync->SetDontCopyWhenTagsEqual(page.dontCopyWhenTagsEqual);
    }
    for (const SyncWord& word : kSyncWords)
        (sync.*word.set)(page.*word.box);
    // The mask is rebuilt from the five boxes alone, so only their bits can be set in what is
    // written.
    uint32_t fields = 0;
    for (const auto& [box, field] : kPlayDataBoxes)
        fields |= page.*box ? static_cast<uint32_t>(field) : 0U;
    sync.SetSongFields(fields);
    sync.SetAutoReplaceAll(page.autoReplaceAll ? 1 : 0);
}

void FillDeletes(SettingsDeletes& page, const AppSettings& settings, const ASync& sync, bool deviceChosen) {
    // The array is indexed by the side constants, so kITunesSide must be 0 and kIPodSide 1 for
    // Directory1 and Directory2 to land on their sides.
    const ADir* lists[] = {&sync.GetDirectory1(), &sync.GetDirectory2()};
    for (int side : {SettingsDeletes::kITunesSide, SettingsDeletes::kIPodSide}) {
        page.sides[side].move = lists[side]->GetKeepRemovedFiles();
        page.sides[side].folder = ToQString(lists[side]->GetRemovedFilesFolder());
        // place is shown only; ApplyDeletes writes move and folder back, but not place.
        page.sides[side].place = ToQString(lists[side]->RemovedFilesPlace());
    }
    page.sides[SettingsDeletes::kITunesSide].history = settings.iTunesHistory;
    page.sides[SettingsDeletes::kIPodSide].history = settings.iPodHistory;
    page.podSideEnabled = deviceChosen ? 1 : 0;
}

void ApplyDeletes(const SettingsDeletes& page, AppSettings& settings, ASync& sync) {
    // Each side's directory and its snapshot receive the same options, which keeps the two in
    // step.
    const std::pair<ADir*, ADir*> lists[] = {{&sync.GetDirectory1(), &sync.GetSnapshot1()},
                                             {&sync.GetDirectory2(), &sync.GetSnapshot2()}};
    for (int side : {SettingsDeletes::kITunesSide, SettingsDeletes::kIPodSide}) {
        const SettingsDeletes::SideValues& values = page.sides[side];
        for (ADir* list : {lists[side].first, lists[side].second}) {
            list->SetKeepRemovedFiles(values.move);
            list->SetRemovedFilesFolder(ToAString(values.folder));
        }
    }
    settings.iTunesHistory = page.sides[SettingsDeletes::kITunesSide].history;
    settings.iPodHistory = page.sides[SettingsDeletes::kIPodSide].history;
}

void FillDuplicates(SyncProperties& sheet, const ASyncLib& sync) {
    for (const auto& word : kDuplicateWords)
        sheet.rules.*word.box = sync.GetSongOption(word.option);
    // The box is on whenever the sync's list text is not empty.
    sheet.rules.preferredTypes = sync.GetPreferredTypes().IsEmpty() ? 0 : 1;
    sheet.appleIDs.texts = ColonItems(sync.GetAppleIDs());
    // The same colon list fills the types page whether or not the box is on.
    sheet.types.texts = ColonItems(sync.GetPreferredTypes());
}

void ApplyDuplicates(const SyncProperties& sheet, ASyncLib& sync) {
    for (const auto& word : kDuplicateWords)
        sync.SetSongOption(word.option, sheet.rules.*word.box);
    WriteColonList(sync.GetAppleIDs(), sheet.appleIDs.texts, [&](const AString& ids) { sync.SetAppleIDs(ids); });
    // With the box off, an empty list is written unless the sync's list already holds no items, so
    // unchecking clears the preferred types.
    const QStringList preferred = sheet.rules.preferredTypes ? sheet.types.texts : QStringList();
    WriteColonList(sync.GetPreferredTypes(), preferred, [&](const AString& types) { sync.SetPreferredTypes(types); });
}

// Whether the pages pair or filter songs otherwise than the sync does (lists compared without
// regard to case, as the filters compare).
bool PairingOrFilteringChanged(const SyncProperties& sheet, const ASync& sync) {
    // Pairing is compared only on a song sync.
    if (const auto* songSync = dynamic_cast<const ASyncLib*>(&sync)) {
        for (const auto& word : kPairingWords) {
            if (sheet.sync.*word.box != songSync->GetSongOption(word.option))
                return true;
        }
    }
    // Pages the sync lacks are skipped. Lists compare here without regard to case, so a change of
    // case alone keeps the snapshots, while WriteFilter, comparing with case, still writes the new
    // spelling.
    for (int field = 0; field < SyncProperties::kFilterCount; ++field) {
        const std::optional<FilterValues> old = ReadFilter(sync, field);
        const SettingsFilter& page = *sheet.filters[field];
        if (old && (page.mode != old->mode || !SameItems(old->include, page.include, Qt::CaseInsensitive) ||
                    !SameItems(old->exclude, page.exclude, Qt::CaseInsensitive)))
            return true;
    }
    return false;
}

} // namespace

void SyncPropertiesExchange::Fill(SyncProperties& sheet, const AppSettings& settings, const ASync& sync,
                                  bool deviceChosen, const RouterTest::Texts& router) {
    // Which page and which child pages were shown last come from the settings, and Apply stores
    // them back.
    sheet.lastPage = settings.activePage1;
    sheet.lastDuplicatesChild = settings.activePage2;
    sheet.lastFilteringChild = settings.activePage3;
    FillGlobal(sheet.global, settings, router);
    FillSync(sheet.sync, sync);
    FillDeletes(sheet.deletes, settings, sync, deviceChosen);
    // The duplicate pages are filled only for a song sync; otherwise they keep their defaults.
    if (const auto* songSync = dynamic_cast<const ASyncLib*>(&sync))
        FillDuplicates(sheet, *songSync);
    for (int field = 0; field < SyncProperties::kFilterCount; ++field) {
        const std::optional<FilterValues> values = ReadFilter(sync, field);
        if (!values)
            continue;
        // A page whose field the sync lacks keeps its defaults.
        SettingsFilter& page = *sheet.filters[field];
        page.mode = values->mode;
        page.include = ColonItems(values->include);
        page.exclude = ColonItems(values->exclude);
    }
}

void SyncPropertiesExchange::Apply(const SyncProperties& sheet, AppSettings& settings, ASync& sync) {
    // This must come before any write. Afterwards the sync holds the page's values, and the
    // comparison would find nothing.
    const bool changed = PairingOrFilteringChanged(sheet, sync);
    settings.activePage1 = sheet.lastPage;
    settings.activePage2 = sheet.lastDuplicatesChild;
    settings.activePage3 = sheet.lastFilteringChild;
    ApplyGlobal(sheet.global, settings);
    ApplySync(sheet.sync, sync);
    ApplyDeletes(sheet.deletes, settings, sync);
    if (auto* songSync = dynamic_cast<ASyncLib*>(&sync))
        ApplyDuplicates(sheet, *songSync);
    for (int field = 0; field < SyncProperties::kFilterCount; ++field) {
        // ReadFilter runs again here, after ApplySync, to give WriteFilter the current texts to
        // compare against.
        if (const std::optional<FilterValues> old = ReadFilter(sync, field))
            WriteFilter(sync, field, *sheet.filters[field], *old);
    }
    if (changed) {
        // The snapshots were taken under the old pairing or filters, so both are cleared.
        sync.GetSnapshot1().Clear();
        sync.GetSnapshot2().Clear();
    }
}

RouterTest::Texts SyncPropertiesExchange::RouterTexts(const HelperProgram& helper) {
    // A helper that is not running gives the failed texts without being asked; one that gives no
    // status gives them too.
    if (!helper.IsRunning())
        return RouterTest::FailedTexts();
    const std::optional<RouterStatus> status = RouterStatus::AskHelper(helper, true);
    return status ? RouterTest::StatusTexts(*status) : RouterTest::FailedTexts();
}
