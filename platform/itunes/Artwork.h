#pragma once
// One picture of a track: stored in its song file, or held apart from it in a file of its own.

#include "platform/itunes/HandleCore.h"
#include "platform/itunes/ITunesTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace itunesapp {

class Artwork {
public:
    Artwork(HandleCore core, std::shared_ptr<const std::vector<uint8_t>> bytes)
        : m_core(std::move(core)), m_bytes(std::move(bytes)) {}
    // A picture held apart, read only when it is saved.
    Artwork(HandleCore core, std::string pictureFile) : m_core(std::move(core)), m_file(std::move(pictureFile)) {}

    // Writes the picture's bytes into the file, which is made or replaced.
    Status SaveToFile(const std::string& path) const;

private:
    HandleCore m_core;
    std::shared_ptr<const std::vector<uint8_t>> m_bytes;
    std::string m_file;
};

} // namespace itunesapp
