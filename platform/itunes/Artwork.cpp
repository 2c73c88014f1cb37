/*
 * Writes one picture of a track into a file of the caller's choice. Bytes kept in memory go out as
 * they are, while a picture held apart is first read whole from its own file. The check through
 * the core comes first, and a held-apart picture that cannot be read fails before the target file
 * is made or emptied.
 */
#include "platform/itunes/Artwork.h"

#include "platform/files/NativeFiles.h"
#include "platform/itunes/Call.h"

#include <fcntl.h>

namespace itunesapp {

Status Artwork::SaveToFile(const std::string& path) const {
    {
        // The Call lives only in this block, so it ends before any file is opened.
        Call call(m_core);
        if (const Status status = call.Check(); status != Status::Ok)
            return status;
    }
    // Stays empty when the bytes are in memory.
    std::string held;
    if (!m_bytes) {
        const nativefiles::FileDescriptor picture(open(m_file.c_str(), O_RDONLY | O_CLOEXEC));
        if (!picture.IsOpen() || !nativefiles::ReadToEnd(picture.Get(), held))
            return Status::Failed;
    }
    nativefiles::FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!file.IsOpen())
        return Status::Failed;
    const std::string_view bytes =
        m_bytes ? std::string_view(reinterpret_cast<const char*>(m_bytes->data()), m_bytes->size()) : held;
    // A failed close counts as a failed write, so data the system could not store is reported as
    // Failed.
    const bool written = nativefiles::WriteAll(file.Get(), bytes) && file.Close();
    return written ? Status::Ok : Status::Failed;
}

} // namespace itunesapp
