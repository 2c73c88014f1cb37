#pragma once
// Which library the memory of each sync of a set was taken of, kept beside the set's file as
// "<file>.library": the set file's layout has no room for it. The record names the set file it belongs
// to by the length and CRC-32 of its bytes, and is written before that file: a record that does not
// belong to the file beside it (a run killed between the two writes) speaks for no library, while a set
// without any record (written before libraries were remembered) counts as the library's in use.

#include "foundation/AString.h"

#include <cstdint>
#include <span>
#include <vector>

class ChecksummedOutput;
class MemoryLibrary;

class SetLibraryRecord {
public:
    static constexpr uint32_t kRecordVersion = 0x00100000;
    static constexpr const char* kSuffix = ".library";

    // The set file a record belongs to.
    struct SetFile {
        AString path;
        uint32_t length = 0;
        uint32_t crc = 0;
        uint32_t memories = 0;
    };
    static SetFile Of(const AString& path, std::span<const uint8_t> bytes, uint32_t memories);
    // The set file as its bytes were written through `written`.
    static SetFile Of(const AString& path, const ChecksummedOutput& written, uint32_t memories);

    static AString PathBeside(const AString& setFile);
    // 0 or the failure; the memories in the order of the set's syncs (its playlist sync first).
    static int Write(const SetFile& set, const std::vector<const MemoryLibrary*>& memories);
    // A record by which no memory of the set file speaks for any library: for a run that dropped a
    // memory it read from that file and may be killed before the set is written again.
    static int WriteDistrusted(const SetFile& set);
    // Gives each memory what the record says of it for that set file.
    static void Read(const SetFile& set, const std::vector<MemoryLibrary*>& memories);
};
