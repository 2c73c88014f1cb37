/*
 * Builds the track's artwork items once, at construction: each stored picture becomes an Artwork
 * sharing its bytes through a shared pointer, and a named held-apart picture becomes the last
 * item. GetCount and GetItem pass that list and the same core to CountEntries and EntryAt.
 */
#include "platform/itunes/ArtworkCollection.h"

#include "platform/itunes/Artwork.h"
#include "platform/itunes/Call.h"

namespace itunesapp {

ArtworkCollection::ArtworkCollection(HandleCore core, std::vector<std::vector<uint8_t>> pictures,
                                     std::string heldApart)
    : m_core(std::move(core)) {
    // The pictures are moved out, so their bytes are not copied.
    for (std::vector<uint8_t>& picture : pictures)
        m_items.push_back(
            std::make_shared<Artwork>(m_core, std::make_shared<const std::vector<uint8_t>>(std::move(picture))));
    if (!heldApart.empty())
        m_items.push_back(std::make_shared<Artwork>(m_core, std::move(heldApart)));
}

Status ArtworkCollection::GetCount(int32_t& count) const {
    return CountEntries(m_core, m_items.size(), count);
}

Status ArtworkCollection::GetItem(int32_t index, std::shared_ptr<Artwork>& artwork) const {
    // The projection hands back the stored pointer, so the caller shares the collection's Artwork.
    return EntryAt(m_core, m_items, index, artwork, [](const std::shared_ptr<Artwork>& item) { return item; });
}

} // namespace itunesapp
