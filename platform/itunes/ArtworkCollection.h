#pragma once
// The pictures of a track, found when the track was asked for them: those stored in its song file, in
// file order, then the one held apart from it (see FolderPicture); items count from 1.

#include "platform/itunes/HandleCore.h"
#include "platform/itunes/ITunesTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace itunesapp {

class Artwork;

class ArtworkCollection {
public:
    // `heldApart` empty: none.
    ArtworkCollection(HandleCore core, std::vector<std::vector<uint8_t>> pictures, std::string heldApart);

    Status GetCount(int32_t& count) const;
    Status GetItem(int32_t index, std::shared_ptr<Artwork>& artwork) const;

private:
    HandleCore m_core;
    std::vector<std::shared_ptr<Artwork>> m_items;
};

} // namespace itunesapp
