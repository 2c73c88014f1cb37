/*
 * Keeps a plain text list of used library paths, one per line. It is read whole on every query,
 * appended to one line at a time, and deleted as a whole.
 */
#include "platform/itunes/UsedLibraryRecord.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/NativeFiles.h"
#include "platform/itunes/PathLevels.h"
#include "platform/paths/DataHome.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <sstream>

namespace itunesapp {
namespace {

constexpr mode_t kRecordMode = 0600;
constexpr size_t kLongestRecord = 1 << 20;

} // namespace

std::string UsedLibraryRecord::DefaultFile() {
    const std::string data = nativepaths::DataHome();
    // Without a data folder the record file is empty, and then nothing is read or written.
    return data.empty() ? std::string() : JoinPath(data, {"Quelloran", "Orvantis", "Used Libraries"});
}

std::vector<std::string> UsedLibraryRecord::Lines() const {
    if (m_recordFile.empty())
        return {};
    const nativefiles::FileDescriptor file(open(m_recordFile.c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    // A record that cannot be opened, or that ReadToEnd does not read within 1048576 bytes, gives
    // no lines.
    if (!file.IsOpen() || !nativefiles::ReadToEnd(file.Get(), text, kLongestRecord))
        return {};
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(std::move(line));
    return lines;
}

bool UsedLibraryRecord::Names(const std::string& libraryFile) const {
    const std::vector<std::string> lines = Lines();
    return std::ranges::find(lines, libraryFile) != lines.end();
}

std::string UsedLibraryRecord::ExistingOtherThan(const std::string& libraryFile) const {
    const std::vector<std::string> lines = Lines();
    // Walks from the end, so the library added last wins. Empty lines, this file, and anything not
    // a regular file are skipped.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        struct stat info {};
        if (*line != libraryFile && !line->empty() && stat(line->c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return *line;
    }
    return {};
}

bool UsedLibraryRecord::ForgetAll() const {
    // Also true when there is no record file, or it is already gone (ENOENT).
    return m_recordFile.empty() || unlink(m_recordFile.c_str()) == 0 || errno == ENOENT;
}

// One write of a whole line in append mode: two programs adding at once never mix their lines.
void UsedLibraryRecord::Add(const std::string& libraryFile) const {
    // A path with a newline would split into two lines, so it is not recorded; nor is a path
    // already named.
    if (m_recordFile.empty() || libraryFile.find('\n') != std::string::npos || Names(libraryFile))
        return;
    std::error_code ignored;
    // A failure to make the folder is ignored; open then fails and nothing is recorded.
    std::filesystem::create_directories(nativefiles::ParentOf(m_recordFile), ignored);
    const nativefiles::FileDescriptor file(
        open(m_recordFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kRecordMode));
    if (file.IsOpen())
        nativefiles::WriteAll(file.Get(), libraryFile + "\n");
}

} // namespace itunesapp
