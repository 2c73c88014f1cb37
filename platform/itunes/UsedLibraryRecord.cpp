#include "platform/itunes/UsedLibraryRecord.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/NativeFiles.h"
#include "platform/itunes/PathLevels.h"
#include "platform/paths/DataHome.h"

#include <fcntl.h>
#include <filesystem>
#include <sstream>

namespace itunesapp {
namespace {

constexpr mode_t kRecordMode = 0600;
constexpr size_t kLongestRecord = 1 << 20;

} // namespace

std::string UsedLibraryRecord::DefaultFile() {
    const std::string data = nativepaths::DataHome();
    return data.empty() ? std::string() : JoinPath(data, {"Quelloran", "Orvantis", "Used Libraries"});
}

bool UsedLibraryRecord::Names(const std::string& libraryFile) const {
    if (m_recordFile.empty())
        return false;
    const nativefiles::FileDescriptor file(open(m_recordFile.c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!file.IsOpen() || !nativefiles::ReadToEnd(file.Get(), text, kLongestRecord))
        return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line == libraryFile)
            return true;
    }
    return false;
}

// One write of a whole line in append mode: two programs adding at once never mix their lines.
void UsedLibraryRecord::Add(const std::string& libraryFile) const {
    if (m_recordFile.empty() || libraryFile.find('\n') != std::string::npos || Names(libraryFile))
        return;
    std::error_code ignored;
    std::filesystem::create_directories(nativefiles::ParentOf(m_recordFile), ignored);
    const nativefiles::FileDescriptor file(
        open(m_recordFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kRecordMode));
    if (file.IsOpen())
        nativefiles::WriteAll(file.Get(), libraryFile + "\n");
}

} // namespace itunesapp
