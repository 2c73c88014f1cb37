/*
 * Keeps the user's chosen library as one line in a file named "Chosen Library", beside the record
 * of used libraries. Choose writes the path with a line feed, File reads it back only when that
 * line feed ends it, and Forget deletes the file. Without a record path, File answers empty,
 * Choose false and Forget true.
 */
#include "platform/itunes/ChosenLibrary.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/NativeFiles.h"
#include "platform/files/ReplacementFile.h"
#include "platform/itunes/PathLevels.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>

namespace itunesapp {
namespace {

constexpr char kChoiceName[] = "Chosen Library";
// The read limit (65536 bytes) passed to ReadToEnd.
constexpr size_t kLongestChoice = 1 << 16;

} // namespace

ChosenLibrary::ChosenLibrary(const std::string& usedLibraryRecord) {
    if (!usedLibraryRecord.empty())
        m_choiceFile = JoinPath(nativefiles::ParentOf(usedLibraryRecord), {kChoiceName});
}

std::string ChosenLibrary::File() const {
    if (m_choiceFile.empty())
        return {};
    const nativefiles::FileDescriptor file(open(m_choiceFile.c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!file.IsOpen() || !nativefiles::ReadToEnd(file.Get(), text, kLongestChoice))
        return {};
    // A choice cut short by a full disk names no file.
    if (!text.ends_with('\n'))
        return {};
    // Drops the closing line feed: "/m/lib.xml\n" gives "/m/lib.xml".
    text.pop_back();
    return text;
}

bool ChosenLibrary::Choose(const std::string& libraryFile) const {
    // The line feed ends the choice, so a path that holds one is refused.
    if (m_choiceFile.empty() || libraryFile.empty() || libraryFile.find('\n') != std::string::npos)
        return false;
    std::error_code ignored;
    // An error here is not reported; any failure shows through the steps that follow.
    std::filesystem::create_directories(nativefiles::ParentOf(m_choiceFile), ignored);
    nativefiles::ReplacementFile replacement;
    const std::string text = libraryFile + "\n";
    // The text goes into a replacement file that is put in place only after the whole line was
    // written.
    return replacement.Begin(m_choiceFile) && nativefiles::WriteAll(replacement.File().Get(), text) &&
           replacement.PutInPlace(text.size());
}

bool ChosenLibrary::Forget() const {
    // errno is read only when unlink failed; ENOENT means nothing was chosen, which counts as
    // forgotten.
    return m_choiceFile.empty() || unlink(m_choiceFile.c_str()) == 0 || errno == ENOENT;
}

} // namespace itunesapp
