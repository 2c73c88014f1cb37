#pragma once
// A seeded random walk over a pairing: the user's changes between runs, runs healthy or stopped short,
// now and then a restart of everything, every run checked against the rules of WalkInvariants, and a
// second healthy run right after each healthy one, which must find nothing to do. A failure names its
// seed and the steps that led to it; ORVANTIS_WALK_SEED replays it, ORVANTIS_WALK_RUNS walks longer.

#include "support/WalkPairing.h"

#include <cstdint>
#include <string>

struct WalkSettings {
    uint64_t seed = 0;
    int runs = 0;
};

// The seed and length from the environment, else a fresh seed and `defaultRuns`; the seed is printed.
WalkSettings WalkSettingsFromEnvironment(int defaultRuns);

class RandomWalk {
public:
    RandomWalk(WalkPairing& pairing, const WalkSettings& settings)
        : m_pairing(pairing), m_settings(settings) {}

    // Walks until the runs are done or a rule is broken (a test failure).
    void Walk();

private:
    WalkPairing& m_pairing;
    WalkSettings m_settings;
};
