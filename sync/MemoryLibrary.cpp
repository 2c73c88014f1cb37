/*
 * Compares the remembered library id with the current one, and writes and reads the state and id
 * as a versioned record.
 */
#include "sync/MemoryLibrary.h"

#include "foundation/ErrorCodes.h"
#include "foundation/RecordIO.h"

bool MemoryLibrary::IsOf(const std::optional<AString>& current) const {
    switch (m_state) {
    case State::kUnknown:
        return true;
    case State::kKnown:
        // No current id means the sync has no library side. Ids are otherwise compared without
        // regard to case.
        return !current || m_id.CompareNoCase(*current) == 0;
    default:
        // A distrusted memory speaks for no library.
        return false;
    }
}

void MemoryLibrary::Take(const std::optional<AString>& current) {
    // With no library side the state becomes unknown, which then matches any library.
    m_state = current ? State::kKnown : State::kUnknown;
    m_id = current.value_or(AString());
}

int MemoryLibrary::Write(AFile& stream) const {
    using namespace recordio;
    if (const int result = WriteU32(stream, kRecordVersion))
        return result;
    if (const int result = WriteU32(stream, static_cast<uint32_t>(m_state)))
        return result;
    return m_id.Serialize(stream);
}

int MemoryLibrary::Read(AFile& stream) {
    using namespace recordio;
    if (const int result = ReadVersion(stream, kRecordVersion))
        return result;
    uint32_t state = 0;
    if (const int result = ReadU32(stream, state))
        return result;
    // An unknown state is refused before the id is read.
    if (state > static_cast<uint32_t>(State::kDistrusted))
        return kErrorVersion;
    AString id;
    if (const int result = id.Load(stream))
        return result;
    // The fields are set only after the whole record has been read, so a failed read keeps the
    // earlier memory.
    m_state = static_cast<State>(state);
    m_id = id;
    return 0;
}
