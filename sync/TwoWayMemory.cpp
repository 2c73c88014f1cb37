/*
 * Records what one sync run must hold back and what it carried out, and uses that record when a
 * side's snapshot is read again. Renew saves the snapshot to memory, notes which kept paths it
 * lists, runs the read, then HoldBack drops entries the memory forgets and TakeBack restores from
 * the saved copy the kept entries the read lost. When the read fails, the saved copy comes back
 * and TakeInCarriedOut applies that side's recorded removals and arrivals. Every lookup is a
 * binary search by m_compare, so a vector must pass through Sort before Lists searches it.
 */
#include "sync/TwoWayMemory.h"

#include "foundation/AMemFile.h"
#include "foundation/ErrorCodes.h"
#include "library/songlists/ADir.h"
#include "sync/SongListFactory.h"

#include <algorithm>

namespace {

// Passed to each AMemFile that holds a saved snapshot.
constexpr uint32_t kSnapshotCopyGrowth = 64 * 1024;

// Entries are compared as full paths, so lists with different roots never match on an entry's text
// alone.
AString EntryPath(ADir& list, const AString& entry) {
    AString path = list.GetRootPath();
    path.AppendPath(entry);
    return path;
}

} // namespace

// Also drops the pointers that arrivals hold to their source lists.
void TwoWayMemory::Clear() {
    m_kept.clear();
    m_forgotten.clear();
    m_arrived.clear();
    m_removed.clear();
}

void TwoWayMemory::Arrived(const ADir& onto, const AString& path, ADir& from, const AString& source) {
    // Only addresses are kept: `onto` is later matched against a side by address, and `from` must
    // outlive the record until Clear.
    m_arrived.push_back({&onto, path, &from, source});
}

void TwoWayMemory::Removed(const ADir& onto, const AString& path) {
    m_removed.push_back({&onto, path});
}

void TwoWayMemory::KeepAsRemembered(const AString& path) {
    m_kept.push_back(path);
}

void TwoWayMemory::Forget(const AString& path) {
    m_forgotten.push_back(path);
}

// m_compare gives a negative, zero or positive result; `< 0` turns it into the strict ordering
// std::sort needs, the same one Lists searches with.
void TwoWayMemory::Sort(std::vector<AString>& paths) const {
    std::sort(paths.begin(), paths.end(),
              [this](const AString& a, const AString& b) { return m_compare(a.GetCString(), b.GetCString()) < 0; });
}

// The answer holds only for a vector sorted by Sort; binary_search on any other order may miss a
// path that is there.
bool TwoWayMemory::Lists(const std::vector<AString>& paths, const AString& path) const {
    return std::binary_search(paths.begin(), paths.end(), path,
                              [this](const AString& a, const AString& b) { return m_compare(a.GetCString(), b.GetCString()) < 0; });
}

// Some lists name their entries only once sorted.
// Entries are read by index once the list is sorted.
void TwoWayMemory::SortEntries(ADir& list) {
    if (list.GetCount() > 0)
        list.Sort(1);
}

// Entries that GetEntry cannot give are left out.
std::vector<AString> TwoWayMemory::Paths(ADir& list) const {
    std::vector<AString> paths;
    SortEntries(list);
    paths.reserve(static_cast<size_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i)
        if (const AString* entry = list.GetEntry(i))
            paths.push_back(EntryPath(list, *entry));
    // The list's own sort need not match m_compare, so the paths are sorted again before Lists
    // searches them.
    Sort(paths);
    return paths;
}

void TwoWayMemory::DropEntries(ADir& list, const std::function<bool(const AString& path)>& drop) const {
    // Going from the last index down, dropping entry i shifts only entries already visited.
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        const AString* entry = list.GetEntry(i);
        if (entry && drop(EntryPath(list, *entry)))
            list.DropEntry(i);
    }
}

// A separate reader over the record's buffer leaves `record` as it was, so Renew and TakeBack can
// both load the same saved snapshot.
int TwoWayMemory::Restore(ADir& list, const AMemFile& record) {
    AMemFile reader(record.GetBuffer(), record.GetSize());
    return list.Load(reader, 0);
}

int TwoWayMemory::Renew(ADir& snapshot, const ADir& side, const std::function<int()>& read) {
    // Sorted once here because HoldBack, HoldsBack and TakeInCarriedOut all search these two
    // vectors.
    Sort(m_kept);
    Sort(m_forgotten);
    AMemFile before(kSnapshotCopyGrowth);
    // A failed save returns before the read runs, so the snapshot is untouched.
    if (const int result = snapshot.Save(before, 0))
        return result;
    std::vector<AString> remembered;
    // remembered holds the kept paths the snapshot listed before the read; with nothing kept it
    // stays empty.
    if (!m_kept.empty()) {
        remembered = Paths(snapshot);
        std::erase_if(remembered, [this](const AString& path) { return !Lists(m_kept, path); });
    }
    const int readResult = read();
    // readResult stays apart because result may be replaced by a HoldBack failure.
    int result = readResult;
    if (result == 0 && !IsEmpty())
        result = HoldBack(snapshot, before, remembered);
    // Any failure, from the read or from holding back, brings back the snapshot as it was before
    // the read.
    if (result != 0)
        Restore(snapshot, before);
    // Only a failed read takes in the carried-out actions; a HoldBack failure after a good read
    // leaves the old snapshot alone.
    if (readResult != 0)
        TakeInCarriedOut(snapshot, side);
    // A list that takes no entries back keeps the memory it had, which errs only towards copying.
    return result == kErrorNotSupported ? 0 : result;
}

// The read stands for every entry but the held ones: a held entry is there exactly when the memory had
// it, and a forgotten one is not.
int TwoWayMemory::HoldBack(ADir& snapshot, const AMemFile& before,
                           const std::vector<AString>& remembered) const {
    DropEntries(snapshot, [&](const AString& path) {
        // E.g. a forgotten path is dropped; a kept path the old snapshot lacked is dropped even if
        // the read found it; a kept path it had stays.
        return Lists(m_forgotten, path) || (Lists(m_kept, path) && !Lists(remembered, path));
    });
    const std::vector<AString> found = Paths(snapshot);
    std::vector<AString> lost;
    std::copy_if(remembered.begin(), remembered.end(), std::back_inserter(lost),
                 [&](const AString& path) { return !Lists(found, path); });
    // The old snapshot is rebuilt only when a remembered entry is missing.
    return lost.empty() ? 0 : TakeBack(snapshot, before, lost);
}

// The old snapshot is made again beside the new one, which takes back from it what the read lost.
int TwoWayMemory::TakeBack(ADir& snapshot, const AMemFile& before, const std::vector<AString>& lost) const {
    const std::unique_ptr<ADir> old = SongListFactory::Make(snapshot.GetType(), &snapshot.GetProgress());
    // Renew restores the snapshot on this failure and then returns 0 for it.
    if (!old)
        return kErrorNotSupported;
    if (const int result = Restore(*old, before))
        return result;
    // Sorted so that index i names the entry just read.
    SortEntries(*old);
    for (int i = 0; i < old->GetCount(); ++i) {
        const AString* entry = old->GetEntry(i);
        if (!entry || !Lists(lost, EntryPath(*old, *entry)))
            continue;
        // The first failure stops the loop; Renew then restores the whole snapshot.
        if (const int result = snapshot.TakeEntry(*old, i))
            return result;
    }
    snapshot.Sort(1);
    return 0;
}

void TwoWayMemory::TakeInCarriedOut(ADir& snapshot, const ADir& side) const {
    std::vector<AString> removed;
    // Removals on other sides are skipped by comparing addresses.
    for (const Removal& removal : m_removed) {
        if (removal.onto == &side)
            removed.push_back(removal.path);
    }
    Sort(removed);
    SortEntries(snapshot);
    // Held-back paths are exempt: they keep what the memory had.
    DropEntries(snapshot, [&](const AString& path) { return !HoldsBack(path) && Lists(removed, path); });
    const std::vector<AString> held = Paths(snapshot);
    std::vector<const Arrival*> missing;
    for (const Arrival& arrival : m_arrived) {
        // Arrivals already in the snapshot or held back are not taken in twice.
        if (arrival.onto == &side && !HoldsBack(arrival.path) && !Lists(held, arrival.path))
            missing.push_back(&arrival);
    }
    std::vector<ADir*> sources;
    for (const Arrival* arrival : missing) {
        // Each source list is visited once, in the order its first arrival was recorded.
        if (std::find(sources.begin(), sources.end(), arrival->from) == sources.end())
            sources.push_back(arrival->from);
    }
    for (ADir* from : sources)
        TakeArrivals(snapshot, *from, missing);
    snapshot.Sort(1);
}

// The entries of `from` that arrivals name are taken in; a list that cannot take them in leaves them
// out, which errs only towards copying.
void TwoWayMemory::TakeArrivals(ADir& snapshot, ADir& from, const std::vector<const Arrival*>& arrivals) const {
    std::vector<AString> wanted;
    for (const Arrival* arrival : arrivals) {
        if (arrival->from == &from)
            wanted.push_back(arrival->source);
    }
    Sort(wanted);
    // `from` itself is sorted here, which is why arrivals keep a non-const pointer to it.
    SortEntries(from);
    for (int i = 0; i < from.GetCount(); ++i) {
        const AString* entry = from.GetEntry(i);
        if (entry && Lists(wanted, EntryPath(from, *entry)))
            snapshot.TakeEntry(from, i);
    }
}

// Copies the snapshot into a fresh list of the same type, empties it under the new root, and takes
// every entry back so each lands under `root`.
int TwoWayMemory::Move(ADir& snapshot, const AString& root) const {
    AMemFile record(kSnapshotCopyGrowth);
    const std::unique_ptr<ADir> old = SongListFactory::Make(snapshot.GetType(), &snapshot.GetProgress());
    int result = old ? snapshot.Save(record, 0) : kErrorNotSupported;
    if (result == 0)
        result = Restore(*old, record);
    // Done before checking the result, so on any failure the snapshot is empty and already carries
    // the new root.
    snapshot.Clear();
    snapshot.SetRootPath(root);
    if (result != 0)
        return result;
    SortEntries(*old);
    for (int i = 0; i < old->GetCount() && result == 0; ++i)
        result = snapshot.TakeEntry(*old, i);
    // Entries taken before a failed TakeEntry are cleared too.
    if (result != 0)
        snapshot.Clear();
    snapshot.Sort(1);
    return result;
}
