#pragma once
// The iPod database of one iPod drive: its chunk tree read from "iPod_Control/iTunes/iTunesDB" (names
// only, or the tracks with or without the playlists), the entry texts of its tracks for the iPod's song
// list, the changes (adding and removing tracks), the record form, and the way back to the drive: the
// database, the Shuffle's iTunesSD beside it, and the iPod identifier.

#include "foundation/AString.h"
#include "foundation/CancelCallback.h"
#include "library/entries/EntrySortKeyView.h"
#include "library/entries/EntryText.h"
#include "library/ipod/ITunesDBHeader.h"
#include "library/ipod/PodFileSystem.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class AFile;
class AMemFile;
class AProgress;
class ITunesDBOutput;
class ITunesDBPlayList;
class ITunesDBTrack;
class ITunesDBTrackList;
class ITunesSong;
class PodFileReplacement;
struct PodSongInfo;
struct SongFilters;

class ITunesDB {
public:
    static constexpr uint32_t kRecordVersion = 0x100000;

    ITunesDB();
    ITunesDB(const ITunesDB&) = delete;
    ITunesDB& operator=(const ITunesDB&) = delete;
    ~ITunesDB();

    void SetFolderLayout(const EntryLayout& layout);
    void SetTempFolder(const AString& folder);
    void GetDrive(AString& out) const { out = m_drive; }
    const AString& GetPodIDText() const { return m_podId; }
    void SetPodIDText(const AString& id) { m_podId = id; }
    // The database file below a drive: drive/iPod_Control/iTunes/iTunesDB.
    static AString DatabasePath(const AString& drive);
    static AString ShuffleDatabasePath(const AString& drive);
    // Whether the database below the drive is signed (read in names mode): nothing of its iPod is
    // written then.
    static bool IsSignedOn(const AString& drive);

    // Names mode: headers and playlist names (a tree that may not be saved). With isDrive, `path` is the
    // iPod's root (and becomes the drive), else the database file itself.
    int Read(const AString& path, bool isDrive);
    // Library mode: the tracks, and with withPlayLists the playlists with their items; only then may the
    // database be saved. A given drive replaces the stored one.
    int ReadLibrary(const AString* drive, bool withPlayLists, const CancelCallback& cancel,
                    AProgress* progress);

    // The number of songs in the database at this moment: every add and removal counts at once.
    int GetSongCount() const;
    // 0, or -2 when the second data set has no playlist with a title.
    int GetPodName(AString& out) const;
    // The playlists of the second data set, the master playlist not counted.
    int GetPlayListCount() const;
    // Playlist i (the master playlist skipped) of the second (which = 2) or third (which = 3) data set.
    ITunesDBPlayList* GetPlayList(int i, int which) const;
    // 1 and the path of the first track that matches the song (same size, title, artist, album, genre).
    int FindPathForSong(ITunesSong& song, AString& outPath) const;
    ITunesDBHeader& GetRoot() const { return *m_root; }

    // Rebuilds the sorted entry texts of the tracks that pass the song list's filters (none: all); the
    // genre and album filters apply as far as the database's layout holds those levels.
    void SortEntries(bool ascending, const SongFilters* filters);
    // The length of the iPod's song list: the entries of the sorted list while it exists (what GetEntry
    // and RemoveEntry index; AddTrack and RemoveTrack leave it as it is, so its indexes stay put), else
    // the number of songs.
    int GetEntryCount() const;
    ITunesDBTrack* GetEntry(int i) const;
    // The sorted entry text at index i with its "?" + handle tail, as BuildEntry gives it; empty outside
    // the list. It stays valid until the entries are sorted or cleared again.
    std::u16string_view GetEntryText(int i) const;
    // The track's entry text in the database's layout; its file is looked for on the drive.
    AString BuildEntry(ITunesDBTrack& track, bool withHandle) const;
    // 1 and the track whose entry text equals `entry` (without its "?" tail unless withHandle), else 0.
    int FindTrack(ITunesDBTrack** outTrack, const AString& entry, bool withHandle) const;
    void RemoveEntry(int i);
    void ClearEntries();

    // 0, -4 when a matching track is there already (nothing added), -2 or -15164 for a missing or wrong
    // track list. Without create it only looks for the duplicate. The new track is dated now and joins
    // the end of the master playlists.
    int AddTrack(const PodSongInfo& description, ITunesDBTrack** outTrack, bool create);
    // AddTrack without the look for a duplicate, for a song that AddTrack without create found new
    // (a large database's look costs as much as the adding).
    int AddNewTrack(const PodSongInfo& description, ITunesDBTrack** outTrack);
    // Removes the track the entry names and every playlist item bound to it.
    void RemoveTrack(const AString& entry);
    // Adds a copy of a track of another database, under a handle of its own and in no playlist: a
    // record of the iPod takes back a track it held (it is never written to a drive).
    int TakeTrack(const ITunesDBTrack& track);

    int Serialize(AFile* stream);
    // A failed load leaves a partial tree, which may not be saved.
    int Load(AFile* stream);

    // 0 when the database may be written back: -15171 unless it was read with its playlists, -15265
    // when it is signed for its model (a hash this system cannot make: the iPod would refuse it).
    int CheckWritable() const;
    // Writes the new iTunesDB (first into the work folder, when there is one elsewhere, from which it is
    // copied) and the new iTunesSD beside the old ones, and replaces both only once both are complete
    // and synced: a failed save leaves both old files or both new ones. A save that would not fit on
    // the iPod beside the old files (and their copies, where the iPod's file system cannot swap two
    // names) is refused before anything is written (-102394). A given root replaces the stored drive
    // for this call. Refused as CheckWritable says, and with -15266 while another process holds the
    // iPod (PodLock), with nothing written.
    int Save(const AString* root);
    // The same through the given file system (tests make its steps fail).
    int Save(const AString* root, PodFileSystem& files);
    int WriteShuffleDB(AFile* stream) const;
    int WriteShuffleDB(ITunesDBOutput& output) const;
    // The identifier of the iPod on the volume: its serial number, or the CRC-32 of the iPod's name for
    // a volume without one or a folder that is no volume. 0, or -15172 when the folder is not there.
    int GetPodID(const AString& volumeRoot);

private:
    // 0, -2 or -15164 for a missing or wrong track list.
    int FindTrackList(ITunesDBTrackList*& trackList) const;
    // The texts lie end to end in the entry store. The handle is the track's, or once the track was
    // removed, the one its text ends with.
    struct SortedEntry {
        const char16_t* text; // with its "?" + handle tail
        uint32_t length;
        uint32_t keyLength;   // of the text's sort key
        ITunesDBTrack* track; // null once the track was removed

        std::u16string_view Text() const { return {text, length}; }
        EntrySortKeyView Key() const { return EntrySortKeyView(Text(), keyLength); }
        uint64_t Handle() const;
    };
    // A sorted list of tens of thousands of songs holds one for each.
    static_assert(sizeof(SortedEntry) == 24);

    int ReadTree(AFile& stream, const ITunesDBReadContext& context);
    int ReadLibraryFile(const AString& path, const ITunesDBReadContext& context);
    ITunesDBPlayListList* GetPlayListListOf(int role) const;
    bool PassesFilters(const ITunesDBTrack& track, const SongFilters& filters) const;
    int CompareTexts(const SortedEntry& entry, const EntrySortKeyView& key) const;
    int CompareEntries(const SortedEntry& entry, const EntrySortKeyView& key, uint64_t handle) const;
    // The index of the sorted entry that the entry text names (by its handle too when withHandle), or -1.
    int FindSortedEntry(const AString& entry, bool withHandle) const;
    int LoadRecord(AFile& stream);
    int WriteTree(const PodFileSystem::ByteSink& sink, uint64_t length);
    int StageDatabase(PodFileReplacement& replacement, PodFileSystem& files, const std::string& target,
                      uint64_t length);
    const ITunesDBTrackList* ShuffleTracks() const;
    uint64_t ShuffleTableLength() const;

    EntryLayout m_layout = kInitialFolderLayout;
    AString m_pattern;
    uint32_t m_libraryRead = 0;
    std::unique_ptr<ITunesDBHeader> m_root;
    AString m_workFolder;
    AString m_drive;
    AString m_podId;
    std::vector<SortedEntry> m_entries;
    // Filled before the entries are sorted and never changed after.
    std::vector<std::u16string> m_entryStore;
    bool m_entriesBuilt = false;
    bool m_entriesAscending = true;
};
