/*
 * Builds a session from a "Start Session" request and removes its unadded placed files when it
 * ends. Read parses, in order: the pack flag, the version, an optional settings record, the
 * playlist name, the client host, the client address and the server address. The session is handed
 * out only when every field passes.
 */
#include "server/requests/RemoteSession.h"

#include "foundation/ErrorCodes.h"
#include "library/itunes/LibraryPlayListName.h"
#include "library/songlists/ADirTunes.h"
#include "remote/ADirTunesRemote.h"
#include "server/requests/RequestFields.h"

namespace {

// The host of a remote path: something, and no ':' that would end it early.
bool IsServerAddress(const AString& address) {
    // A host such as "host:8080" is refused, and so is an empty one.
    return !address.IsEmpty() && address.Find(u':') < 0;
}

// The library under any of its names: the session then lists the whole library.
bool IsLibraryName(const AString& name) {
    return name.CompareNoCase(GetLibraryPlayListName()) == 0 ||
           name.CompareNoCase(ADirTunesRemote::kMainLibraryName) == 0;
}

// Loads the client's settings record over the list, then restores the server's root, its
// removed-files folder and its keeping of removed files, which the record could have changed.
int ReadSettings(RequestFields& fields, ADirTunes& list) {
    const AString root = list.GetRootPath();
    const AString removedFiles = list.GetRemovedFilesFolder();
    const int result = list.ADirSong::Load(fields.Stream(), 0);
    list.SetRootPath(root);
    list.SetRemovedFilesFolder(removedFiles);
    list.SetKeepRemovedFiles(1);
    // The entries of the client's own list mean nothing here.
    list.ADir::Clear();
    return result;
}

} // namespace

RemoteSession::~RemoteSession() {
    // A session without a list has nowhere to discard to.
    if (list)
        placedFiles.DiscardWaiting(*list);
}

int RemoteSession::Read(std::span<const uint8_t> payload, AProgress* progress,
                        std::unique_ptr<RemoteSession>& session) {
    // Built aside and moved into `session` only at the end, so a failed read leaves `session` as
    // it was.
    auto read = std::make_unique<RemoteSession>();
    read->list = std::make_unique<ADirTunes>(progress);
    RequestFields fields(payload);
    uint32_t pack = 0;
    uint32_t version = 0;
    if (!fields.ReadU32(pack) || !fields.ReadU32(version))
        return kErrorEndOfStream;
    // The settings record is present only when the version word is kRecordWord.
    if (version == ADirTunesRemote::kRecordWord) {
        if (const int result = ReadSettings(fields, *read->list))
            return result;
    }
    AString playList;
    AString address;
    if (fields.ReadText(playList) != 0 || fields.ReadText(read->clientHost) != 0 || fields.ReadText(address) != 0 ||
        fields.ReadText(read->serverAddress) != 0)
        return kErrorEndOfStream;
    // A client address of more than 19 characters, or a bad server address, is answered like a
    // cut-off request.
    if (address.GetLength() > kMaxAddressLength || !IsServerAddress(read->serverAddress))
        return kErrorEndOfStream;
    // Any name of the whole library becomes an empty playlist name, so the session lists the whole
    // library.
    read->list->SetPlayListName(IsLibraryName(playList) ? AString() : playList);
    read->packAnswers = pack != 0;
    read->clientAddress = address.ToSystem8Bit();
    session = std::move(read);
    return 0;
}
