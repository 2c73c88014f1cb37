/*
 * Writes and reads the record kept beside a set file: a version, the set file's length and CRC-32,
 * a count of memories, then each memory's own data. Reading checks that header against the set
 * file actually loaded. Each memory is then read from the record, forgotten when no record exists,
 * or distrusted when the record cannot be read or was made for other bytes.
 */
#include "sync/SetLibraryRecord.h"

#include "foundation/ACrc32.h"
#include "foundation/AFile.h"
#include "foundation/AReplacingFile.h"
#include "foundation/ChecksummedOutput.h"
#include "foundation/FileOps.h"
#include "foundation/RecordIO.h"
#include "sync/MemoryLibrary.h"

namespace {

int WriteRecord(AFile& stream, const SetLibraryRecord::SetFile& set, const std::vector<const MemoryLibrary*>& memories) {
    using namespace recordio;
    // This header order is the one ReadRecord expects: version, length, CRC, then memory count.
    for (const uint32_t word : {SetLibraryRecord::kRecordVersion, set.length, set.crc,
                                static_cast<uint32_t>(memories.size())}) {
        if (const int result = WriteU32(stream, word))
            return result;
    }
    for (const MemoryLibrary* memory : memories) {
        if (const int result = memory->Write(stream))
            return result;
    }
    return 0;
}

// Whether the record belongs to the set file and holds as many memories: then they are read.
bool ReadRecord(AFile& stream, const SetLibraryRecord::SetFile& set, const std::vector<MemoryLibrary*>& memories) {
    using namespace recordio;
    uint32_t length = 0;
    uint32_t crc = 0;
    uint32_t count = 0;
    if (ReadVersion(stream, SetLibraryRecord::kRecordVersion) != 0 || ReadU32(stream, length) != 0 ||
        ReadU32(stream, crc) != 0 || ReadU32(stream, count) != 0)
        return false;
    // A record made for other bytes or another number of syncs is rejected before any memory is
    // touched; for example, a stored length of 1200 against 1184 loaded bytes.
    if (length != set.length || crc != set.crc || count != memories.size())
        return false;
    for (MemoryLibrary* memory : memories) {
        // A failure part way leaves the earlier memories already read; Read then distrusts every
        // one of them.
        if (memory->Read(stream) != 0)
            return false;
    }
    return true;
}

} // namespace

SetLibraryRecord::SetFile SetLibraryRecord::Of(const AString& path, std::span<const uint8_t> bytes,
                                               uint32_t memories) {
    ACrc32 crc;
    crc.Update(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return SetFile{path, static_cast<uint32_t>(bytes.size()), crc.GetValue(), memories};
}

SetLibraryRecord::SetFile SetLibraryRecord::Of(const AString& path, const ChecksummedOutput& written,
                                               uint32_t memories) {
    return SetFile{path, static_cast<uint32_t>(written.GetLength()), written.GetCrc(), memories};
}

AString SetLibraryRecord::PathBeside(const AString& setFile) {
    return setFile + kSuffix;
}

int SetLibraryRecord::Write(const SetFile& set, const std::vector<const MemoryLibrary*>& memories) {
    AReplacingFile file;
    // The record goes into a replacement that is committed only when whole, and abandoned on any
    // write failure.
    if (const int result = file.Begin(PathBeside(set.path), false))
        return result;
    if (const int result = WriteRecord(file, set, memories)) {
        file.Abandon();
        return result;
    }
    return file.Commit();
}

int SetLibraryRecord::WriteDistrusted(const SetFile& set) {
    // One default memory for each memory the set file holds, each distrusted. The record thus
    // matches the set file, yet no memory in it speaks for a library.
    std::vector<MemoryLibrary> distrusted(set.memories);
    std::vector<const MemoryLibrary*> memories;
    for (MemoryLibrary& memory : distrusted) {
        memory.Distrust();
        memories.push_back(&memory);
    }
    return Write(set, memories);
}

void SetLibraryRecord::Read(const SetFile& set, const std::vector<MemoryLibrary*>& memories) {
    const AString path = PathBeside(set.path);
    // With no record beside the set file, every memory is told to forget its library.
    if (!FileExists(path)) {
        for (MemoryLibrary* memory : memories)
            memory->Forget();
        return;
    }
    AFile file;
    const bool read = file.Open(path, AFile::kModeRead, false) == 0 && ReadRecord(file, set, memories);
    // The file is closed whether or not the open or the read succeeded.
    file.Close(false);
    if (read)
        return;
    for (MemoryLibrary* memory : memories)
        memory->Distrust();
}
