/*
 * Runs each opening on its own worker thread, and prunes the threads that have ended whenever a
 * new one starts.
 */
#include "app/window/PageOpenings.h"

#include <algorithm>

void PageOpenings::Start(std::function<void()> opening) {
    m_threads.remove_if([](WorkerThread& thread) {
        thread.JoinEnded();
        return !thread.IsWorking();
    });
    m_threads.emplace_back().Start(std::move(opening));
}

void PageOpenings::WaitInEventLoop(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (WorkerThread& thread : m_threads) {
        // The threads share one deadline, so each later thread waits only for what is left of it,
        // never less than zero.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        thread.WaitInEventLoop(std::max(left, std::chrono::milliseconds(0)));
    }
}
