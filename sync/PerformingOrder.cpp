#include "sync/PerformingOrder.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace {

bool TakesRoom(const SyncAction& action) {
    return action.code == kActionCopy || action.code == kActionReplace;
}

// The display index tells the side: even ones act towards (or delete from) Directory 1.
size_t SideOf(const SyncAction& action) {
    return action.displayIndex % 2;
}

} // namespace

std::vector<size_t> PerformingOrder::Of(const std::vector<std::unique_ptr<SyncAction>>& actions) {
    std::array<size_t, 2> firstCopy{actions.size(), actions.size()};
    for (size_t i = actions.size(); i-- > 0;) {
        if (TakesRoom(*actions[i]))
            firstCopy[SideOf(*actions[i])] = i;
    }
    // A deletion after its side's first copy moves just before it; the rest keep their places.
    std::vector<std::pair<size_t, size_t>> places(actions.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        const size_t first = firstCopy[SideOf(*actions[i])];
        const bool movesUp = actions[i]->code == kActionDelete && first < i;
        places[i] = {2 * (movesUp ? first : i) + (movesUp ? 0 : 1), i};
    }
    std::sort(places.begin(), places.end());
    std::vector<size_t> order;
    order.reserve(actions.size());
    for (const auto& place : places)
        order.push_back(place.second);
    return order;
}
