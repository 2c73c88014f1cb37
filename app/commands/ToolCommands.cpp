/*
 * Maps menu command ids and tool codes to twelve library tools and runs one of them on a worker,
 * against either the library's or the iPod's song list. Run picks and checks the list, installs
 * the job's presenter, switches the list's filters off, opens the list, runs the tool and saves
 * the database. Whatever happens after the list is chosen, Run then disconnects the list, clears
 * it and restores its settings. Results flow as a single int: each step runs only when the one
 * before it returned 0.
 */
#include "app/commands/ToolCommands.h"

#include "app/state/AppErrorCodes.h"
#include "foundation/AProgress.h"
#include "foundation/ASemaphore.h"
#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"
#include "library/songlists/ADirSong.h"

#include <array>

namespace {

enum ToolCode {
    kDuplicatesLibrary = 1,
    kDuplicatesDevice,
    kOrphansLibrary,
    kOrphansDevice,
    kNotOwnedLibrary,
    kNotOwnedDevice,
    kAddDisconnectedLibrary,
    kAddDisconnectedDevice,
    kRemoveDisconnectedLibrary,
    kRemoveDisconnectedDevice,
    kAlbumArtLibrary,
    kAlbumArtDevice,
};

// The entries must stay in ToolCode order, because FindCode indexes this table by code minus one:
// code 3 lands on kTools[2], the library's orphan scan.
constexpr std::array<ToolCommand, 12> kTools{{
    {32837, kDuplicatesLibrary, ToolSide::Library, "Scanning for Duplicates: iTunes..."},
    {32838, kDuplicatesDevice, ToolSide::Device, "Scanning for Duplicates: iPod..."},
    {32828, kOrphansLibrary, ToolSide::Library, "Scanning for Orphans: iTunes..."},
    {32829, kOrphansDevice, ToolSide::Device, "Scanning for Orphans: iPod..."},
    {32831, kNotOwnedLibrary, ToolSide::Library, "Scanning for Music not Owned: iTunes..."},
    {32832, kNotOwnedDevice, ToolSide::Device, "Scanning for Music not Owned: iPod..."},
    {32834, kAddDisconnectedLibrary, ToolSide::Library, "Looking for Disconnected Files: iTunes..."},
    {32835, kAddDisconnectedDevice, ToolSide::Device, "Looking for Disconnected Files: iPod..."},
    {32853, kRemoveDisconnectedLibrary, ToolSide::Library, "Looking for Disconnected Files: iTunes..."},
    {32854, kRemoveDisconnectedDevice, ToolSide::Device, "Looking for Disconnected Files: iPod..."},
    {32848, kAlbumArtLibrary, ToolSide::Library, "Scanning for mp3 Files: iTunes..."},
    {32849, kAlbumArtDevice, ToolSide::Device, "Scanning for mp3 Files: iPod..."},
}};

// The tools' own arguments: duplicates with the full removal, sorted first, ascending; every tool verbose.
constexpr uint32_t kFullDuplicates = 1;
constexpr uint32_t kSortFirst = 1;
constexpr uint32_t kAscending = 1;
constexpr uint32_t kVerbose = 1;
constexpr uint32_t kAddFiles = 1;
constexpr uint32_t kRemoveFiles = 0;
constexpr uint32_t kNotOwnedWord = 1;

bool IsDisconnectedFilesTool(int code) {
    // True for codes 7 to 10, the add and remove scans of both sides.
    return code >= kAddDisconnectedLibrary && code <= kRemoveDisconnectedDevice;
}

// Shown without a position: both status lines and a log line.
void ShowLine(AProgress& progress, const AString& text) {
    progress.SetPos(-1.0, &text, &text, &text);
}

void ShowLine(AProgress& progress, const char* line) {
    ShowLine(progress, AString(line));
}

// A database that could not be written is told at the end: the tool's changes were not kept.
int SaveAndTell(ADir& list, AProgress& progress) {
    const int result = list.SaveDatabase();
    if (result == 0)
        return 0;
    ShowLine(progress, ErrorLine(result));
    return result;
}

// What the run switches off on the list, so that the tool sees every song; put back afterwards.
struct ListSettings {
    uint32_t typeFilterFlags = 0;
    uint32_t nameFilterFlags = 0;
    AString keepNames;
    AString dropNames;
    bool disconnectedFiles = false;
    uint32_t dontCopyWhenTagsEqual = 0;
    bool playListLimited = false;
    AString playListName;
};

ListSettings SwitchOffForTool(ADirSong& list, int code) {
    ListSettings saved;
    saved.typeFilterFlags = list.GetTypeFilterFlags();
    saved.nameFilterFlags = list.GetNameFilterFlags();
    saved.keepNames = list.GetKeepNames();
    saved.dropNames = list.GetDropNames();
    // The type and name filter flags go to 0, while the keep and drop names are passed back as
    // they were, so only the flags change here.
    list.SetFlags(0);
    list.SetNameFilter(0, saved.keepNames, saved.dropNames);
    if (!IsDisconnectedFilesTool(code))
        return saved;
    // The disconnected files are those of no song of the whole library, not of one playlist.
    saved.disconnectedFiles = true;
    saved.dontCopyWhenTagsEqual = list.GetSizeMatchesTarget();
    list.SetSizeMatchesTarget(0);
    // Only library and iPod lists have their playlist cleared; an iPod database list keeps its
    // playlist name.
    saved.playListLimited = list.GetType() == ADir::kTypeTunes || list.GetType() == ADir::kTypePod;
    if (saved.playListLimited) {
        list.GetPlayListName(saved.playListName);
        list.SetPlayListName(AString());
    }
    return saved;
}

void Restore(ADirSong& list, const ListSettings& saved) {
    list.SetFlags(saved.typeFilterFlags);
    list.SetNameFilter(saved.nameFilterFlags, saved.keepNames, saved.dropNames);
    // Size matching and the playlist are put back only for the disconnected-file tools, the only
    // tools that changed them.
    if (!saved.disconnectedFiles)
        return;
    list.SetSizeMatchesTarget(saved.dontCopyWhenTagsEqual);
    if (saved.playListLimited)
        list.SetPlayListName(saved.playListName);
}

// The job's presenter shows the lists of this run only.
class PresenterForRun {
public:
    // m_installed is declared first, so it is set before m_previous reads it. A null presenter
    // installs nothing, and the destructor then leaves the process's presenter alone.
    explicit PresenterForRun(ToolActionPresenter* presenter)
        : m_installed(presenter != nullptr),
          m_previous(m_installed ? ADirSong::SetToolActionPresenter(presenter) : nullptr) {}
    ~PresenterForRun() {
        if (m_installed)
            ADirSong::SetToolActionPresenter(m_previous);
    }
    PresenterForRun(const PresenterForRun&) = delete;
    PresenterForRun& operator=(const PresenterForRun&) = delete;

private:
    bool m_installed;
    ToolActionPresenter* m_previous;
};

} // namespace

const ToolCommand* ToolCommands::Find(int command) {
    for (const ToolCommand& tool : kTools) {
        if (tool.command == command)
            return &tool;
    }
    return nullptr;
}

const ToolCommand* ToolCommands::FindCode(int code) {
    // Codes outside 1 to 12 give null, which makes ChooseList refuse the run instead of reading
    // past the table.
    return code >= 1 && code <= static_cast<int>(kTools.size()) ? &kTools[code - 1] : nullptr;
}

bool ToolCommands::ExtendsAppleIds(const ToolCommand& tool) {
    return tool.code == kNotOwnedLibrary || tool.code == kNotOwnedDevice;
}

ToolStart ToolCommands::TryStart(const ToolCommand& tool, bool deviceChosen, ASemaphore& busy) {
    // The device check comes before the lock, so neither NoDevice nor Busy leaves the lock held.
    if (tool.side == ToolSide::Device && !deviceChosen)
        return ToolStart::NoDevice;
    return busy.TryLock() ? ToolStart::Started : ToolStart::Busy;
}

int ToolCommands::Run(const ToolJob& job, AProgress& progress) {
    progress.ClearLog();
    const ToolCommand* tool = FindCode(job.code);
    if (tool)
        ShowLine(progress, tool->scanText);
    ADirSong* list = nullptr;
    // A null tool ends the run here with kErrorToolCode, so every later use of tool->code has a
    // tool.
    if (const int refused = ChooseList(job, tool, list)) {
        ShowLine(progress, kErrorOccured);
        return refused;
    }
    // The presenter stays installed until Run returns, which is after Restore and TellRefusal.
    const PresenterForRun presenter(job.presenter);
    const ListSettings saved = SwitchOffForTool(*list, tool->code);
    // The progress start and finish cover only the reading of the list.
    progress.Start();
    int result = list->Open(nullptr, 0, job.cancel);
    progress.Finish();
    if (result == 0)
        result = RunTool(tool->code, *list, job.cancel);
    if (result == 0)
        result = SaveAndTell(*list, progress);
    // An iPod is held from its reading to the end of the run, not while the window waits; nor are the
    // songs read for the tool, which the next run or tool reads anew.
    list->Disconnect();
    list->Clear();
    Restore(*list, saved);
    // A failure after the list was chosen was logged where it happened.
    if (result == 0)
        ShowLine(progress, kDone);
    TellRefusal(result, progress);
    return result;
}

// Shown as a refused sync's refusal is; the log has it already.
void ToolCommands::TellRefusal(int result, AProgress& progress) {
    // Only the signed-database and iPod-in-use codes get a message box; other failures stay in the
    // log.
    if (result == kErrorSignedDatabase || result == kErrorPodInUse)
        progress.Message(ErrorLine(result), false);
}

int ToolCommands::ChooseList(const ToolJob& job, const ToolCommand* tool, ADirSong*& list) {
    if (!tool)
        return kErrorToolCode;
    if (tool->side == ToolSide::Library) {
        // The library side needs a list of iTunes type that is also an ADirSong; failing either
        // check gives kErrorToolNotOnLibrary.
        if (!job.library || job.library->GetType() != ADir::kTypeTunes)
            return kErrorToolNotOnLibrary;
        list = dynamic_cast<ADirSong*>(job.library);
        return list ? 0 : kErrorToolNotOnLibrary;
    }
    // A missing device reads as type 0, which matches neither iPod type and is refused like a
    // wrong type.
    const uint32_t type = job.device ? job.device->GetType() : 0;
    if (type != ADir::kTypePod && type != ADir::kTypePodDB)
        return kErrorToolNotOnPod;
    list = dynamic_cast<ADirSong*>(job.device);
    return list ? 0 : kErrorToolNotOnPod;
}

int ToolCommands::RunTool(int code, ADirSong& list, const CancelCallback& cancel) {
    switch (code) {
    case kDuplicatesLibrary:
    case kDuplicatesDevice:
        return list.FindDuplicates(kFullDuplicates, kSortFirst, kAscending, cancel, kVerbose);
    case kOrphansLibrary:
    case kOrphansDevice:
        return list.RemoveOrphans(cancel, kVerbose);
    case kNotOwnedLibrary:
    case kNotOwnedDevice:
        return list.RemoveMusicNotOwned(kNotOwnedWord, cancel, kVerbose);
    case kAddDisconnectedLibrary:
    case kAddDisconnectedDevice:
        return list.ScanDisconnectedFiles(kAddFiles, cancel, kVerbose);
    case kRemoveDisconnectedLibrary:
    case kRemoveDisconnectedDevice:
        return list.ScanDisconnectedFiles(kRemoveFiles, cancel, kVerbose);
    // This branch serves codes 11 and 12, the album-art tools; Run only passes codes from the
    // table, so no other code arrives here.
    default:
        return list.SaveAlbumArt(cancel, kVerbose);
    }
}
