#pragma once
// A pairing whose runs go through a sync set as the window runs it: the set's file written after every
// run, a run killed midway in a child process and the set read back as the program's next start reads
// it, and the stops made the same way for every pairing: "Quit operation?" answered Yes after a copy's
// source went away, a cancel, deletes answered "No". A pairing supplies its sides, its set, how it
// starts anew and how its target fills up or turns read-only.

#include "foundation/AProgress.h"
#include "foundation/CancelCallback.h"
#include "support/WalkPairing.h"
#include "sync/HeadlessActionPresenter.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ASync;
class RecordingUserInterface;
class SyncSet;

class WalkSetPairing : public WalkPairing {
public:
    // A set's run stops in every way.
    std::vector<RunStop> Stops() const override;
    int Run(std::optional<RunStop> stop, int point) override;
    bool LastRunHadActions() const override { return m_hadActions; }
    void Restart() override;
    std::string TakeLog() override;
    void ConfirmDeletingForEmptiedSide(bool confirm) override { m_confirmEmptied = confirm; }
    void SetPlacesAgain() override;

protected:
    // `user` answers the questions of the runs; a killed run's child may take up to `childLimit`.
    WalkSetPairing(AProgress& progress, RecordingUserInterface& user, std::chrono::seconds childLimit);

    virtual SyncSet& Set() = 0;
    // Writes the set's file as the window does after a run: 0 or the failure.
    virtual int SaveSet() = 0;
    // Everything as the program's next start finds it, the set read back from its file.
    virtual void StartAnew() = 0;
    // Fills up or turns read-only (FullTarget, ReadOnlyTarget) a side the run writes to, at a place
    // `point` may choose; what it gives makes the side healthy again.
    virtual std::function<void()> Obstruct(RunStop stop, int point) = 0;
    // The file on disk of a copy's source (a full path of the sync); empty when it has none here.
    virtual std::string SourceFile(ASync& sync, const AString& path);

    // Given to the set: counts the lists shown and confirms them.
    HeadlessActionPresenter& Presenter() { return m_presenter; }

private:
    // A run as the window makes it: the set's file written after it.
    int RunSet(const CancelCallback& cancel);
    int RunKilled(int point);
    // The source of the first copy that has a file goes away while the list is shown: the copy fails.
    void LoseASource(ASync& sync);
    void PutBackTheLostSource();

    AProgress& m_progress;
    RecordingUserInterface& m_user;
    std::chrono::seconds m_childLimit;
    size_t m_logTaken = 0;
    bool m_hadActions = false;
    bool m_performing = false;
    bool m_loseASource = false;
    bool m_confirmEmptied = true;
    std::string m_lost;
    std::vector<uint8_t> m_lostBytes;
    std::filesystem::file_time_type m_lostTime;
    HeadlessActionPresenter m_presenter;
};
