#pragma once
// A two-way sync's memory of one side. Between runs it is held as the bytes of its record, which take
// a fraction of the room of the list it was read into; it is read back into its list the moment
// anything asks for the list. A folded snapshot is what the set file would bring back across a
// restart, so nothing is remembered differently for having been folded.

#include <cstdint>
#include <functional>
#include <memory>

class ADir;
class AFile;
class AProgress;
class PackedMemFile;

class KeptSnapshot {
public:
    explicit KeptSnapshot(std::shared_ptr<ADir> list);
    ~KeptSnapshot();
    KeptSnapshot(const KeptSnapshot&) = delete;
    KeptSnapshot& operator=(const KeptSnapshot&) = delete;

    // The list, read back from its record first when the snapshot is folded. A record that cannot be
    // read back leaves the list empty, which errs only towards copying.
    ADir& Get();
    std::shared_ptr<ADir> Share();
    // The list as it is held, never read back: only for what the record does not keep (the progress a
    // list reports to), so that giving it does not unfold the snapshot.
    ADir& Held() { return *m_list; }
    void Replace(std::shared_ptr<ADir> list);
    // Hands the list to `use` for reading alone: a folded snapshot is read back for the use and folded
    // again as its record stands, so whatever the use changes in the list is not remembered.
    int Lend(const std::function<int(ADir&)>& use);
    // The link to a remote side lives in the list, not in its record: it is made without reading back.
    int Connect(AProgress* linkProgress);
    int Count() const;

    // Remembers `side` as it stands: its record is kept, folded, in place of what the list held.
    void Take(ADir& side);
    // Keeps the list as its record's bytes; a list that cannot be written stays as it is.
    void Fold();
    bool IsFolded() const { return m_folded; }
    void Clear();
    void Disconnect();

    // The record, written from the kept bytes when folded; reading one leaves the list unfolded.
    int Save(AFile& stream);
    int Load(AFile& stream);

private:
    void KeepRecordOf(ADir& list);
    // False, with the list emptied and unfolded, when the record does not read back whole.
    bool ReadBack();

    std::shared_ptr<ADir> m_list;
    std::unique_ptr<PackedMemFile> m_record;
    bool m_folded = false;
    int m_foldedCount = 0;
};
