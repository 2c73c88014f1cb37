// Library files as another program writes them (tests/fixtures/itunes/foreign-library.xml, written by
// Python's plistlib): what the stand-in shows of them, and what a save with one change keeps, checked by
// plistlib again in a process of its own.
#include "StandInFixture.h"

#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

using namespace itunesapp;

extern char** environ;

namespace {

constexpr char kForeignLibrary[] = "itunes/foreign-library.xml";
constexpr int32_t kStringID = 130;
constexpr int32_t kRepeatedID = 140;
constexpr int kModelledTracks = 64;

std::string ReadWhole(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// Runs python3 with the words; what it prints goes into `report` (through the file `output`).
int RunPython(std::vector<std::string> words, const std::string& output, std::string& report) {
    words.insert(words.begin(), "python3");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    report = ReadWhole(output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the independent comparison of two library files; its findings go into `report`.
int CompareWithPlistlib(const std::string& before, const std::string& after, std::vector<std::string> options,
                        std::string& report) {
    std::vector<std::string> words = {FixturePath("../platform/itunes/compare_library_files.py"), before, after};
    words.insert(words.end(), options.begin(), options.end());
    return RunPython(words, after + ".report", report);
}

class ForeignLibraryTest : public StandInFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directories(std::filesystem::path(LibraryFile()).parent_path());
        WriteText(LibraryFile(), Original());
        StandInFixture::SetUp();
    }

    virtual std::string Original() const { return ReadWhole(FixturePath(kForeignLibrary)); }

    std::shared_ptr<Track> TrackWithID(int32_t id) const {
        int32_t libraryID = 0;
        std::shared_ptr<Track> track;
        EXPECT_EQ(LibraryPlaylist()->GetPlaylistID(libraryID), Status::Ok);
        return app->GetTrackByIDs({1, libraryID, id, id}, track) == Status::Ok ? track : nullptr;
    }

    // The file the test began with, beside the library file.
    std::string KeptOriginal() const {
        const std::string path = folder.File("before.xml");
        WriteText(path, Original());
        return path;
    }
};

} // namespace

TEST_F(ForeignLibraryTest, ShowsATrackWhoseIDIsTextAndOneTrackOfARepeatedID) {
    const TrackList tracks = TracksOf(*LibraryPlaylist());
    EXPECT_EQ(tracks.size(), size_t(kModelledTracks));
    ASSERT_NE(TrackWithID(kStringID), nullptr);
    EXPECT_EQ(TextOf(*TrackWithID(kStringID)), u"Song 30 & <more>");
    // The first of the two tracks with one id is the one shown; the other is kept as it was read.
    ASSERT_NE(TrackWithID(kRepeatedID), nullptr);
    EXPECT_EQ(TextOf(*TrackWithID(kRepeatedID)), u"Song 40 & <more>");
    // A playlist that names a track twice shows it twice; what names no track it shows is left out.
    EXPECT_EQ(NamesOf(*NamedPlaylist(u"Mix")),
              (std::vector<std::u16string>{u"Song 1 & <more>", u"Song 30 & <more>", u"Song 1 & <more>",
                                           u"Song 5 & <more>"}));
}

TEST_F(ForeignLibraryTest, OneChangeKeepsEverythingElseAsAnotherReaderSeesIt) {
    const std::string before = KeptOriginal();
    ASSERT_EQ(TrackWithID(105)->SetNumber(NumberField::PlayedCount, 7), Status::Ok);
    std::string report;
    EXPECT_EQ(CompareWithPlistlib(before, LibraryFile(), {"--track", "105", "Play Count", "7"}, report), 0)
        << report;
}

// Saves in a row take what did not change from the save before: the last one still writes the track as
// it is now, and the rest as read.
TEST_F(ForeignLibraryTest, SavesInARowEachWriteTheTrackAsItIsNow) {
    const std::string before = KeptOriginal();
    for (const int32_t count : {7, 8, 9})
        ASSERT_EQ(TrackWithID(105)->SetNumber(NumberField::PlayedCount, count), Status::Ok);
    std::string report;
    EXPECT_EQ(CompareWithPlistlib(before, LibraryFile(), {"--track", "105", "Play Count", "9"}, report), 0)
        << report;
}

TEST_F(ForeignLibraryTest, AChangedPlaylistKeepsWhatItNamesThatIsNoTrackHere) {
    const std::string before = KeptOriginal();
    const std::shared_ptr<Playlist> mix = NamedPlaylist(u"Mix");
    // The second track of "Mix" is the one whose id is text.
    ASSERT_EQ(TracksOf(*mix).at(1)->Delete(), Status::Ok);
    std::string report;
    EXPECT_EQ(CompareWithPlistlib(before, LibraryFile(), {"--playlist", "Mix", "[101, 101, 999, 4000000000, 105]"},
                                  report),
              0)
        << report;
}

// A deleted song leaves no item behind in any playlist, the library's included: neither one that
// "Mix" names twice, nor the shown one of a repeated Track ID, whose places the other track of that id
// would take at the next reading. Items that named no track go back as they were read.
TEST_F(ForeignLibraryTest, ADeletedSongLeavesNoItemBehind) {
    const std::string before = KeptOriginal();
    ASSERT_EQ(TrackWithID(101)->Delete(), Status::Ok);
    ASSERT_EQ(TrackWithID(kRepeatedID)->Delete(), Status::Ok);
    std::string report;
    EXPECT_EQ(CompareWithPlistlib(before, LibraryFile(), {"--deleted", "101", "140"}, report), 0) << report;

    ITunesInstance again(MakeSetup());
    std::shared_ptr<Application> second;
    ASSERT_EQ(Application::Create(again, second), Status::Ok);
    std::swap(app, second);
    EXPECT_EQ(NamesOf(*NamedPlaylist(u"Mix")), (std::vector<std::u16string>{u"Song 30 & <more>", u"Song 5 & <more>"}));
    const std::vector<std::u16string> library = NamesOf(*LibraryPlaylist());
    EXPECT_EQ(std::count(library.begin(), library.end(), u"Song 64 & <more>"), 1)
        << "the other track of the repeated id is a song of its own, once";
    EXPECT_EQ(std::count(library.begin(), library.end(), u"Song 1 & <more>"), 0);
    EXPECT_EQ(std::count(library.begin(), library.end(), u"Song 40 & <more>"), 0);
    std::swap(app, second);
}

// Control characters other than tab and line breaks, and U+FFFF, cannot stand in XML 1.0, not even as
// references: they stand as U+FFFD, so that plistlib's strict parser reads the whole file.
TEST_F(ForeignLibraryTest, TagsHoldingWhatXmlForbidsLeaveTheFileReadable) {
    const std::shared_ptr<Track> track = TrackWithID(105);
    ASSERT_EQ(track->SetText(TextField::Name, u"Bell\u0007Ring"), Status::Ok);
    ASSERT_EQ(track->SetText(TextField::Artist, u"\u001b[1mBold\u001b[0m"), Status::Ok);
    ASSERT_EQ(track->SetText(TextField::Album, u"Tab\tand\nline\rbreaks"), Status::Ok);
    ASSERT_EQ(track->SetText(TextField::Comment, u"Not\uffffa character\ufffe"), Status::Ok);
    ASSERT_EQ(NamedPlaylist(u"Other")->SetName(u"Other\u0001\u001f"), Status::Ok);

    const char* const script =
        "import json, plistlib, sys\n"
        "library = plistlib.load(open(sys.argv[1], 'rb'))\n"
        "track = library['Tracks']['105']\n"
        "names = [track[key] for key in ('Name', 'Artist', 'Album', 'Comments')]\n"
        "print(json.dumps(names + [library['Playlists'][2]['Name']]))\n";
    std::string report;
    ASSERT_EQ(RunPython({"-c", script, LibraryFile()}, folder.File("plistlib.out"), report), 0) << report;
    EXPECT_EQ(report, "[\"Bell\\ufffdRing\", \"\\ufffd[1mBold\\ufffd[0m\", \"Tab\\tand\\nline\\rbreaks\", "
                      "\"Not\\ufffda character\\ufffd\", \"Other\\ufffd\\ufffd\"]\n");
}

TEST_F(ForeignLibraryTest, ALibraryReadAgainAfterTheSaveShowsTheSame) {
    ASSERT_EQ(TrackWithID(105)->SetNumber(NumberField::PlayedCount, 7), Status::Ok);
    const std::string saved = ReadWhole(LibraryFile());
    ITunesInstance again(MakeSetup());
    std::shared_ptr<Application> second;
    ASSERT_EQ(Application::Create(again, second), Status::Ok);
    std::shared_ptr<Playlist> library;
    ASSERT_EQ(second->GetLibraryPlaylist(library), Status::Ok);
    EXPECT_EQ(TracksOf(*library).size(), size_t(kModelledTracks));
    // Both the text id and the id above 2^31-1 stand as they were read.
    EXPECT_EQ(Count(saved, "<string>130</string>"), 2u);
    EXPECT_EQ(Count(saved, "<integer>4000000000</integer>"), 3u);
}

namespace {

// The fixture with a value of a key nobody reads nested `depth` arrays deep in the first track.
class DeeplyNestedLibraryTest : public ForeignLibraryTest {
protected:
    static constexpr size_t kDepth = 300000;

    std::string Original() const override {
        std::string text = ForeignLibraryTest::Original();
        const std::string anchor = "<key>Kind</key>";
        std::string deep = "<key>Deep</key>";
        for (size_t i = 0; i < kDepth; ++i)
            deep += "<array>";
        deep += "<string>bottom</string>";
        for (size_t i = 0; i < kDepth; ++i)
            deep += "</array>";
        text.insert(text.find(anchor), deep);
        return text;
    }
};

} // namespace

TEST_F(DeeplyNestedLibraryTest, AValueNestedThreeHundredThousandDeepIsReadAndWrittenBack) {
    ASSERT_EQ(TrackWithID(100)->SetNumber(NumberField::PlayedCount, 9), Status::Ok);
    const std::string saved = ReadWhole(LibraryFile());
    EXPECT_EQ(Count(saved, "<array>"), Count(Original(), "<array>"));
    EXPECT_EQ(Count(saved, "</array>"), Count(Original(), "</array>"));
    EXPECT_NE(saved.find("<string>bottom</string>"), std::string::npos);
}

namespace {

// A library as the music application writes it, made by plistlib (write_app_library.py): each key
// with its scalar value on one line, CR LF line ends, a comment with a line break, a play date in the
// repeated autumn hour of Los Angeles, built-in lists of kinds beyond the special ones.
class AppLayoutLibraryTest : public ForeignLibraryTest {
protected:
    std::string Original() const override {
        const std::string written = folder.File("app-layout.xml");
        std::string report;
        EXPECT_EQ(RunPython({FixturePath("../platform/itunes/write_app_library.py"), written},
                            written + ".out", report),
                  0)
            << report;
        return ReadWhole(written);
    }
};

// Sets TZ for the test's life.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

} // namespace

// A line break inside a value reads as every XML reader reads it, and an untouched value stays equal.
TEST_F(AppLayoutLibraryTest, LineBreaksInValuesReadAsLineFeedsAndStayAsTheyWere) {
    EXPECT_EQ(TextOf(*TrackWithID(1), TextField::Comment), u"one line\ntwo lines");
    const std::string before = KeptOriginal();
    ASSERT_EQ(TrackWithID(2)->SetNumber(NumberField::PlayedCount, 7), Status::Ok);
    std::string report;
    EXPECT_EQ(CompareWithPlistlib(before, LibraryFile(), {"--track", "2", "Play Count", "7"}, report), 0) << report;
}

// 09:19:25Z is 01:19:25 in Los Angeles the second time that hour began: the local date shown names
// it, and written back unchanged it leaves the UTC date as it was.
TEST_F(AppLayoutLibraryTest, APlayDateInTheRepeatedHourKeepsItsUtcTime) {
    const ScopedTimeZone losAngeles("America/Los_Angeles");
    const std::string before = KeptOriginal();
    double played = 0;
    ASSERT_EQ(TrackWithID(1)->GetDate(DateField::Played, played), Status::Ok);
    EXPECT_EQ(std::llround((played - std::floor(played)) * 86400), 1 * 3600 + 19 * 60 + 25);
    ASSERT_EQ(TrackWithID(1)->SetDate(DateField::Played, played), Status::Ok);
    ASSERT_EQ(TrackWithID(1)->SetNumber(NumberField::PlayedCount, 7), Status::Ok);
    std::string report;
    EXPECT_EQ(CompareWithPlistlib(before, LibraryFile(), {"--track", "1", "Play Count", "7"}, report), 0) << report;
}

// Only the seven special numbers make a special kind; a list with "Smart Info" is smart whatever its
// number, and an unknown number is an ordinary list.
TEST_F(AppLayoutLibraryTest, BuiltInListsAreSmartOrOrdinaryNeverVideos) {
    struct Case {
        const char16_t* name;
        SpecialKind kind;
        bool smart;
    };
    for (const Case& c : {Case{u"Music", SpecialKind::Music, false}, Case{u"90s Music", SpecialKind::None, true},
                          Case{u"Voice Memos", SpecialKind::None, false}, Case{u"Mix", SpecialKind::None, false}}) {
        const std::shared_ptr<Playlist> playlist = NamedPlaylist(c.name);
        ASSERT_NE(playlist, nullptr);
        SpecialKind kind = SpecialKind::Videos;
        bool smart = !c.smart;
        ASSERT_EQ(playlist->GetSpecialKind(kind), Status::Ok);
        ASSERT_EQ(playlist->GetSmart(smart), Status::Ok);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(smart, c.smart);
    }
}

namespace {

class LibraryWithoutMasterTest : public AppLayoutLibraryTest {
protected:
    std::string Original() const override {
        const std::string written = folder.File("no-master.xml");
        std::string report;
        EXPECT_EQ(RunPython({FixturePath("../platform/itunes/write_app_library.py"), written, "--no-master"},
                            written + ".out", report),
                  0)
            << report;
        return ReadWhole(written);
    }
};

} // namespace

// The library playlist that must be added goes first, hidden and holding every item, as new
// libraries carry it; the lists the file held follow in their order.
TEST_F(LibraryWithoutMasterTest, AnAddedLibraryPlaylistIsWrittenFirstWithTheFlagsOfANewLibrary) {
    ASSERT_EQ(TrackWithID(2)->SetNumber(NumberField::PlayedCount, 7), Status::Ok);
    const char* const script =
        "import json, plistlib, sys\n"
        "lists = plistlib.load(open(sys.argv[1], 'rb'))['Playlists']\n"
        "first = lists[0]\n"
        "print(json.dumps([first.get('Master'), first.get('Visible'), first.get('All Items'),"
        " len(first['Playlist Items'])] + [p['Name'] for p in lists[1:]]))\n";
    std::string report;
    ASSERT_EQ(RunPython({"-c", script, LibraryFile()}, folder.File("plistlib.out"), report), 0) << report;
    EXPECT_EQ(report, "[true, false, true, 2, \"Music\", \"90s Music\", \"Voice Memos\", \"Mix\"]\n");
}
