// The library chosen in place of a missing one, over library files written by Python's plistlib: it is
// opened while it is there, gives way to the music folder's library once it is gone, and a new
// library never starts at its place.
#include "StandInFixture.h"

#include <cstdlib>
#include <filesystem>

using namespace itunesapp;

namespace {

class ChosenLibraryTest : public ::testing::Test {
protected:
    // The music folder's library file when the music folder is `musicFolder` (below the test's folder).
    std::string LibraryIn(const std::string& musicFolder) const {
        return folder.File(musicFolder + "/iTunes/iTunes Music Library.xml");
    }
    ITunesInstance::Setup SetupIn(const std::string& musicFolder) const {
        ITunesInstance::Setup setup;
        setup.libraryFile = LibraryIn(musicFolder);
        setup.usedLibraryRecord = folder.File("data/Used Libraries");
        setup.quietTime = {};
        return setup;
    }
    // A library with the user playlist "Mix", as another program writes it.
    void WriteLibrary(const std::string& file) const {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        const std::string command =
            "python3 '" + FixturePath("../platform/itunes/write_app_library.py") + "' '" + file + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // The user's walk: the library in ~/Music is read, the music folder becomes ~/Musik, where there
    // is no library, and the user answers "Use That Library".
    void ChooseTheOldLibraryAfterTheMusicFolderChanged() const {
        WriteLibrary(LibraryIn("Music"));
        {
            ITunesInstance first(SetupIn("Music"));
            std::shared_ptr<Application> application;
            ASSERT_EQ(Application::Create(first, application), Status::Ok);
        }
        ITunesInstance asking(SetupIn("Musik"));
        std::shared_ptr<Application> application;
        ASSERT_EQ(Application::Create(asking, application), Status::Unreadable);
        ASSERT_EQ(asking.Missing().recorded, LibraryIn("Music"));
        ASSERT_TRUE(asking.UseLibrary(LibraryIn("Music")));
    }

    TempDir folder;
};

} // namespace

// Then ~/Music is moved to ~/Musik: its library is the music folder's now, and it is opened, by every
// later start too, with a word for the user once.
TEST_F(ChosenLibraryTest, AChosenLibraryThatIsGoneGivesWayToTheMusicFoldersLibrary) {
    ChooseTheOldLibraryAfterTheMusicFolderChanged();
    std::filesystem::rename(folder.File("Music"), folder.File("Musik"));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ITunesInstance later(SetupIn("Musik"));
        std::shared_ptr<Application> application;
        ASSERT_EQ(Application::Create(later, application), Status::Ok) << later.LibraryProblem();
        EXPECT_NE(NamedPlaylistOf(*application, u"Mix"), nullptr);
        const std::string notice = later.TakeLibraryNotice();
        EXPECT_NE(notice.find("\"" + LibraryIn("Music") + "\""), std::string::npos) << notice;
        EXPECT_NE(notice.find("\"" + LibraryIn("Musik") + "\""), std::string::npos) << notice;
        EXPECT_EQ(later.TakeLibraryNotice(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("Music")));
}

// The chosen library is gone and the music folder holds none: nothing starts at the chosen place,
// and the new library that the user asks for is the music folder's.
TEST_F(ChosenLibraryTest, ANewLibraryStartsInTheMusicFolderNeverWhereTheChosenOneWas) {
    ChooseTheOldLibraryAfterTheMusicFolderChanged();
    std::filesystem::rename(folder.File("Music"), folder.File("elsewhere"));
    ITunesInstance missing(SetupIn("Musik"));
    std::shared_ptr<Application> application;
    ASSERT_EQ(Application::Create(missing, application), Status::Unreadable);
    EXPECT_EQ(missing.Missing().file, LibraryIn("Music"));
    EXPECT_EQ(missing.Missing().newLibrary, LibraryIn("Musik"));
    EXPECT_EQ(missing.LibraryProblem().rfind(LibraryIn("Music") + ": No such file or directory", 0), 0u)
        << missing.LibraryProblem();

    ASSERT_TRUE(missing.ForgetUsedLibraries());
    ASSERT_EQ(Application::Create(missing, application), Status::Ok) << missing.LibraryProblem();
    EXPECT_EQ(NamedPlaylistOf(*application, u"Mix"), nullptr);
    std::shared_ptr<Playlist> made;
    ASSERT_EQ(application->CreatePlaylist(u"Party", made), Status::Ok);
    EXPECT_TRUE(std::filesystem::exists(LibraryIn("Musik")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("Music")));
}

// A moved library is chosen where it lies now; a file that is no library is refused, so that no
// later start is stopped at it.
TEST_F(ChosenLibraryTest, OnlyAFileThatReadsAsALibraryIsChosen) {
    WriteLibrary(LibraryIn("Music"));
    {
        ITunesInstance first(SetupIn("Music"));
        std::shared_ptr<Application> application;
        ASSERT_EQ(Application::Create(first, application), Status::Ok);
    }
    std::filesystem::rename(folder.File("Music/iTunes"), folder.File("Music/iTunes old"));
    const std::string moved = folder.File("Music/iTunes old/iTunes Music Library.xml");
    const std::string notes = folder.File("Music/notes.xml");
    WriteText(notes, "<html><body>not a library</body></html>\n");

    ITunesInstance missing(SetupIn("Music"));
    std::shared_ptr<Application> application;
    ASSERT_EQ(Application::Create(missing, application), Status::Unreadable);
    for (const std::string& refused : {notes, folder.File("Music/none.xml"), folder.File("Music")}) {
        std::string problem;
        EXPECT_FALSE(missing.UseLibrary(refused, &problem)) << refused;
        EXPECT_FALSE(problem.empty()) << refused;
    }
    ASSERT_EQ(Application::Create(missing, application), Status::Unreadable);
    ASSERT_TRUE(missing.UseLibrary(moved));
    ASSERT_EQ(Application::Create(missing, application), Status::Ok) << missing.LibraryProblem();
    EXPECT_NE(NamedPlaylistOf(*application, u"Mix"), nullptr);
}
