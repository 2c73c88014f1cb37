// The hold on an iPod between processes and within one: one process holds it at a time, the lists of
// one process share it, and once the last holder lets go no file of it is left on the iPod.
#include "library/ipod/PodLock.h"

#include "PodDrive.h"
#include "foundation/ErrorCodes.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Another process that takes or lets go the iPod's hold when asked. It is forked before this process
// holds anything: a child forked later would share this process's hold.
class OtherProcess {
public:
    explicit OtherProcess(const AString& root) {
        EXPECT_EQ(0, pipe(m_requests));
        EXPECT_EQ(0, pipe(m_answers));
        m_pid = fork();
        if (m_pid == 0)
            Serve(root);
        close(m_requests[0]);
        close(m_answers[1]);
    }
    ~OtherProcess() {
        close(m_requests[1]);
        close(m_answers[0]);
        waitpid(m_pid, nullptr, 0);
    }

    int Acquire() const { return Ask(kAcquire); }
    int LetGo() const { return Ask(kLetGo); }
    void Kill() const {
        EXPECT_EQ(0, kill(m_pid, SIGKILL));
        EXPECT_EQ(m_pid, waitpid(m_pid, nullptr, 0));
    }

private:
    static constexpr char kAcquire = 'a';
    static constexpr char kLetGo = 'l';
    static constexpr int kNoAnswer = 1;

    [[noreturn]] void Serve(const AString& root) const {
        close(m_requests[1]);
        close(m_answers[0]);
        std::shared_ptr<PodLock> hold;
        char request = 0;
        while (read(m_requests[0], &request, 1) == 1) {
            const int result = request == kAcquire ? PodLock::Acquire(root, hold) : 0;
            if (request == kLetGo)
                hold.reset();
            if (write(m_answers[1], &result, sizeof result) != sizeof result)
                break;
        }
        _exit(0);
    }

    int Ask(char request) const {
        int result = kNoAnswer;
        EXPECT_EQ(1, write(m_requests[1], &request, 1));
        EXPECT_EQ(static_cast<ssize_t>(sizeof result), read(m_answers[0], &result, sizeof result));
        return result;
    }

    int m_requests[2] = {-1, -1};
    int m_answers[2] = {-1, -1};
    pid_t m_pid = -1;
};

class PodLockTest : public testing::Test {
protected:
    // The names below the iPod's control folder.
    std::set<std::string> PodNames() const {
        std::set<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(drive.File("iPod_Control")))
            names.insert(item.path().string());
        return names;
    }

    PodDrive drive{FixtureBytes("ipod/gpod-empty.itdb")};
    const std::set<std::string> before = PodNames();
};

TEST_F(PodLockTest, TheListsOfOneProcessShareTheHoldAndTheLastToLetGoLeavesNoFile) {
    const OtherProcess other(drive.Root());
    std::shared_ptr<PodLock> first;
    std::shared_ptr<PodLock> second;
    ASSERT_EQ(PodLock::Acquire(drive.Root(), first), 0);
    ASSERT_EQ(PodLock::Acquire(drive.Root(), second), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(other.Acquire(), kErrorPodInUse);
    first.reset();
    EXPECT_EQ(other.Acquire(), kErrorPodInUse) << "one list still holds the iPod";
    second.reset();
    EXPECT_EQ(PodNames(), before);

    ASSERT_EQ(other.Acquire(), 0);
    std::shared_ptr<PodLock> third;
    EXPECT_EQ(PodLock::Acquire(drive.Root(), third), kErrorPodInUse);
    EXPECT_EQ(other.LetGo(), 0);
    EXPECT_EQ(PodNames(), before);
    EXPECT_EQ(PodLock::Acquire(drive.Root(), third), 0);
}

// While one thread lets go of its process's hold, another taking it anew is never told that the iPod is
// in use: a process does not keep itself out.
TEST_F(PodLockTest, ThreadsOfOneProcessNeverKeepEachOtherOut) {
    constexpr int kThreads = 4;
    constexpr int kAttempts = 500;
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&] {
            for (int attempt = 0; attempt < kAttempts; ++attempt) {
                std::shared_ptr<PodLock> hold;
                if (PodLock::Acquire(drive.Root(), hold) != 0 || !hold)
                    ++refused;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(PodNames(), before);
}

// A killed holder leaves its lock file, but no claim: the next holder takes it and removes it.
TEST_F(PodLockTest, AKilledHoldersFileGoesWithTheNextHolder) {
    const OtherProcess other(drive.Root());
    ASSERT_EQ(other.Acquire(), 0);
    other.Kill();
    std::shared_ptr<PodLock> hold;
    ASSERT_EQ(PodLock::Acquire(drive.Root(), hold), 0);
    hold.reset();
    EXPECT_EQ(PodNames(), before);
}

// Several processes take and let go the iPod as fast as they can, each at its own seeded pace; a
// process that took it counts itself among the holders in memory they share.
TEST_F(PodLockTest, ProcessesTakingAndLettingGoNeverHoldAtOnce) {
    constexpr int kProcesses = 6;
    constexpr int kAttempts = 1000;
    constexpr unsigned kSeed = 46;
    struct Counts {
        std::atomic<int> holders;
        std::atomic<int> most;
        std::atomic<int> holds[kProcesses];
    };
    void* shared = mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* counts = new (shared) Counts{};

    std::vector<pid_t> children;
    for (int child = 0; child < kProcesses; ++child) {
        const pid_t pid = fork();
        if (pid == 0) {
            std::mt19937 random(kSeed + child);
            std::uniform_int_distribution<int> pause(0, 20);
            for (int attempt = 0; attempt < kAttempts; ++attempt) {
                std::shared_ptr<PodLock> hold;
                if (PodLock::Acquire(drive.Root(), hold) == 0 && hold) {
                    const int holders = ++counts->holders;
                    int most = counts->most.load();
                    while (holders > most && !counts->most.compare_exchange_weak(most, holders)) {
                    }
                    ++counts->holds[child];
                    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
                    --counts->holders;
                }
                hold.reset();
                std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    EXPECT_EQ(counts->most.load(), 1);
    for (int child = 0; child < kProcesses; ++child)
        EXPECT_GT(counts->holds[child].load(), 0) << child;
    EXPECT_EQ(PodNames(), before);
    munmap(shared, sizeof(Counts));
}

} // namespace
