/*
 * Drives the iTunes application through the itunesapp wrapper. It connects and subscribes to
 * events, and reads the library's master playlist and user playlists into a song index (m_songs)
 * and playlist records (m_playLists). It also adds files, writes play data back to tracks, and
 * saves or loads the index to a stream. Most calls check the connection with Probe first and turn
 * each Status into an error code through Code, and several run inside Guarded with their own error
 * code. The sorted entry texts in m_entries are built lazily from m_songs, and ClearSongIndex
 * drops them together with it. Each song carries bindings that lead back to its application track
 * by source, playlist, track and database ids.
 */
#include "library/itunes/ITunes.h"

#include "foundation/AFile.h"
#include "foundation/AMemFile.h"
#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "library/entries/SongFilters.h"
#include "library/itunes/GuardedCall.h"
#include "library/itunes/ITunesAppPlayList.h"
#include "library/itunes/ITunesAppTrack.h"
#include "library/itunes/ITunesDates.h"
#include "library/itunes/ITunesEventHandler.h"
#include "library/itunes/ITunesPlayList.h"
#include "library/itunes/ITunesSong.h"
#include "library/itunes/ITunesStatusCode.h"
#include "library/itunes/ITunesTrackValues.h"
#include "library/itunes/LibraryPlayListName.h"
#include "library/itunes/ProgressRange.h"
#include "platform/itunes/Application.h"
#include "platform/itunes/ITunesInstance.h"
#include "platform/itunes/OperationStatus.h"
#include "platform/itunes/Playlist.h"
#include "platform/itunes/PlaylistCollection.h"
#include "platform/itunes/Source.h"
#include "platform/itunes/SourceCollection.h"
#include "platform/itunes/Track.h"
#include "platform/itunes/TrackCollection.h"
#include "platform/itunes/TrackEnumerator.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>

using itunesapp::PlaylistKind;
using itunesapp::SourceKind;
using itunesapp::SpecialKind;
using itunesapp::Status;
using itunesapp::Track;

namespace {

// The number of times an add is started before RunAdd gives up with kErrorITunesRefused.
constexpr int kAddTries = 3;
// VersionNumberOf combines this many dotted parts into one number.
constexpr int kVersionRounds = 3;
// The pause between two polls of an add the application is still running.
constexpr auto kAddPollInterval = std::chrono::milliseconds(1);

int Code(Status status) {
    return ITunesStatusCode(status);
}

// The kind word of a playlist record: the special kinds 1 to 9 (purchased music, party shuffle,
// podcasts, folders, videos, music, movies, TV shows, audiobooks) give 2 to 10, else a smart playlist
// gives 1 and a plain user playlist 0. ITunesPlayList::AccessOf tells which a sync may change.
uint32_t PlayListKindOf(SpecialKind special, bool smart) {
    const auto number = static_cast<uint32_t>(special);
    // None and every value past Audiobooks fall through to the smart or user word. For example,
    // special kind 3 gives 4.
    if (special != SpecialKind::None && special <= SpecialKind::Audiobooks)
        return number + 1;
    return smart ? ITunesPlayList::kSmart : ITunesPlayList::kUser;
}

// Saturated, so that no version text can overflow the number made of three of them.
int LeadingNumber(const AString& text) {
    constexpr int kLargest = 1000000;
    int number = 0;
    // Reads leading digits only: "12.3" gives 12 and "" gives 0. Each step is clamped, so
    // "99999999" gives 1000000. Three clamped parts stay below 111000000, well inside an int.
    for (int i = 0; i < text.GetLength() && text.GetAt(i) >= u'0' && text.GetAt(i) <= u'9'; ++i)
        number = std::min(kLargest, number * 10 + (text.GetAt(i) - u'0'));
    return number;
}

bool PassesSongFilters(const SongFilters& filter, const ITunesTrackValues& values, const EntryLayout& layout) {
    return filter.PassesGenre(values.genre, layout) && filter.PassesArtist(values.artist) &&
           filter.PassesAlbum(values.album, layout) && filter.PassesTitle(values.name);
}

// Played date and played count, rating, comment and equalizer, each when chosen and not empty.
int WritePlayData(const Track& track, const ITunesPlayData& data, const ITunesPlayDataFields& fields) {
    using itunesapp::NumberField;
    using itunesapp::TextField;
    // Each chosen field is written in turn, and the first failure stops the rest.
    if (fields.playedCount) {
        if (const int result = Code(track.SetNumber(NumberField::PlayedCount, data.playedCount)))
            return result;
    }
    // A played time of 0 means no date, so nothing is written for it.
    if (fields.playedDate && data.playedTime != 0) {
        const double date = OleDateFromMacTime(data.playedTime);
        if (const int result = Code(track.SetDate(itunesapp::DateField::Played, date)))
            return result;
    }
    if (fields.rating) {
        if (const int result = Code(track.SetNumber(NumberField::Rating, data.rating)))
            return result;
    }
    if (fields.comment && !data.comment.IsEmpty()) {
        if (const int result = Code(track.SetText(TextField::Comment, data.comment.GetCString())))
            return result;
    }
    // The last field returns its code directly. When it is skipped, the result is 0.
    if (fields.equalizer && !data.equalizer.IsEmpty())
        return Code(track.SetText(TextField::Equalizer, data.equalizer.GetCString()));
    return 0;
}

// A new track takes what the key carries.
ITunesPlayDataFields FieldsOfNewTrack(const ITunesPlayData& data) {
    // Only the played count and the rating are tested here, and each is chosen only when nonzero.
    // The other three fields are always chosen, and WritePlayData itself skips a zero date and an
    // empty comment or equalizer.
    return {true, data.playedCount != 0, data.rating != 0, true, true};
}

// "15 / 2000", made for every track: without the detours of the general text conversions.
AString CountText(int done, const std::u16string& ofTotal) {
    char digits[16];
    // An int needs at most 11 characters, so 16 are enough. The ASCII digits are widened one by
    // one into UTF-16. For example, 15 with " / 2000" gives "15 / 2000".
    char* end = std::to_chars(std::begin(digits), std::end(digits), done).ptr;
    std::u16string text(std::begin(digits), end);
    text += ofTotal;
    return AString(std::move(text));
}

} // namespace

ITunes::ITunes(ITunesEventTarget* owner)
    : m_folderPattern(FolderPatternFor(m_layout)), m_events(std::make_shared<ITunesEventHandler>()) {
    // The handler is shared with the application through Subscribe in Connect, and it passes
    // events on to `owner`.
    m_events->SetOwner(owner);
}

ITunes::~ITunes() {
    // Clearing the owner first means that events still arriving during the teardown reach no one.
    m_events->SetOwner(nullptr);
    // The index is cleared before Disconnect, so ReleaseTracks then walks an empty index.
    ClearSongIndex();
    Disconnect();
}

int ITunes::Probe() const {
    if (!m_application)
        return kErrorNotConnected;
    std::u16string version;
    // Only Status::Gone counts as a lost connection. Any other failure of GetVersion still reports
    // the application as connected.
    return m_application->GetVersion(version) == Status::Gone ? kErrorNotConnected : 0;
}

int ITunes::EnsureConnected() {
    return Probe() == 0 ? 0 : Connect();
}

bool ITunes::IsConnected() const {
    return Probe() == 0;
}

int ITunes::Connect() {
    if (Probe() == 0)
        return 0;
    // The stale application is dropped first. If Create or Subscribe then fails, m_application
    // stays empty and Probe keeps reporting not connected.
    m_application.reset();
    std::shared_ptr<itunesapp::Application> application;
    if (const Status created = itunesapp::Application::Create(application); created != Status::Ok)
        return Code(created);
    uint32_t cookie = 0;
    // A failed subscription discards the new application, so no half-connected state is kept.
    if (application->Subscribe(m_events, cookie) != Status::Ok)
        return kErrorITunesCall;
    // The cookie is kept for the Unsubscribe in Disconnect.
    m_application = std::move(application);
    m_cookie = cookie;
    return 0;
}

AString ITunes::LibraryProblem() {
    return AString::FromSystem8Bit(itunesapp::ITunesInstance::Running().LibraryProblem());
}

bool ITunes::FindMissingLibrary(AString& newLibraryFile, AString& recorded, AString* missingFile) {
    const itunesapp::MissingLibrary missing = itunesapp::ITunesInstance::Running().Missing();
    newLibraryFile = AString::FromSystem8Bit(missing.newLibrary);
    recorded = AString::FromSystem8Bit(missing.recorded);
    // The output strings are filled even when nothing is missing. The return value is what tells
    // the caller whether a library is missing.
    if (missingFile)
        *missingFile = AString::FromSystem8Bit(missing.file);
    return missing.IsMissing();
}

bool ITunes::UseLibrary(const AString& file, AString* problem) {
    std::string why;
    const bool used = itunesapp::ITunesInstance::Running().UseLibrary(file.ToSystem8Bit(), &why);
    if (problem)
        *problem = AString::FromSystem8Bit(why);
    return used;
}

AString ITunes::TakeLibraryNotice(AString* missingChoice) {
    std::string choice;
    const std::string notice = itunesapp::ITunesInstance::Running().TakeLibraryNotice(&choice);
    if (missingChoice)
        *missingChoice = AString::FromSystem8Bit(choice);
    return AString::FromSystem8Bit(notice);
}

bool ITunes::ReopenLibrary() {
    return itunesapp::ITunesInstance::Running().ReopenLibrary();
}

bool ITunes::ForgetUsedLibraries() {
    return itunesapp::ITunesInstance::Running().ForgetUsedLibraries();
}

int ITunes::SaveLibrary(AString& problem) {
    itunesapp::SaveFailure failure;
    if (itunesapp::ITunesInstance::Running().FlushOrRollBack(failure))
        return 0;
    problem = AString::FromSystem8Bit(failure.problem);
    // The system error of the failed save is turned into this object's error code.
    return LibrarySaveFailureCode(failure.systemError);
}

void ITunes::ReleaseTracks() {
    m_songs.ForEach([](const ITunesSong& song) {
        // Drops the application track objects of every binding but keeps their ids. DeleteSong
        // later finds such a track again through GetTrackByID.
        for (int i = 0; i < song.GetTrackCount(); ++i)
            song.GetTrack(i)->track.reset();
    });
}

int ITunes::Disconnect() {
    ReleaseTracks();
    // Unsubscribes with the cookie Subscribe gave. Without an application, there is nothing to
    // unsubscribe.
    if (m_application)
        m_application->Unsubscribe(m_cookie);
    m_application.reset();
    m_cookie = 0;
    return 0;
}

int ITunes::GetVersionString(AString& out) const {
    if (const int result = Probe())
        return result;
    std::u16string version;
    // Probe already asked for the version once. This second call fetches its text.
    if (const int result = Code(m_application->GetVersion(version)))
        return result;
    out = AString(std::move(version));
    return 0;
}

int ITunes::VersionNumberOf(const AString& version) {
    AString text = version;
    int number = 0;
    for (int round = 0; round < kVersionRounds; ++round) {
        number = number * 10 + LeadingNumber(text);
        const int dot = text.Find(u'.');
        if (dot >= 0)
            text = text.Mid(dot + 1);
    }
    return number;
}

int ITunes::GetVersionNumber(int& out) const {
    AString text;
    if (const int result = GetVersionString(text))
        return result;
    out = VersionNumberOf(text);
    return 0;
}

void ITunes::SetFolderLayout(const EntryLayout& layout) {
    m_layout = layout;
    m_folderPattern = FolderPatternFor(layout);
}

ITunesPlayList* ITunes::GetPlayList(int index) const {
    // An index out of range gives null rather than failing.
    if (index < 0 || index >= GetPlayListCount())
        return nullptr;
    return m_playLists[index].get();
}

int ITunes::SourcesOfKind(SourceKind kind, std::vector<std::shared_ptr<itunesapp::Source>>& found) {
    std::shared_ptr<itunesapp::SourceCollection> sources;
    int32_t count = 0;
    if (const int result = Code(m_application->GetSources(sources)))
        return result;
    if (const int result = Code(sources->GetCount(count)))
        return result;
    found.clear();
    // The application's collections are numbered from 1.
    for (int32_t i = 1; i <= count; ++i) {
        std::shared_ptr<itunesapp::Source> source;
        SourceKind sourceKind{};
        if (const int result = Code(sources->GetItem(i, source)))
            return result;
        if (const int result = Code(source->GetKind(sourceKind)))
            return result;
        if (sourceKind == kind)
            found.push_back(std::move(source));
    }
    return 0;
}

// The playlists of the first library source.
int ITunes::LibraryPlayLists(std::shared_ptr<itunesapp::PlaylistCollection>& playLists) {
    std::vector<std::shared_ptr<itunesapp::Source>> libraries;
    if (const int result = SourcesOfKind(SourceKind::Library, libraries))
        return result;
    // Only the first library source is used. Having none is a failure of the call.
    return libraries.empty() ? kErrorITunesCall : Code(libraries.front()->GetPlaylists(playLists));
}

namespace {

// The playlists of the collection that answer as that kind, in its order.
int PlayListsOfKind(const itunesapp::PlaylistCollection& playLists, PlaylistKind kind,
                    std::vector<std::shared_ptr<itunesapp::Playlist>>& found) {
    int32_t count = 0;
    if (const int result = Code(playLists.GetCount(count)))
        return result;
    found.clear();
    // Numbered from 1, like the source collection.
    for (int32_t i = 1; i <= count; ++i) {
        std::shared_ptr<itunesapp::Playlist> playList;
        PlaylistKind playListKind{};
        if (const int result = Code(playLists.GetItem(i, playList)))
            return result;
        if (const int result = Code(playList->GetKind(playListKind)))
            return result;
        if (playListKind == kind)
            found.push_back(std::move(playList));
    }
    return 0;
}

int FindLibraryPlayList(const itunesapp::PlaylistCollection& playLists,
                        std::shared_ptr<itunesapp::Playlist>& library) {
    std::vector<std::shared_ptr<itunesapp::Playlist>> libraries;
    if (const int result = PlayListsOfKind(playLists, PlaylistKind::Library, libraries))
        return result;
    if (libraries.empty())
        return kErrorITunesCall;
    library = libraries.front();
    return 0;
}

} // namespace

int ITunes::LibraryPlayList(std::shared_ptr<itunesapp::PlaylistCollection>& playLists,
                            std::shared_ptr<itunesapp::Playlist>& library) {
    if (const int result = LibraryPlayLists(playLists))
        return result;
    return FindLibraryPlayList(*playLists, library);
}

int ITunes::GetName(AString& out, bool refresh) {
    if (!refresh) {
        // Without refresh, nothing is asked of the application. The cached name is returned, or
        // the process's library playlist name when nothing is cached.
        out = m_libraryName.IsEmpty() ? GetLibraryPlayListName() : m_libraryName;
        return 0;
    }
    return Guarded(kErrorITunesGetName, [&] {
        if (const int result = Probe())
            return result;
        std::shared_ptr<itunesapp::PlaylistCollection> playLists;
        std::shared_ptr<itunesapp::Playlist> library;
        if (const int result = LibraryPlayList(playLists, library))
            return result;
        std::u16string name;
        if (const int result = Code(library->GetName(name)))
            return result;
        // The fetched name is also cached for later calls without refresh.
        m_libraryName = AString(std::move(name));
        out = m_libraryName;
        return 0;
    });
}

int ITunes::GetPodCount(int& count) {
    if (const int result = EnsureConnected())
        return result;
    std::vector<std::shared_ptr<itunesapp::Source>> pods;
    if (const int result = SourcesOfKind(SourceKind::IPod, pods))
        return result;
    // Counts only sources of kind IPod.
    count = static_cast<int>(pods.size());
    return 0;
}

int ITunes::FindPodSource(int n, std::shared_ptr<itunesapp::Source>& source, int32_t& sourceID) {
    if (const int result = Probe())
        return result;
    std::vector<std::shared_ptr<itunesapp::Source>> pods;
    if (const int result = SourcesOfKind(SourceKind::IPod, pods))
        return result;
    // n counts the iPod sources in the application's order, starting at 0.
    if (n < 0 || n >= static_cast<int>(pods.size()))
        return kErrorInvalidElement;
    if (const int result = Code(pods[static_cast<size_t>(n)]->GetSourceID(sourceID)))
        return result;
    source = pods[static_cast<size_t>(n)];
    return 0;
}

int ITunes::GetPodSourceName(AString& out, int n) {
    if (const int result = EnsureConnected())
        return result;
    std::shared_ptr<itunesapp::Source> source;
    int32_t sourceID = 0;
    if (const int result = FindPodSource(n, source, sourceID))
        return result;
    std::u16string name;
    if (const int result = Code(source->GetName(name)))
        return result;
    out = AString(std::move(name));
    return 0;
}

// --- The index and the entry list ---

ITunesSong* ITunes::FindSong(int32_t databaseID) const {
    // Index keys are unsigned, so a negative id never matches and is not cast.
    return databaseID < 0 ? nullptr : m_songs.Find(static_cast<uint32_t>(databaseID));
}

ITunesSong* ITunes::IndexSong(std::unique_ptr<ITunesSong> song, const std::shared_ptr<Track>& track,
                              const itunesapp::ObjectIDs& ids) {
    auto binding = std::make_unique<ITunesTrackBinding>();
    // The binding ties the song back to its track by the four ids, and is owned by this object
    // with kind m_sideKind.
    binding->track = std::make_shared<ITunesAppTrack>(*track);
    binding->owner = this;
    binding->kind = m_sideKind;
    binding->trackID = ids.trackID;
    binding->sourceID = ids.sourceID;
    binding->playListID = ids.playlistID;
    binding->databaseID = ids.databaseID;
    song->AddTrack(std::move(binding));
    // Returns the pointer the index keeps, which stays valid until the song is taken out or the
    // index is cleared.
    return m_songs.Add(std::move(song));
}

void ITunes::ClearSongIndex() {
    // Playlist records go first: each was made with a pointer to m_songs, and each binds songs
    // from it.
    m_playLists.clear();
    m_songs.Clear();
    m_entries.reset();
    m_entryTexts.Clear();
}

int ITunes::DeleteSong(int32_t databaseID, bool inITunes) {
    return Guarded(kErrorITunesChangeSong, [&] {
        ITunesSong* song = FindSong(databaseID);
        if (!song)
            return kErrorITunesDeleteSongUnknown;
        if (inITunes) {
            ITunesTrackBinding* binding = nullptr;
            // Only a binding owned by this object is used to delete in the application. The first
            // such binding wins.
            for (int i = 0; i < song->GetTrackCount() && !binding; ++i) {
                if (song->GetTrack(i)->owner == this)
                    binding = song->GetTrack(i);
            }
            ITunesTrackRef track = binding ? binding->track : nullptr;
            // A binding emptied by ReleaseTracks has no track object, so the track is looked up
            // again by its ids.
            if (binding && !track)
                track = GetTrackByID(binding->sourceID, binding->playListID, binding->trackID,
                                     binding->databaseID);
            if (!track)
                return kErrorITunesCall;
            // The song leaves the index only after the application has deleted its track.
            if (const int result = track->Delete())
                return result;
        }
        // `taken` keeps the song alive until the end of the lambda, so each playlist's Forget
        // still gets a valid pointer.
        const std::unique_ptr<ITunesSong> taken = m_songs.Take(song);
        for (const auto& playList : m_playLists)
            playList->Forget(song);
        return 0;
    });
}

int ITunes::GetSongCount() const {
    // Once the entry list is built, it is what gets counted. RemoveEntry and TakeSong then change
    // that count without changing m_songs in the same way.
    return m_entries ? static_cast<int>(m_entries->size()) : m_songs.GetCount();
}

void ITunes::SortEntries(bool ascending) {
    if (!m_entries) {
        // Built once, from every indexed song. After that, only KeepEntryOf and RemoveEntry change
        // it.
        m_entries.emplace();
        m_entries->reserve(static_cast<size_t>(m_songs.GetCount()));
        m_songs.ForEach([this](ITunesSong& song) { KeepEntryOf(song); });
    }
    // The comparison ignores case, and the stable sort keeps texts that compare equal in their
    // earlier order.
    std::stable_sort(m_entries->begin(), m_entries->end(), [ascending](std::u16string_view a, std::u16string_view b) {
        return ascending ? AString::CompareNoCase(a, b) < 0 : AString::CompareNoCase(b, a) < 0;
    });
    // FindSongByEntry uses this to know which direction the binary search runs.
    m_entriesAscending = ascending;
}

void ITunes::KeepEntryOf(ITunesSong& song) {
    // m_entryTexts owns the built text, and m_entries holds only a view into it.
    m_entries->push_back(m_entryTexts.Keep(song.BuildEntry(m_layout, true).GetCString()));
}

void ITunes::EnsureEntries() {
    if (!m_entries)
        SortEntries(true);
}

int32_t ITunes::DatabaseIDOfEntry(const AString& entry) {
    return DatabaseIDOfEntry(std::u16string_view(entry.GetCString()));
}

// Without a separator rfind gives npos, and the whole text is the number.
int32_t ITunes::DatabaseIDOfEntry(std::u16string_view entry) {
    // Takes the text after the last kEntryIdSeparator. Without a separator, npos + 1 wraps to 0,
    // so "42" gives 42.
    return AString(entry.substr(entry.rfind(kEntryIdSeparator) + 1)).ToInt(10);
}

ITunesSong* ITunes::GetSongAt(int index) {
    EnsureEntries();
    // EnsureEntries builds the list first, so an index is looked up in the sorted order.
    if (index < 0 || index >= static_cast<int>(m_entries->size()))
        return nullptr;
    // The entry's text gives a database id, and the id gives the song.
    return FindSong(DatabaseIDOfEntry((*m_entries)[index]));
}

std::u16string_view ITunes::GetEntryText(int index) const {
    // Nothing is built here: before the first sort, every index gives an empty view.
    return m_entries && index >= 0 && index < static_cast<int>(m_entries->size()) ? (*m_entries)[index]
                                                                                    : std::u16string_view();
}

ITunesSong* ITunes::FindSongByEntry(const AString& text) {
    AString key = text;
    // A text that does not start with kEntryLevelSeparator gets "\" in front, and anything from
    // the last ':' on is cut off. For example, "Rock:7" becomes "\Rock".
    if (key.IsEmpty() || key.GetAt(0) != kEntryLevelSeparator)
        key.Insert(0, AString("\\"));
    const int colon = key.ReverseFind(u':');
    if (colon >= 0)
        key = key.Left(colon);
    EnsureEntries();
    int low = 0;
    int high = static_cast<int>(m_entries->size()) - 1;
    while (low <= high) {
        // Written this way so the midpoint is computed without adding low and high, which could
        // overflow.
        const int middle = low + (high - low) / 2;
        // The search only works because m_entries was sorted with this same case-insensitive
        // comparison.
        const int order = AString::CompareNoCase((*m_entries)[middle], key.GetCString());
        if (order == 0)
            return FindSong(DatabaseIDOfEntry((*m_entries)[middle]));
        // In a descending list the greater texts come first.
        if ((order > 0) == m_entriesAscending)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

void ITunes::RemoveEntry(int index) {
    // Only the entry goes. The song stays in m_songs, where FindSong still finds it.
    if (m_entries && index >= 0 && index < static_cast<int>(m_entries->size()))
        m_entries->erase(m_entries->begin() + index);
}

// --- The master list ---

int ITunes::Reload(bool withPlayListSongs, const AString& playListName, const SongFilters* filter,
                   const CancelCallback& cancel, AProgress* progress) {
    // Loading starts from an empty index, and a failure clears it again, so a partly read list is
    // never kept.
    ClearSongIndex();
    const int result = LoadMasterList(withPlayListSongs, playListName, filter, cancel, progress);
    if (result != 0)
        ClearSongIndex();
    return result;
}

int ITunes::LoadMasterList(bool withPlayListSongs, const AString& playListName, const SongFilters* filter,
                           const CancelCallback& cancel, AProgress* progress) {
    return Guarded(kErrorITunesLoadMasterList, [&] {
        return LoadMasterListSteps(withPlayListSongs, playListName, filter, cancel, progress);
    });
}

int ITunes::LoadMasterListSteps(bool withPlayListSongs, const AString& playListName, const SongFilters* filter,
                                const CancelCallback& cancel, AProgress* progress) {
    if (const int result = Probe())
        return result;
    std::shared_ptr<itunesapp::PlaylistCollection> playLists;
    std::shared_ptr<itunesapp::Playlist> chosen;
    if (const int result = LibraryPlayLists(playLists))
        return result;
    // Chooses the playlist that serves as the master list.
    if (const int result = ChooseMasterPlayList(*playLists, playListName, chosen))
        return result;
    // Records that playlist's source and playlist ids and its name.
    if (const int result = TakeLibraryPlayList(*chosen))
        return result;
    const auto readTrack = [&](const std::shared_ptr<Track>& track) {
        return ReadMasterTrack(track, filter);
    };
    if (const int result = ReadMasterTracks(*chosen, cancel, progress, readTrack))
        return result;
    // Playlists are read after the master list, because ReadPlayListSongs binds only songs that
    // are already indexed.
    return ReadPlayLists(*playLists, withPlayListSongs, playListName, cancel, progress);
}

// Without a name, the library playlist; with one, the first playlist of exactly that name, which must
// be a user playlist. The first playlist's name is the process's library playlist name from now on.
int ITunes::ChooseMasterPlayList(const itunesapp::PlaylistCollection& playLists, const AString& playListName,
                                 std::shared_ptr<itunesapp::Playlist>& chosen) {
    std::shared_ptr<itunesapp::Playlist> first;
    std::u16string firstName;
    // GetItem(1) is the collection's first playlist. Its name is taken before any name is looked
    // up.
    if (const int result = Code(playLists.GetItem(1, first)))
        return result;
    if (const int result = Code(first->GetName(firstName)))
        return result;
    SetLibraryPlayListName(AString(std::move(firstName)));
    if (playListName.IsEmpty())
        return FindLibraryPlayList(playLists, chosen);
    PlaylistKind kind{};
    // A missing name, an unreadable kind and a kind other than User all give
    // kErrorInvalidPlayList.
    if (playLists.GetItemByName(playListName.GetCString(), chosen) != Status::Ok ||
        chosen->GetKind(kind) != Status::Ok || kind != PlaylistKind::User)
        return kErrorInvalidPlayList;
    return 0;
}

int ITunes::TakeLibraryPlayList(const itunesapp::Playlist& playList) {
    std::u16string name;
    if (const int result = Code(playList.GetName(name)))
        return result;
    if (const int result = Code(playList.GetSourceID(m_sourceID)))
        return result;
    if (const int result = Code(playList.GetPlaylistID(m_playListID)))
        return result;
    m_libraryName = AString(std::move(name));
    return 0;
}

int ITunes::WalkTracks(const itunesapp::TrackCollection& tracks, const CancelCallback& cancel,
                       AProgress* progress, const TrackVisit& visit) {
    int32_t total = 0;
    std::shared_ptr<itunesapp::TrackEnumerator> enumerator;
    if (const int result = Code(tracks.GetCount(total)))
        return result;
    if (const int result = Code(tracks.GetEnumerator(enumerator)))
        return result;
    std::vector<std::shared_ptr<Track>> batch;
    // Built once per walk. For example, a total of 2000 gives " / 2000", which CountText adds
    // after every count.
    const std::u16string ofTotal = (AString(" / ") + AString::FromInt(total)).GetCString();
    int done = 0;
    for (Status status = Status::Ok; status == Status::Ok;) {
        // Reads up to kBatchSize tracks at a time. Ended still delivers a last batch; the loop
        // handles it and then stops.
        status = enumerator->Next(kBatchSize, batch);
        if (status != Status::Ok && status != Status::Ended)
            return Code(status);
        for (const std::shared_ptr<Track>& track : batch) {
            // Cancel is checked before each track, so a cancel stops the walk between two visits.
            if (cancel && cancel())
                return kUserCancel;
            ++done;
            if (progress) {
                const AString count = CountText(done, ofTotal);
                // A total of 0 shows as complete rather than dividing by zero.
                progress->SetPos(total > 0 ? double(done) / total : 1.0, nullptr, &count, nullptr, false);
            }
            // Any nonzero result from visit ends the walk and is returned. ExistingSong uses this
            // to stop once it has found its track.
            if (const int result = visit(track))
                return result;
        }
    }
    return 0;
}

int ITunes::ReadMasterTracks(const itunesapp::Playlist& playList, const CancelCallback& cancel,
                             AProgress* progress, const TrackVisit& read) {
    std::shared_ptr<itunesapp::TrackCollection> tracks;
    int32_t count = 0;
    if (const int result = Code(playList.GetTracks(tracks)))
        return result;
    if (const int result = Code(tracks->GetCount(count)))
        return result;
    // Room is reserved for `count` more songs. A negative count reserves nothing extra.
    m_songs.Reserve(static_cast<size_t>(m_songs.GetCount()) + static_cast<size_t>(std::max(count, 0)));
    const AString loading = AString("Loading ") + m_sourceWord + " Master List...";
    const AString done = AString("Loading ") + m_sourceWord + " Master List Done!";
    ProgressRange range(progress, 0.5, &loading);
    const int result = WalkTracks(*tracks, cancel, progress, read);
    // The "Done" text is only shown when the walk succeeded.
    if (result == 0)
        range.Close(&done);
    return result;
}

// URL tracks, what the filter leaves out and tracks read before are skipped; the filters look at the
// cheap values first.
int ITunes::ReadMasterTrack(const std::shared_ptr<Track>& track, const SongFilters* filter) {
    ITunesTrackValues values;
    if (const int result = values.ReadLocation(*track))
        return result;
    // Tracks that are not files, such as URL tracks, are skipped without an error.
    if (values.kind != itunesapp::TrackKind::File)
        return 0;
    // The filters that only need the path run before the texts are read, so a rejected track costs
    // only its location.
    if (filter && (!filter->PassesType(values.path) || !filter->PassesName(values.path)))
        return 0;
    if (const int result = values.ReadFilterTexts(*track))
        return result;
    if (filter && !PassesSongFilters(*filter, values, m_layout))
        return 0;
    if (const int result = values.ReadOthers(*track))
        return result;
    // A playlist read as the master list may name a track twice: one song record stands for it.
    if (FindSong(values.ids.databaseID))
        return 0;
    // The ids are copied before `values` is moved into MakeSong.
    const itunesapp::ObjectIDs ids = values.ids;
    IndexSong(std::move(values).MakeSong(), track, ids);
    return 0;
}

int ITunes::AddPlayListRecord(const std::shared_ptr<itunesapp::Playlist>& playList, ITunesPlayList*& record) {
    SpecialKind special{};
    bool smart = false;
    std::u16string name;
    int32_t id = 0;
    if (const int result = Code(playList->GetSpecialKind(special)))
        return result;
    if (const int result = Code(playList->GetSmart(smart)))
        return result;
    if (const int result = Code(playList->GetName(name)))
        return result;
    if (const int result = Code(playList->GetPlaylistID(id)))
        return result;
    auto made = std::make_unique<ITunesPlayList>(&m_songs);
    made->SetName(AString(std::move(name)), 0);
    made->SetID(id);
    // Turns the special kind and the smart flag into the kind word of the record.
    made->SetKind(PlayListKindOf(special, smart));
    made->SetPlayListObject(std::make_shared<ITunesAppPlayList>(playList));
    record = made.get();
    m_playLists.push_back(std::move(made));
    return 0;
}

int ITunes::ReadPlayLists(const itunesapp::PlaylistCollection& playLists, bool withSongs,
                          const AString& playListName, const CancelCallback& cancel, AProgress* progress) {
    std::vector<std::shared_ptr<itunesapp::Playlist>> users;
    if (const int result = PlayListsOfKind(playLists, PlaylistKind::User, users))
        return result;
    ProgressRange range(progress, 0.5, nullptr);
    // Every user playlist gets a record, even when its songs are not read.
    for (const std::shared_ptr<itunesapp::Playlist>& playList : users) {
        ITunesPlayList* record = nullptr;
        if (const int result = AddPlayListRecord(playList, record))
            return result;
        AString name;
        record->GetName(name, 0);
        // Songs are read only when asked for. When a name is given, only the playlist of that
        // exact name gets its songs read.
        if (!withSongs || (!playListName.IsEmpty() && name != playListName))
            continue;
        const AString loading = AString("Loading ") + m_sourceWord + " Playlist " + name + "...";
        // Each playlist's songs get a 1/users.size() share of the range. Inside the loop, users is
        // never empty.
        ProgressRange songsRange(progress, 1.0 / static_cast<double>(users.size()), &loading);
        if (const int result = ReadPlayListSongs(*record, *playList, cancel, progress))
            return result;
        const AString done = AString("Loading ") + m_sourceWord + " Playlist " + name + " Done!";
        songsRange.Close(&done);
    }
    return 0;
}

// Each occurrence of an indexed song is bound on its own, so a song listed twice stands twice in the
// record. What the index does not hold (URL tracks, songs the master list left out) is skipped.
int ITunes::ReadPlayListSongs(ITunesPlayList& record, const itunesapp::Playlist& playList,
                              const CancelCallback& cancel, AProgress* progress) {
    std::shared_ptr<itunesapp::TrackCollection> tracks;
    if (const int result = Code(playList.GetTracks(tracks)))
        return result;
    return WalkTracks(*tracks, cancel, progress, [&](const std::shared_ptr<Track>& track) {
        itunesapp::ObjectIDs ids;
        if (const int result = Code(track->GetObjectIDs(ids)))
            return result;
        ITunesSong* song = FindSong(ids.databaseID);
        // A track with no indexed song is skipped, not treated as an error.
        if (!song)
            return 0;
        ITunesTrackBinding binding;
        binding.track = std::make_shared<ITunesAppTrack>(*track);
        binding.trackID = ids.trackID;
        binding.sourceID = ids.sourceID;
        binding.playListID = ids.playlistID;
        binding.databaseID = ids.databaseID;
        // Unlike IndexSong, this binding carries the track and its ids but sets no owner or kind.
        record.AppendBound(song, std::move(binding));
        return 0;
    });
}

// --- Playlists ---

int ITunes::LoadPlayLists(bool keepSongs) {
    return Guarded(kErrorITunesLoadPlayLists, [&] {
        // keepSongs keeps the song index and its entries and rebuilds only the playlist records.
        // Otherwise everything is cleared.
        if (keepSongs)
            m_playLists.clear();
        else
            ClearSongIndex();
        if (const int result = EnsureConnected())
            return result;
        std::shared_ptr<itunesapp::PlaylistCollection> playLists;
        std::shared_ptr<itunesapp::Playlist> library;
        if (const int result = LibraryPlayList(playLists, library))
            return result;
        if (const int result = TakeLibraryPlayList(*library))
            return result;
        // The library playlist's name becomes the process-wide library playlist name.
        SetLibraryPlayListName(m_libraryName);
        // Only the records are made: no songs are read, and there is no cancel or progress.
        return ReadPlayLists(*playLists, false, AString(), nullptr, nullptr);
    });
}

int ITunes::CreatePlayList(const AString& name, ITunesPlayList** created) {
    if (const int result = Probe())
        return result;
    std::shared_ptr<itunesapp::Playlist> playList;
    if (const int result = Code(m_application->CreatePlaylist(name.GetCString(), playList)))
        return result;
    // The new playlist gets a record in m_playLists, just as a loaded one does.
    return KeepCreatedPlayList(playList, created);
}

int ITunes::KeepCreatedPlayList(const std::shared_ptr<itunesapp::Playlist>& playList,
                                ITunesPlayList** created) {
    ITunesPlayList* record = nullptr;
    if (const int result = AddPlayListRecord(playList, record))
        return result;
    if (created)
        *created = record;
    return 0;
}

int ITunes::DeletePlayListByName(const AString& name) {
    if (const int result = Probe())
        return result;
    std::shared_ptr<itunesapp::PlaylistCollection> playLists;
    if (const int result = LibraryPlayLists(playLists))
        return result;
    return DeleteNamedPlayList(*playLists, name);
}

int ITunes::DeleteNamedPlayList(const itunesapp::PlaylistCollection& playLists, const AString& name) {
    std::shared_ptr<itunesapp::Playlist> playList;
    if (const int result = Code(playLists.GetItemByName(name.GetCString(), playList)))
        return result;
    // Deletes only in the application. Any record in m_playLists for that playlist is left as it
    // is.
    return Code(playList->Delete());
}

int ITunes::DeletePlayList(int index, bool inITunes) {
    ITunesPlayList* record = GetPlayList(index);
    if (!record)
        return kErrorInvalidElement;
    // inITunes deletes the playlist in the application first. A failure there keeps the record.
    if (inITunes) {
        ITunesPlayListObject* object = record->GetPlayListObject();
        if (!object)
            return kErrorITunesCall;
        if (const int result = object->Delete())
            return result;
    }
    // Later records move down by one index.
    m_playLists.erase(m_playLists.begin() + index);
    return 0;
}

// --- Adding files and writing play data ---

int ITunes::RunAdd(const std::function<Status(std::shared_ptr<itunesapp::OperationStatus>&)>& start,
                   std::shared_ptr<itunesapp::TrackCollection>& tracks) {
    std::shared_ptr<itunesapp::OperationStatus> operation;
    // A start that fails is reset and tried again, up to kAddTries times in all.
    for (int attempt = 0; attempt < kAddTries && !operation; ++attempt) {
        if (start(operation) != Status::Ok)
            operation.reset();
    }
    if (!operation)
        return kErrorITunesRefused;
    // Polls every kAddPollInterval until the application reports that the add is done.
    for (bool inProgress = true; inProgress;) {
        if (const int result = Code(operation->GetInProgress(inProgress)))
            return result;
        if (inProgress)
            std::this_thread::sleep_for(kAddPollInterval);
    }
    return Code(operation->GetTracks(tracks));
}

int ITunes::AddTrackSong(const std::shared_ptr<Track>& track, ITunesSong*& song) {
    ITunesTrackValues values;
    if (const int result = values.ReadAll(*track))
        return result;
    const itunesapp::ObjectIDs ids = values.ids;
    song = IndexSong(std::move(values).MakeSong(), track, ids);
    return 0;
}

ITunesSong* ITunes::ExistingSong(const AString& path) {
    ITunesSong* found = nullptr;
    // Looks first for an indexed song with exactly this path.
    m_songs.ForEach([&](ITunesSong& song) {
        if (!found && song.GetPath() == path)
            found = &song;
    });
    if (found)
        return found;
    std::shared_ptr<itunesapp::Playlist> library;
    std::shared_ptr<itunesapp::TrackCollection> tracks;
    // Otherwise the application's library is searched by location, compared as system 8-bit paths.
    if (m_application->GetLibraryPlaylist(library) != Status::Ok || library->GetTracks(tracks) != Status::Ok)
        return nullptr;
    const std::string location = path.ToSystem8Bit();
    constexpr int kFound = 1; // ends the walk
    WalkTracks(*tracks, nullptr, nullptr, [&](const std::shared_ptr<Track>& track) {
        std::string candidate;
        if (track->GetLocation(candidate) != Status::Ok || candidate != location)
            return 0;
        // The matching track is added to the index with `found` pointing to it, and kFound stops
        // the walk.
        AddTrackSong(track, found);
        return kFound;
    });
    return found;
}

int ITunes::AddFile(const AString& path, const AString* key, ITunesSong*& song) {
    song = nullptr;
    return Guarded(kErrorITunesAddFile, [&] {
        if (const int result = Probe())
            return result;
        if (path.IsEmpty())
            return kErrorInvalidPath;
        // The play data comes from the key, or is default values when there is no key.
        const ITunesPlayData data = key ? ITunesPlayData::FromKey(*key) : ITunesPlayData();
        std::shared_ptr<itunesapp::Playlist> library;
        if (const int result = Code(m_application->GetLibraryPlaylist(library)))
            return result;
        // A missing file is reported before anything is asked of the application.
        if (!FileExists(path))
            return kErrorFileNotFound;
        std::shared_ptr<Track> track;
        const int added = AddFileTo(*library, path, track);
        // The application made no track: it holds the file already, or the file is no song it can read.
        if (added == kErrorDuplicate) {
            // Finds a song for the path in the index or the library. Without one, the file counts
            // as one the application cannot read.
            song = ExistingSong(path);
            return song ? kErrorDuplicate : kErrorFileType;
        }
        if (added != 0)
            return added;
        // The new track gets its play data first, and is then indexed.
        int result = WritePlayData(*track, data, FieldsOfNewTrack(data));
        if (result == 0)
            result = AddTrackSong(track, song);
        // A failed add leaves no track: its caller takes the file away again.
        if (result != 0)
            track->Delete();
        return result;
    });
}

int ITunes::AddFiles(const std::vector<AString>& paths, std::vector<ITunesSong*>& songs) {
    songs.clear();
    return Guarded(kErrorITunesAddFiles, [&] {
        if (const int result = Probe())
            return result;
        std::shared_ptr<itunesapp::Playlist> library;
        if (const int result = Code(m_application->GetLibraryPlaylist(library)))
            return result;
        return AddFilesTo(*library, paths, songs);
    });
}

int ITunes::AddFileTo(const itunesapp::Playlist& target, const AString& path, std::shared_ptr<Track>& track) {
    std::shared_ptr<itunesapp::TrackCollection> tracks;
    const std::string file = path.ToSystem8Bit();
    if (const int result = RunAdd([&](auto& status) { return target.AddFile(file, status); }, tracks))
        return result;
    int32_t count = 0;
    if (const int result = Code(tracks->GetCount(count)))
        return result;
    // An add that made no track is reported as kErrorDuplicate, and AddFile then tells the two
    // causes apart.
    if (count == 0)
        return kErrorDuplicate;
    // Only the first track the add made is returned.
    return Code(tracks->GetItem(1, track));
}

// No more songs than files: whatever the application answers, the caller's list stays in step with it.
int ITunes::AddFilesTo(const itunesapp::Playlist& target, const std::vector<AString>& paths,
                       std::vector<ITunesSong*>& songs) {
    std::vector<std::string> files;
    for (const AString& path : paths)
        files.push_back(path.ToSystem8Bit());
    std::shared_ptr<itunesapp::TrackCollection> tracks;
    if (const int result = RunAdd([&](auto& status) { return target.AddFiles(files, status); }, tracks))
        return result;
    int32_t count = 0;
    if (const int result = Code(tracks->GetCount(count)))
        return result;
    // For example, 3 paths and 5 tracks give at most 3 songs. A track whose values cannot be read
    // is left out, so `songs` may be shorter still.
    const int32_t most = std::min(count, static_cast<int32_t>(paths.size()));
    for (int32_t i = 1; i <= most; ++i) {
        std::shared_ptr<Track> track;
        ITunesSong* song = nullptr;
        if (const int result = Code(tracks->GetItem(i, track)))
            return result;
        if (AddTrackSong(track, song) == 0)
            songs.push_back(song);
    }
    return 0;
}

int ITunes::UpdateSongInfo(int32_t databaseID, const AString& key, const ITunesPlayDataFields& fields) {
    // An empty key changes nothing and returns 0.
    if (key.IsEmpty())
        return 0;
    return Guarded(kErrorITunesChangeSong, [&] {
        const ITunesPlayData data = ITunesPlayData::FromKey(key);
        const ITunesSong* song = FindSong(databaseID);
        if (!song)
            return kErrorITunesUpdateSongUnknown;
        if (const int result = Probe())
            return result;
        // Only the first binding owned by this object is written, and its result ends the call.
        for (int i = 0; i < song->GetTrackCount(); ++i) {
            const ITunesTrackBinding& binding = *song->GetTrack(i);
            if (binding.owner != this)
                continue;
            std::shared_ptr<Track> track;
            const itunesapp::ObjectIDs ids{binding.sourceID, binding.playListID, binding.trackID,
                                           binding.databaseID};
            if (const int result = Code(m_application->GetTrackByIDs(ids, track)))
                return result;
            return WritePlayData(*track, data, fields);
        }
        // Reached when no binding of the song belongs to this object.
        return kErrorITunesCall;
    });
}

ITunesTrackRef ITunes::GetTrackByID(int32_t sourceID, int32_t playListID, int32_t trackID,
                                    int32_t databaseID) {
    std::shared_ptr<Track> track;
    // Returns null when there is no application or the lookup fails.
    if (!m_application ||
        m_application->GetTrackByIDs({sourceID, playListID, trackID, databaseID}, track) != Status::Ok)
        return nullptr;
    return std::make_shared<ITunesAppTrack>(*track);
}

// --- The saved form ---

int ITunes::Serialize(AFile& stream) const {
    using namespace recordio;
    // The saved order is: version, library name, song count and songs, playlist count and
    // playlists, three layout words, then the folder pattern. Load reads in that same order.
    if (const int result = WriteU32(stream, kVersion))
        return result;
    if (const int result = m_libraryName.Serialize(stream))
        return result;
    if (const int result = WriteU32(stream, static_cast<uint32_t>(m_songs.GetCount())))
        return result;
    int result = 0;
    // ForEach cannot stop early, so once one song fails, the remaining ones are skipped and not
    // written.
    m_songs.ForEach([&](const ITunesSong& song) {
        if (result == 0)
            result = song.Serialize(stream);
    });
    if (result != 0)
        return result;
    if (const int written = WriteU32(stream, static_cast<uint32_t>(m_playLists.size())))
        return written;
    for (const auto& playList : m_playLists) {
        if (const int written = playList->Serialize(stream))
            return written;
    }
    for (const uint32_t word : {m_layout.type, m_layout.genre, m_layout.album}) {
        if (const int written = WriteU32(stream, word))
            return written;
    }
    return m_folderPattern.Serialize(stream);
}

// The counts come from the stream: records are read one by one, so a false count ends in a short read.
bool ITunes::LoadSongs(AFile& stream, int& result) {
    uint32_t count = 0;
    if ((result = recordio::ReadU32(stream, count)) != 0)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        auto song = std::make_unique<ITunesSong>();
        if ((result = song->Load(stream)) != 0)
            return false;
        // Each loaded song gets a binding with no track and no ids, owned by this object.
        IndexLoadedSong(std::move(song));
    }
    return true;
}

ITunesSong* ITunes::IndexLoadedSong(std::unique_ptr<ITunesSong> song) {
    auto binding = std::make_unique<ITunesTrackBinding>();
    binding->owner = this;
    binding->kind = m_sideKind;
    song->AddTrack(std::move(binding));
    return m_songs.Add(std::move(song));
}

int ITunes::TakeSong(const ITunesSong& song) {
    AMemFile record;
    // The song is copied through its saved form, so the copy shares nothing with the song it was
    // made from.
    if (const int result = song.Serialize(record))
        return result;
    AMemFile reader(record.GetBuffer(), record.GetSize());
    auto copy = std::make_unique<ITunesSong>();
    if (const int result = copy->Load(reader))
        return result;
    // Entries find their songs by id, and a song added here since may hold the taken one's: the copy
    // then goes under a free one.
    uint32_t id = copy->GetDatabaseID();
    // Database id 0 is never used. For example, if 7 and 8 are already held, a copy with id 7 goes
    // under 9.
    while (m_songs.Find(id) || id == 0)
        ++id;
    copy->SetDatabaseID(id);
    ITunesSong* taken = IndexLoadedSong(std::move(copy));
    // When the entry list is already built, the new entry is appended at its end.
    if (m_entries)
        KeepEntryOf(*taken);
    return 0;
}

bool ITunes::LoadPlayListRecords(AFile& stream, int& result) {
    uint32_t count = 0;
    if ((result = recordio::ReadU32(stream, count)) != 0)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        auto playList = std::make_unique<ITunesPlayList>(&m_songs);
        if ((result = playList->Load(stream)) != 0)
            return false;
        // Each saved id is turned back into a song. Ids with no loaded song are skipped.
        for (uint32_t s = 0; s < playList->GetSavedIDCount(); ++s) {
            if (ITunesSong* song = FindSong(playList->GetSavedID(static_cast<int>(s))))
                playList->AppendBound(song, ITunesTrackBinding());
        }
        m_playLists.push_back(std::move(playList));
    }
    return true;
}

int ITunes::Load(AFile& stream) {
    ClearSongIndex();
    // A loaded index has no connection. Its bindings only get tracks back by id after a new
    // Connect.
    Disconnect();
    // Checks that the stream begins with kVersion.
    int result = recordio::ReadVersion(stream, kVersion);
    if (result == 0)
        result = m_libraryName.Load(stream);
    // Each step runs only when all the earlier ones succeeded, and the first error is kept in
    // `result`.
    if (result == 0 && LoadSongs(stream, result) && LoadPlayListRecords(stream, result)) {
        for (uint32_t* word : {&m_layout.type, &m_layout.genre, &m_layout.album}) {
            if (result == 0)
                result = recordio::ReadU32(stream, *word);
        }
        if (result == 0)
            result = m_folderPattern.Load(stream);
    }
    // A failed load leaves an empty index, never a partial one.
    if (result != 0)
        ClearSongIndex();
    return result;
}
