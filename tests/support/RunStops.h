#pragma once
// The ways a sync run stops short that the memory tests walk through: a full or read-only volume it
// writes to, "Quit operation?" answered Yes after an error, a cancel, a delete answered "No", and the
// process killed midway.

#include <ostream>
#include <string>
#include <vector>

enum class RunStop { FullTarget, ReadOnlyTarget, QuitAfterError, CancelDuringCopy, DeleteDeclined, Killed };

// A sequence of them, named for a test's trace.
std::string RunStopsName(const std::vector<RunStop>& stops);
// For a test's parameter name.
void PrintTo(RunStop stop, std::ostream* out);
// Each way that stops a run inside the process alone, a sequence of one, followed by the longer
// `sequences` given.
std::vector<std::vector<RunStop>> EachStopAloneThen(std::vector<std::vector<RunStop>> sequences);
