/*
 * Converts between the application's OLE dates, UTC played dates and the records' Mac times.
 * Out-of-range input is clamped instead of reported as an error.
 */
#include "library/itunes/ITunesDates.h"

#include "foundation/FileOps.h"
#include "platform/itunes/LibraryDates.h"

#include <algorithm>

namespace {

// 1900-01-01 00:00 as an OLE date and as a Unix time.
constexpr double kFirstOleDateOf1900 = 2.0;
constexpr int64_t kFirstUnixTimeOf1900 = -2208988800;

} // namespace

uint64_t MacTimeFromOleDate(double oleDate) {
    int64_t unixSeconds = 0;
    // The negated comparison also sends NaN to Unix time 0, and so does a failed conversion.
    if (!(oleDate >= kFirstOleDateOf1900) || !itunesapp::UnixFromOleDate(oleDate, unixSeconds))
        unixSeconds = 0;
    // The floor keeps the sum with the offset from going below zero before the result becomes
    // unsigned.
    return UnixToMacTime(std::max<int64_t>(unixSeconds, -static_cast<int64_t>(kMacTimeOffset)));
}

double OleDateFromMacTime(uint64_t macTime) {
    return macTime == 0 ? 0.0 : itunesapp::OleDateFromUnix(MacToUnixTime(macTime));
}

uint64_t PlayedTimeFromUtcDate(int64_t unixSeconds) {
    if (unixSeconds == itunesapp::kNoDate)
        return 0;
    return UnixToMacTime(unixSeconds < kFirstUnixTimeOf1900 ? 0 : unixSeconds);
}
