#include "sync/PerformingOrder.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace {

bool TakesRoom(const SyncAction& action) {
    return action.code == kActionCopy || action.code == kActionReplace;
}

// The display index tells the side: even ones act towards (or delete from) Directory 1.
size_t SideOf(const SyncAction& action) {
    return action.displayIndex % 2;
}

// Where an action goes: before or after the listed action it is placed at, then by its own index.
struct Place {
    size_t at;
    int after;
    size_t index;
    auto operator<=>(const Place&) const = default;
};

using Files = std::vector<std::optional<SharedSongFiles::Identity>>;

// The last copy or replace that reads each file.
std::map<SharedSongFiles::Identity, size_t> LastReaders(const std::vector<std::unique_ptr<SyncAction>>& actions,
                                                        const Files& files) {
    std::map<SharedSongFiles::Identity, size_t> readers;
    for (size_t i = 0; i < files.size() && i < actions.size(); ++i) {
        if (files[i] && SharedSongFiles::ReadsItsSource(*actions[i]))
            readers[*files[i]] = i;
    }
    return readers;
}

} // namespace

std::vector<size_t> PerformingOrder::Of(const std::vector<std::unique_ptr<SyncAction>>& actions,
                                        const Files& files) {
    std::array<size_t, 2> firstCopy{actions.size(), actions.size()};
    for (size_t i = actions.size(); i-- > 0;) {
        if (TakesRoom(*actions[i]))
            firstCopy[SideOf(*actions[i])] = i;
    }
    const auto readers = LastReaders(actions, files);
    // A deletion after its side's first copy moves just before it, yet stays after the last copy that
    // reads its file; the rest keep their places.
    std::vector<Place> places(actions.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        const size_t first = firstCopy[SideOf(*actions[i])];
        const bool deletion = actions[i]->code == kActionDelete;
        const bool movesUp = deletion && first < i;
        places[i] = movesUp ? Place{first, 0, i} : Place{i, 1, i};
        if (!deletion || i >= files.size() || !files[i])
            continue;
        const auto reader = readers.find(*files[i]);
        if (reader != readers.end() && Place{reader->second, 1, reader->second} > places[i])
            places[i] = Place{reader->second, 2, i};
    }
    std::vector<size_t> order(actions.size());
    for (size_t i = 0; i < actions.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return places[a] < places[b]; });
    return order;
}
