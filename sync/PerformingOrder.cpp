#include "sync/PerformingOrder.h"

#include <algorithm>
#include <numeric>

std::vector<size_t> PerformingOrder::Of(const std::vector<std::unique_ptr<SyncAction>>& actions) {
    std::vector<size_t> order(actions.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_partition(order.begin(), order.end(),
                          [&actions](size_t index) { return actions[index]->code == kActionDelete; });
    return order;
}
