/*
 * Serves a request that puts one song file into the session's music folder, from either bytes the
 * client sent or a file on this machine that the path policy lets it read. Sent bytes are first
 * written, under the name the client gave, into a private temporary folder that is removed again
 * when Serve returns. For sent data, the folder's removed files are cleared for room before
 * GetMusicFolderPath places the source under the requested target. A file this request copied is
 * recorded in the session's placed files, so that a failed add or the session's end removes it;
 * the answer carries the copied flag and the placed path.
 */
#include "server/requests/AddITunesReadyFileHandler.h"

#include "foundation/AFile.h"
#include "foundation/AMemFile.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "library/songlists/ADirTunes.h"
#include "library/songlists/RemovedFilesRoom.h"
#include "server/requests/LibraryPathPolicy.h"
#include "server/requests/PrivateTempFolder.h"
#include "server/requests/RemoteSession.h"
#include "server/requests/RequestFields.h"

#include <optional>

namespace {

// Counted in bytes of the 8-bit system form, not in characters.
constexpr size_t kMaxFileNameBytes = 255;

struct ReadyFileRequest {
    uint32_t sessionID = 0;
    AString name;
    AString target;
    uint32_t hasData = 0;
    uint64_t modTime = 0;
    std::span<const uint8_t> bytes;
};

// Fields come as session id, name, target and data flag; the modification time, byte length and
// bytes follow only when the flag is nonzero. False when any field runs past the payload. `bytes`
// is a span, so the payload must outlive the request.
bool ReadRequest(std::span<const uint8_t> payload, ReadyFileRequest& request) {
    RequestFields fields(payload);
    if (!fields.ReadU32(request.sessionID) || fields.ReadText(request.name) != 0 ||
        fields.ReadText(request.target) != 0 || !fields.ReadU32(request.hasData))
        return false;
    // Without data the name is a path on this machine, and no more fields are read.
    if (request.hasData == 0)
        return true;
    uint32_t length = 0;
    return fields.ReadU64(request.modTime) && fields.ReadU32(length) && fields.ReadBytes(length, request.bytes);
}

// A name of one level: no folder in front of it, none to climb to.
bool IsPlainFileName(const AString& name) {
    // Checked in the 8-bit form the file system sees: "a/b" or ".." is refused, and so is a
    // 256-byte name.
    const std::string bytes = name.ToSystem8Bit();
    return !bytes.empty() && bytes != "." && bytes != ".." && bytes.size() <= kMaxFileNameBytes &&
           bytes.find('/') == std::string::npos && bytes.find('\0') == std::string::npos;
}

// Answers the first failing step's code. The modification time is set only after Close, so that no
// later write can change it again.
int WriteSentFile(const AString& path, const ReadyFileRequest& request) {
    AFile file;
    if (const int result = file.Open(path, AFile::kModeWrite, false))
        return result;
    if (const int result = file.Write(request.bytes.data(), static_cast<uint32_t>(request.bytes.size())))
        return result;
    if (const int result = file.Close(true))
        return result;
    return SetFileModTime(path, request.modTime, false);
}

// The answer is the copied flag as a u32, then the serialized placed path; a failed write is
// answered as a status instead.
WireMessage PlacedAnswer(uint32_t copied, const AString& placed) {
    AMemFile answer;
    int result = recordio::WriteU32(answer, copied);
    if (result == 0)
        result = placed.Serialize(answer);
    return result == 0 ? WireMessage::Success(StreamBytes(answer)) : WireMessage::Status(result);
}

} // namespace

WireMessage AddITunesReadyFileHandler::Serve(std::span<const uint8_t> payload) {
    ReadyFileRequest request;
    if (!ReadRequest(payload, request))
        return Refused();
    WireMessage refusal;
    // Fails with the refusal for a session that cannot be taken or whose list cannot be prepared.
    const SessionTable::Lease session = TakePrepared(request.sessionID, refusal);
    if (!session)
        return refusal;
    // Only sent data needs a folder; held in an optional, it and the file written into it go when
    // Serve returns, after the copy.
    std::optional<PrivateTempFolder> folder;
    AString source;
    if (request.hasData) {
        // The sent name becomes a file name inside the temporary folder, so a name with a folder
        // part could reach outside it.
        if (!IsPlainFileName(request.name))
            return WireMessage::Status(kErrorInvalidPath);
        folder.emplace();
        if (!folder->IsReady())
            return WireMessage::Status(kErrorCreateDirectory);
        source = folder->File(request.name);
        if (const int result = WriteSentFile(source, request))
            return WireMessage::Status(result);
    } else {
        // Without data the client names a file on this machine, which the policy must allow to be
        // read.
        const auto resolved = m_policy->Resolve(request.name, PathPolicy::Access::Read);
        if (!resolved)
            return WireMessage::Status(kErrorInvalidPath);
        source = *resolved;
    }
    ADirTunes& list = *session->list;
    AString musicFolder;
    list.GetMusicFolder(musicFolder);
    // The songs this library removed give way to one sent here, oldest first, when it lacks room.
    if (request.hasData)
        RemovedFilesRoom::MakeRoom(list, musicFolder, request.bytes.size(), list.GetProgress());
    AString placed;
    uint32_t copied = 0;
    // A nonzero code is answered as it is, and nothing is recorded for the session.
    if (const int result = list.GetMusicFolderPath(musicFolder, source, placed, request.target, copied, CancelCallback()))
        return WireMessage::Status(result);
    // Kept in the form in which "AddSongFromDisk" resolves it.
    const auto resolved = m_policy->ResolveInMusicFolder(placed, PathPolicy::Access::Read);
    // Only a file this request copied is recorded; a placed path that the policy rejects stays
    // unrecorded.
    if (copied && resolved)
        session->placedFiles.Add(*resolved, m_library);
    return PlacedAnswer(copied, placed);
}
