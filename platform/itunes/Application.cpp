/*
 * Implements the application object over a shared InstanceState: Create starts that state and
 * hands out an Application whose HandleCore records the state's generation at that moment. Every
 * other method opens a Call on that core and returns Check's status before touching anything. It
 * then asks the state for the library or sources with call.changes, and returns handles
 * (SourceCollection, Playlist, Track) that carry only the core and numeric ids, not pointers to
 * backends.
 */
#include "platform/itunes/Application.h"

#include "platform/itunes/Call.h"
#include "platform/itunes/LibraryBackend.h"
#include "platform/itunes/LibraryFile.h"
#include "platform/itunes/Playlist.h"
#include "platform/itunes/Source.h"
#include "platform/itunes/SourceCollection.h"
#include "platform/itunes/Track.h"
#include "platform/text/TextCodec.h"

namespace itunesapp {

Status Application::Create(std::shared_ptr<Application>& application) {
    return Create(ITunesInstance::Running(), application);
}

Status Application::Create(ITunesInstance& instance, std::shared_ptr<Application>& application) {
    const std::shared_ptr<InstanceState> state = instance.State();
    // Busy is answered before the mutex is taken, so a busy state never blocks the caller.
    if (state->IsBusy())
        return Status::Busy;
    {
        std::lock_guard lock(state->mutex);
        if (const Status started = state->Start(); started != Status::Ok)
            return started;
    }
    // ApplicationMade runs only after Start succeeded and outside the lock; the destructor pairs
    // it with ApplicationGone.
    state->ApplicationMade();
    application.reset(new Application(HandleCore(state, state->Generation())));
    return Status::Ok;
}

Application::~Application() {
    m_core.State().ApplicationGone();
}

Status Application::GetVersion(std::u16string& version) const {
    Call call(m_core);
    if (const Status status = call.Check(); status != Status::Ok)
        return status;
    // The library is asked with call.changes before the answer, as the other calls do; its result
    // is not used here.
    m_core.State().Library(call.changes);
    version = textcodec::DecodeUtf8(kApplicationVersion);
    return Status::Ok;
}

Status Application::GetSources(std::shared_ptr<SourceCollection>& sources) const {
    Call call(m_core);
    if (const Status status = call.Check(); status != Status::Ok)
        return status;
    std::vector<int32_t> ids;
    // The ids are copied in the order Sources gives them, so the collection holds ids rather than
    // the backends.
    for (const auto& source : m_core.State().Sources(call.changes))
        ids.push_back(source->SourceID());
    sources = std::make_shared<SourceCollection>(m_core, std::move(ids));
    return Status::Ok;
}

Status Application::GetLibraryPlaylist(std::shared_ptr<Playlist>& playlist) const {
    Call call(m_core);
    if (const Status status = call.Check(); status != Status::Ok)
        return status;
    const std::shared_ptr<SourceBackend> library = m_core.State().Library(call.changes);
    playlist = std::make_shared<Playlist>(m_core, library->SourceID(), library->Model().Main().id);
    return Status::Ok;
}

Status Application::GetLibraryPersistentID(std::u16string& id) const {
    return ReadHeader(&LibraryHeader::libraryPersistentID, true, id);
}

Status Application::GetMusicFolder(std::u16string& url) const {
    return ReadHeader(&LibraryHeader::musicFolderUrl, false, url);
}

Status Application::ReadHeader(std::string LibraryHeader::*value, bool fromFileOnly, std::u16string& text) const {
    Call call(m_core);
    if (const Status status = call.Check(); status != Status::Ok)
        return status;
    const std::shared_ptr<LibraryBackend> library = m_core.State().Library(call.changes);
    // With fromFileOnly and no library file the text is empty: GetLibraryPersistentID of a library
    // not yet saved answers "", while GetMusicFolder still answers the header's value.
    text = fromFileOnly && !library->HasFile() ? std::u16string() : textcodec::DecodeUtf8(library->Header().*value);
    return Status::Ok;
}

Status Application::CreatePlaylist(const std::u16string& name, std::shared_ptr<Playlist>& playlist) const {
    return CreateInSource(LibraryBackend::kSourceID, name, playlist);
}

Status Application::CreatePlaylistInSource(const std::u16string& name, const Source& source,
                                           std::shared_ptr<Playlist>& playlist) const {
    return CreateInSource(source.m_sourceID, name, playlist);
}

Status Application::CreateInSource(int32_t sourceID, const std::u16string& name,
                                   std::shared_ptr<Playlist>& playlist) const {
    Call call(m_core);
    SourceBackend* source = nullptr;
    // This Check both validates the call and resolves sourceID to its backend; source stays null
    // when it fails.
    if (const Status status = call.Check(sourceID, source); status != Status::Ok)
        return status;
    int32_t playlistID = 0;
    // The name is passed as UTF-8, and the new playlist's id comes back through playlistID.
    if (const Status created = source->CreatePlaylist(textcodec::EncodeUtf8(name), playlistID, call.changes);
        created != Status::Ok)
        return created;
    playlist = std::make_shared<Playlist>(m_core, sourceID, playlistID);
    return Status::Ok;
}

Status Application::GetTrackByIDs(const ObjectIDs& ids, std::shared_ptr<Track>& track) const {
    Call call(m_core);
    if (const Status status = call.Check(); status != Status::Ok)
        return status;
    // All four ids must be nonzero and the track id must equal the database id: {1, 5, 42, 42}
    // goes on, while {1, 5, 42, 43} or any 0 answers Failed.
    if (ids.sourceID == 0 || ids.playlistID == 0 || ids.trackID == 0 || ids.databaseID == 0 ||
        ids.trackID != ids.databaseID)
        return Status::Failed;
    // The library is brought up to date with call.changes before the source is looked up, so the
    // lookup sees the current model.
    m_core.State().Library(call.changes);
    SourceBackend* source = nullptr;
    if (const Status status = call.Check(ids.sourceID, source); status != Status::Ok)
        return status;
    const PlaylistRecord* playlist = source->Model().FindPlaylist(ids.playlistID);
    const PlaylistItem* item = playlist ? FindItem(*playlist, ids.trackID, 0) : nullptr;
    if (!item)
        return Status::Failed;
    // The handle keeps the item's serial along with its track id.
    track = std::make_shared<Track>(m_core, ids.sourceID, ids.playlistID, item->trackID, item->serial);
    return Status::Ok;
}

Status Application::Subscribe(std::shared_ptr<EventSink> sink, uint32_t& cookie) const {
    Call call(m_core);
    if (const Status status = call.Check(); status != Status::Ok)
        return status;
    // A null sink fails only after the call's own check passed.
    if (!sink)
        return Status::Failed;
    // The cookie is tied to this handle's generation.
    cookie = m_core.State().Subscribe(std::move(sink), m_core.Generation());
    return Status::Ok;
}

Status Application::Unsubscribe(uint32_t cookie) const {
    Call call(m_core);
    if (const Status status = call.Check(); status != Status::Ok)
        return status;
    // An unknown or already removed cookie answers Failed.
    return m_core.State().Unsubscribe(cookie) ? Status::Ok : Status::Failed;
}

} // namespace itunesapp
