/*
 * Gives the tool tests a scriptable song list and their fixture. StandInList is a folder list
 * whose overridden calls first consult the public fields a test fills in, most of them keyed by a
 * song's title, and hand everything else to ADirSongDir. ToolTest installs the library tools and
 * its headless presenter when it is built and clears both when it is destroyed. Its helpers write
 * songs below the temporary music folder, open a list on it and read back the lists the presenter
 * showed.
 */
#include "library/tools/ToolTestLists.h"

#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "library/entries/EntryText.h"
#include "library/tools/LibraryTools.h"

#include <filesystem>

// Only counts calls, so a test can check how often the database would have been written; nothing
// is saved.
int StandInList::SaveDatabase() {
    ++saves;
    return 0;
}

// A song is deleted by its root joined with its entry: the entry starts at the first '\'.
std::string StandInList::TitleOf(const AString& entry) const {
    // Find gives a negative value when the entry has no separator, and then the whole entry is
    // split; the resulting title is the key used by artwork, artworkUnknown, deleteResults and
    // deletedTitles.
    const int levels = entry.Find(kEntryLevelSeparator);
    return SplitEntry(levels < 0 ? entry : entry.Mid(levels), GetEntryLayout()).title.ToUtf8();
}

int StandInList::GetFullPath(const AString& entry, AString& out, uint32_t byIndex) {
    // An entry whose id cannot be parsed, or whose id is not in unnamed, is resolved by the folder
    // list.
    int64_t id = -1;
    if (ParseEntryId(entry, id) && unnamed.count(id))
        return kErrorUnknownSongEntry;
    return ADirSongDir::GetFullPath(entry, out, byIndex);
}

int StandInList::DeleteFile(const AString& entry, uint32_t byIndex, uint32_t skip) {
    const std::string title = TitleOf(entry);
    // Only a real delete, with skip of 0, is recorded; a scripted answer below is returned either
    // way.
    if (!skip)
        deletedTitles.push_back(title);
    // A title in deleteResults answers without calling the folder list, so its file stays on disk
    // whatever the scripted answer is.
    const auto result = deleteResults.find(title);
    if (result != deleteResults.end())
        return result->second;
    return ADirSongDir::DeleteFile(entry, byIndex, skip);
}

int StandInList::GetArtworkCount(const AString& entry, int& count) {
    // artworkUnknown is checked first, so a title in both sets reports the error rather than a
    // count; the count is only ever 0 or 1.
    if (artworkUnknown.count(TitleOf(entry)))
        return kErrorITunesCall;
    count = artwork.count(TitleOf(entry)) ? 1 : 0;
    return 0;
}

int StandInList::SaveArtwork(const AString& entry, int, std::vector<uint8_t>& data) {
    const auto found = artwork.find(TitleOf(entry));
    // A title with no artwork gives an empty buffer and still succeeds.
    data = found == artwork.end() ? std::vector<uint8_t>() : found->second;
    return 0;
}

int StandInList::AddSong(const AString& file, const CancelCallback&) {
    addedSongs.push_back(file.ToUtf8());
    return 0;
}

int StandInList::PlaceFileInLibrary(const AString& musicFolder, const AString& file, AString& target,
                                    uint32_t& copied, const CancelCallback& callback) {
    if (placeFolder.empty())
        return ADirSongDir::PlaceFileInLibrary(musicFolder, file, target, copied, callback);
    // The copy goes straight into placeFolder under the file's own name, e.g. /in/a.mp3 with
    // placeFolder /lib becomes /lib/a.mp3; the folder is created first so the copy has somewhere
    // to land.
    target = AString(placeFolder);
    target.AppendPath(AString(std::filesystem::path(file.ToUtf8()).filename().string()));
    CreateDirectoryPath(AString(placeFolder));
    copied = 1;
    return CopyFileLong(file, target, false);
}

int StandInList::AddFileToLibrary(const AString& file, AString& keptFile, const CancelCallback& callback) {
    const std::string name = std::filesystem::path(file.ToUtf8()).filename().string();
    // Checks run in this order: a refused file name, then a scripted addResult, then the list
    // type.
    if (refused.count(name))
        return kErrorITunesRefused;
    if (addResult != 0)
        return addResult;
    // An iPod type copies the file into iPod_Control/Music/F01 below the root and leaves keptFile
    // empty; the folder list is not called.
    if (m_type == kTypePod || m_type == kTypePodDB) {
        AString copy = GetRootPath();
        copy.AppendPath(AString("iPod_Control/Music/F01"));
        CreateDirectoryPath(copy);
        copy.AppendPath(AString(name));
        keptFile = AString();
        return CopyFileLong(file, copy, false);
    }
    const int result = ADirSongDir::AddFileToLibrary(file, keptFile, callback);
    // keptFileOverride replaces the kept file only after a successful add.
    if (result == 0 && !keptFileOverride.IsEmpty())
        keptFile = keptFileOverride;
    return result;
}

ToolTest::ToolTest() {
    // The tools are installed before the presenter is set; the destructor clears the presenter and
    // then the library tools.
    LibraryTools::Install();
    ADirSong::SetToolActionPresenter(&presenter);
}

ToolTest::~ToolTest() {
    ADirSong::SetToolActionPresenter(nullptr);
    ADirSong::SetLibraryTools(nullptr);
}

void ToolTest::Put(const std::string& name, const TestSongTags& tags) {
    WriteSongFile(dir.File("music/" + name), MakeMp3(tags));
}

void ToolTest::PutBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteSongFile(dir.File("music/" + name), bytes);
}

AString ToolTest::Music(const std::string& name) const {
    // An empty name gives the music folder itself.
    return dir.Text(name.empty() ? "music" : "music/" + name);
}

void ToolTest::Open(StandInList& list) {
    const AString root = Music();
    list.SetKeepRemovedFiles(0);
    ASSERT_EQ(list.Open(&root, 0, CancelCallback()), 0);
}

bool ToolTest::Exists(const std::string& name) const {
    return std::filesystem::exists(dir.File("music/" + name));
}

void ToolTest::RemoveFile(const std::string& name) const {
    std::filesystem::remove(dir.File("music/" + name));
}

AString ToolTest::Shown(StandInList& list, const std::string& levels) const {
    // For a root of /t/music and levels Song this gives "/t/music: Song".
    return list.GetRootPath() + ": " + AString(levels);
}

HeadlessToolActionPresenter::ShownList ToolTest::LastList() const {
    const std::vector<HeadlessToolActionPresenter::ShownList> shown = presenter.Shown();
    // Gives an empty list when the presenter has shown nothing yet, otherwise the latest one.
    return shown.empty() ? HeadlessToolActionPresenter::ShownList() : shown.back();
}

std::vector<std::string> ToolTest::RowEntries(const HeadlessToolActionPresenter::ShownList& list) const {
    std::vector<std::string> entries;
    for (const SongToolAction& row : list.rows)
        entries.push_back(row.entry.ToUtf8());
    return entries;
}
