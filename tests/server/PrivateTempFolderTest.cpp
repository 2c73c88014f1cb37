// The folders for sent files: what a dead run left is removed at the next start, and nothing else.
#include "server/requests/PrivateTempFolder.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that has ended: its id names no process (until the system hands it out again).
pid_t EndedProcess() {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

class PrivateTempFolderTest : public testing::Test {
protected:
    void SetUp() override {
        const char* saved = std::getenv("TMPDIR");
        m_savedTemp = saved ? saved : "";
        setenv("TMPDIR", temp.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_savedTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_savedTemp.c_str(), 1);
    }

    // A folder as a run of `pid` leaves it, with a sent file; with its lock file, unless told otherwise.
    std::string LeftFolder(const std::string& name, bool withLock = true) const {
        const std::string folder = temp.File(name);
        std::filesystem::create_directory(folder);
        WriteText(folder + "/song.mp3", "a song that was arriving");
        if (withLock)
            WriteText(folder + "/.owner", "");
        return folder;
    }

    TempDir temp;

private:
    std::string m_savedTemp;
};

} // namespace

TEST_F(PrivateTempFolderTest, TheFoldersOfDeadRunsGoAndEveryOtherStays) {
    const std::string dead = std::to_string(EndedProcess());
    const std::string alive = std::to_string(getpid());
    const std::string deadRun = LeftFolder("orvantis-sent-" + dead + "-a1B2c3");
    const std::string killedBeforeItsLock = LeftFolder("orvantis-sent-" + dead + "-d4E5f6", false);
    const std::string startingRun = LeftFolder("orvantis-sent-" + alive + "-g7H8i9", false);
    const std::string oldForm = LeftFolder("orvantis-sent-j1K2l3");
    const std::string notOurs = LeftFolder("other-sent-" + dead + "-m4N5o6");
    const std::string otherUser = LeftFolder("orvantis-sent-" + dead + "-p7Q8r9");
    ASSERT_EQ(chown(otherUser.c_str(), getuid() + 4242, getgid()), 0);
    // Another instance's run that lives, in another process or in this one.
    const std::string otherInstance = LeftFolder("orvantis-sent-" + dead + "-s1T2u3");
    const int otherLock = open((otherInstance + "/.owner").c_str(), O_RDONLY);
    ASSERT_EQ(flock(otherLock, LOCK_EX), 0);
    const PrivateTempFolder live;
    ASSERT_TRUE(live.IsReady());
    const std::string liveFile = live.File(AString("song.mp3")).ToSystem8Bit();
    WriteText(liveFile, "a song arriving now");

    EXPECT_EQ(PrivateTempFolder::RemoveLeftByDeadRuns(), 2);
    EXPECT_FALSE(std::filesystem::exists(deadRun));
    EXPECT_FALSE(std::filesystem::exists(killedBeforeItsLock));
    for (const std::string& kept : {startingRun, oldForm, notOurs, otherUser, otherInstance})
        EXPECT_TRUE(std::filesystem::exists(kept + "/song.mp3")) << kept;
    EXPECT_TRUE(std::filesystem::exists(liveFile));
    close(otherLock);
}

// A run that is killed leaves its folder; the next start removes it.
TEST_F(PrivateTempFolderTest, AKilledRunsFolderGoesAtTheNextStart) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t run = fork();
    if (run == 0) {
        const PrivateTempFolder folder;
        WriteText(folder.File(AString("song.mp3")).ToSystem8Bit(), "half a song");
        const char made = folder.IsReady() ? 'y' : 'n';
        write(ready[1], &made, 1);
        pause();
        _exit(0);
    }
    char made = 0;
    ASSERT_EQ(read(ready[0], &made, 1), 1);
    EXPECT_EQ(made, 'y');
    EXPECT_EQ(PrivateTempFolder::RemoveLeftByDeadRuns(), 0) << "its run still lives";
    kill(run, SIGKILL);
    waitpid(run, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_FALSE(std::filesystem::is_empty(temp.Path()));
    EXPECT_EQ(PrivateTempFolder::RemoveLeftByDeadRuns(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}
