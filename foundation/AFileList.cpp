/*
 * Keeps file names as views into the list's own text store, each paired with a modification time
 * that is read from disk under the base path unless the caller passes one. Entries are added,
 * inserted, found and sorted by names compared with AString::CompareNoCase. The list is saved as a
 * version word, the base path, an array of 16-byte records holding the times, and then the names
 * in entry order. Load reads these back in the same order and pairs each record with the next
 * name.
 */
#include "foundation/AFileList.h"

#include "foundation/AArray.h"
#include "foundation/ByteOrder.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"

#include <algorithm>

namespace {
constexpr uint32_t kFileListVersion = 0x00100000;
} // namespace

void AFileList::SetBasePath(const AString& path) {
    m_basePath = path.WithTrailingSeparator();
}

// With no base path the name is looked up as given. Otherwise it is joined to the base path, which
// already ends in a separator, by AppendPath, so one separator stands between them even when the
// name starts with one.
uint64_t AFileList::ModTimeOnDisk(const AString& name) const {
    if (m_basePath.IsEmpty())
        return GetFileModTime(name);
    AString fullPath = m_basePath;
    fullPath.AppendPath(name);
    return GetFileModTime(fullPath);
}

int AFileList::Add(const AString& name) {
    return Add(name, ModTimeOnDisk(name));
}

int AFileList::Add(std::u16string_view name, uint64_t modTime) {
    // The characters are copied into m_names and the entry keeps only a view of them, so the entry
    // stays valid however m_entries is reallocated.
    m_entries.push_back({modTime, m_names.Keep(name)});
    return GetCount() - 1;
}

void AFileList::InsertAt(const AString& name, int index) {
    InsertAt(name, index, ModTimeOnDisk(name));
}

void AFileList::InsertAt(const AString& name, int index, uint64_t modTime) {
    // An out-of-range index is clamped rather than rejected: with 3 entries, index 10 appends at 3
    // and index -2 inserts at 0.
    index = std::clamp(index, 0, GetCount());
    m_entries.insert(m_entries.begin() + index, {modTime, m_names.Keep(name.GetCString())});
}

void AFileList::RemoveAll() {
    m_entries.clear();
    // Here the kept characters are released, which ends every view handed out by GetNameText.
    m_names.Clear();
}

int AFileList::Find(const AString& name) const {
    // Linear scan from the front, so the first entry wins when several names fold to the same
    // text.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&name](const Entry& entry) {
        return AString::CompareNoCase(entry.name, name.GetCString()) == 0;
    });
    return found == m_entries.end() ? -1 : static_cast<int>(found - m_entries.begin());
}

void AFileList::RemoveAt(int index) {
    // An index outside 0 to count-1 is ignored. The removed name's characters stay in m_names
    // until RemoveAll.
    if (index >= 0 && index < GetCount())
        m_entries.erase(m_entries.begin() + index);
}

void AFileList::Sort(bool ascending) {
    // stable_sort keeps entries whose names compare equal in their present order. Descending swaps
    // the operands instead of negating the result.
    std::stable_sort(m_entries.begin(), m_entries.end(), [ascending](const Entry& a, const Entry& b) {
        return ascending ? AString::CompareNoCase(a.name, b.name) < 0 : AString::CompareNoCase(b.name, a.name) < 0;
    });
}

int AFileList::Serialize(AFile& stream) const {
    if (const int result = recordio::WriteU32(stream, kFileListVersion))
        return result;
    if (const int result = m_basePath.Serialize(stream))
        return result;
    // The entries as their 16-byte records; the name reference and the last word mean nothing stored.
    std::vector<uint8_t> records(m_entries.size() * kEntryRecordSize, 0);
    AArray array;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // The time fills the record's first 8 bytes, little-endian.
        StoreLE64(&records[i * kEntryRecordSize], m_entries[i].modTime);
        array.Add(std::span(records).subspan(i * kEntryRecordSize, kEntryRecordSize));
    }
    if (const int result = array.Serialize(stream))
        return result;
    // The names follow the whole array, one AString record per entry in entry order; Load pairs
    // them with the records in that order.
    for (const Entry& entry : m_entries) {
        if (const int result = AString(entry.name).Serialize(stream))
            return result;
    }
    return 0;
}

int AFileList::Load(AFile& stream) {
    RemoveAll();
    if (const int result = recordio::ReadVersion(stream, kFileListVersion))
        return result;
    if (const int result = m_basePath.Load(stream))
        return result;
    AArray array;
    if (const int result = array.Load(stream))
        return result;
    // Each record's first 8 bytes give the time of the name read next from the stream.
    for (int i = 0; i < array.GetCount(); ++i) {
        uint8_t record[kEntryRecordSize] = {};
        array.GetData(i, record);
        AString name;
        if (const int result = name.Load(stream))
            return result;
        Add(name, LoadLE64(record));
    }
    return 0;
}
