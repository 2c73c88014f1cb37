/*
 * Makes a uniquely named folder for each test and removes it recursively when destroyed, with
 * helpers that read and write whole files as bytes and find fixtures below the ORVANTIS_FIXTURES
 * folder.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir(const std::string& base) {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string folder = !base.empty() ? base : (tmpdir && *tmpdir ? tmpdir : "/tmp");
    std::string pattern = folder + "/orvantis-test-XXXXXX";
    // mkdtemp replaces the six X's in place with a unique suffix and creates the folder; a failure
    // throws.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Read-only files and folders made by a test must not stop the clean-up.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator visits a folder before it enters it, so granting owner rights here lets it
        // descend into read-only folders and lets remove_all delete what they hold; every error is
        // swallowed, so the destructor never throws.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::map<std::string, std::vector<uint8_t>> FolderBytes(const std::string& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    // A missing folder throws here because this iterator is given no error code; the keys are full
    // paths.
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        if (item.is_regular_file())
            files[item.path().string()] = ReadBytes(item.path().string());
    return files;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that cannot be opened or a short write leaves the stream failed, and this throws.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string FixturePath(const std::string& relativePath) {
    return std::string(ORVANTIS_FIXTURES) + "/" + relativePath;
}

std::vector<uint8_t> FixtureBytes(const std::string& relativePath) {
    return ReadBytes(FixturePath(relativePath));
}
