#pragma once
// What a two-way sync remembers of both sides: entry by entry, what they agreed on. After a run each
// side is read again into its snapshot: the read holds what every action carried out did. It does not
// speak for the entries of actions not carried out (failed, not tried, declined, cancelled, left
// unticked): the sync holds those back as the memory had them, or forgets them, so that a deletion not
// yet made is still a deletion the next time and a copy not yet made is still a copy. A side that cannot
// be read again keeps the memory it had, with what the run carried out onto it taken in.

#include "foundation/AString.h"
#include "sync/SyncEntryWalk.h"

#include <functional>
#include <memory>
#include <vector>

class ADir;
class AMemFile;

class TwoWayMemory {
public:
    // `compare` orders full paths as the sync pairs entries.
    explicit TwoWayMemory(SyncEntryWalk::Compare compare) : m_compare(std::move(compare)) {}

    // A new run: nothing is held back yet.
    void Clear();
    // The entries at `path` keep what the memory had: there, or not there.
    void KeepAsRemembered(const AString& path);
    // The entries at `path` are remembered as absent.
    void Forget(const AString& path);
    bool IsEmpty() const { return m_kept.empty() && m_forgotten.empty(); }
    // A copy or replace carried out: entry `path` of the side `onto` holds the song of entry `source`
    // of the list `from`, which stays until the memory is cleared.
    void Arrived(const ADir& onto, const AString& path, ADir& from, const AString& source);
    // A deletion carried out: the side `onto` holds nothing at `path`.
    void Removed(const ADir& onto, const AString& path);

    // Reads the side `side` again into its snapshot with `read` (0 or its failure), then puts each held
    // entry back as the snapshot had it: one the read no longer finds is taken back from the old
    // snapshot. When the read fails the snapshot stays as it was but for what the run carried out on
    // that side, and the failure is returned; on any other failure the snapshot stays as it was. A list
    // that cannot take entries back (one limited to a playlist) stays so without a failure.
    int Renew(ADir& snapshot, const ADir& side, const std::function<int()>& read);

    // The snapshot of a device that is mounted at `root` now keeps its entries there: 0, or the failure
    // (the snapshot then holds nothing).
    int Move(ADir& snapshot, const AString& root) const;

private:
    bool Lists(const std::vector<AString>& paths, const AString& path) const;
    void Sort(std::vector<AString>& paths) const;
    // The list's entries as full paths, in the pairing order; the list is sorted first.
    static void SortEntries(ADir& list);
    std::vector<AString> Paths(ADir& list) const;
    void DropEntries(ADir& list, const std::function<bool(const AString& path)>& drop) const;
    int HoldBack(ADir& snapshot, const AMemFile& before, const std::vector<AString>& remembered) const;
    int TakeBack(ADir& snapshot, const AMemFile& before, const std::vector<AString>& lost) const;
    static int Restore(ADir& list, const AMemFile& record);
    // What the run carried out on `side`, put into its old snapshot; what the memory holds back stays.
    void TakeInCarriedOut(ADir& snapshot, const ADir& side) const;
    bool HoldsBack(const AString& path) const { return Lists(m_kept, path) || Lists(m_forgotten, path); }

    struct Arrival {
        const ADir* onto;
        AString path;
        ADir* from;
        AString source;
    };
    struct Removal {
        const ADir* onto;
        AString path;
    };
    void TakeArrivals(ADir& snapshot, ADir& from, const std::vector<const Arrival*>& arrivals) const;

    SyncEntryWalk::Compare m_compare;
    std::vector<AString> m_kept;
    std::vector<AString> m_forgotten;
    std::vector<Arrival> m_arrived;
    std::vector<Removal> m_removed;
};
