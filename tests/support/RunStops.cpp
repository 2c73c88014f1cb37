/*
 * Names each way a run stops short, for traces and test parameter names, and lists the single-stop
 * sequences a parameterized test runs before its longer ones.
 */
#include "support/RunStops.h"

namespace {

// Every stop but Killed, in enum order.
constexpr RunStop kEveryStop[] = {RunStop::FullTarget, RunStop::ReadOnlyTarget, RunStop::QuitAfterError,
                                  RunStop::CancelDuringCopy, RunStop::DeleteDeclined};

const char* Name(RunStop stop) {
    switch (stop) {
    case RunStop::FullTarget:
        return "full target";
    case RunStop::ReadOnlyTarget:
        return "read-only target";
    case RunStop::QuitAfterError:
        return "quit after an error";
    case RunStop::CancelDuringCopy:
        return "cancel during a copy";
    case RunStop::DeleteDeclined:
        return "delete declined";
    case RunStop::Killed:
        return "killed";
    }
    // A value outside the enum gets an empty name.
    return "";
}

} // namespace

std::string RunStopsName(const std::vector<RunStop>& stops) {
    std::string name;
    for (RunStop stop : stops)
        name += std::string(name.empty() ? "" : "; ") + Name(stop);
    return name;
}

void PrintTo(RunStop stop, std::ostream* out) {
    *out << Name(stop);
}

std::vector<std::vector<RunStop>> EachStopAloneThen(std::vector<std::vector<RunStop>> sequences) {
    std::vector<std::vector<RunStop>> all;
    for (RunStop stop : kEveryStop)
        all.push_back({stop});
    // Two given sequences make seven in all, with the five singles first.
    all.insert(all.end(), sequences.begin(), sequences.end());
    return all;
}
