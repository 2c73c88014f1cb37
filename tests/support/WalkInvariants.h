#pragma once
// The rules every run of the walk must keep, checked against the songs of both sides before and after
// it. After a healthy run each song stands on both sides as the user meant it (SongModel::Expected): a
// song deleted on one side and unchanged on the other is on neither, an added song is on both, an
// untouched song is on both unchanged. After a run stopped short, nothing the user kept is gone from
// both sides. Each broken rule comes back as one line naming the song.

#include "support/SongModel.h"
#include "support/WalkSide.h"

#include <string>
#include <vector>

struct SidesAround {
    WalkSide::Songs before1, before2, after1, after2;
};

std::vector<std::string> CheckHealthyRun(const SongModel& model, const SidesAround& sides);
std::vector<std::string> CheckStoppedRun(const SongModel& model, const SidesAround& sides);
