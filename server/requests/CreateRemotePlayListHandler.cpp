/*
 * Creates a user playlist of the library under the name read from the request, answering once the
 * library file is saved with it. The library's playlists are loaded afresh on each request. A
 * "Last Sync" name in any case, or a name FindUserPlayList already finds, is answered 0 with no
 * change and no save.
 */
#include "server/requests/CreateRemotePlayListHandler.h"

#include "foundation/ErrorCodes.h"
#include "library/itunes/ITunes.h"
#include "server/requests/LibraryPlayLists.h"
#include "server/requests/RequestFields.h"
#include "server/requests/ServedLibrary.h"

namespace {

constexpr const char* kLastSyncName = "Last Sync";

} // namespace

WireMessage CreateRemotePlayListHandler::Serve(std::span<const uint8_t> payload) {
    RequestFields fields(payload);
    AString name;
    if (const int result = fields.ReadText(name))
        return WireMessage::Status(result);
    // Compared without case, so "last sync" is skipped too.
    if (name.CompareNoCase(kLastSyncName) == 0)
        return WireMessage::Status(0);
    ITunes client;
    if (const int result = LoadLibraryPlayLists(*m_library, client))
        return WireMessage::Status(result);
    if (FindUserPlayList(client, name, false) >= 0)
        return WireMessage::Status(0);
    // With no save passed, ChangeDurably uses the application's own save.
    return WireMessage::Status(m_library->ChangeDurably([&] { return client.CreatePlayList(name); }));
}
