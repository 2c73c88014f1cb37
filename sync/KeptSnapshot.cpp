/*
 * Keeps a shared list and, while folded, a packed record of it together with its count. Get and
 * Share read the record back and stay unfolded. Lend reads it back only for the length of the use.
 * Take and Fold write the record through KeepRecordOf. Save writes the kept bytes directly, so a
 * folded snapshot is saved without being read back.
 */
#include "sync/KeptSnapshot.h"

#include "foundation/PackedMemFile.h"
#include "library/songlists/ADir.h"

#include <utility>

KeptSnapshot::KeptSnapshot(std::shared_ptr<ADir> list) : m_list(std::move(list)) {}

KeptSnapshot::~KeptSnapshot() = default;

ADir& KeptSnapshot::Get() {
    // A failed ReadBack has already emptied and unfolded the snapshot, so only success needs the
    // reset here.
    if (m_folded && ReadBack()) {
        m_record.reset();
        m_folded = false;
    }
    return *m_list;
}

bool KeptSnapshot::ReadBack() {
    // Rewinding is needed because Lend may have read the record before.
    if (m_record->Seek(0) == 0 && m_list->Load(*m_record, 0) == 0)
        return true;
    m_list->Clear();
    m_record.reset();
    m_folded = false;
    return false;
}

int KeptSnapshot::Lend(const std::function<int(ADir&)>& use) {
    // If the read-back fails, the use gets the emptied list.
    if (!m_folded || !ReadBack())
        return use(*m_list);
    const int result = use(*m_list);
    // The record and the folded flag stay, so emptying the list returns the snapshot to its folded
    // state.
    m_list->Clear();
    return result;
}

int KeptSnapshot::Connect(AProgress* linkProgress) {
    m_list->SetLinkProgress(linkProgress);
    return m_list->Connect();
}

int KeptSnapshot::Count() const {
    // A folded list is held empty, so its count comes from the time of folding.
    return m_folded ? m_foldedCount : m_list->GetCount();
}

std::shared_ptr<ADir> KeptSnapshot::Share() {
    Get();
    return m_list;
}

void KeptSnapshot::Replace(std::shared_ptr<ADir> list) {
    m_list = std::move(list);
    m_record.reset();
    m_folded = false;
}

void KeptSnapshot::Take(ADir& side) {
    // If the side's record cannot be written, the snapshot is left empty and unfolded rather than
    // holding its old memory.
    Clear();
    KeepRecordOf(side);
}

void KeptSnapshot::Fold() {
    // An empty list holds its settings only: folding it would gain nothing.
    if (m_folded || m_list->GetCount() == 0)
        return;
    KeepRecordOf(*m_list);
}

// The record is written first and the list emptied only once it is whole.
void KeptSnapshot::KeepRecordOf(ADir& list) {
    auto record = std::make_unique<PackedMemFile>();
    if (list.Save(*record, 0) != 0)
        return;
    m_record = std::move(record);
    m_foldedCount = list.GetCount();
    // Only the held list is emptied: in Take the side that was recorded stays as it is.
    m_list->Clear();
    m_folded = true;
}

void KeptSnapshot::Clear() {
    m_record.reset();
    m_folded = false;
    m_list->Clear();
}

void KeptSnapshot::Disconnect() {
    m_list->Disconnect();
}

int KeptSnapshot::Save(AFile& stream) {
    if (!m_folded)
        return m_list->Save(stream, 0);
    return m_record->ForEachPiece(
        [&stream](const uint8_t* bytes, uint32_t length) { return stream.Write(bytes, length); });
}

int KeptSnapshot::Load(AFile& stream) {
    // A record being loaded replaces any folded bytes.
    m_record.reset();
    m_folded = false;
    return m_list->Load(stream, 0);
}
