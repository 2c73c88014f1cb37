// The order a run performs its actions in: file deletions first, everything else as listed.

#include "sync/PerformingOrder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One letter per action: c copy, r replace, d delete, m create folder, x delete folder, u undecided.
std::vector<std::unique_ptr<SyncAction>> Actions(const std::string& codes) {
    std::vector<std::unique_ptr<SyncAction>> actions;
    for (const char code : codes) {
        auto action = std::make_unique<SyncAction>();
        action->code = code == 'c'   ? kActionCopy
                       : code == 'r' ? kActionReplace
                       : code == 'd' ? kActionDelete
                       : code == 'm' ? kActionCreateFolder
                       : code == 'x' ? kActionDeleteFolder
                                     : kActionUndefined;
        actions.push_back(std::move(action));
    }
    return actions;
}

} // namespace

TEST(PerformingOrder, DeletesFilesFirstAndKeepsEverythingElseInListOrder) {
    const struct {
        const char* codes;
        std::vector<size_t> order;
    } cases[] = {
        {"", {}},
        {"ccc", {0, 1, 2}},
        {"ddd", {0, 1, 2}},
        // The fault this order mends: copies listed before the deletions that make their room.
        {"ccdd", {2, 3, 0, 1}},
        {"cdrdc", {1, 3, 0, 2, 4}},
        // A folder is made before the copies into it, and folders go only after their files.
        {"mcdcx", {2, 0, 1, 3, 4}},
        {"udcxx", {1, 0, 2, 3, 4}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(PerformingOrder::Of(Actions(test.codes)), test.order) << test.codes;
}
