#include "support/RandomWalk.h"

#include "support/SongModel.h"
#include "support/WalkChanges.h"
#include "support/WalkInvariants.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace {

constexpr uint64_t kDefaultSeed = 1;
constexpr int kMostChangesBetweenRuns = 3;
constexpr int kRestartPercent = 15;
constexpr int kStoppedPercent = 30;
// The step of a run at which a stop that can fall anywhere falls: the first to the last given.
constexpr int kLastStopPoint = 4;
// The user's files are dated after everything the runs wrote, each change later than the one before
// by more than any time tolerance of a pairing.
constexpr int64_t kDayAhead = 24 * 3600;
constexpr int64_t kBetweenChanges = 2 * 3600 + 17;
constexpr size_t kTracedSteps = 40;
// The log of so many steps goes with a failure.
constexpr size_t kLoggedSteps = 6;

const char* Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

struct Sides {
    WalkSide::Songs one;
    WalkSide::Songs two;
};

// The songs whose state on either side differs between the two readings.
std::set<std::string> Differing(const Sides& before, const Sides& after) {
    std::set<std::string> names;
    for (const auto& [first, second] :
         {std::pair{&before.one, &after.one}, std::pair{&before.two, &after.two}}) {
        for (const WalkSide::Songs* songs : {first, second})
            for (const auto& [name, bytes] : *songs)
                if (StateOn(*first, name) != StateOn(*second, name))
                    names.insert(name);
    }
    return names;
}

} // namespace

WalkSettings WalkSettingsFromEnvironment(int defaultRuns) {
    WalkSettings settings;
    const char* seed = Getenv("ORVANTIS_WALK_SEED");
    const char* runs = Getenv("ORVANTIS_WALK_RUNS");
    settings.runs = runs ? std::atoi(runs) : defaultRuns;
    // A longer walk of its own goes somewhere new unless told where.
    if (seed)
        settings.seed = std::strtoull(seed, nullptr, 10);
    else
        settings.seed =
            runs ? (uint64_t(std::random_device()()) << 32) | std::random_device()() : kDefaultSeed;
    std::cout << "walk of " << settings.runs << " runs, ORVANTIS_WALK_SEED=" << settings.seed << std::endl;
    return settings;
}

void RandomWalk::Walk() {
    std::mt19937_64 random(m_settings.seed);
    ChangeGenerator changes(random);
    SongModel model;
    std::deque<std::string> trace;
    std::deque<std::string> logs;
    const auto note = [&trace](const std::string& line) {
        trace.push_back(line);
        if (trace.size() > kTracedSteps)
            trace.pop_front();
    };
    const auto read = [this] { return Sides{m_pairing.Side(1).Read(), m_pairing.Side(2).Read()}; };
    const std::vector<RunStop> stops = m_pairing.Stops();
    int64_t clock =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() +
        kDayAhead;
    std::set<std::string> carried;
    std::map<std::string, int> tally;
    size_t mostSongs = 0;
    int runs = 0;
    for (int step = 1; runs < m_settings.runs; ++step) {
        logs.push_back(m_pairing.TakeLog());
        if (logs.size() > kLoggedSteps)
            logs.pop_front();
        const int count = std::uniform_int_distribution<int>(1, kMostChangesBetweenRuns)(random);
        for (int i = 0; i < count; ++i) {
            const Sides now = read();
            const UserChange change = changes.Next(model, now.one, now.two, carried);
            WalkSide& side = m_pairing.Side(change.side);
            clock += kBetweenChanges;
            if (change.kind == UserChange::kAdd)
                side.Add(change.name, change.version, clock);
            else if (change.kind == UserChange::kChange)
                side.Change(change.name, change.version, clock);
            else
                side.Remove(change.name);
            note(change.Describe());
        }
        const int draw = std::uniform_int_distribution<int>(0, 99)(random);
        if (draw < kRestartPercent) {
            ++tally["restarts"];
            m_pairing.Restart();
            note("everything starts anew");
        }
        const bool stopped =
            draw >= kRestartPercent && draw < kRestartPercent + kStoppedPercent && !stops.empty();
        const Sides before = read();
        mostSongs = std::max({mostSongs, before.one.size(), before.two.size()});
        std::vector<std::string> broken;
        if (stopped) {
            const RunStop stop = stops[std::uniform_int_distribution<size_t>(0, stops.size() - 1)(random)];
            const int point = std::uniform_int_distribution<int>(1, kLastStopPoint)(random);
            const int result = m_pairing.Run(stop, point);
            ++runs;
            ++tally[RunStopsName({stop})];
            note("a run stopped by " + RunStopsName({stop}) + " at step " + std::to_string(point) +
                 " ends with " + std::to_string(result));
            const Sides after = read();
            carried = Differing(before, after);
            broken = CheckStoppedRun(model, {before.one, before.two, after.one, after.two});
            // A killed run's memory of what it did is lost: what it carried is no more agreed on than
            // if the user had made it so on both sides.
            if (result != WalkPairing::kRunKilled)
                model.Settle(after.one, after.two);
        } else {
            const int result = m_pairing.Run(std::nullopt, 0);
            ++runs;
            ++tally["healthy"];
            note("a healthy run ends with " + std::to_string(result));
            const Sides after = read();
            carried = Differing(before, after);
            broken = CheckHealthyRun(model, {before.one, before.two, after.one, after.two});
            if (result != 0)
                broken.push_back("the healthy run ended with " + std::to_string(result));
            model.Settle(after.one, after.two);
            if (broken.empty()) {
                const int again = m_pairing.Run(std::nullopt, 0);
                ++runs;
                note("the run right after ends with " + std::to_string(again));
                if (again != 0 || m_pairing.LastRunHadActions())
                    broken.push_back("the run right after a healthy run had something to do");
            }
        }
        if (broken.empty())
            continue;
        tally.clear();
        std::ostringstream report;
        report << "run " << runs << " (step " << step
               << ") of the walk ORVANTIS_WALK_SEED=" << m_settings.seed << " broke:\n";
        for (const std::string& line : broken)
            report << "  " << line << "\n";
        report << "the steps that led there:\n";
        for (const std::string& line : trace)
            report << "  " << line << "\n";
        report << "the log of the last steps:\n";
        for (const std::string& log : logs)
            report << log;
        report << m_pairing.TakeLog();
        ADD_FAILURE() << report.str();
        return;
    }
    std::cout << "walked " << runs << " runs, at most " << mostSongs << " songs a side:";
    for (const auto& [kind, count] : tally)
        std::cout << " " << count << " " << kind << ";";
    std::cout << std::endl;
}
