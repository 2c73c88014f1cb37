/*
 * Deletes the user playlist of the name read from the request, answering once the library file is
 * saved without it. The library's playlists are loaded afresh on each request.
 */
#include "server/requests/DeleteRemotePlayListHandler.h"

#include "library/itunes/ITunes.h"
#include "server/requests/LibraryPlayLists.h"
#include "server/requests/RequestFields.h"
#include "server/requests/ServedLibrary.h"

WireMessage DeleteRemotePlayListHandler::Serve(std::span<const uint8_t> payload) {
    RequestFields fields(payload);
    AString name;
    if (const int result = fields.ReadText(name))
        return WireMessage::Status(result);
    ITunes client;
    if (const int result = LoadLibraryPlayLists(*m_library, client))
        return WireMessage::Status(result);
    // When FindUserPlayList finds none, 0 is answered with no change and no save.
    if (FindUserPlayList(client, name, true) < 0)
        return WireMessage::Status(0);
    return WireMessage::Status(m_library->ChangeDurably([&] { return client.DeletePlayListByName(name); }));
}
