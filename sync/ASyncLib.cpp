/*
 * Syncs songs between two lists, each of which can be a music library (local or remote), an iPod
 * (by volume or by database), a song folder or a plain folder. The constructor has SongListFactory
 * make a list and a snapshot for each side, and m_type1/m_type2 record the kind each side holds.
 * Option setters write one value into every song list among the four (both directories, both
 * snapshots) and clear the snapshots when that value changes. Process holds the sync lock and runs
 * the pre-sync checks, builds and decides the actions, refuses signed-iPod changes, confirms the
 * add list and performs it. Copies are routed by the kind of the target list, and Save/Load write
 * and read one versioned record in a fixed order.
 */
#include "sync/ASyncLib.h"

#include "foundation/AArray.h"
#include "foundation/AFile.h"
#include "foundation/AProgress.h"
#include "foundation/CopyWithProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "library/entries/EntryText.h"
#include "library/ipod/IPodPrefs.h"
#include "library/ipod/ITunesDB.h"
#include "library/itunes/LibraryPersistentId.h"
#include "library/songlists/ADirPodDB.h"
#include "library/songlists/ADirSongDir.h"
#include "library/songlists/ADirTunes.h"
#include "library/tags/SongFields.h"
#include "platform/files/PathSeparator.h"
#include "sync/SongKey.h"
#include "sync/SongListFactory.h"
#include "sync/SyncActionPresenter.h"
#include "sync/SyncActionTexts.h"
#include "sync/SyncErrorCodes.h"

#include <initializer_list>
#include <iterator>

namespace {

// Share of the pushed progress range that each of the two duplicate scans in ScanDuplicates fills,
// so together the two halves fill it.
constexpr double kListScanShare = 0.5;

// Asked only when a check may tell the user; a yes answer leads on to DivorcePod.
constexpr const char* kMarriedQuestion =
    "Selected iPod is married to another computer. "
    "In order to add files to it, the iPod must be divorced from that computer. "
    "Would you like to divorce this iPod at this time? "
    "Doing so will keep all your files, but when plugged back to the wife computer, "
    "iTunes will not recognize the iPod and will not load it. "
    "Proceed?";
// Logged instead of asking when the stage may not tell the user; the check then returns
// kErrorPodMarried.
constexpr const char* kMarriedLogLine =
    "Selected iPod is married to another computer; it was not written to.";
// The path of the iPod's preferences follows this text, and TellFailure adds the reason for the
// code.
constexpr const char* kPrefsUnreadable = "The iPod's preferences could not be read: ";
constexpr const char* kLibraryIdUnreadable = "The id of the music library could not be read";
constexpr const char* kDivorceFailed = "The iPod could not be divorced from the other computer: ";
// Shown by CheckPodVolumes when a volume iPod list reports an empty music folder.
constexpr const char* kVolumeNotFound =
    "Selected iPod's volume cannot be found!\r\n"
    "The iPod must be set to \"Enable Disk Use\" before performing a sync.";
// Shown by CheckPodAutoUpdate for an iPod that is written into and set to update itself.
constexpr const char* kAutoUpdate = "Selected iPod is set to Automatic Update.\r\n"
                                    "The iPod must be set to \"Manual Update\" before performing a Sync.";
// Shown by CheckReadOnlyPlayLists for a library list; the next text serves the iPod list.
constexpr const char* kReadOnlyTunes = "The selected Playlist in iTunes is a Read Only Playlist.\r\n"
                                       "Songs cannot be added to a Read Only Playlist.\r\n"
                                       "Select a different Playlist or a different Sync type.";
constexpr const char* kReadOnlyPod = "The selected Playlist in iPod is a Read Only Playlist.\r\n"
                                     "Songs cannot be added to a Read Only Playlist.\r\n"
                                     "Select a different Playlist or a different Sync type.";

// The unknown value of each level of an entry, as the action texts show it.
constexpr const char* kUnknownGenre = "Unknown Genre";
constexpr const char* kUnknownArtist = "Unknown Artist";
constexpr const char* kUnknownAlbum = "Unknown Album";
constexpr const char* kUnknownTitle = "Unknown Title";
constexpr const char* kUnknownType = "Unknown Type";
// What an entry holds for a level without a value; ShownLevel puts the matching unknown text in
// its place.
constexpr const char16_t* kEmptyLevel = u"*";
// Goes between shown levels; its length, 2, is what GetEntryText charges each part against the
// width.
constexpr const char* kPartSeparator = "; ";
constexpr int kPartSeparatorLength = 2;

// Getter and setter of one numeric song-list option, so that a single table index lets
// SetSongOption reach any option.
struct SongOptionAccess {
    uint32_t (ADirSong::*get)() const;
    void (ADirSong::*set)(uint32_t);
};

// By ASyncLib::SongOption.
constexpr SongOptionAccess kSongOptions[] = {
    {&ADirSong::GetLargestOverNewest, &ADirSong::SetLargestOverNewest},
    {&ADirSong::GetTypeLevel, &ADirSong::SetTypeLevel},
    {&ADirSong::GetGenreLevel, &ADirSong::SetGenreLevel},
    {&ADirSong::GetAlbumLevel, &ADirSong::SetAlbumLevel},
    {&ADirSong::GetTrackLevel, &ADirSong::SetTrackLevel},
    {&ADirSong::GetProtectedFiles, &ADirSong::SetProtectedFiles},
    {&ADirSong::GetOnlyMyAppleIDs, &ADirSong::SetOnlyMyAppleIDs},
};

// Getter and setter of one tag's whole filter; SetFilterPart changes one member of it through
// these.
struct TagFilterAccess {
    const SongFilter& (ADirSong::*get)() const;
    void (ADirSong::*set)(const SongFilter&);
};

// By ASyncLib::TagField.
constexpr TagFilterAccess kTagFilters[] = {
    {&ADirSong::GetGenreFilter, &ADirSong::SetGenreFilter},
    {&ADirSong::GetArtistFilter, &ADirSong::SetArtistFilter},
    {&ADirSong::GetAlbumFilter, &ADirSong::SetAlbumFilter},
    {&ADirSong::GetTitleFilter, &ADirSong::SetTitleFilter},
};

// A static empty string, so getters that return a reference still have something lasting to return
// when side 1 holds no song list.
const AString& EmptyText() {
    static const AString empty;
    return empty;
}

// The two library kinds: local and remote.
bool IsLibraryType(uint32_t type) {
    return type == ADir::kTypeTunes || type == ADir::kTypeTunesRemote;
}

// The two iPod kinds: by volume and by database.
bool IsPodType(uint32_t type) {
    return type == ADir::kTypePod || type == ADir::kTypePodDB;
}

// The kinds of list that are limited to a playlist by name.
bool NamesPlayList(uint32_t type) {
    return IsLibraryType(type) || type == ADir::kTypePod;
}

// An empty prefix never matches, so CopyIntoPlainFolder falls back to the bare file name when the
// source root is empty.
bool BeginsWith(const AString& text, const AString& prefix) {
    return !prefix.IsEmpty() && text.GetCString().starts_with(prefix.GetCString());
}

// Each bit of the SongKey mask turns on one play-data field; for example kRating | kPlayCount sets
// rating and playedCount and leaves comment, equalizer and playedDate off.
ITunesPlayDataFields PlayDataFields(uint32_t fields) {
    ITunesPlayDataFields chosen;
    chosen.comment = fields & SongKey::kComment;
    chosen.playedCount = fields & SongKey::kPlayCount;
    chosen.rating = fields & SongKey::kRating;
    chosen.equalizer = fields & SongKey::kEqualizer;
    chosen.playedDate = fields & SongKey::kLastPlayed;
    return chosen;
}

// Only a level stored as "*" is replaced; any other text, even an empty one, is returned
// unchanged.
AString ShownLevel(const AString& level, const char* unknown) {
    return level == AString(kEmptyLevel) ? AString(unknown) : level;
}

} // namespace

// ---- Construction and lists ----

ASyncLib::ASyncLib(AProgress* progress) : ASyncLib(ADir::kTypeTunes, ADir::kTypePod, progress) {}

ASyncLib::ASyncLib(uint32_t type1, uint32_t type2, AProgress* progress) : ASync(progress) {
    InitSongTypes(type1, type2);
}

// Makes the lists of both sides, and side 2 is still attempted after side 1 fails; the first
// nonzero code is the one returned.
int ASyncLib::InitSongTypes(uint32_t type1, uint32_t type2) {
    int result = 0;
    for (const auto& [side, type] : {std::pair{kSide1, type1}, std::pair{kSide2, type2}}) {
        const int made = MakeSideLists(side, type);
        if (result == 0)
            result = made;
    }
    // Reads the types as MakeSideLists just left them: the song type list is set only when neither
    // side is a plain folder.
    if (m_type1 != ADir::kTypeDir && m_type2 != ADir::kTypeDir)
        SetTypeList(AString(ADirSong::kSongTypes));
    return result;
}

// Keeps the side's list and only records its kind when the type is not a song-list type or is
// already the side's; otherwise replaces both its list and its snapshot with new ones of that
// type.
int ASyncLib::MakeSideLists(Side side, uint32_t type) {
    ADir& current = side == kSide1 ? GetDirectory1() : GetDirectory2();
    if (!SongListFactory::IsSongListType(type) || current.GetType() == type) {
        (side == kSide1 ? m_type1 : m_type2) = current.GetType();
        return 0;
    }
    std::shared_ptr<ADir> list = SongListFactory::Make(type, &GetProgress());
    std::shared_ptr<ADir> snapshot = SongListFactory::Make(type, &GetProgress());
    // On a factory failure the side keeps its old lists and recorded type.
    if (!list || !snapshot)
        return kErrorIO;
    for (ADir* made : {list.get(), snapshot.get()}) {
        // Both new lists get the side root with a trailing separator and the sync's include and
        // exclude types, when those are set.
        made->SetRootPath(SideRoot(made->GetRootPath()));
        if (!GetIncludeTypes().IsEmpty())
            made->SetTypeList(GetIncludeTypes());
        if (!GetExcludeTypes().IsEmpty())
            made->SetExcludeTypeList(GetExcludeTypes());
    }
    SetSideLists(side, std::move(list), std::move(snapshot));
    (side == kSide1 ? m_type1 : m_type2) = type;
    return 0;
}

// Takes the recorded kinds again from the lists themselves; needed wherever lists are swapped
// without MakeSideLists, as in CreateNewLists and Load.
void ASyncLib::NoteListTypes() {
    m_type1 = GetDirectory1().GetType();
    m_type2 = GetDirectory2().GetType();
}

// A library list keeps its root as given; an entry is joined to the root with a separator, and the list
// finds its entry again only when the root it strips ends with that separator.
AString ASyncLib::SideRoot(const AString& root) {
    return root.WithTrailingSeparator();
}

// The current lists are saved in m_spare only on the first call, so further calls before
// UseNewLists still keep the lists from before the first one.
void ASyncLib::CreateNewLists(std::shared_ptr<ADir> list1, std::shared_ptr<ADir> list2) {
    if (!m_spare) {
        m_spare = std::make_unique<SpareLists>(SpareLists{ShareDirectory(kSide1), ShareSnapshot(kSide1),
                                                          ShareDirectory(kSide2), ShareSnapshot(kSide2),
                                                          m_type1, m_type2});
    }
    for (auto& [side, list] : {std::pair{kSide1, list1}, std::pair{kSide2, list2}}) {
        // Each new list gets a fresh snapshot of its own kind, or a plain ADir when the factory
        // cannot make one.
        std::shared_ptr<ADir> snapshot = SongListFactory::Make(list->GetType(), &GetProgress());
        if (!snapshot)
            snapshot = std::make_shared<ADir>(&GetProgress());
        SetSideLists(side, list, std::move(snapshot));
    }
    NoteListTypes();
}

// Puts back the lists and kinds that m_spare held and drops it; without a prior CreateNewLists it
// does nothing.
void ASyncLib::UseNewLists() {
    if (!m_spare)
        return;
    SetSideLists(kSide1, m_spare->list1, m_spare->snapshot1);
    SetSideLists(kSide2, m_spare->list2, m_spare->snapshot2);
    m_type1 = m_spare->type1;
    m_type2 = m_spare->type2;
    m_spare.reset();
}

// Direction and delete mode are always copied; the settings of all four lists only when withLists
// is set.
void ASyncLib::CopySyncOptions(const ASyncLib& other, bool withLists) {
    SetDirection(other.GetDirection());
    SetDeleteMode(other.GetDeleteMode());
    if (!withLists)
        return;
    GetDirectory1().CopySettings(other.GetDirectory1());
    GetSnapshot1().CopySettings(other.GetSnapshot1());
    GetDirectory2().CopySettings(other.GetDirectory2());
    GetSnapshot2().CopySettings(other.GetSnapshot2());
}

// Null when that side's directory is not a song list, for example a plain folder; every caller
// checks for it.
ADirSong* ASyncLib::SongList(Side side) const {
    return dynamic_cast<ADirSong*>(side == kSide1 ? &GetDirectory1() : &GetDirectory2());
}

// Lists that are not song lists are skipped, so apply sees from zero to four lists.
template <class Apply> void ASyncLib::ForEachSongList(Apply apply) {
    for (ADir* list : {&GetDirectory1(), &GetSnapshot1(), &GetDirectory2(), &GetSnapshot2()}) {
        if (auto* song = dynamic_cast<ADirSong*>(list))
            apply(*song);
    }
}

// Empties both snapshots; setters call it when a value that shapes the lists has changed.
void ASyncLib::ClearSnapshotLists() {
    GetSnapshot1().Clear();
    GetSnapshot2().Clear();
}

// ---- Options ----

template <class Read, class Write, class Value>
void ASyncLib::SetOnSongLists(const Read& read, const Write& write, const Value& value, bool keepsSnapshots) {
    // Side 1's directory is the reference: the old value is read from it alone, and a missing side
    // 1 song list counts as a change.
    const ADirSong* first = SongList(kSide1);
    // Only operator== is needed of Value, hence the negation.
    const bool changed = !first || !(read(*first) == value);
    // The value is written to every song list, whether or not it changed.
    ForEachSongList([&](ADirSong& list) { write(list, value); });
    // Only the Apple ID setter passes keepsSnapshots as true.
    if (changed && !keepsSnapshots)
        ClearSnapshotLists();
}

// The filter getters read side 1's directory only and give 0 or an empty text when it is no song
// list.
uint32_t ASyncLib::GetFilterMode(TagField field) const {
    const ADirSong* first = SongList(kSide1);
    return first ? (first->*kTagFilters[field].get)().flags : 0;
}

const AString& ASyncLib::GetFilterInclude(TagField field) const {
    const ADirSong* first = SongList(kSide1);
    return first ? (first->*kTagFilters[field].get)().keep : EmptyText();
}

const AString& ASyncLib::GetFilterExclude(TagField field) const {
    const ADirSong* first = SongList(kSide1);
    return first ? (first->*kTagFilters[field].get)().drop : EmptyText();
}

// Copies each list's filter, sets the one member (flags, keep or drop) and writes it back, so the
// filter's other members stay as they were.
template <class Value>
void ASyncLib::SetFilterPart(TagField field, Value SongFilter::*part, const Value& value) {
    // The table entry is copied by value into both lambdas.
    const TagFilterAccess access = kTagFilters[field];
    SetOnSongLists([access, part](const ADirSong& list) { return (list.*access.get)().*part; },
                   [access, part](ADirSong& list, const Value& changed) {
                       SongFilter filter = (list.*access.get)();
                       filter.*part = changed;
                       (list.*access.set)(filter);
                   },
                   value, false);
}

void ASyncLib::SetFilterMode(TagField field, uint32_t mode) {
    SetFilterPart(field, &SongFilter::flags, mode);
}

void ASyncLib::SetFilterInclude(TagField field, const AString& text) {
    SetFilterPart(field, &SongFilter::keep, text);
}

void ASyncLib::SetFilterExclude(TagField field, const AString& text) {
    SetFilterPart(field, &SongFilter::drop, text);
}

// Reads the option from side 1 only; 0 when side 1 is no song list.
uint32_t ASyncLib::GetSongOption(SongOption option) const {
    const ADirSong* first = SongList(kSide1);
    return first ? (first->*kSongOptions[option].get)() : 0;
}

// A changed value of any option clears both snapshots.
void ASyncLib::SetSongOption(SongOption option, uint32_t value) {
    const SongOptionAccess access = kSongOptions[option];
    SetOnSongLists([access](const ADirSong& list) { return (list.*access.get)(); },
                   [access](ADirSong& list, uint32_t word) { (list.*access.set)(word); }, value, false);
}

const AString& ASyncLib::GetPreferredTypes() const {
    const ADirSong* first = SongList(kSide1);
    return first ? first->GetPreferredTypes() : EmptyText();
}

void ASyncLib::SetPreferredTypes(const AString& types) {
    SetOnSongLists([](const ADirSong& list) { return list.GetPreferredTypes(); },
                   [](ADirSong& list, const AString& value) { list.SetPreferredTypes(value); }, types, false);
}

const AString& ASyncLib::GetAppleIDs() const {
    const ADirSong* first = SongList(kSide1);
    return first ? first->GetAllowedAppleIDs() : EmptyText();
}

// Apple IDs are the one setting whose change keeps the snapshots.
void ASyncLib::SetAppleIDs(const AString& accounts) {
    SetOnSongLists([](const ADirSong& list) { return list.GetAllowedAppleIDs(); },
                   [](ADirSong& list, const AString& value) { list.SetAllowedAppleIDs(value); }, accounts,
                   true);
}

// Unlike the other getters this falls back to side 2, and to 1 when neither side is a song list.
uint32_t ASyncLib::GetDontCopyWhenTagsEqual() const {
    if (const ADirSong* first = SongList(kSide1))
        return first->GetSizeMatchesTarget();
    const ADirSong* second = SongList(kSide2);
    return second ? second->GetSizeMatchesTarget() : 1;
}

// Written to every song list without a comparison, so the snapshots are never cleared here.
void ASyncLib::SetDontCopyWhenTagsEqual(uint32_t value) {
    for (ADir* list : {&GetDirectory1(), &GetSnapshot1(), &GetDirectory2(), &GetSnapshot2()}) {
        if (auto* song = dynamic_cast<ADirSong*>(list))
            song->SetSizeMatchesTarget(value);
    }
}

void ASyncLib::SetPlayListName(Side side, const AString& name) {
    ADir& list = side == kSide1 ? GetDirectory1() : GetDirectory2();
    // The snapshot took the name with its list: a name given again leaves it folded.
    AString current;
    list.GetPlayListName(current);
    // The directory's own name is compared, not GetPlayListName's, so the kinds that report no
    // name return here too.
    if (current == name)
        return;
    // For the kinds that do not name playlists this is empty.
    const AString old = GetPlayListName(side);
    list.SetPlayListName(name);
    (side == kSide1 ? GetSnapshot1() : GetSnapshot2()).SetPlayListName(name);
    // The snapshots are cleared only for a library or a volume iPod whose name really changed.
    if (NamesPlayList(list.GetType()) && !(old == name))
        ClearSnapshotLists();
}

// Empty for any kind other than a library or a volume iPod.
AString ASyncLib::GetPlayListName(Side side) const {
    const ADir& list = side == kSide1 ? GetDirectory1() : GetDirectory2();
    AString name;
    if (NamesPlayList(list.GetType()))
        list.GetPlayListName(name);
    return name;
}

// The argument is not read; every song list forgets what it added.
void ASyncLib::ClearAddState(uint32_t) {
    ForEachSongList([](ADirSong& list) { list.ClearAdded(); });
}

// Only side 1's directory resets; the result is always 0.
int ASyncLib::ResetAddState() {
    GetDirectory1().ResetAddState();
    return 0;
}

// The new playlist is empty: a list that was not read for this run reads it now, so that the songs
// added to the side go into it.
int ASyncLib::CreatePlayListOnSide(Side side, const AString& name) {
    ADir& list = side == kSide1 ? GetDirectory1() : GetDirectory2();
    // The cast is tried only for a library kind and is null when the list is no ADirTunes, which
    // sends it on to the iPod check.
    if (auto* library = IsLibraryType(list.GetType()) ? dynamic_cast<ADirTunes*>(&list) : nullptr) {
        if (const int result = library->CreateSyncPlayList(name))
            return result;
        // A library without a client is opened in full; one already open only looks up its
        // playlist again.
        if (!library->GetClient())
            return library->Open(nullptr, 0, CancelCallback());
        library->FindPlayList();
        return 0;
    }
    if (list.GetType() == ADir::kTypePod)
        return SongList(side)->CreatePlayList(name);
    // Other kinds get no playlist and report success.
    return 0;
}

// ---- The library and the iPod's marriage ----

int ASyncLib::GetLibraryPersistentID(uint64_t& id) {
    // The sync's own error codes are handed to Read, and its result is returned unchanged.
    return LibraryPersistentId::Read({kErrorNoMusicHome, kErrorNoLibraryIdStart, kErrorNoLibraryIdEnd}, id);
}

int ASyncLib::ReadPodLibraryID(const AString& podRoot, uint64_t& id) {
    return IPodPrefs::ReadLibraryId(podRoot, id);
}

int ASyncLib::DivorcePod(const AString& podRoot) {
    // Id 0 is what CheckPodMarriage treats as belonging to no library, so a divorced iPod passes
    // later checks.
    return IPodPrefs::WriteLibraryId(podRoot, 0);
}

// ---- Checks before a sync ----

bool ASyncLib::IsWrittenInto(Side side) const {
    const uint32_t direction = GetDirection();
    return direction == kDirectionBoth || direction == (side == kSide1 ? kDirection2To1 : kDirection1To2);
}

// The code is returned whether or not the text was shown, so callers can return the result at
// once.
int ASyncLib::Refuse(int code, bool tell, const char* text, const char* title) {
    if (tell)
        GetProgress().Message(AString(text), true, AString(title));
    return code;
}

// What a check could not read is said in words with the reason, never left to a bare code: shown when
// the stage tells the user, else logged.
int ASyncLib::TellFailure(int code, bool tell, const AString& what) {
    AString text = what;
    GetErrorText(text, code);
    if (tell)
        GetProgress().Message(text, true);
    else
        GetProgress().Log(text + "\r\n");
    return code;
}

AString ASyncLib::PrefsUnreadableText(const AString& podRoot) {
    return AString(kPrefsUnreadable) + IPodPrefs::PathOf(podRoot);
}

// Checks run in a fixed order, marriages, volumes, auto update and then read-only playlists (only
// with kCheckPlayLists), and the first nonzero result ends them.
int ASyncLib::CheckBeforeSync(int stage) {
    const bool tell = (stage & kCheckTell) != 0;
    if (const int result = CheckPodMarriages(tell))
        return result;
    if (const int result = CheckPodVolumes(tell))
        return result;
    if (const int result = CheckPodAutoUpdate(tell))
        return result;
    return (stage & kCheckPlayLists) ? CheckReadOnlyPlayLists(tell) : 0;
}

// Only database iPods that the direction writes into are checked, side 1 first; the first failure
// is returned.
int ASyncLib::CheckPodMarriages(bool tell) {
    for (const Side side : {kSide1, kSide2}) {
        ADirSong* list = SongList(side);
        if (!list || list->GetType() != ADir::kTypePodDB || !IsWrittenInto(side))
            continue;
        if (const int result = CheckPodMarriage(*list, tell))
            return result;
    }
    return 0;
}

// An iPod that belongs to no library (id 0) is written to without a question, and needs no library
// here to compare with. Only a stage that may ask the user divorces the iPod.
int ASyncLib::CheckPodMarriage(ADirSong& pod, bool tell) {
    AString podRoot;
    pod.GetMusicFolder(podRoot);
    // A signed iPod is never written: a run that would write it is refused once its actions are known,
    // so no divorce is asked for that could not be made.
    if (ITunesDB::IsSignedOn(podRoot))
        return 0;
    uint64_t podLibrary = 0;
    // An unreadable preference file fails the check with its path named.
    if (const int result = ReadPodLibraryID(podRoot, podLibrary))
        return TellFailure(result, tell, PrefsUnreadableText(podRoot));
    if (podLibrary == 0)
        return 0;
    uint64_t library = 0;
    if (const int result = GetLibraryPersistentID(library))
        return TellFailure(result, tell, AString(kLibraryIdUnreadable));
    // The same id means the iPod belongs to this library.
    if (library == podLibrary)
        return 0;
    if (!tell) {
        GetProgress().Log(AString(kMarriedLogLine) + "\r\n");
        return kErrorPodMarried;
    }
    // Any answer other than yes cancels and leaves the iPod as it is.
    if (AProgress::AskYesNo(AString(kMarriedQuestion)) != AProgress::kAnswerYes)
        return kUserCancel;
    if (const int result = DivorcePod(podRoot))
        return TellFailure(result, tell, AString(kDivorceFailed) + IPodPrefs::PathOf(podRoot));
    return 0;
}

// Every volume iPod is checked whatever the direction; the first with no music folder is refused.
int ASyncLib::CheckPodVolumes(bool tell) {
    for (const Side side : {kSide1, kSide2}) {
        ADirSong* list = SongList(side);
        if (!list || list->GetType() != ADir::kTypePod)
            continue;
        AString volume;
        list->GetMusicFolder(volume);
        if (volume.IsEmpty())
            return Refuse(kErrorPodVolumeNotFound, tell, kVolumeNotFound, "iPod's volume not found!");
    }
    return 0;
}

// Both kinds of iPod keep the setting: an iPod that updates itself would undo what a sync wrote.
int ASyncLib::CheckPodAutoUpdate(bool tell) {
    for (const Side side : {kSide1, kSide2}) {
        ADirSong* list = SongList(side);
        if (!list || !IsPodType(list->GetType()) || !IsWrittenInto(side))
            continue;
        AString podRoot;
        list->GetMusicFolder(podRoot);
        uint32_t automatic = 0;
        if (const int result = ADirSong::IsAutoUpdatePod(podRoot, automatic)) {
            TellFailure(result, tell, PrefsUnreadableText(podRoot));
            // A read failure on side 1 returns its own code, on side 2 always
            // kErrorPodPrefsUnreadable; either way it has been told or logged.
            return side == kSide1 ? result : kErrorPodPrefsUnreadable;
        }
        if (automatic)
            return Refuse(kErrorPodAutoUpdate, tell, kAutoUpdate, "iPod set to Automatic Update");
    }
    return 0;
}

int ASyncLib::CheckReadOnlyPlayLists(bool tell) {
    // Library lists are checked before volume iPods, so when both are read-only the library's text
    // is the one shown.
    for (const bool pod : {false, true}) {
        for (const Side side : {kSide1, kSide2}) {
            ADirSong* list = SongList(side);
            if (!list || !IsWrittenInto(side))
                continue;
            const bool matches = pod ? list->GetType() == ADir::kTypePod : IsLibraryType(list->GetType());
            // Only a read-only value of exactly 1 refuses.
            if (matches && list->IsPlayListReadOnly() == 1)
                return Refuse(kErrorInvalidPlayList, tell, pod ? kReadOnlyPod : kReadOnlyTunes, "Read Only Playlist");
        }
    }
    return 0;
}

// ---- File operations through the owning list ----

bool ASyncLib::PassesFilter(const AString& path) {
    // Without include or exclude types every path passes, and the base check is not asked.
    if (GetIncludeTypes().IsEmpty() && GetExcludeTypes().IsEmpty())
        return true;
    return ASync::PassesFilter(path);
}

// The lists read size and time of their songs' files when they were built; tags decide for the rest.
bool ASyncLib::CompareFileInfo(const AString& a, const AString& b) {
    // The owner is found from b; when it counts matching sizes as enough, the files are taken as
    // equal at once.
    auto* owner = dynamic_cast<ADirSong*>(OwningList(b));
    if (owner && owner->GetSizeMatchesTarget())
        return true;
    if (ASync::CompareFileInfo(a, b))
        return true;
    AString fileA;
    AString fileB;
    // Without an owner, or when either file cannot be resolved, the files count as different.
    if (!owner || ResolveFile(a, fileA) != 0 || ResolveFile(b, fileB) != 0)
        return false;
    return owner->IsSameSong(fileA, fileB, 1) != 0;
}

int ASyncLib::CreateDirectory(const AString& path) {
    const ADir* list = OwningList(path);
    // Only a plain folder list makes directories; any other owner, or none, gives kErrorIO.
    return list && list->GetType() == ADir::kTypeDir ? CreateDirectoryPath(path) : kErrorIO;
}

// The iPod's track that a refused copy found holding the song is that song's only copy on the iPod,
// however the walk paired it: deleting it would leave the iPod without the song.
int ASyncLib::DeleteEntry(const AString& path) {
    ADir* list = OwningList(path);
    if (!list)
        return kErrorIO;
    const auto* pod = dynamic_cast<const ADirPodDB*>(list);
    // Kept and logged, and reported as done with 0, so the action does not fail.
    if (pod && pod->HoldsRefusedSong(path)) {
        GetProgress().Log(AString("Not deleted, the iPod's only copy of a song whose copy it refused: ") +
                          GetEntryText(path, kWholeEntry, kLogTextWidth, 0) + "\r\n");
        return 0;
    }
    return list->DeleteFile(path, 1, 0);
}

// Strips the root by its length and then one leading separator; for example root "C:\Music" and
// path "C:\Music\Rock\a" give "Rock\a". The path is taken to start with the root.
AString ASyncLib::EntryOf(const ADir& list, const AString& path) const {
    AString entry = path.Mid(list.GetRootPath().GetLength());
    if (!entry.IsEmpty() && entry.GetAt(0) == kPathSeparator)
        entry = entry.Mid(1);
    return entry;
}

void ASyncLib::GetEntryName(const AString& path, AString& out) {
    const ADir* owner = OwningList(path);
    const ADirSong* first = SongList(kSide1);
    // Uses side 1's entry layout, or the default one when side 1 is no song list; a path without
    // an owner is split whole.
    out = SplitEntry(owner ? EntryOf(*owner, path) : path, first ? first->GetEntryLayout() : EntryLayout())
              .title;
}

AString ASyncLib::SongNameOf(const ADir& sourceList, const AString& source) const {
    const auto* song = dynamic_cast<const ADirSong*>(&sourceList);
    // The source list's own layout splits the entry, so each side names its songs its own way.
    return SplitEntry(EntryOf(sourceList, source), song ? song->GetEntryLayout() : EntryLayout()).title;
}

// A song whose file is missing is never the reason a song leaves the other side.
bool ASyncLib::MayDeleteUnpaired(const AString& path) {
    const ADir* owner = OwningList(path);
    // A path outside both directories gets side 1 as its other side, but returns true just below.
    ADirSong* other = SongList(owner == &GetDirectory1() ? kSide2 : kSide1);
    if (!owner || !other)
        return true;
    // Side 1's paths use the cache built from side 2's list and the other way round; it is built
    // on first use and reset by ScanDuplicates.
    std::unique_ptr<UnreadableSongs>& unreadable = owner == &GetDirectory1() ? m_unreadable2 : m_unreadable1;
    if (!unreadable)
        unreadable = std::make_unique<UnreadableSongs>(*other, other->GetEntryLayout());
    // When no unreadable song of the other side could be this entry, deleting it is allowed.
    if (!unreadable->CouldBe(EntryOf(*owner, path), other->GetEntryLayout()))
        return true;
    GetProgress().Log(AString("Not deleted: ") + GetEntryText(path, kWholeEntry, kLogTextWidth, 0) +
                      ": a song of the other side without artist could be it, and its file is missing.\r\n");
    return false;
}

// ---- Copying ----

// A new song goes where its target keeps songs; a replaced one over the file of the target's song.
int ASyncLib::CopyEntry(const AString& source, const AString& target, uint32_t, uint32_t replace,
                        const CancelCallback& cancel, AString& written) {
    // Cleared first, so a failed copy reports no written file.
    written = AString();
    ADir* sourceList = OwningList(source);
    if (!sourceList)
        return kErrorIO;
    // The target is always the other side's directory.
    ADir& targetList = sourceList == &GetDirectory1() ? GetDirectory2() : GetDirectory1();
    AString sourceFile;
    if (const int result = ResolveFile(source, sourceFile))
        return result;
    // A zero replace means a new song, routed by the kind of the target.
    if (!replace)
        return CopyNewSong(*sourceList, targetList, source, sourceFile, cancel, written);
    AString targetFile;
    if (targetList.GetFullPath(target, targetFile, 1) != 0 || targetFile.IsEmpty())
        return kErrorOriginalPathNotFound;
    // Set before the equality check, so a copy that is skipped still reports the file that holds
    // the song.
    written = targetFile;
    auto* targetSongs = dynamic_cast<ADirSong*>(&targetList);
    // Identical files, or the same song by the target's judgment, need no copy and succeed.
    if (FilesMatch(sourceFile, targetFile) ||
        (targetSongs && targetSongs->IsSameSong(sourceFile, targetFile, 1)))
        return 0;
    if (targetList.GetType() == ADir::kTypePodDB) {
        // A database iPod must have room for the song before its file is overwritten.
        if (const int result = dynamic_cast<ADirPodDB&>(targetList).CheckRoomForSong(sourceFile))
            return result;
    }
    return CopyWithProgress(sourceFile, targetFile, cancel, &GetProgress(), GetForceReadOnly() != 0);
}

int ASyncLib::CopyNewSong(ADir& sourceList, ADir& targetList, const AString& source,
                          const AString& sourceFile, const CancelCallback& cancel, AString& written) {
    // Only the plain folder, song folder and library paths set written; both iPod paths leave it
    // empty, and unknown kinds give kErrorIO.
    switch (targetList.GetType()) {
    case ADir::kTypeDir:
        return CopyIntoPlainFolder(sourceList, targetList, sourceFile, cancel, written);
    case ADir::kTypeSongDir: {
        // The folder list files the song as MakeTargetName names it: that is the file to read back.
        auto& folder = dynamic_cast<ADirSongDir&>(targetList);
        const AString name = SongNameOf(sourceList, source);
        AString targetFolder = folder.GetRootPath();
        AString fileName = name;
        // MakeTargetName may change both the folder and the file name in place; written is built
        // from what it leaves.
        if (const int result = folder.MakeTargetName(sourceFile, targetFolder, fileName, 0))
            return result;
        written = targetFolder;
        written.AppendPath(fileName);
        // The list copies by the song's name; written only reports the file that name leads to.
        return folder.CopySongFile(sourceFile, name, GetForceReadOnly());
    }
    case ADir::kTypePod:
        return dynamic_cast<ADirSong&>(targetList).AddSong(sourceFile, cancel);
    case ADir::kTypePodDB:
        return CopyOntoPod(sourceList, dynamic_cast<ADirPodDB&>(targetList), source, sourceFile, cancel);
    case ADir::kTypeTunes:
    case ADir::kTypeTunesRemote:
        return CopyIntoLibrary(sourceList, targetList, source, sourceFile, cancel, written);
    default:
        return kErrorIO;
    }
}

// A song of a library reaches the iPod under the library's names, which its tags need not give: so the
// two entries pair next time. A song from anywhere else is named by its tags.
int ASyncLib::CopyOntoPod(ADir& sourceList, ADirPodDB& pod, const AString& source, const AString& sourceFile,
                          const CancelCallback& cancel) {
    const AString name = SongNameOf(sourceList, source);
    const auto* library = dynamic_cast<const ADirTunes*>(&sourceList);
    SongFields record;
    // The library's record goes with the song only when the source is a library and its fields
    // were read; otherwise the iPod gets null and names the song by its tags.
    const bool recorded = library && library->GetRecordFields(source, record);
    return pod.CopySongToPod(sourceFile, &name, cancel, recorded ? &record : nullptr);
}

// The song key travels with a copy into another computer's library, whose new song takes the play data
// of the source; the local library reads its own from the file.
int ASyncLib::CopyIntoLibrary(ADir& sourceList, ADir& targetList, const AString& source,
                              const AString& sourceFile, const CancelCallback& cancel, AString& written) {
    auto* library = dynamic_cast<ADirTunes*>(&targetList);
    if (!library)
        return kErrorIO;
    const bool remote = targetList.GetType() == ADir::kTypeTunesRemote;
    // A key is taken only for a remote library; an empty key is passed as null.
    const AString key = remote ? GetSongKey(sourceList, source) : AString();
    AString file = sourceFile;
    uint32_t placed = 0;
    // Another computer can add only a file it holds: the song is always sent there first.
    if (m_copyIntoLibrary || remote) {
        // The cached music folder is preferred; the library is asked only when that cache is
        // empty.
        AString musicFolder = library->GetCachedMusicFolder();
        if (musicFolder.IsEmpty())
            library->GetMusicFolder(musicFolder);
        if (const int result = library->PlaceFileInLibrary(musicFolder, sourceFile, file, placed, cancel))
            return result;
    }
    int result = library->AddPlacedSong(file, key.IsEmpty() ? nullptr : &key, cancel);
    // When the file was sent into the library first, kErrorLastSyncPlayList counts as success.
    if (result == kErrorLastSyncPlayList && (m_copyIntoLibrary || remote))
        result = 0;
    // A file placed for this add is removed again when the add fails, so no stray copy stays.
    if (result != 0 && placed)
        library->DiscardPlacedFile(file);
    if (result == 0)
        written = file;
    return result;
}

// A song becomes a file of the plain folder under its place below its own list's root, or under its
// name when it lies elsewhere.
int ASyncLib::CopyIntoPlainFolder(ADir& sourceList, ADir& targetList, const AString& sourceFile,
                                  const CancelCallback& cancel, AString& written) {
    const AString& sourceRoot = sourceList.GetRootPath();
    // For example, root "D:\Lib\" and file "D:\Lib\A\b.mp3" give "A\b.mp3"; a file outside the
    // root, "E:\x\c.mp3", gives "c.mp3". With a root ending in a separator, as SideRoot gives, the
    // place starts without one.
    const AString place = BeginsWith(sourceFile, sourceRoot)
                              ? sourceFile.Mid(sourceRoot.GetLength())
                              : sourceFile.Mid(sourceFile.ReverseFind(kPathSeparator) + 1);
    AString target = targetList.GetRootPath();
    target.AppendPath(place);
    // The target's folder is made, with any missing parents, before the copy.
    const AString folder = target.Left(target.ReverseFind(kPathSeparator));
    if (!DirectoryExists(folder)) {
        if (const int result = CreateDirectoryPath(folder))
            return result;
    }
    written = target;
    return CopyWithProgress(sourceFile, target, cancel, &GetProgress(), GetForceReadOnly() != 0);
}

// ---- Lists, record and texts ----

int ASyncLib::BuildList1(const AString* root, const CancelCallback& cancel, bool rebuild, bool lock) {
    // A given root gets a trailing separator before the base builds; a null root stays null.
    const AString sideRoot = root ? SideRoot(*root) : AString();
    return ASync::BuildList1(root ? &sideRoot : nullptr, cancel, rebuild, lock);
}

int ASyncLib::BuildList2(const AString* root, const CancelCallback& cancel, bool rebuild, bool lock) {
    const AString sideRoot = root ? SideRoot(*root) : AString();
    return ASync::BuildList2(root ? &sideRoot : nullptr, cancel, rebuild, lock);
}

int ASyncLib::ScanDuplicates(const CancelCallback& cancel) {
    // A new decision reads the lists anew.
    m_unreadable1.reset();
    m_unreadable2.reset();
    // Each directory fills half of the pushed range; the range is popped even on failure, and a
    // failure on side 1 leaves side 2 unscanned.
    for (ADir* list : {&GetDirectory1(), &GetDirectory2()}) {
        GetProgress().PushRange(kListScanShare);
        const int result = list->FindDuplicates(0, 1, 1, cancel, 0);
        GetProgress().PopRange();
        if (result != 0)
            return result;
    }
    return 0;
}

// Within the walk's own share of the bar, which it fills from the start once it walks.
int ASyncLib::ScanSnapshot(ADir& snapshot, const CancelCallback& cancel) {
    GetProgress().PushRange(0.0);
    // The range is popped whatever the scan returns.
    const int result = snapshot.FindDuplicates(0, 1, 1, cancel, 0);
    GetProgress().PopRange();
    return result;
}

int ASyncLib::Save(AFile& stream, uint32_t flag) {
    // Fields are written as version, base record, copy-into-library flag, library text; Load reads
    // them in this same order.
    if (const int result = recordio::WriteU32(stream, kRecordVersion))
        return result;
    if (const int result = ASync::Save(stream, flag))
        return result;
    if (const int result = recordio::WriteU32(stream, m_copyIntoLibrary))
        return result;
    return m_libraryText.Serialize(stream);
}

int ASyncLib::Load(AFile& stream, uint32_t flag) {
    // A record of another version is refused before anything else is read.
    if (const int result = recordio::ReadVersion(stream, kRecordVersion))
        return result;
    if (const int result = ASync::Load(stream, flag))
        return result;
    if (const int result = recordio::ReadU32(stream, m_copyIntoLibrary))
        return result;
    if (const int result = m_libraryText.Load(stream))
        return result;
    // The kinds are taken again from the lists the base just loaded.
    NoteListTypes();
    return 0;
}

// A song's text: its levels ("; " between them) after the side's description; within a width, the
// title and as many of artist, album and genre as fit, then the type when it fits too.
AString ASyncLib::GetEntryText(const AString& path, int kind, int width, uint32_t noPrefix) {
    // A path without an entry id is a plain file, so the base gives its text.
    if (path.IsEmpty() || path.Find(kEntryIdSeparator) < 0)
        return ASync::GetEntryText(path, kind, width, noPrefix);
    ADir* owner = OwningList(path);
    AString description;
    if (owner)
        owner->GetDescription(description, noPrefix);
    // The folder part is the owner's description, or the path itself when it has no owner.
    if (kind == kFolderPart)
        return owner ? description : path;
    const ADirSong* first = SongList(kSide1);
    const EntryLevels levels =
        SplitEntry(owner ? EntryOf(*owner, path) : path, first ? first->GetEntryLayout() : EntryLayout());
    struct Part {
        const AString* level;
        const char* unknown;
        bool shown;
    };
    // A negative width shows every level; otherwise the title is always shown and the others only
    // as they fit.
    Part genre{&levels.genre, kUnknownGenre, width < 0};
    Part artist{&levels.artist, kUnknownArtist, width < 0};
    Part album{&levels.album, kUnknownAlbum, width < 0};
    Part title{&levels.title, kUnknownTitle, true};
    Part type{&levels.type, kUnknownType, width < 0};
    if (width >= 0) {
        // Room is the width less the title and one separator; artist, album, genre and type are
        // tried in that order, empty ones are skipped at no cost, and the first that does not fit
        // stops the rest. For example width 40 and a 10-letter title leave 28; a 12-letter artist
        // needs 14 and leaves 14; a 15-letter album needs 17, so album, genre and type are hidden.
        int room = width - levels.title.GetLength() - kPartSeparatorLength;
        for (Part* part : {&artist, &album, &genre, &type}) {
            if (part->level->IsEmpty())
                continue;
            const int need = part->level->GetLength() + kPartSeparatorLength;
            if (need > room)
                break;
            part->shown = true;
            room -= need;
        }
    }
    AString text;
    // Shown parts are written in the order genre, artist, album, title, type, each followed by ";
    // ".
    for (const Part& part : {genre, artist, album, title, type}) {
        if (part.shown && !part.level->IsEmpty())
            text += ShownLevel(*part.level, part.unknown) + kPartSeparator;
    }
    // Cutting at the last ';' drops the separator left after the final part.
    const int last = text.ReverseFind(u';');
    if (last >= 0)
        text = text.Left(last);
    // The side name is added only for a full-width text, when a prefix is allowed and the owner
    // has a description.
    if (width < 0 && !noPrefix && !description.IsEmpty())
        text = WithSideName(description, text);
    return text;
}

int ASyncLib::ShowActionList() {
    // A plain folder on either side uses the base's action list; otherwise side 2 is named "Remote
    // iTunes" or "iPod" by its kind.
    if (GetDirectory1().GetType() == ADir::kTypeDir || GetDirectory2().GetType() == ADir::kTypeDir)
        return ASync::ShowActionList();
    const bool remote = GetDirectory2().GetType() == ADir::kTypeTunesRemote;
    const SyncActionTexts texts =
        SyncActionTexts::ForSides(AString("iTunes"), AString(remote ? "Remote iTunes" : "iPod"), false);
    // A run the user does not confirm returns kUserCancel.
    return Presenter().ConfirmActions(*this, texts) ? 0 : kUserCancel;
}

AString ASyncLib::GetSongKey(ADir& list, const AString& path) {
    auto* library = dynamic_cast<ADirTunes*>(&list);
    // Only a library list gives a key; any other list gives an empty text, which CopyIntoLibrary
    // treats as no key.
    return library ? library->GetSongKey(path) : AString();
}

void ASyncLib::UpdateSongInfo(ADir& list, const AString& path, const AString& key, uint32_t fields) {
    // Only library lists take the play data; the mask chooses the fields through PlayDataFields.
    if (auto* library = dynamic_cast<ADirTunes*>(&list))
        library->UpdateSongInfo(path, key, PlayDataFields(fields));
}

AString ASyncLib::GetDeviceId(ADir& list) {
    auto* pod = dynamic_cast<ADirPodDB*>(&list);
    // Only a database iPod has an id; any other list gives an empty text.
    return pod ? pod->GetPodID() : AString();
}

// ---- The add-files run ----

int ASyncLib::Process(const CancelCallback& cancel, uint32_t steps) {
    // The lock is held for the whole run, confirmation and performing included.
    return WithSyncLock([&] { return RunProcess(cancel, steps); });
}

int ASyncLib::RunProcess(const CancelCallback& cancel, uint32_t steps) {
    const AString initializing("Initializing Process...");
    GetProgress().Start(&initializing, true, true);
    // The checks both tell the user and cover read-only playlists; the build steps are limited to
    // kProcessBuildMask.
    int result = CheckBeforeSync(kCheckTell | kCheckPlayLists);
    if (result == 0)
        result = BuildAndDecide(cancel, steps & kProcessBuildMask, false);
    // An add the iPod refuses is never ready: the refusal is all the user is told.
    if (result == 0)
        result = RefuseSignedPodChanges();
    // Any failure ends the progress, disconnects the lists and returns its code without showing
    // actions.
    if (result != 0) {
        GetProgress().Finish();
        DisconnectLists();
        return result;
    }
    const AString ready("Process ready.");
    GetProgress().Finish(&ready, true, true);
    // With no actions the user is told and the run ends with 0.
    if (GetActionCount() == 0) {
        GetProgress().Message(AString("Nothing to Add!"), true);
        DisconnectLists();
        return 0;
    }
    // A nonzero result from the dialog is returned after the progress shows the cancellation.
    if (const int refused = ConfirmAddList()) {
        const AString cancelled("User cancelled.");
        GetProgress().SetPos(-1.0, &cancelled, &cancelled, &cancelled, GetVerboseLog() != 0);
        DisconnectLists();
        return refused;
    }
    return PerformAndFinalise(
        cancel, {"Performing Process...", "Performing Process Finalization...", "Process completed."});
}

// The add list shows each song by its file; the list it goes to names the dialog.
int ASyncLib::ConfirmAddList() {
    const AString preparing("Preparing action list...");
    GetProgress().SetPos(-1.0, &preparing, &preparing);
    AArray rows;
    for (int i = 0; i < GetActionCount(); ++i) {
        SyncAction& action = *GetAction(i);
        // Each action's first text becomes the resolved file of its first path, so the dialog
        // shows files.
        action.text1 = ResolveFile(action.pathA);
        // The rows point into the sync's own actions, which must stay in place while the dialog
        // shows them.
        rows.AddPointer(&action);
    }
    // The target is side 1 only for a 2-to-1 run; both directions show side 2's list.
    ADirSong* target = SongList(GetDirection() == kDirection2To1 ? kSide1 : kSide2);
    // A target that is no song list cannot show the add list, giving kErrorNotSupported.
    if (!target)
        return kErrorNotSupported;
    return target->ShowAddSongsActionList(*target, rows, 0);
}
