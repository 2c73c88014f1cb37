// The library's songs lie in a song folder that "Sync with deletions" keeps equal to the library: the
// music application adds a file where it lies, so both sides name one file. The user corrects a title
// in the library (the file keeps its tags), and the next run lists a copy of the corrected song into
// the folder, whose source is that very file, beside the deletion of the folder's song of the old
// title, which is the same file. The deletion is left, the log says why, and the copy reads the file;
// the library's song keeps its file.

#include "foundation/AProgress.h"
#include "library/songlists/ADirTunes.h"
#include "platform/itunes/Track.h"
#include "support/AStringPrinting.h"
#include "sync/LibraryPodFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class SharedSongFile : public LibraryPodFixture {
protected:
    std::unique_ptr<ASyncLib> MakeFolderSync() {
        auto sync = std::make_unique<ASyncLib>(ADir::kTypeTunes, ADir::kTypeSongDir, &progress);
        sync->SetDirection(kDirectionBoth);
        sync->SetDeleteMode(1);
        sync->SetPresenter(&presenter);
        sync->SetKeptAnswers({kAnswerYesToAll, kAnswerYesToAll, kAnswerYesToAll});
        const AString libraryRoot(ADirTunes::kRootMarker);
        const AString folderRoot(dir.File("songs").c_str());
        sync->BuildList1(&libraryRoot, CancelCallback(), false, false);
        sync->BuildList2(&folderRoot, CancelCallback(), false, false);
        return sync;
    }

    std::string Log() const { return progress.PendingLog().ToUtf8(); }
};

} // namespace

TEST_F(SharedSongFile, ADeletionNeverTakesAwayTheFileOfASongOfTheOtherSide) {
    const std::string corrected = AddLibrarySong("Band", "Album", "Tittle", "1");
    const std::string other = AddLibrarySong("Band", "Album", "Other", "2");
    auto sync = MakeFolderSync();
    ASSERT_EQ(Run(*sync), 0) << Log();
    ASSERT_TRUE(shown.empty()) << "the folder and the library agreed from the start\n" << Log();

    ChangeLibrarySong(corrected, [](itunesapp::Track& track) {
        return track.SetText(itunesapp::TextField::Name, u"Title");
    });
    const size_t before = Log().size();
    ASSERT_EQ(Run(*sync), 0) << Log();
    ASSERT_EQ(shown.size(), 2U) << Log().substr(before);

    EXPECT_TRUE(fs::exists(corrected)) << Log().substr(before);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(FilesInLibrary(), (std::set<std::string>{corrected, other})) << Log().substr(before);
    EXPECT_NE(Log().find("Kept, as a song of the other side names this file as its own: " + corrected, before),
              std::string::npos)
        << Log().substr(before);
    EXPECT_EQ(Log().find("-11160", before), std::string::npos) << Log().substr(before);
    size_t songFiles = 0;
    for (const auto& item : fs::recursive_directory_iterator(dir.File("songs")))
        songFiles += item.is_regular_file() ? 1 : 0;
    EXPECT_EQ(songFiles, 3U) << "the corrected song was copied beside its file\n" << Log().substr(before);
}
