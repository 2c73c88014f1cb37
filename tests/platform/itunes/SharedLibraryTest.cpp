/*
 * Plays two programs on one library file. The fixture's instance and app are one program.
 * StartOther builds a second, other with otherApp, from the same setup, so both read and save the
 * same file and used-library record. The tests check that each saved change reaches the other
 * program and its subscribers, and that unsaved changes under a long quiet time make the other
 * program wait, or fail on a short lock timeout. They also check that a forked process and several
 * threads can change the library, and that a save clears a temporary leftover, keeps the file's
 * access list and attributes, and never writes over a file it cannot read. Tests that need a
 * longer quiet time replace instance and app before calling StartOther.
 */
#include "StandInFixture.h"
#include "platform/itunes/EventSink.h"
#include "platform/itunes/OperationStatus.h"
#include "platform/itunes/PlaylistCollection.h"
#include "platform/itunes/Source.h"
#include "platform/itunes/SourceCollection.h"
#include "support/FileAttributeTools.h"

#include <filesystem>
#include <future>
#include <sys/wait.h>
#include <unistd.h>

using namespace itunesapp;

namespace {

// Walks to the first source, the library source, then its playlists, and looks the name up there.
// Unlike NamedPlaylistOf it records no failed expectation: the && chain stops at the first step
// that is not Ok and yields false, so it can back an EXPECT_FALSE.
bool HasPlaylist(const Application& application, const std::u16string& name) {
    std::shared_ptr<SourceCollection> sources;
    std::shared_ptr<Source> library;
    std::shared_ptr<PlaylistCollection> playlists;
    std::shared_ptr<Playlist> playlist;
    return application.GetSources(sources) == Status::Ok && sources->GetItem(1, library) == Status::Ok &&
           library->GetPlaylists(playlists) == Status::Ok &&
           playlists->GetItemByName(name, playlist) == Status::Ok;
}

// The fixture's application plays one program; `other` plays the second program on the same library.
class SharedLibraryTest : public StandInFixture {
protected:
    // The second instance gets the fixture's setup and so the same library file. A quiet time of 0
    // makes it save each change at once, and lockTimeout bounds how long its changes wait for the
    // library; with 50 ms a blocked change fails below.
    void StartOther(std::chrono::milliseconds quietTime = {}, std::chrono::milliseconds lockTimeout = {}) {
        ITunesInstance::Setup setup = MakeSetup(quietTime);
        setup.lockTimeout = lockTimeout;
        other = std::make_unique<ITunesInstance>(setup);
        ASSERT_EQ(Application::Create(*other, otherApp), Status::Ok);
    }

    std::unique_ptr<ITunesInstance> other;
    std::shared_ptr<Application> otherApp;
};

// Long enough that no change is saved on its own during a test, so only Flush or the application
// going away writes it. MakeSetup turns it into a longest delay of 600000 ms.
constexpr std::chrono::milliseconds kLongDelay{60000};
// How long the other program may wait for the lock, and how long the test waits for its blocked
// change to finish.
constexpr std::chrono::milliseconds kPatience{20000};

} // namespace

TEST_F(SharedLibraryTest, TheOtherProgramSeesEachSavedChangeAndHearsOfIt) {
    StartOther();
    auto sink = std::make_shared<RecordingSink>();
    uint32_t cookie = 0;
    ASSERT_EQ(otherApp->Subscribe(sink, cookie), Status::Ok);

    // With a quiet time of 0 on both sides, Add and NewPlaylist are each saved at once.
    const TrackList added = Add({Song("a.mp3"), Song("b.mp3")});
    NewPlaylist(u"Mine");
    std::u16string version;
    // The other program learns of the saves when it next calls in. They reach its subscriber as
    // one event naming three changed objects: the two songs and the playlist.
    ASSERT_EQ(otherApp->GetVersion(version), Status::Ok);
    ASSERT_EQ(sink->changed.size(), 1u);
    EXPECT_EQ(sink->changed[0].size(), 3u);
    EXPECT_TRUE(HasPlaylist(*otherApp, u"Mine"));
    std::shared_ptr<Playlist> theirLibrary;
    ASSERT_EQ(otherApp->GetLibraryPlaylist(theirLibrary), Status::Ok);
    EXPECT_EQ(NamesOf(*theirLibrary), (std::vector<std::u16string>{u"a", u"b"}));

    // The other program deletes a song; this one reads the file again before its own next change.
    const TrackList theirs = TracksOf(*theirLibrary);
    // Deleting a is saved at once. SetNumber below makes this program read the file before
    // changing b, so a is gone from its library and its old track object no longer answers.
    ASSERT_EQ(theirs[0]->Delete(), Status::Ok);
    ASSERT_EQ(added[1]->SetNumber(NumberField::PlayedCount, 5), Status::Ok);
    EXPECT_EQ(NamesOf(*LibraryPlaylist()), std::vector<std::u16string>{u"b"});
    std::u16string name;
    EXPECT_EQ(added[0]->GetText(TextField::Name, name), Status::Failed);
    // This call makes the other program read the file again and so see the played count of 5 that
    // this program saved.
    ASSERT_EQ(otherApp->GetVersion(version), Status::Ok);
    EXPECT_EQ(NumberOf(*theirs[1], NumberField::PlayedCount), 5);
}

TEST_F(SharedLibraryTest, ASecondProcessSeesTheLibraryAndChangesIt) {
    ASSERT_EQ(Add({Song("a.mp3")}).size(), 1u);
    // The child opens its own instance on the same file, sets a rating and makes a playlist, each
    // saved at once; the parent then reads what the child wrote.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ITunesInstance mine(MakeSetup());
        std::shared_ptr<Application> application;
        std::shared_ptr<Playlist> library, made;
        bool ok = Application::Create(mine, application) == Status::Ok &&
                  application->GetLibraryPlaylist(library) == Status::Ok && NamesOf(*library).size() == 1 &&
                  TracksOf(*library)[0]->SetNumber(NumberField::Rating, 80) == Status::Ok &&
                  application->CreatePlaylist(u"Theirs", made) == Status::Ok;
        // _exit leaves without running the child's copy of the parent's exit handlers and stream
        // flushing; only the exit code carries the result back to waitpid.
        _exit(ok ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(HasPlaylist(*app, u"Theirs"));
    EXPECT_EQ(NumberOf(*TracksOf(*LibraryPlaylist())[0], NumberField::Rating), 80);
}

TEST_F(SharedLibraryTest, UnsavedChangesHoldTheOtherProgramBackUntilTheyAreSaved) {
    // Replaces the fixture's instance with one whose changes wait for the long quiet time.
    instance = std::make_unique<ITunesInstance>(MakeSetup(kLongDelay));
    ASSERT_EQ(Application::Create(*instance, app), Status::Ok);
    StartOther({}, kPatience);
    NewPlaylist(u"Mine");
    // Nothing has been saved yet: the change is held, and the lock with it.
    EXPECT_FALSE(std::filesystem::exists(LibraryFile()));

    // Runs on its own thread because the other program's CreatePlaylist blocks until this program
    // saves.
    auto change = std::async(std::launch::async, [this] {
        std::shared_ptr<Playlist> made;
        return otherApp->CreatePlaylist(u"Theirs", made);
    });
    // After 200 ms the other program is still waiting.
    EXPECT_EQ(change.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // Saving releases the lock. The other program then reads the saved Mine before adding Theirs,
    // and this program sees Theirs.
    ASSERT_TRUE(instance->Flush());
    ASSERT_EQ(change.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(change.get(), Status::Ok);
    EXPECT_TRUE(HasPlaylist(*otherApp, u"Mine"));
    EXPECT_TRUE(HasPlaylist(*app, u"Theirs"));
}

TEST_F(SharedLibraryTest, AChangeThatCannotGetTheLockFailsAndChangesNothing) {
    instance = std::make_unique<ITunesInstance>(MakeSetup(kLongDelay));
    ASSERT_EQ(Application::Create(*instance, app), Status::Ok);
    // A 50 ms lock timeout is far shorter than the long quiet time, so the other program gives up
    // while Mine is still unsaved.
    StartOther({}, std::chrono::milliseconds(50));
    NewPlaylist(u"Mine");
    std::shared_ptr<Playlist> made;
    EXPECT_EQ(otherApp->CreatePlaylist(u"Theirs", made), Status::Failed);
    EXPECT_FALSE(HasPlaylist(*otherApp, u"Theirs"));
    // The last application object of a program that goes away saves its changes.
    app.reset();
    // Once Mine is saved the lock is free: the other program reads Mine, and the change it was
    // refused now succeeds.
    EXPECT_TRUE(HasPlaylist(*otherApp, u"Mine"));
    EXPECT_EQ(otherApp->CreatePlaylist(u"Theirs", made), Status::Ok);
}

TEST_F(SharedLibraryTest, ASaveRemovesWhatAKilledSaveLeftBehind) {
    NewPlaylist(u"First");
    // The leftover is named as a save's temporary file in the library's folder, which First's save
    // has created; saving Second must delete it.
    const std::string leftover = folder.File("iTunes/.iTunes Music Library.xml.orvantis-AbC123.tmp");
    WriteText(leftover, "half a library");
    NewPlaylist(u"Second");
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

TEST_F(SharedLibraryTest, ASaveKeepsTheLibraryFilesAccessListAndAttributes) {
    NewPlaylist(u"First");
    // The first save created the file, and the access list and attributes are set on it
    // afterwards. The second save rewrites the contents, as the Second check shows, and must leave
    // them as they were.
    GiveAccessListAndAttributes(LibraryFile());
    const std::string before = AccessListAndAttributesOf(LibraryFile());
    NewPlaylist(u"Second");
    const std::vector<uint8_t> saved = ReadBytes(LibraryFile());
    EXPECT_NE(std::string(saved.begin(), saved.end()).find("<string>Second</string>"), std::string::npos);
    EXPECT_EQ(AccessListAndAttributesOf(LibraryFile()), before);
}

TEST_F(SharedLibraryTest, ALibraryDamagedByAnotherProgramIsStillShownButNeverSavedOver) {
    ASSERT_EQ(Add({Song("a.mp3")}).size(), 1u);
    // A library file cut off after its first key, so it cannot be read.
    const std::string damaged = "<plist><dict><key>Tracks</key>";
    WriteText(LibraryFile() + ".new", damaged);
    // Renaming puts the damaged file in place whole, as another program's save would.
    std::filesystem::rename(LibraryFile() + ".new", LibraryFile());

    std::shared_ptr<Playlist> made;
    // The next change reads the file first, finds it damaged and refuses. The problem text must
    // begin with the file's path and a colon; rfind at position 0 is a starts-with check.
    EXPECT_EQ(app->CreatePlaylist(u"Party", made), Status::Unreadable);
    EXPECT_EQ(instance->LibraryProblem().rfind(LibraryFile() + ": ", 0), 0u) << instance->LibraryProblem();
    // The library read before the damage is still shown, and the damaged bytes are left untouched.
    EXPECT_EQ(NamesOf(*LibraryPlaylist()), std::vector<std::u16string>{u"a"});
    const std::vector<uint8_t> kept = ReadBytes(LibraryFile());
    EXPECT_EQ(std::string(kept.begin(), kept.end()), damaged);
}

TEST_F(SharedLibraryTest, ThreadsOfOneProgramChangeTheLibraryTogether) {
    constexpr int kThreads = 4;
    constexpr int kSongsEach = 10;
    // A 5 ms quiet time lets timed saves happen while the threads are still adding.
    instance = std::make_unique<ITunesInstance>(MakeSetup(std::chrono::milliseconds(5)));
    ASSERT_EQ(Application::Create(*instance, app), Status::Ok);
    std::vector<std::vector<std::string>> songs(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        for (int s = 0; s < kSongsEach; ++s)
            songs[t].push_back(Song("t" + std::to_string(t) + "s" + std::to_string(s) + ".mp3"));
    }
    // Each worker makes its own Application on the shared instance and its own playlist, Thread 0
    // to Thread 3, then adds its ten songs one at a time.
    std::vector<std::future<bool>> workers;
    for (int t = 0; t < kThreads; ++t) {
        // songs is taken by reference; the loop below waits on every future before songs goes out
        // of scope.
        workers.push_back(std::async(std::launch::async, [this, &songs, t] {
            std::shared_ptr<Application> mine;
            std::shared_ptr<Playlist> library, playlist;
            bool ok = Application::Create(*instance, mine) == Status::Ok &&
                      mine->GetLibraryPlaylist(library) == Status::Ok &&
                      mine->CreatePlaylist(u"Thread " + std::u16string(1, char16_t(u'0' + t)), playlist) ==
                          Status::Ok;
            for (const std::string& song : songs[t]) {
                std::shared_ptr<OperationStatus> status;
                std::shared_ptr<Track> added;
                ok = ok && library->AddFile(song, status) == Status::Ok;
                // The last library track may be another thread's song, since the threads add at
                // the same time; only the count is checked.
                const TrackList tracks = TracksOf(*library);
                ok = ok && !tracks.empty() && playlist->AddTrack(*tracks.back(), added) == Status::Ok;
            }
            return ok;
        }));
    }
    for (auto& worker : workers)
        EXPECT_TRUE(worker.get());
    // After Flush, a fresh program reads the file and must find all 40 songs: 4 threads times 10.
    ASSERT_TRUE(instance->Flush());
    StartOther();
    std::shared_ptr<Playlist> theirLibrary;
    ASSERT_EQ(otherApp->GetLibraryPlaylist(theirLibrary), Status::Ok);
    EXPECT_EQ(NamesOf(*theirLibrary).size(), size_t(kThreads * kSongsEach));
}
