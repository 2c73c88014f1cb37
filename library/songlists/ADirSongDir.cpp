/*
 * Lists a folder tree of song files by their tags. The base folder scan fills the file list
 * (m_entries) and, through AddScannedEntry, fills m_fileSizes at the same indexes. ReadDirectory
 * then reads each file's tags into a song entry that carries its file index after the last '?'.
 * Every lookup goes from an entry to a song entry, from its id to the file list, and through
 * JoinRoot to a path. m_order records whether the song entries are sorted, so that FindSongEntry
 * can search by halves; Sort, Load and Clear set it, and each append may downgrade it.
 */
#include "library/songlists/ADirSongDir.h"

#include "foundation/AFile.h"
#include "foundation/AProgress.h"
#include "foundation/CopyWithProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "library/entries/EntryText.h"
#include "library/songlists/AddFileSongInfo.h"
#include "library/tags/ID3.h"

#include <utility>

ADirSongDir::ADirSongDir(AProgress* progress) : ADirSong(progress) {
    // Only song file types survive the scan's type filter.
    m_filters.types.keep = kSongTypes;
    m_scanListsFolders = false;
}

void ADirSongDir::Sort(uint32_t ascending) {
    m_songEntries.Sort(ascending != 0);
    // From here on the lookup searches by halves in this direction, until an append breaks the
    // order.
    m_order = ascending ? Order::Ascending : Order::Descending;
}

void ADirSongDir::AppendSongEntry(const AString& entry) {
    const int count = m_songEntries.GetCount();
    // An append keeps a sorted order only if the new entry does not come before the last one in
    // that direction. For example, in an ascending list whose last entry is "b", a new "a"
    // compares greater than 0 and marks the list Unsorted, while an equal name keeps the order.
    // Unsorted stays until Sort, Load or Clear.
    if (count > 0 && m_order != Order::Unsorted) {
        const int order = AString::CompareNoCase(m_songEntries.GetNameText(count - 1), entry.GetCString());
        if ((m_order == Order::Ascending && order > 0) || (m_order == Order::Descending && order < 0))
            m_order = Order::Unsorted;
    }
    m_songEntries.Add(entry, 0);
}

// Counted loops rather than std::views::iota: clang 14 cannot compile libstdc++ 12's <ranges>, and the
// fuzz build uses clang.
ADirSongDir::Order ADirSongDir::DetectOrder() const {
    // Both directions start true, so an empty list, a single entry or a run of equal names counts
    // as Ascending, and the loop stops once both have failed. For "a", "b", "a", the first pair
    // clears descending and the second clears ascending, giving Unsorted.
    bool ascending = true;
    bool descending = true;
    for (int i = 1; i < m_songEntries.GetCount() && (ascending || descending); ++i) {
        const int order = AString::CompareNoCase(m_songEntries.GetNameText(i - 1), m_songEntries.GetNameText(i));
        ascending = ascending && order <= 0;
        descending = descending && order >= 0;
    }
    if (ascending)
        return Order::Ascending;
    return descending ? Order::Descending : Order::Unsorted;
}

int ADirSongDir::FindSongEntry(const AString& key) const {
    const int count = m_songEntries.GetCount();
    // The key's place in the direction of the last sort.
    const auto orderAt = [&](int i) {
        const int order = CompareEntryKeys(m_songEntries.GetNameText(i), key.GetCString());
        // Negating the comparison for Descending lets one lower-bound search serve both
        // directions.
        return m_order == Order::Descending ? -order : order;
    };
    // An unsorted list is searched in full and gives its first match.
    if (m_order == Order::Unsorted) {
        for (int i = 0; i < count; ++i)
            if (orderAt(i) == 0)
                return i;
        return -1;
    }
    // This is a lower bound: low ends at the first entry not before the key, so among equal keys
    // the first one is found. An empty list gives -1 through the low < count test.
    int low = 0;
    int high = count;
    while (low < high) {
        // Written as low plus half the span so that low + high cannot overflow.
        const int middle = low + (high - low) / 2;
        if (orderAt(middle) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low < count && orderAt(low) == 0 ? low : -1;
}

// The id is parsed as 64 bits and checked against the file list before narrowing, so a negative,
// missing or too large id gives -1 instead of a wrapped index.
int ADirSongDir::FileIndexOf(const AString& songEntry) const {
    int64_t index = -1;
    if (!ParseEntryId(songEntry, index) || index < 0 || index >= m_entries.GetCount())
        return -1;
    return static_cast<int>(index);
}

int ADirSongDir::GetFullPath(const AString& entry, AString& out, uint32_t byIndex) {
    int fileIndex = -1;
    // By index, the entry carries its own id. Otherwise the entry is made relative to the root and
    // looked up among the song entries, and the found song entry's id names the file.
    if (byIndex) {
        fileIndex = FileIndexOf(entry);
    } else {
        const int found = FindSongEntry(EntryBelowRoot(entry, m_rootPath));
        if (found >= 0)
            fileIndex = FileIndexOf(m_songEntries.GetName(found));
    }
    if (fileIndex < 0)
        return kErrorUnknownSongEntry;
    out = JoinRoot(m_entries.GetName(fileIndex));
    return 0;
}

// A lookup failure gives 0, never its code: a negative code read as a date would be the newest of all.
uint64_t ADirSongDir::GetFileDate(const AString& entry) {
    AString path;
    if (GetFullPath(entry, path, 0) != 0)
        return 0;
    return GetFileModTime(path);
}

int ADirSongDir::RemoveEntry(int index, uint32_t deleteFile, uint32_t skip) {
    if (!IsValidIndex(index, m_songEntries.GetCount()))
        return kErrorInvalidElement;
    int result = 0;
    // The stored song entry ends in its file id, so it is deleted by index. The song entry is
    // removed even when that deletion fails, and the failure is what is returned.
    if (deleteFile)
        result = DeleteFile(m_songEntries.GetName(index), 1, skip);
    // Only the song entry goes: the file list and the sizes keep their rows, so every other
    // entry's id still names its file.
    m_songEntries.RemoveAt(index);
    return result;
}

// indexes must rise without repeats, because the cursor next only moves on a match: an index not
// above the one before it is never reached, and neither is any index after it. The surviving
// entries keep their order and their mod times, so m_order still holds.
int ADirSongDir::RemoveEntries(const std::vector<int>& indexes) {
    AFileList kept;
    kept.SetBasePath(m_songEntries.GetBasePath());
    size_t next = 0;
    for (int i = 0; i < m_songEntries.GetCount(); ++i) {
        if (next < indexes.size() && indexes[next] == i) {
            ++next;
            continue;
        }
        kept.Add(m_songEntries.GetNameText(i), m_songEntries.GetModTime(i));
    }
    m_songEntries = std::move(kept);
    return 0;
}

int ADirSongDir::DeleteFile(const AString& entry, uint32_t byIndex, uint32_t skip) {
    AString path;
    if (const int result = GetFullPath(entry, path, byIndex))
        return result;
    // A file that is already gone counts as deleted.
    if (!::FileExists(path))
        return 0;
    return ADir::DeleteFile(path, byIndex, skip);
}

int ADirSongDir::AddFile(const AString& entry, AddFileSongInfo& info) {
    AString path;
    if (const int result = GetFullPath(entry, path, 0))
        return result;
    // Tags are read from the file on disk to give the duration and bit rate; a failed read returns
    // its code and leaves info untouched.
    ID3 tags;
    if (const int result = tags.Read(path))
        return result;
    info.duration = tags.GetDuration();
    info.bitRate = tags.GetBitRate();
    return 0;
}

uint32_t ADirSongDir::FileExists(const AString& entry) {
    AString path;
    // Gives 1 only when the entry resolves and its file is on disk.
    return GetFullPath(entry, path, 0) == 0 && ::FileExists(path) ? 1 : 0;
}

const AString* ADirSongDir::GetEntry(int index) {
    if (!IsValidIndex(index, m_songEntries.GetCount()))
        return nullptr;
    // The returned pointer is always the address of m_entryCopy, so each call overwrites what the
    // previous call returned.
    m_entryCopy = m_songEntries.GetNameText(index);
    return &m_entryCopy;
}

AString ADirSongDir::BuildSongEntry(const ID3& tags) const {
    return BuildEntryText(EntryFieldsOf(tags), m_layout);
}

int ADirSongDir::MakeSongEntry(const AString& path, AString& out) {
    ID3 tags;
    if (const int result = tags.Read(path))
        return result;
    out = BuildSongEntry(tags);
    return 0;
}

// A file whose tags cannot be read is named by its file name and size, as a file without tags would
// be: an empty name would make every such file a duplicate of every other.
EntryFields ADirSongDir::FieldsFromFileName(const AString& path) {
    EntryFields fields;
    fields.title = path.GetFileTitle();
    path.GetExtension(fields.type);
    // The size is read once here; the stored function only hands back that number.
    fields.audioSize = [size = GetFileSize64(path)] { return size; };
    return fields;
}

AString ADirSongDir::SongEntryOrFileName(const AString& path) {
    AString entry;
    const int result = MakeSongEntry(path, entry);
    if (result == 0)
        return entry;
    // The unreadable file is still listed, under an entry built from its name.
    m_progress->LogError(result, AString("Tags unreadable, listed by file name: "), path);
    return BuildEntryText(FieldsFromFileName(path), m_layout);
}

int ADirSongDir::ReadDirectory(const CancelCallback& callback, uint32_t flag) {
    // The scan takes the first half of the progress range and the tag reading takes the second
    // half.
    m_progress->PushRange(0.5);
    const int scanResult = ADir::ReadDirectory(callback, flag);
    m_progress->PopRange();
    if (scanResult != 0)
        return scanResult;

    const AString reading("Reading Song Directory...");
    const AString done("Reading Song Directory Done!");
    m_progress->PushRange(0.5, &reading, false, false);
    const int count = m_entries.GetCount();
    for (int i = 0; i < count; ++i) {
        // Cancel is checked before each file, and the range is popped first so that the progress
        // stack stays balanced.
        if (callback && callback()) {
            m_progress->PopRange();
            return kUserCancel;
        }
        const AString step = AString::FromInt(i + 1) + " / " + AString::FromInt(count);
        // For 4 files, the first step shows "1 / 4" at 0.25; with no files the loop never runs, so
        // there is no division by zero.
        m_progress->SetPos(double(i + 1) / count, &step);
        AString entry = SongEntryOrFileName(JoinRoot(m_entries.GetName(i)));
        // The id is the index in the file list and is appended before filtering. A file that the
        // song filters drop keeps its row, so the ids of later files still match their rows.
        AppendEntryId(entry, i);
        if (PassesSongFilters(entry))
            AppendSongEntry(entry);
    }
    m_progress->PopRange(&done, false, false);
    return 0;
}

int ADirSongDir::AddListedFile(const AString& name, const FileInfo& info) {
    const int index = m_entries.Add(name, info.modTime);
    // Sizes stay aligned with file indexes: rows added without a size, as after a load of 3 files,
    // are padded with kUnknownSize. Adding a fourth file then gives sizes {unknown, unknown,
    // unknown, size}.
    m_fileSizes.resize(static_cast<size_t>(index), kUnknownSize);
    m_fileSizes.push_back(info.size);
    return index;
}

void ADirSongDir::AddScannedEntry(const AString& name, const FileInfo& info) {
    // Called for each file the base scan finds, so the scan records every file's size.
    AddListedFile(name, info);
}

bool ADirSongDir::GetListedFileInfo(const AString& entry, FileInfo& info) const {
    const int index = FileIndexOf(entry);
    // False for an id outside the file list, or for a file whose size was never read, as after
    // Load or TakeEntry.
    if (index < 0 || static_cast<size_t>(index) >= m_fileSizes.size() || m_fileSizes[index] == kUnknownSize)
        return false;
    info = FileInfo();
    info.exists = 1;
    info.size = m_fileSizes[index];
    info.modTime = m_entries.GetModTime(index);
    return true;
}

int ADirSongDir::AddSongFile(const AString& name, bool applySongFilters) {
    AString entry;
    const AString path = JoinRoot(name);
    // Unlike in ReadDirectory, a file with unreadable tags is not listed at all.
    if (MakeSongEntry(path, entry) != 0)
        return kErrorEndOfStream;
    FileInfo info;
    GetFileInfo(path, info);
    const int index = AddListedFile(name, info);
    AppendEntryId(entry, index);
    if (!applySongFilters || PassesSongFilters(entry))
        AppendSongEntry(entry);
    // On success this returns the new file index, whether or not the song filters kept the entry.
    return index;
}

// A folder is added with the list's own filters: its files must pass the type, name and song filters
// as they would when the whole tree is read.
int ADirSongDir::AddEntry(const AString& name, uint32_t recurse) {
    const AString path = JoinRoot(name);
    // A single file is added without the song filters.
    if (!DirectoryExists(path))
        return AddSongFile(name, false);
    // A folder without recurse adds nothing.
    if (!recurse)
        return kErrorEndOfStream;
    // A plain folder scan with this list's settings finds the files below. Folders among its
    // results are skipped and the result of each add is dropped, so a folder add always returns
    // kErrorEndOfStream.
    ADir scanner(m_progress);
    scanner.CopySettings(*this);
    scanner.SetRootPath(m_rootPath);
    scanner.ScanFolder(path, 1, CancelCallback());
    for (int i = 0; i < scanner.GetCount(); ++i) {
        const AString& found = *scanner.GetEntry(i);
        if (!DirectoryExists(JoinRoot(found)))
            AddSongFile(found, true);
    }
    return kErrorEndOfStream;
}

int ADirSongDir::TakeEntry(ADir& from, int index) {
    auto* other = dynamic_cast<ADirSongDir*>(&from);
    // Both lists must be song directories of the same type, since the entry's id is read from the
    // other list's file list.
    if (!other || other->GetType() != GetType())
        return kErrorNotSupported;
    if (!IsValidIndex(index, other->m_songEntries.GetCount()))
        return kErrorInvalidElement;
    const AString& entry = other->m_songEntries.GetName(index);
    const int file = other->FileIndexOf(entry);
    if (file < 0)
        return kErrorUnknownSongEntry;
    FileInfo info;
    info.modTime = other->m_entries.GetModTime(file);
    info.size = kUnknownSize;
    // The other list's id is swapped for the index the file gets here. Its size is unknown because
    // nothing was read, and the other list stays as it was.
    AString taken = EntryWithoutId(entry);
    AppendEntryId(taken, AddListedFile(other->m_entries.GetName(file), info));
    AppendSongEntry(taken);
    return 0;
}

void ADirSongDir::Clear() {
    m_songEntries.RemoveAll();
    m_fileSizes.clear();
    // An empty list counts as sorted.
    m_order = Order::Ascending;
    ADirSong::Clear();
}

int ADirSongDir::Save(AFile& stream, uint32_t) {
    // The record word comes first, then the base list, then the song entries; Load reads them in
    // that same order.
    if (const int result = recordio::WriteU32(stream, kSongDirRecordWord))
        return result;
    if (const int result = ADirSong::Save(stream, 0))
        return result;
    return m_songEntries.Serialize(stream);
}

// The song entries name their files by index: once the file list may have changed, song entries of
// the old list would name other files, so a load that fails on the way leaves no song entries.
int ADirSongDir::Load(AFile& stream, uint32_t) {
    if (const int result = recordio::ReadVersion(stream, kSongDirRecordWord))
        return result;
    // A loaded file list says nothing of the files as they are now.
    m_fileSizes.clear();
    if (const int result = ADirSong::Load(stream, 0)) {
        m_songEntries.RemoveAll();
        m_order = Order::Ascending;
        return result;
    }
    const int result = m_songEntries.Load(stream);
    // A loaded list may stand in any order, so the order is worked out anew, also after a failed
    // song entry load.
    m_order = DetectOrder();
    return result;
}

int ADirSongDir::CopySongFile(const AString& source, const AString& name, uint32_t copyMode) {
    AString folder = m_rootPath;
    AString fileName = name;
    // MakeTargetName fills in the folder under the root and the file name for the source.
    if (const int result = MakeTargetName(source, folder, fileName, 0))
        return result;
    if (!DirectoryExists(folder)) {
        if (const int result = CreateDirectoryPath(folder))
            return result;
    }
    AString target = folder;
    target.AppendPath(fileName);
    // A file already at the target is left as it is, and this counts as success.
    if (::FileExists(target))
        return 0;
    return CopyWithProgress(source, target, CancelCallback(), m_progress, copyMode != 0);
}
