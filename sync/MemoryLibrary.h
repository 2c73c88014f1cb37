#pragma once
// Which library a sync's memory was taken of, by its "Library Persistent ID". The memory of one library
// deletes nothing in another: against another library a run goes as the first run between the two
// sides would. A memory read from a set written before libraries were remembered counts as the memory
// of the library in use; one whose record does not belong to its set speaks for no library at all.

#include "foundation/AString.h"

#include <cstdint>
#include <optional>

class AFile;

class MemoryLibrary {
public:
    static constexpr uint32_t kRecordVersion = 0x00100000;

    // Whether the memory speaks for the library whose id is `current` (empty: a library that names none;
    // none: the sync has no library side).
    bool IsOf(const std::optional<AString>& current) const;
    bool IsDistrusted() const { return m_state == State::kDistrusted; }
    // The memory now stands for that library, or for a pair of sides without one.
    void Take(const std::optional<AString>& current);
    // As a set written before libraries were remembered.
    void Forget() { m_state = State::kUnknown; }
    // The record could not be trusted to belong to the memory beside it.
    void Distrust() { m_state = State::kDistrusted; }

    int Write(AFile& stream) const;
    int Read(AFile& stream);

private:
    enum class State : uint32_t { kUnknown = 0, kKnown = 1, kDistrusted = 2 };

    State m_state = State::kUnknown;
    AString m_id;
};
