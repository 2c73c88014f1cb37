/*
 * Reads and writes the root "mhbd" chunk and the data sets below it. Outside names mode Read first
 * loads the bytes of the whole tree into one shared buffer and parses from it; names mode parses
 * straight from the stream and skips what it does not need. ReadTree reads the header and then the
 * data sets; the tail is kept and playlist items bound to tracks only when the playlists were read
 * too. Write renumbers the tracks, then writes the header with the computed total, version and
 * data set count, each data set, and the tail. Roles count the data sets of known types in their
 * order.
 */
#include "library/ipod/ITunesDBHeader.h"

#include "foundation/AFile.h"
#include "foundation/AProgress.h"
#include "foundation/ByteOrder.h"
#include "foundation/ErrorCodes.h"
#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBOutput.h"
#include "library/ipod/ITunesDBReadContext.h"

#include <algorithm>
#include <new>
#include <unordered_map>

namespace {

constexpr char kTag[] = "mhbd";
constexpr int kRolesWithPlayLists = 3;

} // namespace

ITunesDBHeader::ITunesDBHeader() {
    m_frame.Create(kTag, kNewHeaderLength, true);
    m_frame.Set32(kUnknownOneOffset, 1);
    m_frame.Set32(kVersionOffset, kNewVersion);
    // Role order follows this list, so role 2 is the podcast playlist set in a new database.
    for (const uint32_t type :
         {ITunesDBDataSet::kTrackList, ITunesDBDataSet::kPodcastPlayLists, ITunesDBDataSet::kPlayLists})
        m_dataSets.push_back(std::make_unique<ITunesDBDataSet>(type));
}

int ITunesDBHeader::Read(AFile& stream, const ITunesDBReadContext& context) {
    // Everything is reset so a failed read leaves no part of an earlier tree.
    m_dataSets.clear();
    m_frame = ITunesDBChunkFrame();
    m_source.reset();
    m_sourceLength = 0;
    if (context.namesMode) {
        ITunesDBInput input(stream);
        return ReadTree(input, context);
    }
    if (const int result = ReadSource(stream, kErrorDatabaseNoMemory))
        return result;
    // Chunks read from this input may keep views into these bytes, so the buffer is held with the
    // tree.
    ITunesDBInput input(std::span<const uint8_t>(m_source.get(), m_sourceLength));
    return ReadTree(input, context);
}

// The bytes from the stream position to the end of the tree (its total length) or of the stream,
// whichever comes first; the root's checks then see what they would see in the stream.
int ITunesDBHeader::ReadSource(AFile& stream, int noMemoryCode) {
    const uint64_t start = stream.GetPosition();
    // A position past the stream's length gives no room instead of an underflow.
    const uint64_t room = stream.GetLength() > start ? stream.GetLength() - start : 0;
    uint64_t length = room;
    if (room >= ITunesDBChunkFrame::kPrefixLength) {
        uint8_t prefix[ITunesDBChunkFrame::kPrefixLength];
        // The prefix is read only to learn the total; seeking back lets the header be read again
        // from the buffer.
        if (const int result = stream.Read(prefix, sizeof prefix))
            return result;
        if (const int result = stream.Seek(start))
            return result;
        const uint32_t total = LoadLE32(prefix + ITunesDBChunkFrame::kTotalLengthOffset);
        // Example: 5000 bytes of room and a total of 3000 load 3000; a total under 12 still loads
        // the 12-byte prefix, so the root's own check reports the bad length.
        length = std::min<uint64_t>(room, std::max<uint32_t>(total, ITunesDBChunkFrame::kPrefixLength));
    }
    if (length > UINT32_MAX)
        return noMemoryCode;
    SharedDatabaseBytes::Bytes source;
    if (const int result = SharedDatabaseBytes::Read(stream, static_cast<uint32_t>(length), source, noMemoryCode))
        return result;
    m_sourceLength = static_cast<uint32_t>(length);
    m_source = std::move(source);
    return 0;
}

int ITunesDBHeader::ReadTree(ITunesDBInput& input, const ITunesDBReadContext& context) {
    const ITunesDBChunkCodes codes = context.Codes(kErrorNotDatabase, kErrorDatabaseNoMemory,
                                                   kErrorNotDatabaseNames, kErrorDatabaseNoMemoryNames);
    // The root's parent end is the end of its input, the stream or the loaded bytes.
    if (const int result = m_frame.ReadHeader(input, input.GetLength(), kTag, kKnownLength, true, codes))
        return result;
    if (const int result = ReadDataSets(input, context))
        return result;
    // In these modes reading stopped before the end, so there is no tail to keep and nothing to
    // bind.
    if (context.namesMode || !context.withPlayLists)
        return 0;
    if (const int result = m_frame.ReadTail(input, codes.noMemory))
        return result;
    BindPlayListItems();
    return 0;
}

int ITunesDBHeader::ReadDataSets(ITunesDBInput& input, const ITunesDBReadContext& context) {
    const uint32_t count = m_frame.Get32(kDataSetCountOffset);
    const bool libraryOnly = !context.namesMode && !context.withPlayLists;
    // Names mode reports no progress at all.
    AProgress* progress = context.namesMode ? nullptr : context.progress;
    for (uint32_t i = 0; i < count; ++i) {
        if (progress)
            progress->PushRange(libraryOnly ? 1.0 : 1.0 / count);
        // Type 0 is a placeholder that Read overwrites from the header.
        auto dataSet = std::make_unique<ITunesDBDataSet>(0);
        const int result = dataSet->Read(input, m_frame.GetEnd(), context);
        const bool firstKnownRead = dataSet->IsKnownType();
        // The data set is kept even on a failed read, after the progress range is closed.
        m_dataSets.push_back(std::move(dataSet));
        if (progress)
            progress->PopRange();
        if (result != 0)
            return result;
        // Without the playlists, reading ends with the first data set.
        if (libraryOnly && firstKnownRead)
            return 0;
    }
    return 0;
}

void ITunesDBHeader::BindPlayListItems() {
    const ITunesDBTrackList* trackList = GetTrackList();
    std::unordered_map<uint32_t, ITunesDBTrack*> byId;
    if (trackList)
        trackList->ForEachTrack(
            [&byId](ITunesDBTrack& track) { byId.try_emplace(track.GetTrackId(), &track); });
    const auto findTrack = [&byId](uint32_t id) -> ITunesDBTrack* {
        const auto found = byId.find(id);
        // An id with no track binds to null.
        return found == byId.end() ? nullptr : found->second;
    };
    for (ITunesDBPlayListList* list : GetPlayListLists()) {
        for (int i = 0; i < list->GetCount(); ++i)
            list->GetPlayList(i)->BindItems(findTrack);
    }
}

uint64_t ITunesDBHeader::GetTotalLength() const {
    uint64_t total = m_frame.GetOwnLength();
    for (const auto& dataSet : m_dataSets)
        total += dataSet->GetTotalLength();
    return total;
}

int ITunesDBHeader::Write(AFile& stream) {
    return ITunesDBOutput::WriteTo(stream, [this](ITunesDBOutput& output) { return Write(output); });
}

int ITunesDBHeader::Write(ITunesDBOutput& output) {
    if (ITunesDBTrackList* trackList = GetTrackList())
        trackList->Renumber();
    if (const int result =
            m_frame.WriteHeader(output, GetTotalLength(),
                                {{kVersionOffset, std::min(GetVersion(), kHighestWrittenVersion)},
                                 {kDataSetCountOffset, static_cast<uint32_t>(m_dataSets.size())}}))
        return result;
    for (const auto& dataSet : m_dataSets) {
        if (const int result = dataSet->Write(output))
            return result;
    }
    return m_frame.WriteTail(output);
}

ITunesDBDataSet* ITunesDBHeader::GetDataSet(int role) const {
    int seen = 0;
    for (const auto& dataSet : m_dataSets) {
        // Roles count from 1 over data sets of known types only; others do not shift the roles.
        if (dataSet->IsKnownType() && ++seen == role)
            return dataSet.get();
    }
    return nullptr;
}

ITunesDBTrackList* ITunesDBHeader::GetTrackList() const {
    const ITunesDBDataSet* first = GetDataSet(1);
    return first ? first->GetTrackList() : nullptr;
}

std::vector<ITunesDBPlayListList*> ITunesDBHeader::GetPlayListLists() const {
    std::vector<ITunesDBPlayListList*> lists;
    // Roles 2 and 3 are the data sets after the track list; a data set whose body was not read
    // adds nothing.
    for (int role = 2; role <= kRolesWithPlayLists; ++role) {
        const ITunesDBDataSet* dataSet = GetDataSet(role);
        if (dataSet && dataSet->GetPlayListList())
            lists.push_back(dataSet->GetPlayListList());
    }
    return lists;
}
