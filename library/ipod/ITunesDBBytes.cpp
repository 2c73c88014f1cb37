/*
 * Holds a run of chunk bytes either as a view into a caller's buffer or as its own heap block, and
 * turns a view into its own copy the first time it has to be changed (MakeOwn, used by Mutable and
 * Set32). Each allocation uses nothrow new, and a failed one leaves an empty result that callers
 * detect by its size. Write streams the bytes to an ITunesDBOutput with four-byte fields laid over
 * them, so fields computed from the tree never have to be stored back first.
 */
#include "library/ipod/ITunesDBBytes.h"

#include "foundation/ByteOrder.h"
#include "library/ipod/ITunesDBOutput.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kFieldLength = 4;

} // namespace

ITunesDBBytes ITunesDBBytes::View(std::span<const uint8_t> bytes) {
    ITunesDBBytes view;
    view.m_data = bytes.data();
    view.m_size = static_cast<uint32_t>(bytes.size());
    return view;
}

ITunesDBBytes ITunesDBBytes::Zeros(uint32_t length) {
    ITunesDBBytes zeros;
    // At least one byte is allocated, so a zero length still yields a non-null block and m_own
    // stays the sign of success; on failure size stays 0.
    zeros.m_own.reset(new (std::nothrow) uint8_t[std::max<uint32_t>(length, 1)]());
    if (zeros.m_own) {
        zeros.m_data = zeros.m_own.get();
        zeros.m_size = length;
    }
    return zeros;
}

ITunesDBBytes ITunesDBBytes::Blank(uint32_t length) {
    ITunesDBBytes blank;
    // Unlike Zeros the block is left uninitialised, since the caller fills it.
    blank.m_own.reset(new (std::nothrow) uint8_t[std::max<uint32_t>(length, 1)]);
    if (blank.m_own) {
        blank.m_data = blank.m_own.get();
        blank.m_size = length;
    }
    return blank;
}

ITunesDBBytes ITunesDBBytes::Copy(std::span<const uint8_t> bytes) {
    ITunesDBBytes copy = Blank(static_cast<uint32_t>(bytes.size()));
    // A failed Blank leaves size 0, so the copy is skipped unless the input was empty too; an
    // empty result then reports the failure.
    if (copy.m_size == bytes.size() && !bytes.empty())
        std::memcpy(copy.m_own.get(), bytes.data(), bytes.size());
    return copy;
}

ITunesDBBytes ITunesDBBytes::Part(uint32_t offset, uint32_t length) const {
    // The caller keeps offset and length within these bytes; the part follows this object's kind,
    // so a view never points into a block that could be freed with it.
    const std::span<const uint8_t> part = Get().subspan(offset, length);
    return m_own ? Copy(part) : View(part);
}

uint32_t ITunesDBBytes::Get32(uint32_t offset) const {
    // The sum is taken in 64 bits so an offset near UINT32_MAX cannot wrap: 0xFFFFFFFE + 4 would
    // be 2 in 32 bits and pass the check.
    return uint64_t{offset} + kFieldLength <= m_size ? LoadLE32(m_data + offset) : 0;
}

bool ITunesDBBytes::MakeOwn() {
    if (m_own)
        return true;
    ITunesDBBytes copy = Copy(Get());
    // Copy signals a failed allocation only by a shorter size; an empty view copies to size 0 and
    // succeeds.
    if (copy.m_size != m_size)
        return false;
    *this = std::move(copy);
    return true;
}

std::span<uint8_t> ITunesDBBytes::Mutable() {
    if (!MakeOwn())
        return {};
    return {m_own.get(), m_size};
}

bool ITunesDBBytes::Set32(uint32_t offset, uint32_t value) {
    // An offset whose four bytes lie beyond the end is left unchanged, before any copy is made.
    if (uint64_t{offset} + kFieldLength > m_size)
        return true;
    if (!MakeOwn())
        return false;
    StoreLE32(m_own.get() + offset, value);
    return true;
}

bool ITunesDBBytes::Extend(uint32_t length) {
    if (length <= m_size)
        return true;
    // Length is above m_size here, so at least one byte is asked for; the old bytes, view or own,
    // go in front of the zeros before the old block is released by the move.
    ITunesDBBytes longer = Zeros(length);
    if (longer.m_size != length)
        return false;
    if (m_size > 0)
        std::memcpy(longer.m_own.get(), m_data, m_size);
    *this = std::move(longer);
    return true;
}

int ITunesDBBytes::Write(ITunesDBOutput& output, std::span<const Patch> patches) const {
    uint32_t written = 0;
    for (const Patch& patch : patches) {
        // Patches must come in ascending order: one overlapping what is already written, or
        // running past the end, is skipped.
        if (patch.offset < written || uint64_t{patch.offset} + kFieldLength > m_size)
            continue;
        // Copies the gap up to the patch. Example: 16 bytes with one patch at 8 append bytes 0–7,
        // the field, then bytes 12–15 below.
        if (patch.offset > written) {
            if (const int result = output.Append(Get().subspan(written, patch.offset - written)))
                return result;
        }
        uint8_t field[kFieldLength];
        StoreLE32(field, patch.value);
        if (const int result = output.Append(field))
            return result;
        written = patch.offset + kFieldLength;
    }
    return written < m_size ? output.Append(Get().subspan(written)) : 0;
}
