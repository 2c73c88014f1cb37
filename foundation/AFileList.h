#pragma once
// File names under one base folder, each with the file's modification time, sortable by name in
// either direction and saved as a record. The names lie end to end in blocks of the list's own, so
// that a long list costs its names' characters and not a string and an allocation each.

#include "foundation/AString.h"
#include "foundation/TextStore.h"

#include <cstdint>
#include <string_view>
#include <vector>

class AFile;

class AFileList {
public:
    static constexpr uint32_t kEntryRecordSize = 16;

    AFileList() = default;
    // The entries view the names the list keeps: a copy would view the original's.
    AFileList(const AFileList&) = delete;
    AFileList& operator=(const AFileList&) = delete;
    AFileList(AFileList&&) = default;
    AFileList& operator=(AFileList&&) = default;

    // Copies the base path only.
    void Copy(const AFileList& other) { m_basePath = other.m_basePath; }
    // Kept ending in the path separator unless empty.
    void SetBasePath(const AString& path);
    const AString& GetBasePath() const { return m_basePath; }

    // Returns the new entry's index.
    int Add(const AString& name);
    // For names whose time the caller knows, or that name no file (entry texts).
    int Add(const AString& name, uint64_t modTime) { return Add(std::u16string_view(name.GetCString()), modTime); }
    int Add(std::u16string_view name, uint64_t modTime);
    void InsertAt(const AString& name, int index);
    void InsertAt(const AString& name, int index, uint64_t modTime);
    // The first entry whose name equals `name` with A-Z folded, or -1.
    int Find(const AString& name) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    AString GetName(int index) const { return AString(GetNameText(index)); }
    // The name's characters stay in place until the list is emptied or loaded, whatever becomes of
    // its entry meanwhile (sorted, moved or removed).
    std::u16string_view GetNameText(int index) const { return m_entries.at(index).name; }
    uint64_t GetModTime(int index) const { return m_entries.at(index).modTime; }
    void RemoveAt(int index);
    void RemoveAll();
    // By name, A-Z folded; equal names keep no defined order.
    void Sort(bool ascending);

    int Serialize(AFile& stream) const;
    // A damaged record leaves the base path and the entries whose names loaded.
    int Load(AFile& stream);

private:
    struct Entry {
        uint64_t modTime = 0;
        std::u16string_view name;
    };

    uint64_t ModTimeOnDisk(const AString& name) const;

    AString m_basePath;
    std::vector<Entry> m_entries;
    TextStore m_names;
};
