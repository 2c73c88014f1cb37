/*
 * Checks ITunesTrackBindings as an owning, ordered list of bindings. Each case fills a list with
 * bindings whose track ids match their places, then removes by index and compares what is left.
 * IdsOf reads the list in order and also checks that each binding is still the same object that
 * was added. The second test checks that the list takes bindings again after Clear.
 */
#include "library/itunes/ITunesTrackBindings.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A fresh binding carrying only the given track id.
std::unique_ptr<ITunesTrackBinding> BindingOf(int32_t trackID) {
    auto binding = std::make_unique<ITunesTrackBinding>();
    binding->trackID = trackID;
    return binding;
}

// The track ids in list order, each binding still the object it was when added.
std::vector<int32_t> IdsOf(const ITunesTrackBindings& bindings, const std::vector<ITunesTrackBinding*>& added) {
    std::vector<int32_t> ids;
    for (int i = 0; i < bindings.Count(); ++i) {
        ITunesTrackBinding* binding = bindings.At(i);
        // Indexing `added` by track id works only because the ids are 0 to 3, added in that order,
        // so id and slot agree.
        EXPECT_EQ(added[static_cast<size_t>(binding->trackID)], binding);
        ids.push_back(binding->trackID);
    }
    return ids;
}

} // namespace

// Bindings keep their order and their addresses through removals at the front, the middle and the end.
TEST(ITunesTrackBindingsTest, RemovalsKeepTheOrderAndTheAddressesOfTheOthers) {
    struct Case {
        std::vector<int> removals;
        std::vector<int32_t> left;
    };
    // Removals are applied in turn: {1, 1} takes 1 from {0,1,2,3} to give {0,2,3}, then 1 again to
    // give {0,3}. {4, -1} names no index, so all four stay.
    const std::vector<Case> cases = {
        {{}, {0, 1, 2, 3}},      {{0}, {1, 2, 3}},  {{0, 0}, {2, 3}}, {{3}, {0, 1, 2}},
        {{1, 1}, {0, 3}},        {{0, 0, 0, 0}, {}}, {{4, -1}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        ITunesTrackBindings bindings;
        std::vector<ITunesTrackBinding*> added;
        for (int32_t id = 0; id < 4; ++id) {
            // The raw pointer is kept before ownership passes to the list, so IdsOf can compare
            // addresses later.
            added.push_back(BindingOf(id).release());
            bindings.Add(std::unique_ptr<ITunesTrackBinding>(added.back()));
        }
        // The list of four must still hold four afterwards, as every case's expected ids show.
        bindings.Add(nullptr); // nothing to take
        for (const int index : c.removals)
            bindings.RemoveAt(index);
        EXPECT_EQ(IdsOf(bindings, added), c.left);
        EXPECT_EQ(bindings.Empty(), c.left.empty());
        // Reading one past the end yields null rather than a binding.
        EXPECT_EQ(bindings.At(bindings.Count()), nullptr);
    }
}

TEST(ITunesTrackBindingsTest, AListEmptiedTakesBindingsAgain) {
    ITunesTrackBindings bindings;
    bindings.Add(BindingOf(7));
    bindings.Add(BindingOf(8));
    bindings.Clear();
    EXPECT_TRUE(bindings.Empty());
    EXPECT_EQ(bindings.Count(), 0);
    bindings.Add(BindingOf(9));
    ASSERT_EQ(bindings.Count(), 1);
    EXPECT_EQ(bindings.At(0)->trackID, 9);
}
