// Two processes change one iPod that libgpod made: while one run holds the iPod the other is refused with
// an error of its own, and no run that ended well loses a song. A run that was killed holds nothing, and
// what it left of its hold goes with the next run.
#include "GpodView.h"
#include "foundation/AString.h"
#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"
#include "library/songlists/ADirPodDB.h"
#include "library/songlists/TestSongFiles.h"
#include "support/TempDir.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One byte from one process to the other.
class Signal {
public:
    Signal() { EXPECT_EQ(0, pipe(m_fds)); }
    ~Signal() {
        close(m_fds[0]);
        close(m_fds[1]);
    }
    void Send() const {
        const char byte = 1;
        EXPECT_EQ(1, write(m_fds[1], &byte, 1));
    }
    void Wait() const {
        char byte = 0;
        EXPECT_EQ(1, read(m_fds[0], &byte, 1));
    }

private:
    int m_fds[2] = {-1, -1};
};

struct RunSongs {
    std::vector<std::string> titles;
    std::vector<std::string> files;
};

RunSongs MakeSongs(const TempDir& dir, const std::string& name, int count) {
    RunSongs run;
    for (int i = 0; i < count; ++i) {
        const std::string title = name + " " + std::to_string(i);
        run.titles.push_back(title);
        run.files.push_back(dir.File(name + "/" + std::to_string(i) + ".mp3"));
        WriteSongFile(run.files.back(), MakeMp3(SongTags("Rock", name.c_str(), "Album", title.c_str())));
    }
    return run;
}

int CopySongs(ADirPodDB& list, const RunSongs& run, int result) {
    for (const std::string& file : run.files) {
        if (result == 0)
            result = list.AddSong(AString(file), nullptr);
    }
    return result == 0 ? list.SaveDatabase() : result;
}

// The child reads the iPod, tells the parent, waits for its word and then copies its songs.
pid_t StartHoldingRun(const std::string& pod, const RunSongs& run, const Signal& opened, const Signal& go) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    ADirPodDB list;
    const AString root(pod);
    int result = list.Open(&root, 0, nullptr);
    opened.Send();
    go.Wait();
    result = CopySongs(list, run, result);
    list.Disconnect();
    _exit(result == 0 ? 0 : 1);
}

bool EndedWell(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class TwoRunsOnOnePod : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(pod);
        ASSERT_TRUE(MakePodWithGpod(pod, "MA147", "Shared"));
    }

    TempDir dir;
    const std::string pod = dir.File("pod");
    const AString root{pod};
};

TEST_F(TwoRunsOnOnePod, TheSecondIsRefusedWhileTheFirstHoldsTheIPod) {
    const RunSongs first = MakeSongs(dir, "First", 6);
    const RunSongs second = MakeSongs(dir, "Second", 6);
    const Signal opened;
    const Signal go;
    const pid_t child = StartHoldingRun(pod, first, opened, go);
    ASSERT_GT(child, 0);
    opened.Wait();
    // This run reads the iPod while the child holds it, and copies after the child's run ended.
    ADirPodDB list;
    int secondResult = list.Open(&root, 0, nullptr);
    go.Send();
    const bool firstEndedWell = EndedWell(child);
    secondResult = CopySongs(list, second, secondResult);

    EXPECT_TRUE(firstEndedWell);
    EXPECT_EQ(kErrorPodInUse, secondResult);
    AString text;
    EXPECT_EQ(": The iPod is in use by another sync.", GetErrorText(text, kErrorPodInUse).ToUtf8());
    const GpodView view = ReadWithGpod(pod);
    const std::pair<const RunSongs*, bool> runs[] = {{&first, firstEndedWell}, {&second, secondResult == 0}};
    for (const auto& [run, endedWell] : runs) {
        for (const std::string& title : endedWell ? run->titles : std::vector<std::string>())
            EXPECT_TRUE(view.files.contains(title)) << title;
    }
}

TEST_F(TwoRunsOnOnePod, AKilledRunHoldsNothing) {
    const RunSongs first = MakeSongs(dir, "First", 1);
    const RunSongs second = MakeSongs(dir, "Second", 2);
    const Signal opened;
    const Signal never;
    const pid_t child = StartHoldingRun(pod, first, opened, never);
    ASSERT_GT(child, 0);
    opened.Wait();
    ASSERT_EQ(0, kill(child, SIGKILL));
    EXPECT_FALSE(EndedWell(child));

    ADirPodDB list;
    ASSERT_EQ(0, list.Open(&root, 0, nullptr));
    ASSERT_EQ(0, CopySongs(list, second, 0));
    const GpodView view = ReadWithGpod(pod);
    EXPECT_EQ(2u, view.files.size());
    // The killed run's lock file goes when the next run lets go of the iPod.
    list.Disconnect();
    EXPECT_FALSE(std::filesystem::exists(pod + "/iPod_Control/Orvantis.lock"));
}

} // namespace
