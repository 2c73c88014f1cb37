#pragma once
// The openings of the Help menu's pages, each on a thread of its own: the desktop takes a moment to
// say whether it showed a page, and no click waits for an earlier one.

#include "app/window/WorkerThread.h"

#include <chrono>
#include <functional>
#include <list>

class PageOpenings {
public:
    void Start(std::function<void()> opening);
    // Runs the GUI thread's events until every opening has ended or the limit has passed.
    void WaitInEventLoop(std::chrono::milliseconds limit);

private:
    std::list<WorkerThread> m_threads;
};
