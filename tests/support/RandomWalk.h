#pragma once
// A seeded random walk over a pairing: the user's changes between runs, runs healthy or stopped short,
// now and then a restart of everything, a side come back empty, another library in a side's place or
// the places set again, every run checked against the rules of WalkInvariants, and a
// second healthy run right after each healthy one, which must find nothing to do. A failure names its
// seed and the steps that led to it; ORVANTIS_WALK_SEED replays it, ORVANTIS_WALK_RUNS walks longer.

#include "support/SongModel.h"
#include "support/WalkChanges.h"
#include "support/WalkPairing.h"

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

struct WalkSettings {
    uint64_t seed = 0;
    int runs = 0;
};

// The seed and length from the environment, else a fresh seed and `defaultRuns`; the seed is printed.
WalkSettings WalkSettingsFromEnvironment(int defaultRuns);

class RandomWalk {
public:
    RandomWalk(WalkPairing& pairing, const WalkSettings& settings);

    // Walks until the runs are done or a rule is broken (a test failure).
    void Walk();

private:
    struct Sides {
        WalkSide::Songs one;
        WalkSide::Songs two;
    };

    Sides Read();
    bool MeetAnAccident();
    void MakeUserChanges();
    std::vector<std::string> RunStopped();
    std::vector<std::string> RunHealthy();
    void Note(const std::string& line);
    void Report(int step, const std::vector<std::string>& broken);

    WalkPairing& m_pairing;
    WalkSettings m_settings;
    std::mt19937_64 m_random;
    ChangeGenerator m_changes{m_random};
    SongModel m_model;
    // The songs the last run changed, which the user turns to first.
    std::set<std::string> m_carried;
    // Each user change is dated later than every one before.
    int64_t m_clock;
    int m_runs = 0;
    bool m_lastRunKilled = false;
    size_t m_mostSongs = 0;
    std::map<std::string, int> m_tally;
    std::deque<std::string> m_trace;
    std::deque<std::string> m_logs;
};
