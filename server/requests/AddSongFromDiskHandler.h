#pragma once
// 1007 "AddSongFromDisk": a file of the music folder added to the library, and to the session's
// playlist; with the song key that may follow its path, the new song takes the key's play data. A file
// anywhere else is refused: a client never brings a file of the user's into the library that the user
// did not put into the music. Success is answered once the library is saved with the track; when the
// add or the save fails, a file that "AddITunesReadyFile" placed for the session is removed again,
// unless the library names it. Adds of all sessions run in turn, each with its own save.

#include "server/requests/SessionRequestHandler.h"

class ADirTunes;
class AString;
class LibraryPathPolicy;
struct RemoteSession;

class AddSongFromDiskHandler : public SessionRequestHandler {
public:
    AddSongFromDiskHandler(std::shared_ptr<SessionTable> sessions, std::shared_ptr<const ServedLibrary> library,
                           std::shared_ptr<const LibraryPathPolicy> policy)
        : SessionRequestHandler(std::move(sessions), std::move(library)), m_policy(std::move(policy)) {}

    WireMessage Serve(std::span<const uint8_t> payload) override;

private:
    int AddDurably(ADirTunes& list, const AString& path, const AString* key) const;
    void ForgetPlacedFile(RemoteSession& session, const AString& path, int result) const;

    std::shared_ptr<const LibraryPathPolicy> m_policy;
};
