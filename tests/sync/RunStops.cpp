/*
 * Turns a sequence of RunStop values into one readable line: each value maps to a fixed phrase,
 * joined in sequence order.
 */
#include "sync/RunStops.h"

namespace {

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
    }
    return "";
}

} // namespace

std::string RunStopsName(const std::vector<RunStop>& stops) {
    std::string name;
    for (RunStop stop : stops)
        name += std::string(name.empty() ? "" : "; ") + Name(stop);
    return name;
}
