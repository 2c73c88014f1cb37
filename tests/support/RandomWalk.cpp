#include "support/RandomWalk.h"

#include "support/WalkInvariants.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

constexpr uint64_t kDefaultSeed = 1;
constexpr int kMostChangesBetweenRuns = 3;
constexpr int kRestartPercent = 15;
constexpr int kStoppedPercent = 30;
constexpr int kEmptiedPercent = 4;
constexpr int kSwappedPercent = 3;
constexpr int kPlacesAgainPercent = 15;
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

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The songs whose state on either side differs between the two readings.
std::set<std::string> Differing(const WalkSide::Songs& before, const WalkSide::Songs& after) {
    std::set<std::string> names;
    for (const WalkSide::Songs* songs : {&before, &after})
        for (const auto& [name, bytes] : *songs)
            if (StateOn(before, name) != StateOn(after, name))
                names.insert(name);
    return names;
}

template <class Item> void KeepLast(std::deque<Item>& items, Item item, size_t most) {
    items.push_back(std::move(item));
    if (items.size() > most)
        items.pop_front();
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

RandomWalk::RandomWalk(WalkPairing& pairing, const WalkSettings& settings)
    : m_pairing(pairing), m_settings(settings), m_random(settings.seed), m_clock(Now() + kDayAhead) {}

RandomWalk::Sides RandomWalk::Read() {
    return Sides{m_pairing.Side(1).Read(), m_pairing.Side(2).Read()};
}

void RandomWalk::Note(const std::string& line) {
    KeepLast(m_trace, line, kTracedSteps);
}

void RandomWalk::MakeUserChanges() {
    const int count = std::uniform_int_distribution<int>(1, kMostChangesBetweenRuns)(m_random);
    for (int i = 0; i < count; ++i) {
        const Sides now = Read();
        const UserChange change = m_changes.Next(m_model, now.one, now.two, m_carried);
        WalkSide& side = m_pairing.Side(change.side);
        m_clock += kBetweenChanges;
        if (change.kind == UserChange::kAdd)
            side.Add(change.name, change.version, m_clock);
        else if (change.kind == UserChange::kChange)
            side.Change(change.name, change.version, m_clock);
        else
            side.Remove(change.name);
        Note(change.Describe());
    }
}

// A side come back empty or another library in a side's place: whatever the memory knew is no
// longer agreed, and the next run is to meet the sides as for the first time, deleting nothing. The
// user answers the question of an emptied side No for this step's runs. None follows a killed run
// right away: what the kill left half done (an iPod's database naming a file the run had deleted) is
// mended only by the memory an accident drops, and a run without it rightly fails on that song.
bool RandomWalk::MeetAnAccident() {
    const int draw = std::uniform_int_distribution<int>(0, 99)(m_random);
    if (m_lastRunKilled)
        return false;
    if (draw < kEmptiedPercent) {
        const int side = draw % 2 + 1;
        if (!m_pairing.EmptySide(side))
            return false;
        ++m_tally["sides emptied"];
        Note(m_pairing.Side(side).Name() + " comes back empty");
        m_model.Forget();
        m_pairing.ConfirmDeletingForEmptiedSide(false);
        return true;
    }
    if (draw < kEmptiedPercent + kSwappedPercent && m_pairing.SwapLibrary()) {
        ++m_tally["libraries swapped"];
        Note("another library takes the library's place");
        m_model.Forget();
    }
    return false;
}

std::vector<std::string> RandomWalk::RunStopped() {
    const std::vector<RunStop> stops = m_pairing.Stops();
    const RunStop stop = stops[std::uniform_int_distribution<size_t>(0, stops.size() - 1)(m_random)];
    const int point = std::uniform_int_distribution<int>(1, kLastStopPoint)(m_random);
    const Sides before = Read();
    const int result = m_pairing.Run(stop, point);
    m_lastRunKilled = result == WalkPairing::kRunKilled;
    ++m_runs;
    ++m_tally[RunStopsName({stop})];
    Note("a run stopped by " + RunStopsName({stop}) + " at step " + std::to_string(point) + " ends with " +
         std::to_string(result));
    const Sides after = Read();
    m_carried = Differing(before.one, after.one);
    m_carried.merge(Differing(before.two, after.two));
    const std::vector<std::string> broken =
        CheckStoppedRun(m_model, {before.one, before.two, after.one, after.two});
    // A killed run's memory of what it did is lost: what it carried is no more agreed on than if the
    // user had made it so on both sides.
    if (result != WalkPairing::kRunKilled)
        m_model.Settle(after.one, after.two);
    return broken;
}

std::vector<std::string> RandomWalk::RunHealthy() {
    const Sides before = Read();
    const int result = m_pairing.Run(std::nullopt, 0);
    m_lastRunKilled = false;
    ++m_runs;
    ++m_tally["healthy"];
    Note("a healthy run ends with " + std::to_string(result));
    const Sides after = Read();
    m_carried = Differing(before.one, after.one);
    m_carried.merge(Differing(before.two, after.two));
    std::vector<std::string> broken =
        CheckHealthyRun(m_model, {before.one, before.two, after.one, after.two});
    if (result != 0)
        broken.push_back("the healthy run ended with " + std::to_string(result));
    m_model.Settle(after.one, after.two);
    if (!broken.empty())
        return broken;
    const int again = m_pairing.Run(std::nullopt, 0);
    ++m_runs;
    Note("the run right after ends with " + std::to_string(again));
    if (again != 0 || m_pairing.LastRunHadActions())
        broken.push_back("the run right after a healthy run had something to do");
    return broken;
}

void RandomWalk::Walk() {
    const bool canStop = !m_pairing.Stops().empty();
    for (int step = 1; m_runs < m_settings.runs; ++step) {
        KeepLast(m_logs, m_pairing.TakeLog(), kLoggedSteps);
        const bool emptied = MeetAnAccident();
        MakeUserChanges();
        const int draw = std::uniform_int_distribution<int>(0, 99)(m_random);
        if (draw < kRestartPercent) {
            ++m_tally["restarts"];
            m_pairing.Restart();
            Note("everything starts anew");
        }
        if (std::uniform_int_distribution<int>(0, 99)(m_random) < kPlacesAgainPercent) {
            ++m_tally["places set again"];
            m_pairing.SetPlacesAgain();
            Note("the places of both sides are set again");
        }
        const Sides now = Read();
        m_mostSongs = std::max({m_mostSongs, now.one.size(), now.two.size()});
        const bool stopped = canStop && draw >= kRestartPercent && draw < kRestartPercent + kStoppedPercent;
        const std::vector<std::string> broken = stopped ? RunStopped() : RunHealthy();
        if (emptied)
            m_pairing.ConfirmDeletingForEmptiedSide(true);
        if (!broken.empty()) {
            Report(step, broken);
            return;
        }
    }
    std::cout << "walked " << m_runs << " runs, at most " << m_mostSongs << " songs a side:";
    for (const auto& [kind, count] : m_tally)
        std::cout << " " << count << " " << kind << ";";
    std::cout << std::endl;
}

void RandomWalk::Report(int step, const std::vector<std::string>& broken) {
    std::ostringstream report;
    report << "run " << m_runs << " (step " << step << ") of the walk ORVANTIS_WALK_SEED=" << m_settings.seed
           << " broke:\n";
    for (const std::string& line : broken)
        report << "  " << line << "\n";
    report << "the steps that led there:\n";
    for (const std::string& line : m_trace)
        report << "  " << line << "\n";
    report << "the log of the last steps:\n";
    for (const std::string& log : m_logs)
        report << log;
    report << m_pairing.TakeLog();
    ADD_FAILURE() << report.str();
}
