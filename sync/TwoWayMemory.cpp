#include "sync/TwoWayMemory.h"

#include "foundation/AMemFile.h"
#include "library/songlists/ADir.h"

#include <algorithm>

namespace {

constexpr uint32_t kSnapshotCopyGrowth = 64 * 1024;

AString EntryPath(ADir& list, const AString& entry) {
    AString path = list.GetRootPath();
    path.AppendPath(entry);
    return path;
}

} // namespace

void TwoWayMemory::Clear() {
    m_kept.clear();
    m_forgotten.clear();
}

void TwoWayMemory::KeepAsRemembered(const AString& path) {
    m_kept.push_back(path);
}

void TwoWayMemory::Forget(const AString& path) {
    m_forgotten.push_back(path);
}

void TwoWayMemory::Sort(std::vector<AString>& paths) const {
    std::sort(paths.begin(), paths.end(),
              [this](const AString& a, const AString& b) { return m_compare(a, b) < 0; });
}

bool TwoWayMemory::Lists(const std::vector<AString>& paths, const AString& path) const {
    return std::binary_search(paths.begin(), paths.end(), path,
                              [this](const AString& a, const AString& b) { return m_compare(a, b) < 0; });
}

std::vector<AString> TwoWayMemory::Paths(ADir& list) const {
    std::vector<AString> paths;
    paths.reserve(static_cast<size_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i)
        if (const AString* entry = list.GetEntry(i))
            paths.push_back(EntryPath(list, *entry));
    Sort(paths);
    return paths;
}

void TwoWayMemory::DropEntries(ADir& list, const std::function<bool(const AString& path)>& drop) const {
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        const AString* entry = list.GetEntry(i);
        if (entry && drop(EntryPath(list, *entry)))
            list.RemoveEntry(i, 0, 0);
    }
}

int TwoWayMemory::Renew(ADir& snapshot, const std::function<int()>& read) {
    if (IsEmpty())
        return read();
    Sort(m_kept);
    Sort(m_forgotten);
    AMemFile before(kSnapshotCopyGrowth);
    if (const int result = snapshot.Save(before, 0))
        return result;
    std::vector<AString> remembered = Paths(snapshot);
    std::erase_if(remembered, [this](const AString& path) { return !Lists(m_kept, path); });
    if (const int result = read())
        return result;
    const std::vector<AString> found = Paths(snapshot);
    const bool readLostSome = std::any_of(remembered.begin(), remembered.end(),
                                          [&](const AString& path) { return !Lists(found, path); });
    if (!readLostSome) {
        DropEntries(snapshot, [&](const AString& path) {
            return Lists(m_forgotten, path) || (Lists(m_kept, path) && !Lists(remembered, path));
        });
        return 0;
    }
    AMemFile reader(before.GetBuffer(), before.GetSize());
    if (const int result = snapshot.Load(reader, 0))
        return result;
    DropEntries(snapshot, [&](const AString& path) {
        return Lists(m_forgotten, path) || (!Lists(found, path) && !Lists(m_kept, path));
    });
    return 0;
}
