/*
 * Holds the state behind one running instance: the open library backend, the iPod backends of
 * mounted volumes, the subscriptions and the test hooks. Start opens the library only once, at the
 * place chosen from the setup and the chosen-library file, and keeps why it failed for
 * LibraryProblem and Missing. A generation counter ties subscriptions to one run: Quit raises it,
 * tells that run's subscribers and drops them, and Deliver reaches only the current generation.
 * RefuseAdds, Deliver, Quit, Flush and FlushOrRollBack lock mutex themselves; Deliver and Quit
 * call sinks only after releasing it.
 */
#include "platform/itunes/InstanceState.h"

#include "platform/itunes/ChosenLibrary.h"
#include "platform/itunes/EventSink.h"
#include "platform/itunes/LibraryBackend.h"
#include "platform/itunes/LibraryPlace.h"
#include "platform/itunes/PodBackend.h"
#include "platform/itunes/UsedLibraryRecord.h"
#include "platform/volumes/VolumeTable.h"

#include <algorithm>
#include <utility>
#include <sys/stat.h>

namespace itunesapp {
namespace {

// The 32-bit FNV-1a offset basis and prime, used by NewPodSourceID.
constexpr uint32_t kFnvOffset = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;
// Masks a hash to a non-negative int32_t.
constexpr uint32_t kPositive32 = 0x7FFFFFFF;
constexpr char kUnkeptChoice[] = "the choice cannot be kept";

// Only a regular file at the iPod database path marks the volume as an iPod.
bool HoldsPodDatabase(const std::string& mountPoint) {
    struct stat info {};
    return stat(PodBackend::DatabaseFileOf(mountPoint).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

InstanceState::InstanceState(ITunesInstance::Setup setup) : m_setup(std::move(setup)) {}

InstanceState::~InstanceState() = default;

void InstanceState::ApplicationGone() {
    // The save runs only when the last application goes.
    if (--m_applications == 0)
        Flush();
}

Status InstanceState::Start() {
    // Once open, the library is reused without reading the file again.
    if (m_library)
        return Status::Ok;
    const std::string record = UsedLibraryRecordFile();
    const LibraryPlace place = LibraryPlace::Of(m_setup.libraryFile, ChosenLibrary(record));
    if (place.file.empty())
        return Status::Failed;
    const LibraryBackend::Timing timing{m_setup.quietTime, m_setup.longestDelay, m_setup.lockTimeout};
    auto library =
        std::make_shared<LibraryBackend>(place.file, m_setup.tagReader, timing, mutex, UsedLibraryRecord(record));
    // On failure the backend is dropped and m_library stays empty, so the next Start tries again.
    if (!library->Open(place.chosen)) {
        m_startProblem = library->Problem();
        m_startMissing = library->Missing();
        // The fresh library offered in place of a missing one is the music folder's file.
        if (m_startMissing.IsMissing())
            m_startMissing.newLibrary = place.musicFolderFile;
        return Status::Unreadable;
    }
    // Success clears the last failure and keeps the notice for TakeLibraryNotice.
    m_startProblem.clear();
    m_startMissing = MissingLibrary();
    m_startNotice = place.notice;
    m_startMissingChoice = place.missingChoice;
    m_library = std::move(library);
    return Status::Ok;
}

std::string InstanceState::UsedLibraryRecordFile() const {
    return m_setup.usedLibraryRecord.empty() ? UsedLibraryRecord::DefaultFile() : m_setup.usedLibraryRecord;
}

bool InstanceState::UseLibrary(const std::string& file, std::string& problem) const {
    // A choice of a file that is no library would stop every later start at that file.
    if (!LibraryBackend::Reads(file, problem))
        return false;
    // Only the choice file is written; the open library is kept until the next start.
    if (ChosenLibrary(UsedLibraryRecordFile()).Choose(file))
        return true;
    problem = kUnkeptChoice;
    return false;
}

bool InstanceState::ForgetUsedLibraries() const {
    const std::string record = UsedLibraryRecordFile();
    // && stops at a failed ForgetAll, so the chosen library then stays too.
    return UsedLibraryRecord(record).ForgetAll() && ChosenLibrary(record).Forget();
}

std::string InstanceState::TakeLibraryNotice(std::string* missingChoice) {
    // std::exchange empties both fields, so the notice and the missing choice are given only once.
    std::string choice = std::exchange(m_startMissingChoice, {});
    if (missingChoice)
        *missingChoice = std::move(choice);
    return std::exchange(m_startNotice, {});
}

bool InstanceState::ForgetOpenLibrary() {
    // A failed save keeps the library open and answers false.
    if (m_library && !m_library->Flush())
        return false;
    m_library.reset();
    return true;
}

std::shared_ptr<LibraryBackend> InstanceState::Library(ChangeSet& changes) {
    // Dereferences m_library, so Start must have succeeded first.
    m_library->Refresh(changes);
    return m_library;
}

std::vector<std::shared_ptr<SourceBackend>> InstanceState::Sources(ChangeSet& changes) {
    // The library is always the first source, followed by the mounted iPods.
    std::vector<std::shared_ptr<SourceBackend>> sources{Library(changes)};
    RefreshPods(changes);
    sources.insert(sources.end(), m_pods.begin(), m_pods.end());
    return sources;
}

std::string InstanceState::LibraryProblem() const {
    return m_library ? m_library->Problem() : m_startProblem;
}

SourceBackend* InstanceState::FindSource(int32_t sourceID) const {
    // The library's id is tried first, then each iPod's.
    if (m_library && m_library->SourceID() == sourceID)
        return m_library.get();
    const auto pod = std::find_if(m_pods.begin(), m_pods.end(), [sourceID](const auto& candidate) {
        return candidate->SourceID() == sourceID;
    });
    return pod == m_pods.end() ? nullptr : pod->get();
}

// Counts down: after RefuseAdds(2) the first two calls answer false and the third true; zero or a
// negative count refuses nothing.
bool InstanceState::TakeAddPermission() {
    if (m_refusedAdds <= 0)
        return true;
    --m_refusedAdds;
    return false;
}

void InstanceState::RefuseAdds(int calls) {
    std::lock_guard lock(mutex);
    m_refusedAdds = calls;
}

uint32_t InstanceState::Subscribe(std::shared_ptr<EventSink> sink, uint64_t generation) {
    m_subscriptions.push_back({m_nextCookie, generation, std::move(sink)});
    // Cookies go up by one for each subscription, and each goes to its caller.
    return m_nextCookie++;
}

bool InstanceState::Unsubscribe(uint32_t cookie) {
    // False when no subscription has the cookie.
    return std::erase_if(m_subscriptions, [cookie](const Subscription& s) { return s.cookie == cookie; }) > 0;
}

void InstanceState::Deliver(const ChangeSet& changes) {
    if (changes.Empty())
        return;
    // Sinks are copied under the lock and called after it is released, so a sink that calls back
    // into the state does not find mutex held.
    std::vector<std::shared_ptr<EventSink>> sinks;
    {
        std::lock_guard lock(mutex);
        for (const Subscription& subscription : m_subscriptions) {
            if (subscription.generation == Generation())
                sinks.push_back(subscription.sink);
        }
    }
    for (const auto& sink : sinks)
        sink->OnDatabaseChanged(changes.deleted, changes.changed);
}

void InstanceState::Quit() {
    // Saves before the generation changes; Flush takes and releases the lock itself.
    Flush();
    std::vector<std::shared_ptr<EventSink>> sinks;
    {
        std::lock_guard lock(mutex);
        // Post-increment: quitting is the run that ends, and later calls see the next generation.
        const uint64_t quitting = m_generation++;
        for (const Subscription& subscription : m_subscriptions) {
            if (subscription.generation == quitting)
                sinks.push_back(subscription.sink);
        }
        // Only subscribers of the ending run hear OnQuitting, but those of earlier runs are
        // dropped too.
        std::erase_if(m_subscriptions,
                      [quitting](const Subscription& s) { return s.generation <= quitting; });
    }
    for (const auto& sink : sinks)
        sink->OnQuitting();
}

bool InstanceState::Flush() {
    std::lock_guard lock(mutex);
    return !m_library || m_library->Flush();
}

bool InstanceState::FlushOrRollBack(SaveFailure& failure) {
    ChangeSet undone;
    {
        std::lock_guard lock(mutex);
        // A successful save, or no open library, leaves nothing undone to report.
        if (!m_library || m_library->FlushOrRollBack(undone))
            return true;
        failure = m_library->LastSaveFailure();
    }
    // The undone changes reach the subscribers only after the lock is released.
    Deliver(undone);
    return false;
}

SaveFailure InstanceState::LastSaveFailure() const {
    return m_library ? m_library->LastSaveFailure() : SaveFailure();
}

void InstanceState::RefreshPods(ChangeSet& changes) {
    // Without an opener m_pods is never filled.
    if (!m_setup.podOpener)
        return;
    const nativevolumes::VolumeTable& table =
        m_setup.volumes ? *m_setup.volumes : nativevolumes::VolumeTable::Instance();
    std::vector<std::shared_ptr<PodBackend>> mounted;
    // The list is rebuilt from the volumes mounted now. A known iPod is refreshed and kept, a new
    // one is opened, and one whose Open fails is left out and tried again at the next refresh.
    for (const nativevolumes::Volume& volume : table.List()) {
        if (!HoldsPodDatabase(volume.mountPoint))
            continue;
        const auto known = std::find_if(m_pods.begin(), m_pods.end(), [&volume](const auto& pod) {
            return pod->MountPoint() == volume.mountPoint;
        });
        if (known != m_pods.end()) {
            (*known)->Refresh(changes);
            mounted.push_back(*known);
            continue;
        }
        auto pod = std::make_shared<PodBackend>(NewPodSourceID(volume.mountPoint), volume.mountPoint,
                                                m_setup.podOpener, m_setup.tagReader);
        if (pod->Open())
            mounted.push_back(std::move(pod));
    }
    // The objects of an unmounted iPod fail from now on: they find no source with their id.
    m_pods = std::move(mounted);
}

// The same mount point gives the same id, so that objects of an iPod find it again after a remount.
int32_t InstanceState::NewPodSourceID(const std::string& mountPoint) const {
    uint32_t hash = kFnvOffset;
    for (const char c : mountPoint)
        hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
    auto id = static_cast<int32_t>(hash & kPositive32);
    // Ids not above the library's id, or already in use, move up by one; the mask wraps 0x7FFFFFFF
    // to 0, and probing goes on from there.
    while (id <= LibraryBackend::kSourceID || FindSource(id))
        id = static_cast<int32_t>((static_cast<uint32_t>(id) + 1) & kPositive32);
    return id;
}

} // namespace itunesapp
