#include "server/requests/AddSongFromDiskHandler.h"

#include "foundation/ErrorCodes.h"
#include "library/songlists/ADirTunes.h"
#include "server/requests/LibraryPathPolicy.h"
#include "server/requests/RemoteSession.h"
#include "server/requests/RequestFields.h"
#include "server/requests/ServedLibrary.h"

WireMessage AddSongFromDiskHandler::Serve(std::span<const uint8_t> payload) {
    RequestFields fields(payload);
    uint32_t id = 0;
    AString path;
    AString key;
    // A song key may follow the path: the new song then takes its play data.
    if (!fields.ReadU32(id) || fields.ReadText(path) != 0 || (!fields.AtEnd() && fields.ReadText(key) != 0))
        return Refused();
    WireMessage refusal;
    const SessionTable::Lease session = TakePrepared(id, refusal);
    if (!session)
        return refusal;
    const auto resolved = m_policy->ResolveInMusicFolder(path, PathPolicy::Access::Read);
    if (!resolved)
        return WireMessage::Status(kErrorInvalidPath);
    const int result = AddDurably(*session->list, *resolved, key.IsEmpty() ? nullptr : &key);
    ForgetPlacedFile(*session, *resolved, result);
    return WireMessage::Status(result);
}

// Success only once the library file holds the track: a save that fails later would drop it unseen.
int AddSongFromDiskHandler::AddDurably(ADirTunes& list, const AString& path, const AString* key) const {
    return m_library->ChangeDurably(
        [&] {
            list.ResetAddState();
            return list.AddTrackFile(path, key);
        },
        [&list] { return list.SaveDatabase(); });
}

// A file this session placed for a song the library did not take is named by no track: it goes. A
// failed save may still have put the file's track in place (only the folder's flush failed): the file
// then stays with it.
void AddSongFromDiskHandler::ForgetPlacedFile(RemoteSession& session, const AString& path, int result) const {
    if (!session.placedFiles.Forget(path) || ServedLibrary::ChangeStands(result) ||
        m_library->IsTrackFile(path))
        return;
    session.list->DiscardPlacedFile(path);
}
