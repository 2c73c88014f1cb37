/*
 * Reads, edits and writes one playlist chunk: the frame's header, the string objects, the items,
 * then the frame's tail. Removals are put off: RemoveItemsOf only marks items, and every call that
 * looks at the items runs Sweep first, so the marks must stay as long as the item vector until
 * then. Write numbers each item by its place after the sweep and hands on a group counter shared
 * by the whole playlist list.
 */
#include "library/ipod/ITunesDBPlayList.h"

#include "foundation/ErrorCodes.h"
#include "library/ipod/ITunesDBInput.h"
#include "library/ipod/ITunesDBOutput.h"
#include "library/ipod/ITunesDBReadContext.h"

#include <algorithm>
#include <map>

namespace {

constexpr char kTag[] = "mhyp";

} // namespace

ITunesDBPlayList::ITunesDBPlayList(bool master) {
    m_frame.Create(kTag, kNewHeaderLength, true);
    m_frame.Set32(kMasterOffset, master ? 1 : 0);
}

int ITunesDBPlayList::Read(ITunesDBInput& input, uint64_t parentEnd, const ITunesDBReadContext& context) {
    // Everything is cleared first, because removal marks left from before would otherwise index
    // the new items.
    m_strings.clear();
    m_items.clear();
    m_itemBytes = ITunesDBBytes();
    m_removed.clear();
    m_placesOfTracks.clear();
    const ITunesDBChunkCodes codes = context.Codes(kErrorNotPlayList, kErrorPlayListNoMemory,
                                                   kErrorNotPlayListNames, kErrorPlayListNoMemoryNames);
    if (const int result = m_frame.ReadHeader(input, parentEnd, kTag, kKnownLength, true, codes))
        return result;
    if (const int result = ReadStrings(input))
        return result;
    // Names mode needs only the title, so the items are not read and the stream moves to the
    // playlist's end.
    if (context.namesMode)
        return m_frame.SkipToEnd(input);
    if (const int result = ReadItems(input, context))
        return result;
    return m_frame.ReadTail(input, codes.noMemory);
}

int ITunesDBPlayList::ReadStrings(ITunesDBInput& input) {
    return ITunesDBString::ReadList(input, m_frame.Get32(kStringCountOffset), m_frame.GetEnd(), m_strings);
}

// The items are taken as one run of bytes to the end of the playlist (a view into the tree's buffer,
// or one copy from a stream) and each item keeps where it lies in the run.
int ITunesDBPlayList::ReadItems(ITunesDBInput& input, const ITunesDBReadContext& context) {
    AString name;
    GetName(name);
    context.OpenRange(AString("Reading Playlist ") + name + "...");
    const uint32_t count = m_frame.Get32(kItemCountOffset);
    const uint64_t start = input.GetPosition();
    const uint64_t room = m_frame.GetEnd() - start;
    int result = input.Take(static_cast<uint32_t>(room), m_itemBytes, kErrorPlayListItemNoMemory);
    // No more items than their smallest headers leave room for.
    if (result == 0)
        m_items.reserve(std::min<uint64_t>(count, room / ITunesDBPlayListItem::kKnownLength));
    uint64_t at = 0;
    for (uint32_t i = 0; i < count && result == 0; ++i) {
        result = context.BeforeRecord(i, count);
        if (result != 0)
            break;
        // Read moves `at` behind the item it took, so each item starts where the one before it
        // ended.
        result = m_items.emplace_back().Read(m_itemBytes.Get(), at);
    }
    context.CloseRange(AString("Reading Playlist ") + name + " Done!");
    if (result != 0)
        return result;
    // Take used up the run to the playlist's end; the stream goes back to just behind the last
    // item so that the tail read sees any bytes after the items.
    return input.Seek(start + at);
}

int ITunesDBPlayList::GetItemCount() const {
    Sweep();
    return static_cast<int>(m_items.size());
}

const ITunesDBPlayListItem& ITunesDBPlayList::GetItem(int index) const {
    Sweep();
    return m_items.at(index);
}

uint64_t ITunesDBPlayList::GetTotalLength() const {
    Sweep();
    uint64_t total = m_frame.GetOwnLength() + ITunesDBString::ListLength(m_strings);
    for (const ITunesDBPlayListItem& item : m_items)
        total += item.GetTotalLength();
    return total;
}

int ITunesDBPlayList::Write(ITunesDBOutput& output, uint32_t& groupCounter) const {
    Sweep();
    if (const int result = m_frame.WriteHeader(output, GetTotalLength(),
                                               {{kStringCountOffset, GetStringCount()},
                                                {kItemCountOffset, static_cast<uint32_t>(m_items.size())}}))
        return result;
    if (const int result = ITunesDBString::WriteList(output, m_strings))
        return result;
    for (uint32_t position = 0; position < m_items.size(); ++position) {
        if (const int result = m_items[position].Write(output, groupCounter, position))
            return result;
    }
    return m_frame.WriteTail(output);
}

int ITunesDBPlayList::GetName(AString& out) const {
    // The first title object names the playlist; `out` stays as it was when there is none.
    for (const ITunesDBString& string : m_strings) {
        if (string.GetType() == ITunesDBString::kTitle) {
            out = string.GetText();
            return 0;
        }
    }
    return kErrorInvalidElement;
}

void ITunesDBPlayList::AddItem(ITunesDBTrack* track) {
    // While removals are pending, the marks and the track index grow with the item so that Sweep's
    // indices stay in step. Otherwise nothing is tracked, because the first removal indexes all
    // items.
    if (!m_removed.empty()) {
        m_removed.push_back(false);
        m_placesOfTracks.emplace(track, m_items.size());
    }
    m_items.emplace_back(track);
}

void ITunesDBPlayList::RemoveItemsOf(const ITunesDBTrack* track) {
    // The first removal since the last sweep indexes every item by its track; later removals reuse
    // that index.
    if (m_removed.empty()) {
        m_removed.assign(m_items.size(), false);
        m_placesOfTracks.reserve(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i)
            m_placesOfTracks.emplace(m_items[i].GetTrack(), i);
    }
    const auto [first, last] = m_placesOfTracks.equal_range(track);
    for (auto place = first; place != last; ++place)
        m_removed[place->second] = true;
    // Erasing the track's places means a second removal of the same track finds nothing.
    m_placesOfTracks.erase(first, last);
}

void ITunesDBPlayList::Sweep() const {
    if (m_removed.empty())
        return;
    // Compacts in order: with items A B C D and B marked, C moves to place 1, D to place 2, and
    // the last place is erased.
    size_t kept = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_removed[i])
            continue;
        if (kept != i)
            m_items[kept] = std::move(m_items[i]);
        ++kept;
    }
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(kept), m_items.end());
    m_removed.clear();
    m_placesOfTracks.clear();
}

void ITunesDBPlayList::BindItems(const std::function<ITunesDBTrack*(uint32_t trackId)>& findTrack) {
    Sweep();
    for (ITunesDBPlayListItem& item : m_items)
        item.Bind(item.GetTrackId() == 0 ? nullptr : findTrack(item.GetTrackId()));
    std::erase_if(
        m_items, [](const ITunesDBPlayListItem& item) { return item.GetTrackId() != 0 && !item.GetTrack(); });
}

void ITunesDBPlayList::SetTracks(const std::vector<ITunesDBTrack*>& tracks) {
    Sweep();
    // Existing items are set aside by track, and each is reused at most once, so a track listed
    // twice takes a second held item or a new one. Items of tracks that are not listed go with the
    // map.
    std::multimap<const ITunesDBTrack*, ITunesDBPlayListItem> kept;
    for (ITunesDBPlayListItem& item : m_items)
        kept.emplace(item.GetTrack(), std::move(item));
    m_items.clear();
    m_items.reserve(tracks.size());
    for (ITunesDBTrack* track : tracks) {
        const auto found = kept.find(track);
        if (found == kept.end()) {
            AddItem(track);
            continue;
        }
        m_items.push_back(std::move(found->second));
        kept.erase(found);
    }
}

void ITunesDBPlayList::SetName(const AString& name) {
    ITunesDBString::SetListText(m_strings, name, ITunesDBString::kTitle);
}

uint64_t ITunesDBPlayList::GetPersistentId() const {
    // The low half is at the offset and the high half four bytes on: 0x0000000500000007 is stored
    // as 7, then 5.
    return m_frame.Get32(kPersistentIdOffset) | uint64_t(m_frame.Get32(kPersistentIdOffset + 4)) << 32;
}

void ITunesDBPlayList::SetPersistentId(uint64_t id) {
    m_frame.Set32(kPersistentIdOffset, static_cast<uint32_t>(id));
    m_frame.Set32(kPersistentIdOffset + 4, static_cast<uint32_t>(id >> 32));
}
