/*
 * Adds up the tallies of several runs and turns a tally into the sentences shown at the end of a
 * run. The operator sums every count and merges missing room by the side's text, so a side
 * reported by two runs yields a single sentence. Summary sets the actions not done against the
 * total, and RoomSummary joins one sentence per full side.
 */
#include "sync/ActionTally.h"

#include <algorithm>

namespace {

constexpr uint64_t kMegabyte = 1024 * 1024;

// Tenths of a megabyte, rounded up: room that is missing is never told as less than it is.
AString Megabytes(uint64_t bytes) {
    // Rounded up, so 524288 bytes gives tenths = (5242880 + 1048575) / 1048576 = 5, shown as
    // "0.5", and a single byte still shows as "0.1".
    const uint64_t tenths = (bytes * 10 + kMegabyte - 1) / kMegabyte;
    return AString::FromInt(static_cast<int>(tenths / 10)) + "." + AString::FromInt(static_cast<int>(tenths % 10));
}

} // namespace

ActionTally& ActionTally::operator+=(const ActionTally& other) {
    failed += other.failed;
    total += other.total;
    notTried += other.notTried;
    declined += other.declined;
    shared += other.shared;
    for (const MissingRoom& room : other.missingRoom) {
        // Sides are matched by their description text alone.
        const auto same = std::find_if(missingRoom.begin(), missingRoom.end(),
                                       [&room](const MissingRoom& known) { return known.side == room.side; });
        if (same == missingRoom.end()) {
            missingRoom.push_back(room);
        } else {
            same->bytes += room.bytes;
            same->songs += room.songs;
        }
    }
    return *this;
}

AString ActionTally::Summary() const {
    if (NotDone() == 0)
        return AString();
    const AString ofTotal = AString::FromInt(NotDone()) + " of " + AString::FromInt(total);
    // The noun follows the total, not the count of actions not done: "1 of 3 actions".
    const char* actions = total == 1 ? " action " : " actions ";
    // When every action not done failed, the short form is used: "2 of 4 actions failed."
    if (notTried == 0 && declined == 0 && shared == 0)
        return ofTotal + actions + "failed.";
    AString parts;
    // The failed and not-tried clause is left out only when declined or shared deletes are the
    // sole actions not done. For example, declined = 1 with the rest 0 gives "1 of 3 actions not
    // done: 1 kept at the user's word."
    if ((declined == 0 && shared == 0) || failed > 0 || notTried > 0)
        parts = AString::FromInt(failed) + " failed, " + AString::FromInt(notTried) + " not tried";
    const auto append = [&parts](int count, const char* kept) {
        if (count > 0)
            parts += (parts.IsEmpty() ? AString() : AString(", ")) + AString::FromInt(count) + kept;
    };
    append(declined, " kept at the user's word");
    append(shared, shared == 1 ? " kept as the file of a song of the other side"
                               : " kept as the files of songs of the other side");
    return ofTotal + actions + "not done: " + parts + ".";
}

AString ActionTally::RoomSummary() const {
    AString summary;
    for (const MissingRoom& room : missingRoom) {
        if (!summary.IsEmpty())
            summary += " ";
        summary += Megabytes(room.bytes) + " MB more room was needed on " + room.side + " for " +
                   AString::FromInt(room.songs) + (room.songs == 1 ? " song." : " songs.");
    }
    return summary;
}
