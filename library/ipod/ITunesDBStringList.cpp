/*
 * Holds a track's string objects in one of two forms: a single block of bytes with the objects end
 * to end (as read, or as Pack builds it), or a vector of separate ITunesDBString objects. Read
 * checks each object with Skip, then seeks back and takes the whole run as one block. FindObject
 * walks whichever form is present, and GetCount, Get and Find are built on it. MakeChangeable
 * splits the block into a vector before SetText or Reserve edits it, and Pack joins a vector back
 * into one block.
 */
#include "library/ipod/ITunesDBStringList.h"

#include "foundation/ByteOrder.h"
#include "foundation/ErrorCodes.h"
#include "library/ipod/ITunesDBChunkFrame.h"
#include "library/ipod/ITunesDBInput.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

ITunesDBString ViewOf(std::span<const uint8_t> object) {
    // The result wraps the span rather than owning it, so it is valid only while the list's bytes
    // stay unchanged.
    return ITunesDBString(ITunesDBBytes::View(object));
}

// Every total length was checked when the objects were read: each one lies within the bytes, and
// together they fill them.
template <typename Stop> std::span<const uint8_t> WalkRead(std::span<const uint8_t> read, Stop stop) {
    size_t offset = 0;
    while (offset < read.size()) {
        const uint32_t length = LoadLE32(read.data() + offset + ITunesDBChunkFrame::kTotalLengthOffset);
        const std::span<const uint8_t> object = read.subspan(offset, length);
        if (stop(object))
            return object;
        // Each step advances by the object's own total length. Objects of 44 and 40 bytes are
        // found at offsets 0 and 44, and the walk ends at 84.
        offset += length;
    }
    return {};
}

} // namespace

template <typename Stop> std::span<const uint8_t> ITunesDBStringList::FindObject(Stop stop) const {
    // The block form is walked by header lengths. The vector form is checked object by object in
    // order.
    if (const ITunesDBBytes* read = std::get_if<ITunesDBBytes>(&m_objects))
        return WalkRead(read->Get(), stop);
    for (const ITunesDBString& string : std::get<ITunesDBStrings>(m_objects)) {
        if (stop(string.GetBytes()))
            return string.GetBytes();
    }
    return {};
}

int ITunesDBStringList::Read(ITunesDBInput& input, uint32_t count, uint64_t parentEnd) {
    // Reset first, so that a failure below leaves an empty list.
    m_objects = ITunesDBStrings();
    const uint64_t start = input.GetPosition();
    for (uint32_t i = 0; i < count; ++i) {
        // Each Skip checks one object against the parent's end and advances, so the whole run is
        // validated before any bytes are kept.
        if (const int result = ITunesDBString::Skip(input, parentEnd))
            return result;
    }
    // Within the parent, whose length has 32 bits.
    const auto length = static_cast<uint32_t>(input.GetPosition() - start);
    if (length == 0)
        return 0;
    ITunesDBBytes read;
    // Back to the first object, so the checked run can be taken as one piece.
    if (const int result = input.Seek(start))
        return result;
    if (const int result = input.Take(length, read, kErrorStringNoMemory))
        return result;
    m_objects = std::move(read);
    return 0;
}

int ITunesDBStringList::Write(ITunesDBOutput& output) const {
    if (const ITunesDBBytes* read = std::get_if<ITunesDBBytes>(&m_objects))
        return read->Write(output);
    return ITunesDBString::WriteList(output, std::get<ITunesDBStrings>(m_objects));
}

uint32_t ITunesDBStringList::GetCount() const {
    if (const ITunesDBStrings* strings = std::get_if<ITunesDBStrings>(&m_objects))
        return static_cast<uint32_t>(strings->size());
    uint32_t count = 0;
    // The callback never stops the walk, so every object is counted.
    FindObject([&count](std::span<const uint8_t>) {
        ++count;
        return false;
    });
    return count;
}

uint64_t ITunesDBStringList::GetLength() const {
    if (const ITunesDBBytes* read = std::get_if<ITunesDBBytes>(&m_objects))
        return read->size();
    return ITunesDBString::ListLength(std::get<ITunesDBStrings>(m_objects));
}

ITunesDBString ITunesDBStringList::Get(uint32_t index) const {
    uint32_t seen = 0;
    const std::span<const uint8_t> object =
        FindObject([&seen, index](std::span<const uint8_t>) { return seen++ == index; });
    if (object.empty())
        throw std::out_of_range("no string object at that index");
    return ViewOf(object);
}

ITunesDBString ITunesDBStringList::Find(uint32_t type) const {
    return ViewOf(
        FindObject([type](std::span<const uint8_t> object) { return ViewOf(object).GetType() == type; }));
}

bool ITunesDBStringList::MakeChangeable() {
    const ITunesDBBytes* read = std::get_if<ITunesDBBytes>(&m_objects);
    // Already a vector, so there is nothing to split.
    if (!read)
        return true;
    ITunesDBStrings strings;
    strings.reserve(GetCount());
    // Objects of a block of their own are copied, as the block goes.
    const std::span<const uint8_t> failed = FindObject([read, &strings](std::span<const uint8_t> object) {
        // The part starts at the object's offset within the block and spans its length.
        ITunesDBBytes part = read->Part(static_cast<uint32_t>(object.data() - read->data()),
                                        static_cast<uint32_t>(object.size()));
        // A short part means no memory. Stopping here leaves m_objects as the block it was.
        if (part.size() != object.size())
            return true;
        strings.emplace_back(std::move(part));
        return false;
    });
    if (!failed.empty())
        return false;
    m_objects = std::move(strings);
    return true;
}

void ITunesDBStringList::SetText(const AString& text, uint32_t type) {
    if (MakeChangeable())
        ITunesDBString::SetListText(std::get<ITunesDBStrings>(m_objects), text, type);
}

// Each object's total length must name its size: the packed form is walked by those lengths.
void ITunesDBStringList::Pack() {
    const ITunesDBStrings* strings = std::get_if<ITunesDBStrings>(&m_objects);
    // A block form, or an empty vector, is left as it is.
    if (!strings || strings->empty())
        return;
    for (const ITunesDBString& string : *strings) {
        const std::span<const uint8_t> bytes = string.GetBytes();
        // An object shorter than a header, or one whose length field differs from its size, makes
        // Pack stop and keep the vector.
        if (bytes.size() < ITunesDBString::kHeaderLength ||
            LoadLE32(bytes.data() + ITunesDBChunkFrame::kTotalLengthOffset) != bytes.size())
            return;
    }
    const auto length = static_cast<uint32_t>(ITunesDBString::ListLength(*strings));
    ITunesDBBytes packed = ITunesDBBytes::Blank(length);
    const std::span<uint8_t> out = packed.Mutable();
    if (out.size() != length)
        return;
    uint8_t* next = out.data();
    // Objects are copied in order, each starting where the previous one ended.
    for (const ITunesDBString& string : *strings)
        next = std::copy(string.GetBytes().begin(), string.GetBytes().end(), next);
    m_objects = std::move(packed);
}

void ITunesDBStringList::Reserve(size_t more) {
    // A list that cannot be split gets no reservation.
    if (!MakeChangeable())
        return;
    ITunesDBStrings& strings = std::get<ITunesDBStrings>(m_objects);
    strings.reserve(strings.size() + more);
}
