// The iPod read from its own files as a song list. Listing: a fake iPod of 20,000 tracks (and their
// files) listed through ADirPodDB (open, sort, every entry text) against reading its database alone, in
// turns; the goal is a list that adds at most 50% to the read (in time waited; the processor time of all
// threads is printed beside it). Copying: 200 small songs copied onto a fake iPod, its database saved in
// batches and at the end, against a plain copy of the same files. Saving: the database of a 20,000-track
// iPod read from its files and saved whole (its iTunesDB and iTunesSD written, flushed and put in place),
// against writing as many bytes to two files with plain write and fsync; beside it the time of building
// both files in memory, and of the duplicate check that comes before each copy. Removing: 1,000 tracks
// removed one by one from the sorted list of an iPod of 5,000 and of 60,000 tracks, in one run; a removal
// should cost no more on the larger iPod (goal: within 1.2x).

#include "FakePodDrive.h"
#include "library/ipod/ITunesDB.h"
#include "library/ipod/ITunesDBOutput.h"
#include "library/ipod/PodSongInfo.h"
#include "library/songlists/ADirPodDB.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using benchpod::BenchFolder;
using benchpod::WriteDatabase;
using benchpod::WriteFile;

constexpr int kTracks = 20000;
constexpr int kSongs = 200;
constexpr int kFrameLength = 417; // MPEG-1 Layer III, 128 kbit/s, 44100 Hz
constexpr int kFramesPerSong = 20;

std::string SongFile(int number) {
    std::string tag;
    const auto frame = [&tag](const char* id, const std::string& text) {
        const uint32_t size = static_cast<uint32_t>(text.size() + 1);
        tag += id;
        for (int shift = 24; shift >= 0; shift -= 8)
            tag += static_cast<char>(size >> shift);
        tag += std::string(3, '\0');
        tag += text;
    };
    frame("TIT2", "Song " + std::to_string(number));
    frame("TPE1", "Artist " + std::to_string(number % 20));
    frame("TALB", "Album " + std::to_string(number % 40));
    std::string file = "ID3";
    file += std::string{3, 0, 0};
    const uint32_t size = static_cast<uint32_t>(tag.size());
    for (int shift = 21; shift >= 0; shift -= 7)
        file += static_cast<char>((size >> shift) & 0x7F);
    file += tag;
    std::string audio(kFrameLength, '\0');
    audio[0] = static_cast<char>(0xFF);
    audio[1] = static_cast<char>(0xFB);
    audio[2] = static_cast<char>(0x90);
    for (int i = 0; i < kFramesPerSong; ++i)
        file += audio;
    return file;
}

double MillisecondsFor(const std::function<bool()>& work, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of every thread of the process, so that work moved onto other threads shows.
double ProcessCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double CpuMillisecondsFor(const std::function<bool()>& work, bool& ok, double& wall) {
    const double start = ProcessCpuMilliseconds();
    wall += MillisecondsFor(work, ok);
    return ProcessCpuMilliseconds() - start;
}

bool ListPod(const AString& root) {
    ADirPodDB list;
    if (list.Open(&root, 0, nullptr) != 0)
        return false;
    list.Sort(1);
    int listed = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        listed += list.GetEntry(i) ? 1 : 0;
    return listed == kTracks;
}

bool ReadDatabase(const AString& root) {
    ITunesDB db;
    return db.ReadLibrary(&root, true, nullptr, nullptr) == 0 && db.GetSongCount() == kTracks;
}

void BM_ListPodVersusReadDatabase20000(benchmark::State& state) {
    static const BenchFolder drive("poddb-bench-list");
    static const bool written = WriteDatabase(drive.Path(), kTracks);
    const AString root(drive.Path().c_str());
    bool ok = written;
    double list = 0;
    double read = 0;
    double listCpu = 0;
    double readCpu = 0;
    for (auto _ : state) {
        readCpu += CpuMillisecondsFor([&] { return ReadDatabase(root); }, ok, read);
        listCpu += CpuMillisecondsFor([&] { return ListPod(root); }, ok, list);
    }
    if (!ok)
        state.SkipWithError("listing or reading failed");
    state.counters["read_ms"] = read / state.iterations();
    state.counters["list_ms"] = list / state.iterations();
    state.counters["list_vs_read"] = list / read; // goal: 1.5 or less
    // The same in processor time of all threads: what the list costs beside the wait it spares.
    state.counters["cpu_list_vs_read"] = listCpu / readCpu;
}
BENCHMARK(BM_ListPodVersusReadDatabase20000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopySongsOntoPodVersusPlainCopy200(benchmark::State& state) {
    const BenchFolder temporary("poddb-bench-copy");
    const std::string& folder = temporary.Path();
    std::vector<std::string> songs;
    for (int i = 0; i < kSongs; ++i) {
        songs.push_back(folder + "/songs/song" + std::to_string(i) + ".mp3");
        WriteFile(songs.back(), SongFile(i));
    }
    const std::string drive = folder + "/ipod";
    const std::string plain = folder + "/plain";
    bool ok = true;
    double pod = 0;
    double copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(drive);
        fs::remove_all(plain);
        fs::create_directories(drive + "/iPod_Control/Music");
        fs::create_directories(plain);
        ok = WriteDatabase(drive, 0) && ok;
        const AString root(drive.c_str());
        ADirPodDB list;
        ok = list.Open(&root, 0, nullptr) == 0 && ok;
        state.ResumeTiming();
        pod += MillisecondsFor(
            [&] {
                bool added = true;
                for (const std::string& song : songs)
                    added = list.AddSong(AString(song.c_str()), nullptr) == 0 && added;
                return list.SaveDatabase() == 0 && added;
            },
            ok);
        copy += MillisecondsFor(
            [&] {
                std::error_code error;
                for (const std::string& song : songs)
                    fs::copy_file(song, plain + "/" + fs::path(song).filename().string(), error);
                return !error;
            },
            ok);
    }
    if (!ok)
        state.SkipWithError("a copy failed");
    state.counters["pod_ms"] = pod / state.iterations();
    state.counters["plain_ms"] = copy / state.iterations();
    state.counters["pod_vs_plain"] = pod / copy;
}
BENCHMARK(BM_CopySongsOntoPodVersusPlainCopy200)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

bool WritePlainFile(const std::string& path, const std::vector<char>& bytes) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(file, bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            break;
        done += static_cast<size_t>(written);
    }
    const bool flushed = done == bytes.size() && fsync(file) == 0;
    return close(file) == 0 && flushed;
}

uint64_t FileSize(const std::string& path) {
    std::error_code error;
    const uint64_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

// Argument 1: the database goes through a work folder on the same disk first, as the program's runs do.
void BM_SaveDatabaseVersusPlainWrite20000(benchmark::State& state) {
    const BenchFolder temporary("poddb-bench-save");
    const std::string drive = temporary.Path() + "/ipod";
    const std::string plain = temporary.Path() + "/plain";
    fs::create_directories(plain);
    bool ok = WriteDatabase(drive, kTracks);
    const AString root(drive.c_str());
    ITunesDB db;
    ok = db.ReadLibrary(&root, true, nullptr, nullptr) == 0 && ok;
    if (state.range(0) != 0) {
        fs::create_directories(temporary.Path() + "/work");
        db.SetTempFolder(AString((temporary.Path() + "/work").c_str()));
    }
    ok = db.Save(nullptr) == 0 && ok;
    const std::vector<char> databaseBytes(FileSize(ITunesDB::DatabasePath(root).ToUtf8()), 'd');
    const std::vector<char> shuffleBytes(FileSize(ITunesDB::ShuffleDatabasePath(root).ToUtf8()), 's');
    double save = 0;
    double write = 0;
    double build = 0;
    for (auto _ : state) {
        build += MillisecondsFor(
            [&] {
                // The bytes are counted and dropped: what is timed is building them.
                ITunesDBOutput tree([](std::span<const uint8_t>) { return 0; });
                ITunesDBOutput shuffle([](std::span<const uint8_t>) { return 0; });
                return db.GetRoot().Write(tree) == 0 && tree.Finish() == 0 &&
                       db.WriteShuffleDB(shuffle) == 0 && shuffle.Finish() == 0;
            },
            ok);
        save += MillisecondsFor([&] { return db.Save(nullptr) == 0; }, ok);
        write += MillisecondsFor(
            [&] {
                return WritePlainFile(plain + "/database", databaseBytes) &&
                       WritePlainFile(plain + "/shuffle", shuffleBytes);
            },
            ok);
    }
    if (!ok)
        state.SkipWithError("a save or a write failed");
    state.counters["MB"] = (databaseBytes.size() + shuffleBytes.size()) / 1e6;
    state.counters["build_ms"] = build / state.iterations();
    state.counters["save_ms"] = save / state.iterations();
    state.counters["write_ms"] = write / state.iterations();
    state.counters["save_vs_write"] = save / write;
}
BENCHMARK(BM_SaveDatabaseVersusPlainWrite20000)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The check a copy makes before it copies: a song that matches no track, against 20,000 tracks.
void BM_DuplicateCheck20000(benchmark::State& state) {
    static const BenchFolder drive("poddb-bench-check");
    static const bool written = WriteDatabase(drive.Path(), kTracks);
    const AString root(drive.Path().c_str());
    ITunesDB db;
    bool ok = written && db.ReadLibrary(&root, true, nullptr, nullptr) == 0;
    PodSongInfo song;
    song.artist = "Artist 7";
    song.album = "Album 7";
    song.genre = "Rock";
    song.extension = "mp3";
    int number = 0;
    for (auto _ : state) {
        song.title = song.displayName =
            AString(("Title " + std::to_string(kTracks + number++ % 1000)).c_str());
        ok = db.AddTrack(song, nullptr, false) == 0 && ok;
    }
    if (!ok)
        state.SkipWithError("a check failed");
}
BENCHMARK(BM_DuplicateCheck20000)->Unit(benchmark::kMicrosecond);

// Microseconds per removal of `removals` tracks spread over a database of `tracks`, as a sync's deletes
// remove them: by their entries in the sorted list, each track leaving every playlist.
double MicrosecondsPerRemoval(int tracks, int removals) {
    ITunesDB db;
    for (int i = 0; i < tracks; ++i) {
        PodSongInfo song;
        song.title = song.displayName = AString(("Title " + std::to_string(i)).c_str());
        song.artist = AString(("Artist " + std::to_string(i % 400)).c_str());
        song.album = AString(("Album " + std::to_string(i % 1500)).c_str());
        song.genre = "Rock";
        song.extension = "mp3";
        song.path = AString(("iPod_Control/Music/F10/T" + std::to_string(i) + ".mp3").c_str());
        if (db.AddNewTrack(song, nullptr) != 0)
            return 0;
    }
    db.SortEntries(true, nullptr);
    std::vector<AString> entries;
    for (int i = 0; i < removals; ++i)
        entries.emplace_back(db.GetEntryText(i * (tracks / removals)));
    const auto start = std::chrono::steady_clock::now();
    for (const AString& entry : entries)
        db.RemoveTrack(entry);
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return db.GetSongCount() == tracks - removals ? spent.count() / removals : 0;
}

void BM_RemovalsFromASmallAndALargePod(benchmark::State& state) {
    constexpr int kRemovals = 1000;
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small = MicrosecondsPerRemoval(5000, kRemovals);
        large = MicrosecondsPerRemoval(60000, kRemovals);
    }
    if (small <= 0 || large <= 0)
        state.SkipWithError("a removal failed");
    state.counters["per_removal_5000_us"] = small;
    state.counters["per_removal_60000_us"] = large;
    state.counters["large_vs_small"] = small > 0 ? large / small : 0;
}
BENCHMARK(BM_RemovalsFromASmallAndALargePod)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
