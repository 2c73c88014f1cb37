/*
 * Runs test work in a forked child, polls its wait status until it ends or a deadline passes and
 * then kills it, and makes cancel checks that kill their own process at a counted point.
 */
#include "support/KilledChild.h"

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kChildFailed = 1;
constexpr auto kPoll = std::chrono::milliseconds(2);

} // namespace

bool ChildEnd::Killed() const {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool ChildEnd::Succeeded() const {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ChildEnd RunInChild(const std::function<int()>& work, std::chrono::seconds limit) {
    const pid_t child = fork();
    if (child == 0)
        _exit(work() == 0 ? 0 : kChildFailed);
    ChildEnd end;
    if (child < 0) {
        // A failed fork reads as an exit with code 1, so neither Succeeded nor Killed holds.
        end.status = kChildFailed << 8;
        return end;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(child, &end.status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            end.timedOut = true;
            kill(child, SIGKILL);
            // The blocking wait reaps the killed child, so its status shows SIGKILL.
            waitpid(child, &end.status, 0);
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return end;
}

CancelCallback KillingCancel(std::function<bool()> armed, int point) {
    // Copies of the check share this count, so with point 3 the third armed check kills.
    auto asked = std::make_shared<int>(0);
    return [armed = std::move(armed), point, asked] {
        if (armed() && ++*asked >= point)
            raise(SIGKILL);
        return false;
    };
}
