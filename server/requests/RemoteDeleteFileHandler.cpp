#include "server/requests/RemoteDeleteFileHandler.h"

#include "library/songlists/ADirTunes.h"
#include "server/requests/RemoteSession.h"
#include "server/requests/ServedLibrary.h"

WireMessage RemoteDeleteFileHandler::Serve(std::span<const uint8_t> payload) {
    uint32_t id = 0;
    uint8_t byID = 0;
    uint8_t skip = 0;
    AString entry;
    if (!ReadIDFlagsAndText(payload, id, byID, skip, entry))
        return Refused();
    WireMessage refusal;
    const SessionTable::Lease session = TakePrepared(id, refusal);
    if (!session)
        return refusal;
    // A playlist's song leaves the playlist; its file stays.
    if (IsLimitedToPlayList(*session))
        skip = 1;
    // Success only once the library file is without the song: a deletion the library forgot by its
    // next start would bring the song back to every computer that syncs with it.
    ADirTunes& list = *session->list;
    return WireMessage::Status(m_library->ChangeDurably([&] { return list.DeleteFile(entry, byID, skip); },
                                                        [&list] { return list.SaveDatabase(); }));
}
