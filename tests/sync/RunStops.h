#pragma once
// The ways a sync run stops short that the memory tests walk through, one after another.

#include <ostream>
#include <string>
#include <vector>

enum class RunStop { FullTarget, ReadOnlyTarget, QuitAfterError, CancelDuringCopy, DeleteDeclined };

// A sequence of them, named for a test's trace.
std::string RunStopsName(const std::vector<RunStop>& stops);
// For a test's parameter name.
void PrintTo(RunStop stop, std::ostream* out);
// Each way alone, a sequence of one, followed by the longer `sequences` given.
std::vector<std::vector<RunStop>> EachStopAloneThen(std::vector<std::vector<RunStop>> sequences);
