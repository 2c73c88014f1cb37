#include "library/ipod/ITunesDB.h"

#include "foundation/ACrc32.h"
#include "foundation/AFile.h"
#include "foundation/AMemFile.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "library/entries/EntryKeySort.h"
#include "library/entries/EntryText.h"
#include "library/entries/FileNameRule.h"
#include "library/entries/SongFilters.h"
#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBOutput.h"
#include "library/ipod/ITunesDBReadContext.h"
#include "library/ipod/ITunesDBTrack.h"
#include "library/ipod/ITunesDBTrackList.h"
#include "library/ipod/ITunesSD.h"
#include "library/ipod/PodFileReplacement.h"
#include "library/ipod/PodFileSystem.h"
#include "library/ipod/PodLock.h"
#include "library/ipod/PodSongInfo.h"
#include "library/ipod/PodVolumes.h"
#include "library/itunes/ITunesSong.h"
#include "platform/files/NativeFiles.h"
#include "platform/files/PathSeparator.h"
#include "platform/volumes/VolumeTable.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <utility>

namespace {

constexpr const char* kUnknownPodID = "00000000";

// The entry store is filled block by block: a block is never moved once its entries are in, so a long
// list is not copied as it grows, and at most one block's room goes unused. An entry that goes past
// the room left lets its block grow alone.
constexpr size_t kEntryBlockChars = 32 * 1024;
constexpr size_t kEntryBlockRoom = kEntryBlockChars + 1024;

AString WithLeadingBackslash(const AString& entry) {
    if (!entry.IsEmpty() && entry.GetAt(0) == kEntryLevelSeparator)
        return entry;
    AString text("\\");
    text += entry;
    return text;
}

AString DatabaseFolderFile(const AString& drive, const char* name) {
    AString path(drive);
    path.AppendPath("iPod_Control");
    path.AppendPath("iTunes");
    path.AppendPath(name);
    return path;
}

// The first of base.0, base.1, ... that names nothing, so that no file of the user's is replaced.
AString FreeTemporaryName(const AString& base) {
    for (uint32_t n = 0;; ++n) {
        AString name = base + "." + AString::FromUInt(n);
        if (!nativefiles::GetStatus(name.ToSystem8Bit()).exists)
            return name;
    }
}

AString FolderOf(const AString& path) {
    return path.Left(path.ReverseFind(kPathSeparator) + 1);
}

AString FormatPodID(uint32_t number) {
    static const char kDigits[] = "0123456789ABCDEF";
    AString text;
    for (int shift = 28; shift >= 0; shift -= 4)
        text += kDigits[(number >> shift) & 0xF];
    return text;
}

// The name the iPod goes by: its database's, or for a database read from that volume the one it is
// listed under, since an old database names no iPod and would get the identifier of no iPod at all.
bool NameForPodID(const ITunesDB& database, const AString& volumeRoot, AString& name) {
    AString drive;
    database.GetDrive(drive);
    const AString root = volumeRoot.WithTrailingSeparator();
    if (drive.WithTrailingSeparator() == root) {
        name = PodNameOf(database, root);
        return true;
    }
    return database.GetPodName(name) == 0;
}

} // namespace

ITunesDB::ITunesDB()
    : m_pattern(FolderPatternFor(m_layout)), m_root(std::make_unique<ITunesDBHeader>()),
      m_podId(kUnknownPodID) {}

ITunesDB::~ITunesDB() = default;

void ITunesDB::SetFolderLayout(const EntryLayout& layout) {
    m_layout = layout;
    m_pattern = FolderPatternFor(layout);
}

void ITunesDB::SetTempFolder(const AString& folder) {
    m_workFolder = folder.WithTrailingSeparator();
}

AString ITunesDB::DatabasePath(const AString& drive) {
    return DatabaseFolderFile(drive, "iTunesDB");
}

bool ITunesDB::IsSignedOn(const AString& drive) {
    ITunesDB names;
    return names.Read(drive, true) == 0 && names.GetRoot().IsSigned();
}

AString ITunesDB::ShuffleDatabasePath(const AString& drive) {
    return DatabaseFolderFile(drive, "iTunesSD");
}

int ITunesDB::ReadTree(AFile& stream, const ITunesDBReadContext& context) {
    ClearEntries();
    m_root = std::make_unique<ITunesDBHeader>();
    return m_root->Read(stream, context);
}

int ITunesDB::Read(const AString& path, bool isDrive) {
    // A names-only tree cannot be written back.
    m_libraryRead = 0;
    if (isDrive)
        m_drive = path;
    AFile file;
    if (const int result = file.Open(isDrive ? DatabasePath(path) : path, AFile::kModeRead, false))
        return result;
    ITunesDBReadContext context;
    context.namesMode = true;
    return ReadTree(file, context);
}

int ITunesDB::ReadLibrary(const AString* drive, bool withPlayLists, const CancelCallback& cancel,
                          AProgress* progress) {
    m_libraryRead = 0;
    if (drive)
        m_drive = *drive;
    ITunesDBReadContext context;
    context.withPlayLists = withPlayLists;
    context.cancel = cancel;
    context.progress = progress;
    const int result = ReadLibraryFile(DatabasePath(m_drive), context);
    if (result == 0)
        m_libraryRead = withPlayLists ? 1 : 0;
    return result;
}

int ITunesDB::ReadLibraryFile(const AString& path, const ITunesDBReadContext& context) {
    AFile file;
    if (const int result = file.Open(path, AFile::kModeRead, false))
        return result;
    return ReadTree(file, context);
}

int ITunesDB::GetSongCount() const {
    const ITunesDBTrackList* trackList = m_root->GetTrackList();
    return trackList ? trackList->GetCount() : 0;
}

int ITunesDB::GetEntryCount() const {
    return m_entriesBuilt ? static_cast<int>(m_entries.size()) : GetSongCount();
}

ITunesDBPlayListList* ITunesDB::GetPlayListListOf(int role) const {
    const ITunesDBDataSet* dataSet = m_root->GetDataSet(role);
    return dataSet ? dataSet->GetPlayListList() : nullptr;
}

int ITunesDB::GetPodName(AString& out) const {
    const ITunesDBPlayListList* list = GetPlayListListOf(2);
    const ITunesDBPlayList* master = list ? list->GetMaster() : nullptr;
    return master ? master->GetName(out) : kErrorInvalidElement;
}

int ITunesDB::GetPlayListCount() const {
    const ITunesDBPlayListList* list = GetPlayListListOf(2);
    return list ? std::max(0, list->GetCount() - 1) : 0;
}

ITunesDBPlayList* ITunesDB::GetPlayList(int i, int which) const {
    if (which != 2 && which != 3)
        return nullptr;
    const ITunesDBPlayListList* list = GetPlayListListOf(which);
    return list && i >= 0 ? list->GetPlayList(i + 1) : nullptr;
}

int ITunesDB::FindPathForSong(ITunesSong& song, AString& outPath) const {
    const ITunesDBTrackList* trackList = m_root->GetTrackList();
    if (!trackList)
        return 0;
    AString title;
    song.GetName(title, 0);
    for (const auto& track : trackList->GetTitled(song.GetNameChecksum(), title)) {
        if (track->MatchesSong(song)) {
            outPath = track->GetPath();
            return 1;
        }
    }
    return 0;
}

// The track keeps its path's extension: the type filter reads it without cutting it again.
bool ITunesDB::PassesFilters(const ITunesDBTrack& track, const SongFilters& filters) const {
    return filters.types.PassesWholeItem(track.GetExtension()) && filters.PassesName(track.GetPath()) &&
           filters.PassesGenre(track.GetGenre(), m_layout) && filters.PassesArtist(track.GetArtist()) &&
           filters.PassesAlbum(track.GetAlbum(), m_layout) && filters.PassesTitle(track.GetTitle());
}

// Sorting and searching share this order: the entry keys as every song list orders them, then the
// handles. So an entry is found whatever other entries begin like it, and the iPod's list walks in
// step with the list it is synced with.
int ITunesDB::CompareTexts(const SortedEntry& entry, const EntrySortKeyView& key) const {
    const int byText = entry.Key().CompareFrom(key, 0);
    return m_entriesAscending ? byText : -byText;
}

int ITunesDB::CompareEntries(const SortedEntry& entry, const EntrySortKeyView& key, uint64_t handle) const {
    if (const int byText = CompareTexts(entry, key))
        return byText;
    const uint64_t entryHandle = entry.Handle();
    if (entryHandle == handle)
        return 0;
    return (entryHandle < handle) == m_entriesAscending ? -1 : 1;
}

// Only an entry whose track was removed reads its text.
uint64_t ITunesDB::SortedEntry::Handle() const {
    if (track)
        return track->GetHandle();
    int64_t handle = 0;
    ParseEntryId(AString(std::u16string(Text())), handle);
    return static_cast<uint64_t>(handle);
}

// The texts are kept end to end in a few large blocks instead of an allocation for each entry, which
// building, sorting and freeing twenty thousand of them would feel; their keys are read from them.
void ITunesDB::SortEntries(bool ascending, const SongFilters* filters) {
    ClearEntries();
    m_entriesBuilt = true;
    m_entriesAscending = ascending;
    const ITunesDBTrackList* trackList = m_root->GetTrackList();
    if (!trackList)
        return;
    // The block of each entry's text, where it begins and its length.
    std::vector<std::array<size_t, 3>> places;
    m_entries.reserve(trackList->GetCount());
    places.reserve(trackList->GetCount());
    trackList->ForEachTrack([&](ITunesDBTrack& track) {
        if (filters && !PassesFilters(track, *filters))
            return;
        if (m_entryStore.empty() || m_entryStore.back().size() >= kEntryBlockChars) {
            m_entryStore.emplace_back();
            m_entryStore.back().reserve(kEntryBlockRoom);
        }
        std::u16string& block = m_entryStore.back();
        const size_t start = block.size();
        track.AppendEntry(block, m_layout, m_drive, true);
        places.push_back({m_entryStore.size() - 1, start, block.size() - start});
        m_entries.push_back({nullptr, 0, 0, &track});
    });
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const auto [block, start, length] = places[i];
        m_entries[i].text = m_entryStore[block].data() + start;
        m_entries[i].length = static_cast<uint32_t>(length);
        m_entries[i].keyLength = static_cast<uint32_t>(EntrySortKeyView(m_entries[i].Text()).KeyLength());
    }
    SortByEntryKeys(
        m_entries, [](const SortedEntry& entry) { return entry.Key(); },
        [](const SortedEntry& a, const SortedEntry& b) { return a.Handle() < b.Handle(); });
    // Handles break ties in the keys' direction, so the descending order is the ascending one reversed.
    if (!ascending)
        std::reverse(m_entries.begin(), m_entries.end());
}

AString ITunesDB::BuildEntry(ITunesDBTrack& track, bool withHandle) const {
    return track.BuildEntry(m_layout, m_drive, withHandle);
}

ITunesDBTrack* ITunesDB::GetEntry(int i) const {
    return i < 0 || i >= static_cast<int>(m_entries.size()) ? nullptr : m_entries[i].track;
}

std::u16string_view ITunesDB::GetEntryText(int i) const {
    return i < 0 || i >= static_cast<int>(m_entries.size()) ? std::u16string_view() : m_entries[i].Text();
}

int ITunesDB::FindTrack(ITunesDBTrack** outTrack, const AString& entry, bool withHandle) const {
    *outTrack = nullptr;
    if (!m_root->GetTrackList())
        return 0;
    const int found = FindSortedEntry(entry, withHandle);
    *outTrack = found < 0 ? nullptr : m_entries[static_cast<size_t>(found)].track;
    return *outTrack ? 1 : 0;
}

int ITunesDB::FindSortedEntry(const AString& entry, bool withHandle) const {
    const AString text = WithLeadingBackslash(entry);
    const AString keyText = EntryWithoutId(text);
    const std::u16string_view keyView(keyText.GetCString());
    const EntrySortKeyView key(keyView, keyView.size());
    int64_t parsed = 0;
    if (withHandle && (!ParseEntryId(text, parsed) || parsed < 0))
        return -1;
    const uint64_t handle = static_cast<uint64_t>(parsed);
    // Without a handle the first entry of that text is the answer.
    const auto before = [this, withHandle, handle](const SortedEntry& entry, const EntrySortKeyView& wanted) {
        return (withHandle ? CompareEntries(entry, wanted, handle) : CompareTexts(entry, wanted)) < 0;
    };
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), key, before);
    if (found == m_entries.end() || CompareTexts(*found, key) != 0)
        return -1;
    if (withHandle && found->Handle() != handle)
        return -1;
    return static_cast<int>(found - m_entries.begin());
}

void ITunesDB::RemoveEntry(int i) {
    if (i >= 0 && i < static_cast<int>(m_entries.size()))
        m_entries.erase(m_entries.begin() + i);
}

void ITunesDB::ClearEntries() {
    m_entries.clear();
    m_entryStore.clear();
    m_entriesBuilt = false;
}

int ITunesDB::AddTrack(const PodSongInfo& description, ITunesDBTrack** outTrack, bool create) {
    if (outTrack)
        *outTrack = nullptr;
    ITunesDBTrackList* trackList = nullptr;
    if (const int result = FindTrackList(trackList))
        return result;
    const ITunesDBTrack::MatchTexts wanted(description);
    for (const auto& track : trackList->GetTitled(NameChecksum(wanted.title), wanted.title)) {
        if (track->Matches(wanted))
            return kErrorDuplicate;
    }
    return create ? AddNewTrack(description, outTrack) : 0;
}

int ITunesDB::FindTrackList(ITunesDBTrackList*& trackList) const {
    const ITunesDBDataSet* first = m_root->GetDataSet(1);
    if (first && first->GetType() != ITunesDBDataSet::kTrackList)
        return kErrorNoTrackList;
    trackList = first ? first->GetTrackList() : nullptr;
    return trackList ? 0 : kErrorInvalidElement;
}

int ITunesDB::AddNewTrack(const PodSongInfo& description, ITunesDBTrack** outTrack) {
    if (outTrack)
        *outTrack = nullptr;
    ITunesDBTrackList* trackList = nullptr;
    if (const int result = FindTrackList(trackList))
        return result;
    auto track = std::make_unique<ITunesDBTrack>();
    track->SetFromDescription(description);
    track->SetUnixTime(ITunesDBTrack::kDateAddedOffset, std::time(nullptr));
    ITunesDBTrack* added = trackList->Add(std::move(track));
    for (ITunesDBPlayListList* list : m_root->GetPlayListLists()) {
        if (ITunesDBPlayList* master = list->GetMaster())
            master->AddItem(added);
    }
    if (outTrack)
        *outTrack = added;
    return 0;
}

void ITunesDB::RemoveTrack(const AString& entry) {
    ITunesDBTrackList* trackList = m_root->GetTrackList();
    int64_t handle = 0;
    if (!trackList || !ParseEntryId(entry, handle) || handle < 0)
        return;
    const ITunesDBTrack* track = trackList->FindByHandle(static_cast<uint64_t>(handle));
    if (!track)
        return;
    for (ITunesDBPlayListList* list : m_root->GetPlayListLists()) {
        for (int i = 0; i < list->GetCount(); ++i)
            list->GetPlayList(i)->RemoveItemsOf(track);
    }
    // The sorted list keeps its places: the track's entry stays, naming no track. It is found by its
    // text, unless a title changed since the sorting moved the track away from it.
    const int sorted = FindSortedEntry(entry, true);
    if (sorted >= 0 && m_entries[static_cast<size_t>(sorted)].track == track) {
        m_entries[static_cast<size_t>(sorted)].track = nullptr;
    } else {
        for (SortedEntry& other : m_entries) {
            if (other.track == track)
                other.track = nullptr;
        }
    }
    trackList->Remove(track);
}

int ITunesDB::TakeTrack(const ITunesDBTrack& track) {
    ITunesDBTrackList* trackList = nullptr;
    if (const int result = FindTrackList(trackList))
        return result;
    AMemFile bytes(static_cast<uint32_t>(track.GetTotalLength()));
    if (const int result =
            ITunesDBOutput::WriteTo(bytes, [&track](ITunesDBOutput& output) { return track.Write(output); }))
        return result;
    AMemFile reader(bytes.GetBuffer(), bytes.GetSize());
    ITunesDBInput input(reader);
    auto copy = std::make_unique<ITunesDBTrack>();
    if (const int result = copy->Read(input, bytes.GetSize()))
        return result;
    trackList->Add(std::move(copy));
    return 0;
}

int ITunesDB::Serialize(AFile* stream) {
    if (const int result = recordio::WriteU32(*stream, kRecordVersion))
        return result;
    if (const int result = m_drive.Serialize(*stream))
        return result;
    if (const int result = m_workFolder.Serialize(*stream))
        return result;
    if (const int result = m_root->Write(*stream))
        return result;
    for (const uint32_t word : {m_layout.type, m_layout.genre, m_layout.album}) {
        if (const int result = recordio::WriteU32(*stream, word))
            return result;
    }
    if (const int result = m_pattern.Serialize(*stream))
        return result;
    return m_podId.Serialize(*stream);
}

int ITunesDB::Load(AFile* stream) {
    const int result = LoadRecord(*stream);
    // What a failed load leaves is not the iPod's database: a save would replace it with that.
    if (result != 0)
        m_libraryRead = 0;
    return result;
}

int ITunesDB::LoadRecord(AFile& stream) {
    ClearEntries();
    m_root = std::make_unique<ITunesDBHeader>();
    if (const int result = recordio::ReadVersion(stream, kRecordVersion))
        return result;
    if (const int result = m_drive.Load(stream))
        return result;
    if (const int result = m_workFolder.Load(stream))
        return result;
    ITunesDBReadContext context;
    context.withPlayLists = true;
    if (const int result = m_root->Read(stream, context))
        return result;
    for (uint32_t* word : {&m_layout.type, &m_layout.genre, &m_layout.album}) {
        if (const int result = recordio::ReadU32(stream, *word))
            return result;
    }
    if (const int result = m_pattern.Load(stream))
        return result;
    return m_podId.Load(stream);
}

int ITunesDB::Save(const AString* root) {
    return Save(root, PodFileSystem::Native());
}

// iTunesDB goes first: a save ended between the two replacements leaves a stale iTunesSD, which the
// next save rewrites, and never a database that names songs its iTunesSD does not.
int ITunesDB::CheckWritable() const {
    if (!m_libraryRead)
        return kErrorNotReadForSave;
    return m_root->IsSigned() ? kErrorSignedDatabase : 0;
}

int ITunesDB::Save(const AString* root, PodFileSystem& files) {
    if (const int refused = CheckWritable())
        return refused;
    const AString drive = root ? *root : m_drive;
    // A run of another process that holds the iPod has read the database and will write it: this
    // save would be lost under its own, or lose what that run wrote before.
    std::shared_ptr<PodLock> hold;
    if (const int result = PodLock::Acquire(drive, hold))
        return result;
    const std::string database = DatabasePath(drive).ToUtf8();
    const std::string shuffleTable = ShuffleDatabasePath(drive).ToUtf8();
    const uint64_t treeLength = m_root->GetTotalLength();
    PodFileReplacement replacement(files);
    const PodFileReplacement::NewFile newFiles[] = {{database, treeLength},
                                                    {shuffleTable, ShuffleTableLength()}};
    if (const int result = replacement.Prepare(newFiles))
        return result;
    if (const int result = StageDatabase(replacement, files, database, treeLength))
        return result;
    const auto shuffle = [this](const PodFileSystem::ByteSink& sink) {
        ITunesDBOutput output(sink);
        if (const int result = WriteShuffleDB(output))
            return result;
        return output.Finish();
    };
    if (const int result = replacement.Stage(shuffleTable, shuffle))
        return result;
    return replacement.Commit();
}

// The tree goes to the file as it is built; its length, counted before, must be what was written.
int ITunesDB::WriteTree(const PodFileSystem::ByteSink& sink, uint64_t length) {
    ITunesDBOutput output(sink);
    if (const int result = m_root->Write(output))
        return result;
    if (const int result = output.Finish())
        return result;
    return output.GetWritten() == length ? 0 : kErrorWrite;
}

// A work folder elsewhere (on the computer's disk) takes the new database first, as the iPod's copy
// is written, from the same bytes: reading the work file back would check the computer's disk, not the
// iPod's. The work file is not flushed, as nothing reads it after the save.
int ITunesDB::StageDatabase(PodFileReplacement& replacement, PodFileSystem& files, const std::string& target,
                            uint64_t length) {
    const auto tree = [this, length](const PodFileSystem::ByteSink& sink) { return WriteTree(sink, length); };
    if (m_workFolder.IsEmpty() || FolderOf(AString(target)).CompareNoCase(m_workFolder) == 0)
        return replacement.Stage(target, tree);
    const std::string temporary = FreeTemporaryName(m_workFolder + "temp").ToUtf8();
    nativefiles::FileDescriptor work = files.CreateNew(temporary);
    if (!work.IsOpen())
        return kErrorOpen;
    const auto treeToBoth = [&](const PodFileSystem::ByteSink& sink) {
        return WriteTree(
            [&](std::span<const uint8_t> bytes) {
                return files.Write(work.Get(), bytes) ? sink(bytes) : kErrorWrite;
            },
            length);
    };
    int result = replacement.Stage(target, treeToBoth);
    if (!work.Close() && result == 0)
        result = kErrorWrite;
    files.Remove(temporary);
    return result;
}

uint64_t ITunesDB::ShuffleTableLength() const {
    const ITunesDBTrackList* trackList = ShuffleTracks();
    return ITunesSD::kHeaderLength +
           uint64_t{trackList ? static_cast<uint32_t>(trackList->GetCount()) : 0u} * ITunesSD::kEntryLength;
}

const ITunesDBTrackList* ITunesDB::ShuffleTracks() const {
    const ITunesDBDataSet* first = m_root->GetDataSet(1);
    return first ? first->GetTrackList() : nullptr;
}

int ITunesDB::WriteShuffleDB(AFile* stream) const {
    return ITunesDBOutput::WriteTo(*stream,
                                   [this](ITunesDBOutput& output) { return WriteShuffleDB(output); });
}

int ITunesDB::WriteShuffleDB(ITunesDBOutput& output) const {
    const ITunesDBTrackList* trackList = ShuffleTracks();
    const uint32_t count = trackList ? static_cast<uint32_t>(trackList->GetCount()) : 0;
    if (const int result = ITunesSD::WriteHeader(output, count))
        return result;
    if (!trackList)
        return 0;
    int result = 0;
    trackList->ForEachTrack([&](ITunesDBTrack& track) {
        if (result == 0)
            result = ITunesSD::WriteEntry(output, track.GetPath(), track.GetExtension());
    });
    return result;
}

// An iPod in a folder that is no volume of its own (copied onto a disk) goes by its name, as one on a
// volume without a serial does: an unknown iPod keeps no memory of a two-way sync.
int ITunesDB::GetPodID(const AString& volumeRoot) {
    m_podId = kUnknownPodID;
    nativevolumes::Volume volume;
    if (!nativevolumes::VolumeTable::Instance().Find(volumeRoot.ToSystem8Bit(), volume) &&
        !DirectoryExists(volumeRoot))
        return kErrorVolumeSerial;
    uint32_t serial = volume.serial;
    AString name;
    if (serial == 0 && NameForPodID(*this, volumeRoot, name)) {
        ACrc32 crc;
        crc.Update(name);
        serial = crc.GetValue();
    }
    m_podId = FormatPodID(serial);
    return 0;
}
