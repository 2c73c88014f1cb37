// The order a run performs its actions in: a side's file deletions before the first copy or replace
// onto that side, everything else as listed.

#include "sync/PerformingOrder.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Space-separated actions, each a letter and the side it acts on: c copy, r replace, d delete,
// m create folder, x delete folder; u alone for an undecided pair.
std::vector<std::unique_ptr<SyncAction>> Actions(const std::string& list) {
    std::vector<std::unique_ptr<SyncAction>> actions;
    std::istringstream words(list);
    for (std::string word; words >> word;) {
        auto action = std::make_unique<SyncAction>();
        const bool side1 = word.size() > 1 && word[1] == '1';
        switch (word[0]) {
        case 'c':
            action->code = kActionCopy;
            action->displayIndex = side1 ? kCopyTo1 : kCopyTo2;
            break;
        case 'r':
            action->code = kActionReplace;
            action->displayIndex = side1 ? kReplaceIn1 : kReplaceIn2;
            break;
        case 'd':
            action->code = kActionDelete;
            action->displayIndex = side1 ? kDeleteFrom1 : kDeleteFrom2;
            break;
        case 'm':
            action->code = kActionCreateFolder;
            action->displayIndex = side1 ? kCreateFolderIn1 : kCreateFolderIn2;
            break;
        case 'x':
            action->code = kActionDeleteFolder;
            action->displayIndex = side1 ? kDeleteFolderFrom1 : kDeleteFolderFrom2;
            break;
        default:
            action->code = kActionUndefined;
            action->displayIndex = kUndefinedPair;
            break;
        }
        actions.push_back(std::move(action));
    }
    return actions;
}

} // namespace

TEST(PerformingOrder, ASidesDeletionsGoBeforeTheCopiesOntoItAndNothingElseMoves) {
    const struct {
        const char* actions;
        std::vector<size_t> order;
    } cases[] = {
        {"", {}},
        {"c2 c2 c2", {0, 1, 2}},
        {"d2 d2 c2", {0, 1, 2}},
        // The fault this order mends: copies listed before the deletions that make their room.
        {"c2 c2 d2 d2", {2, 3, 0, 1}},
        {"c2 d2 r2 d2 c2", {1, 3, 0, 2, 4}},
        // A deletion on one side waits for no copy onto the other.
        {"c2 d1 c1 d2", {3, 0, 1, 2}},
        {"c1 c2 d1", {2, 0, 1}},
        // A folder is made before the copies into it, and folders go only after their files.
        {"m2 c2 d2 c2 x2", {0, 2, 1, 3, 4}},
        {"u d2 c2 x2 x2", {0, 1, 2, 3, 4}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(PerformingOrder::Of(Actions(test.actions)), test.order) << test.actions;
}

namespace {

// The file each action's first path names: a letter after the action ("d2a") names the same file
// wherever it stands; without one, no file is known.
std::vector<std::optional<SharedSongFiles::Identity>> Files(const std::string& list) {
    std::vector<std::optional<SharedSongFiles::Identity>> files;
    std::istringstream words(list);
    for (std::string word; words >> word;) {
        if (word.size() > 2)
            files.push_back(SharedSongFiles::Identity{1, static_cast<uint64_t>(word[2])});
        else
            files.push_back(std::nullopt);
    }
    return files;
}

} // namespace

TEST(PerformingOrder, NoDeletionGoesBeforeACopyThatReadsItsFile) {
    const struct {
        const char* actions;
        std::vector<size_t> order;
    } cases[] = {
        {"c2a d2a", {0, 1}},
        {"d2a c2a", {1, 0}},
        {"c2b c2a d2a d2", {3, 0, 1, 2}},
        {"c1a d1 c2 d2a", {1, 0, 3, 2}},
        {"d2a c1 c2 c2a x2", {1, 2, 3, 0, 4}},
    };
    for (const auto& test : cases) {
        std::string plain;
        for (std::istringstream words(test.actions); !words.eof();) {
            std::string word;
            words >> word;
            plain += word.substr(0, 2) + " ";
        }
        EXPECT_EQ(PerformingOrder::Of(Actions(plain), Files(test.actions)), test.order) << test.actions;
    }
}
