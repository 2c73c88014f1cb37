/*
 * Lists a folder tree as entries below a root and answers from what that scan read. Open sets the
 * root and the entries' base, clears, and reads through ReadDirectory. ScanTree lists each folder,
 * filters the files, adds entries with their status and recurses, remembering each folder by
 * device and inode. Once the scan ends, IndexListedInfo builds a hash table so that
 * GetListedFileInfo never touches the disk. DeleteFile either deletes a file or moves it to
 * "Removed Files", naming it from its tags when the iPod scrambled its name. Save and Load write
 * the same fields in the same order.
 */
#include "library/songlists/ADir.h"

#include "foundation/AFile.h"
#include "foundation/AProgress.h"
#include "foundation/AProgressLite.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "library/entries/FileNameRule.h"
#include "library/tags/ID3.h"
#include "platform/files/NativeFiles.h"
#include "platform/files/PathSeparator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace {

// The reading status is shown once per so many listed files: building its text costs as much as
// listing a file, and no eye follows it faster.
constexpr int kReadingStatusEvery = 64;

AString FileNamePart(const AString& path) {
    // The text after the last separator.
    return path.Mid(path.ReverseFind(kPathSeparator) + 1);
}

// The four-letter names that an iPod gives the song files it keeps.
bool IsScrambledName(const AString& fileName) {
    // The stem runs up to the first dot; "ABCD.mp3" is scrambled, while "Abcd.mp3" (a lowercase
    // letter) and "AB.mp3" (two units) are not.
    const int dot = fileName.Find(u'.');
    const AString stem = dot < 0 ? fileName : fileName.Left(dot);
    if (stem.GetLength() != 4)
        return false;
    for (char16_t c : stem.GetCString()) {
        if (c >= u'a' && c <= u'z')
            return false;
    }
    return true;
}

// "~" goes before the last '.' of the file name, or at its end; never into a folder name.
AString WithTilde(const AString& target) {
    const int nameStart = target.ReverseFind(kPathSeparator) + 1;
    const int dot = target.ReverseFind(u'.');
    AString result = target;
    // For "/a/song.mp3" the result is "/a/song~.mp3"; for "/a/b.c/song" the dot lies before the
    // name, so the result is "/a/b.c/song~".
    result.Insert(dot >= nameStart ? dot : target.GetLength(), AString("~"));
    return result;
}

} // namespace

struct ADir::ScanState {
    // Folders already entered, as device and inode pairs, shared by every level of one scan's
    // recursion.
    std::set<std::pair<uint64_t, uint64_t>> visitedFolders;
};

bool ADir::PathExists(const AString& path) {
    return nativefiles::GetStatus(path.ToSystem8Bit()).exists;
}

ADir::ADir(AProgress* progress)
    : m_quietProgress(progress ? nullptr : std::make_unique<AProgressLite>()),
      m_progress(progress ? progress : m_quietProgress.get()) {}

ADir::~ADir() = default;

void ADir::SetProgressCallback(ProgressStatusView* status) {
    m_progress->SetStatus(status);
}

void ADir::SetNameFilter(uint32_t flags, const AString& keepNames, const AString& dropNames) {
    m_filters.names = {flags, keepNames, dropNames};
}

int ADir::ScanFolder(const AString& folder, uint32_t recurse, const CancelCallback& callback) {
    ScanState state;
    const nativefiles::PathStatus status = nativefiles::GetStatus(folder.ToSystem8Bit());
    // The root is marked before descending, so a link back to it inside the tree is skipped.
    state.visitedFolders.insert({status.device, status.inode});
    const int result = ScanTree(folder, recurse != 0, callback, state);
    // Runs even after a cancel or an error, so the records added so far can be found.
    IndexListedInfo();
    return result;
}

void ADir::ShowReadingStatus() {
    // The status is shown at counts 0, 64, 128 and so on; at 64 it reads "Reading File 65 from
    // Directory...".
    if (m_entries.GetCount() % kReadingStatusEvery != 0)
        return;
    AString text("Reading File ");
    text += m_entries.GetCount() + 1;
    text += " from Directory...";
    m_progress->SetPos(0.0, nullptr, &text, nullptr, false);
}

// A folder that cannot be listed is an error, never an empty folder: an empty list would make a
// "make equal" sync delete the other side's songs. The temporary files of writers are no songs: a
// sync would copy them to the other side for good.
int ADir::ListFolder(const AString& folder, std::vector<nativefiles::DirectoryEntry>& listing, bool withStatus) {
    // With status, each listed entry carries its stat result, so the scan needs no separate stat
    // call per file.
    const auto list = withStatus ? nativefiles::ListDirectoryWithStatus : nativefiles::ListDirectory;
    if (!list(folder.ToSystem8Bit(), listing, nativefiles::Listing::WithoutTemporaries))
        return DirectoryExists(folder) ? kErrorListFolder : kErrorInvalidPath;
    return 0;
}

int ADir::ScanTree(const AString& folder, bool recurse, const CancelCallback& callback, ScanState& state) {
    std::vector<nativefiles::DirectoryEntry> listing;
    if (const int result = ListFolder(folder, listing, m_scanReadsFileInfo))
        return result;
    for (const nativefiles::DirectoryEntry& item : listing) {
        // Cancelling and the status both hang on the callback: without one, the scan can neither
        // be stopped nor report.
        if (callback) {
            if (callback())
                return kUserCancel;
            ShowReadingStatus();
        }
        AString fullName = folder;
        fullName.AppendPath(AString::FromSystem8Bit(item.name));
        // Folders bypass both filters, so their subtrees are still scanned whatever their names.
        if (!item.isDirectory && (!PassesTypeFilter(fullName) || !PassesNameFilter(fullName)))
            continue;
        if (!item.isDirectory || m_scanListsFolders) {
            const FileInfo info = m_scanReadsFileInfo ? FileInfoOfStatus(item.status) : FileInfo();
            // Entries are relative to the root unless the list keeps whole paths.
            AddScannedEntry(m_fullPathEntries == 0 ? BelowRoot(fullName) : fullName, info);
        }
        if (!item.isDirectory || !recurse)
            continue;
        // A link back into the tree would list its songs twice (and a duplicate scan would then
        // propose deleting the only copy) or never end.
        const nativefiles::PathStatus status =
            m_scanReadsFileInfo ? item.status : nativefiles::GetStatus(fullName.ToSystem8Bit());
        // insert fails for a pair already seen, which skips a folder reached a second time through
        // a link.
        if (!state.visitedFolders.insert({status.device, status.inode}).second)
            continue;
        if (const int result = ScanTree(fullName, true, callback, state))
            return result;
    }
    return 0;
}

void ADir::AddScannedEntry(const AString& name, const FileInfo& info) {
    const int index = m_entries.Add(name, info.modTime);
    // The record views the name text the entries keep, not the local `name`, so the view outlives
    // this call.
    KeepListedInfo(m_entries.GetNameText(index), info);
}

void ADir::KeepListedInfo(std::u16string_view name, const FileInfo& info) {
    if (info.exists)
        m_listedInfo.emplace_back(name, info);
}

ADir::ListedInfo::ListedInfo(std::u16string_view name, const FileInfo& info)
    : m_nameText(name.data()), m_nameLength(static_cast<uint32_t>(name.size())),
      m_flags((info.exists ? kExists : 0) | (info.isDirectory ? kDirectory : 0) | (info.notHidden ? kNotHidden : 0)),
      m_size(info.size), m_modTime(info.modTime) {}

// exists follows Listed, so a forgotten record reads as missing.
FileInfo ADir::ListedInfo::Info() const {
    FileInfo info;
    info.exists = Listed() ? 1 : 0;
    info.isDirectory = (m_flags & kDirectory) ? 1 : 0;
    info.notHidden = (m_flags & kNotHidden) ? 1 : 0;
    info.size = m_size;
    info.modTime = m_modTime;
    return info;
}

void ADir::IndexListedInfo() {
    // The size is the smallest power of two of at least 16 and at least twice the record count: 40
    // records need 80, so 16, 32 and 64 fall short and 128 is chosen. The table is then at most
    // half full, so probing always meets a free slot.
    size_t size = 16;
    while (size < 2 * m_listedInfo.size())
        size *= 2;
    m_listedSlots.assign(size, 0);
    for (size_t i = 0; i < m_listedInfo.size(); ++i) {
        size_t slot = std::hash<std::u16string_view>{}(m_listedInfo[i].Name()) & (size - 1);
        while (m_listedSlots[slot] != 0)
            slot = (slot + 1) & (size - 1);
        // Slots store index + 1 so that 0 means free; records with equal names get separate slots,
        // and a lookup finds whichever it probes first.
        m_listedSlots[slot] = static_cast<uint32_t>(i + 1);
    }
}

const ADir::ListedInfo* ADir::FindListedInfo(std::u16string_view name) const {
    // Before any scan the table is empty and every lookup fails.
    if (m_listedSlots.empty())
        return nullptr;
    const size_t mask = m_listedSlots.size() - 1;
    const size_t hash = std::hash<std::u16string_view>{}(name);
    // Linear probing with the power-of-two mask; the search stops at the first free slot.
    for (size_t slot = hash & mask; m_listedSlots[slot] != 0; slot = (slot + 1) & mask) {
        const ListedInfo& record = m_listedInfo[m_listedSlots[slot] - 1];
        if (record.Name() == name)
            return &record;
    }
    return nullptr;
}

std::u16string_view ADir::EntryPart(const AString& path) const {
    const std::u16string_view text(path.GetCString());
    const std::u16string_view root(m_rootPath.GetCString());
    // With root "/M/", the path "/M/a/b.mp3" gives "a/b.mp3", matching the names the scan stored;
    // other paths are looked up whole.
    if (m_fullPathEntries || root.empty() || !text.starts_with(root))
        return text;
    return text.substr(root.size());
}

bool ADir::GetListedFileInfo(const AString& entry, FileInfo& info) const {
    const ListedInfo* record = FindListedInfo(EntryPart(entry));
    // A record forgotten by RemoveEntry counts as not listed.
    if (!record || !record->Listed())
        return false;
    info = record->Info();
    return true;
}

int ADir::Open(const AString* path, uint32_t fullPaths, const CancelCallback& callback) {
    // A null path keeps the current root.
    if (path)
        m_rootPath = path->WithTrailingSeparator();
    // Whole-path entries get an empty base; relative entries take the root as base.
    m_entries.SetBasePath(fullPaths ? AString() : m_rootPath);
    m_fullPathEntries = fullPaths;
    // Clear is virtual, so a subclass empties its own state before the read.
    Clear();
    return ReadDirectory(callback, 0);
}

void ADir::Sort(uint32_t ascending) {
    m_entries.Sort(ascending != 0);
}

void ADir::SetRootPath(const AString& path) {
    m_rootPath = path.WithTrailingSeparator();
}

int ADir::GetFullPath(const AString& entry, AString& out, uint32_t) {
    // The flag is ignored and the entry is returned unchanged.
    out = entry;
    return 0;
}

uint64_t ADir::GetFileDate(const AString& path) {
    return GetFileModTime(path);
}

AString ADir::BelowRoot(const AString& path) const {
    // A plain prefix comparison: root "/M/" and path "/M/x" give "x", while "/N/x" comes back
    // whole.
    if (m_rootPath.IsEmpty() || path.Left(m_rootPath.GetLength()) != m_rootPath)
        return path;
    return path.Mid(m_rootPath.GetLength());
}

AString ADir::JoinRoot(const AString& entry) const {
    // Whole-path entries and an empty root are returned as they are.
    if (m_fullPathEntries || m_rootPath.IsEmpty())
        return entry;
    AString path = m_rootPath;
    path.AppendPath(entry);
    return path;
}

int ADir::RemoveEntry(int index, uint32_t deleteFile, uint32_t skip) {
    if (!IsValidIndex(index, m_entries.GetCount()))
        return kErrorInvalidElement;
    int result = 0;
    if (deleteFile)
        result = DeleteFile(JoinRoot(m_entries.GetName(index)), 1, skip);
    // A removed entry is no longer answered for.
    if (const ListedInfo* record = FindListedInfo(m_entries.GetNameText(index)))
        m_listedInfo[static_cast<size_t>(record - m_listedInfo.data())].Forget();
    m_entries.RemoveAt(index);
    return result;
}

int ADir::RemoveEntries(const std::vector<int>& indexes) {
    int firstError = 0;
    // Walks back to front so that each removal leaves the indexes still to come in place; every
    // index is tried and the first error is kept.
    for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) {
        const int result = RemoveEntry(*index, 0, 0);
        if (firstError == 0)
            firstError = result;
    }
    return firstError;
}

int ADir::DeleteFile(const AString& path, uint32_t flag, uint32_t skip) {
    if (skip)
        return 0;
    if (IsRemotePath(path))
        return GetType() == kTypeTunesRemote ? DeleteRemoteFile(path, flag, 0) : kErrorEndOfStream;
    if (m_keepRemovedFiles == 0)
        return DeleteFileLong(path, m_copyMode != 0);
    return MoveToRemovedFiles(path);
}

int ADir::DeleteRemoteFile(const AString&, uint32_t, uint32_t) {
    return kErrorNotConnected;
}

// The parent of the root, unless the root is the top of its volume: removed files stay on the volume
// they came from.
AString ADir::RemovedFilesBase() const {
    // An explicitly set folder comes first.
    if (!m_removedFilesFolder.IsEmpty())
        return m_removedFilesFolder;
    const AString root = WithoutTrailingSeparators(m_rootPath);
    const AString parent = ParentFolderOf(root);
    // A root with no parent is its own base.
    if (parent.IsEmpty())
        return root;
    const nativefiles::PathStatus rootStatus = nativefiles::GetStatus(root.ToSystem8Bit());
    const nativefiles::PathStatus parentStatus = nativefiles::GetStatus(parent.ToSystem8Bit());
    // When the parent lies on another device, the root is used; when either status is missing, the
    // parent is used.
    if (rootStatus.exists && parentStatus.exists && rootStatus.device != parentStatus.device)
        return root;
    return parent;
}

AString ADir::RemovedFilesPlace() const {
    AString folder = RemovedFilesBase();
    // An empty base stays empty, so no folder is named.
    if (!folder.IsEmpty())
        folder.AppendPath(kRemovedFilesName);
    return folder;
}

int ADir::MoveToRemovedFiles(const AString& path) {
    AString folder = RemovedFilesBase();
    if (folder.IsEmpty())
        return kErrorInvalidPath;
    folder.AppendPath(kRemovedFilesName);
    ID3 tags;
    // Tags are read first; if they cannot be read, the file stays where it is and the read error
    // is returned.
    if (const int result = tags.Read(path))
        return result;
    uint32_t unknownArtist = 0;
    // This class leaves the folder as it is; a subclass may extend it from the tags.
    BuildTargetFolder(tags, folder, &unknownArtist, 0);
    if (!folder.IsEmpty()) {
        if (const int result = CreateDirectoryPath(folder)) {
            LogFolderNotMade(folder, path, errno);
            return result;
        }
    }
    AString name = FileNamePart(path);
    // A scrambled name says nothing about the song, so it is rebuilt from the display name,
    // sanitized with '_', plus the extension from the tags.
    if (IsScrambledName(name)) {
        AString displayName;
        AString extension;
        tags.GetDisplayName(displayName);
        tags.GetExtension(extension);
        name = SanitizedFileName(displayName, u'_', false) + "." + extension;
    }
    AString target = folder;
    target.AppendPath(name);
    // Tildes are added until the name is free, so the move never replaces an existing file:
    // "a~.mp3", then "a~~.mp3".
    while (PathExists(target))
        target = WithTilde(target);
    return MoveFileLong(path, target, m_copyMode != 0);
}

// The code alone would say only "unknown error": the log says what failed and why.
void ADir::LogFolderNotMade(const AString& folder, const AString& file, int error) const {
    m_progress->Log(AString("The folder for removed files could not be made (") +
                    AString::FromSystem8Bit(std::strerror(error)) + "), so this file stays where it is: " + file +
                    "\r\nFolder: " + folder + "\r\n");
}

int ADir::AddFile(const AString&, AddFileSongInfo&) {
    return kErrorFileType;
}

uint32_t ADir::FileExists(const AString& path) {
    return ::FileExists(path) ? 1 : 0;
}

const AString* ADir::GetEntry(int index) {
    if (!IsValidIndex(index, m_entries.GetCount()))
        return nullptr;
    // The copy is refilled on every call, so a pointer from an earlier call now shows the newer
    // entry.
    m_entryCopy = m_entries.GetNameText(index);
    return &m_entryCopy;
}

std::u16string_view ADir::GetKeptEntry(int) {
    // This class keeps no texts in place, so callers fall back to GetEntry.
    return {};
}

int ADir::AddEntry(const AString& name, uint32_t allowEmpty) {
    // An empty name is refused unless allowed; otherwise the entries' Add result is returned.
    if (name.IsEmpty() && !allowEmpty)
        return kErrorEndOfStream;
    return m_entries.Add(name);
}

int ADir::TakeEntry(ADir& from, int index) {
    if (from.GetType() != GetType())
        return kErrorNotSupported;
    if (!IsValidIndex(index, from.m_entries.GetCount()))
        return kErrorInvalidElement;
    // The modification time comes along with the name.
    m_entries.Add(from.m_entries.GetNameText(index), from.m_entries.GetModTime(index));
    return 0;
}

int ADir::FindDuplicates(uint32_t, uint32_t, uint32_t, const CancelCallback&, uint32_t) {
    return 0;
}

void ADir::Clear() {
    ClearEntries();
}

void ADir::ClearEntries() {
    // Records are dropped together with the entries whose name texts they view, and so is the
    // table that indexes them.
    m_listedInfo.clear();
    m_listedSlots.clear();
    m_entries.RemoveAll();
}

int ADir::Save(AFile& stream, uint32_t) {
    using namespace recordio;
    // The version comes first and the fields follow in the order Load reads them; changing one
    // without the other breaks every saved record.
    if (const int result = WriteU32(stream, kRecordVersion))
        return result;
    if (const int result = m_rootPath.Serialize(stream))
        return result;
    if (const int result = WriteU32(stream, m_recordFlag))
        return result;
    for (const SongFilter* filter : {&m_filters.types, &m_filters.names}) {
        if (const int result = filter->Serialize(stream))
            return result;
    }
    if (const int result = m_entries.Serialize(stream))
        return result;
    // These five words are a fixed sequence that Load mirrors field for field.
    for (const uint32_t word : {m_fullPathEntries, m_askOnError, m_keepRemovedFiles, m_logTime, m_copyMode}) {
        if (const int result = WriteU32(stream, word))
            return result;
    }
    return m_removedFilesFolder.Serialize(stream);
}

int ADir::Load(AFile& stream, uint32_t) {
    using namespace recordio;
    if (const int result = ReadVersion(stream, kRecordVersion))
        return result;
    if (const int result = m_rootPath.Load(stream))
        return result;
    if (const int result = ReadU32(stream, m_recordFlag))
        return result;
    for (SongFilter* filter : {&m_filters.types, &m_filters.names}) {
        if (const int result = filter->Load(stream))
            return result;
    }
    // Entries are cleared before new ones load, so no record views a replaced name; if loading
    // fails midway, the fields read so far stay changed.
    ClearEntries();
    if (const int result = m_entries.Load(stream))
        return result;
    for (uint32_t* word : {&m_fullPathEntries, &m_askOnError, &m_keepRemovedFiles, &m_logTime, &m_copyMode}) {
        if (const int result = ReadU32(stream, *word))
            return result;
    }
    return m_removedFilesFolder.Load(stream);
}

void ADir::CopySettings(const ADir& other) {
    // Only the filters, the error prompt, the removed-file keeping and whole-path entries are
    // copied; the root, entries, copy mode, log time and removed-files folder are not.
    m_filters.types = other.m_filters.types;
    m_filters.names = other.m_filters.names;
    m_askOnError = other.m_askOnError;
    m_keepRemovedFiles = other.m_keepRemovedFiles;
    m_fullPathEntries = other.m_fullPathEntries;
}

AString& ADir::GetDescription(AString& out, uint32_t) {
    out = m_rootPath;
    return out;
}

int ADir::ReadDirectory(const CancelCallback& callback, uint32_t) {
    // The read is always recursive from the root.
    return InReadingRange([&] { return ScanFolder(m_rootPath, 1, callback); });
}

int ADir::InReadingRange(const std::function<int()>& read) {
    const AString reading("Reading Directory...");
    const AString done("Reading Directory Done!");
    // Every result reaches PopRange, so the range opened here is closed on errors and cancels too.
    m_progress->PushRange(1.0, &reading, false, false);
    const int result = read();
    m_progress->PopRange(&done, false, false);
    return result;
}

// Leaves the folder unchanged, so removed files land directly in "Removed Files".
void ADir::BuildTargetFolder(const ID3&, AString&, uint32_t*, uint32_t) {}
