#include "library/ipod/ITunesDBPlayListItem.h"

#include "foundation/ByteOrder.h"
#include "foundation/ErrorCodes.h"
#include "library/ipod/ITunesDBBytes.h"
#include "library/ipod/ITunesDBChunkFrame.h"
#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBOutput.h"
#include "library/ipod/ITunesDBString.h"
#include "library/ipod/ITunesDBTrack.h"

#include <array>
#include <vector>

namespace {

constexpr char kTag[] = "mhip";
constexpr ITunesDBChunkCodes kCodes{kErrorNotPlayListItem, kErrorNotPlayListItem, kErrorPlayListItemNoMemory};
constexpr uint32_t kPositionLength = 4;

bool IsPositionObject(const ITunesDBString& string) {
    return string.GetType() == ITunesDBString::kPosition &&
           uint64_t{string.GetHeaderLength()} + kPositionLength <= string.GetTotalLength();
}

} // namespace

static_assert(sizeof(ITunesDBPlayListItem) <= 2 * sizeof(void*),
              "an item is where its bytes lie and its track");

// Every new item is the same header with a position object until it is written, when its group, track
// id and position are patched in: all of them view one copy of those bytes, which lives as long as the
// program. A playlist of tens of thousands of new items holds none of its own.
ITunesDBPlayListItem::ITunesDBPlayListItem(ITunesDBTrack* track)
    : m_data(NewItemBytes().data()), m_track(track) {}

std::span<const uint8_t> ITunesDBPlayListItem::NewItemBytes() {
    static const std::vector<uint8_t> bytes = [] {
        ITunesDBChunkFrame header;
        header.Create(kTag, kNewHeaderLength, true);
        const ITunesDBString position = ITunesDBString::NewPosition();
        const std::span<const uint8_t> headerBytes = header.GetHeaderBytes();
        const std::span<const uint8_t> positionBytes = position.GetBytes();
        std::vector<uint8_t> made(headerBytes.begin(), headerBytes.end());
        made.insert(made.end(), positionBytes.begin(), positionBytes.end());
        StoreLE32(made.data() + ITunesDBChunkFrame::kTotalLengthOffset, static_cast<uint32_t>(made.size()));
        StoreLE32(made.data() + kStringCountOffset, 1);
        return made;
    }();
    return bytes;
}

// The total length in the header is the item's extent: the read checked it within the run.
uint64_t ITunesDBPlayListItem::GetTotalLength() const {
    return Get32(ITunesDBChunkFrame::kTotalLengthOffset);
}

uint32_t ITunesDBPlayListItem::Get32(uint32_t offset) const {
    return m_data ? LoadLE32(m_data + offset) : 0;
}

std::span<const uint8_t> ITunesDBPlayListItem::GetBytes() const {
    return {m_data, static_cast<size_t>(GetTotalLength())};
}

int ITunesDBPlayListItem::Read(std::span<const uint8_t> run, uint64_t& at) {
    m_data = nullptr;
    m_track = nullptr;
    ITunesDBInput input(run);
    if (const int result = input.Seek(at))
        return result;
    ITunesDBChunkExtent extent;
    if (const int result =
            ITunesDBChunkFrame::CheckChunk(input, run.size(), kTag, kKnownLength, true, kCodes, extent))
        return result;
    m_data = run.data() + extent.start;
    // The string objects are checked where they lie; the item keeps them among its bytes.
    uint32_t positionOffset = 0;
    if (const int result = FindPosition(positionOffset))
        return result;
    at = extent.end;
    return 0;
}

int ITunesDBPlayListItem::FindPosition(uint32_t& positionOffset) const {
    positionOffset = 0;
    const std::span<const uint8_t> bytes = GetBytes();
    ITunesDBInput input(bytes);
    if (const int result = input.Seek(Get32(ITunesDBChunkFrame::kHeaderLengthOffset)))
        return result;
    for (uint32_t i = 0; i < GetStringCount(); ++i) {
        const uint64_t at = input.GetPosition();
        ITunesDBString string;
        if (const int result = string.Read(input, bytes.size()))
            return result;
        if (positionOffset == 0 && IsPositionObject(string))
            positionOffset = static_cast<uint32_t>(at) + string.GetHeaderLength();
    }
    return 0;
}

int ITunesDBPlayListItem::Write(ITunesDBOutput& output, uint32_t& groupCounter, uint32_t position) const {
    uint32_t positionOffset = 0;
    if (const int result = FindPosition(positionOffset))
        return result;
    std::array<ITunesDBBytes::Patch, 3> patches{};
    size_t count = 0;
    if (m_track) {
        ++groupCounter;
        patches[count++] = {kGroupOffset, groupCounter + 1};
        patches[count++] = {kTrackIdOffset, m_track->GetTrackId()};
    }
    if (positionOffset != 0)
        patches[count++] = {positionOffset, position};
    return ITunesDBBytes::View(GetBytes()).Write(output, std::span(patches.data(), count));
}
