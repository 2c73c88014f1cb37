#pragma once
// A run in a child process of the test that kills itself midway (SIGKILL) at a chosen point: what the
// run wrote to disk stays, what it held in memory is lost, as when the program is killed. The point is
// counted in the run's own cancel checks, so a seed chooses it and a replay falls on the same step.

#include "foundation/CancelCallback.h"

#include <chrono>
#include <functional>

struct ChildEnd {
    int status = 0;
    // The child was still running at the limit (and killed then).
    bool timedOut = false;
    bool Killed() const;
    bool Succeeded() const;
};

// Runs `work` in a forked child, which ends with success when `work` gives 0. A child still running
// after `limit` is killed, and the end says so.
ChildEnd RunInChild(const std::function<int()>& work, std::chrono::seconds limit);
// A cancel check that never cancels, but kills its process the `point`-th time it is asked (from 1)
// once `armed` says so.
CancelCallback KillingCancel(std::function<bool()> armed, int point);
