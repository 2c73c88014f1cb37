// "Save Album Art to Music Files" run from the main window offscreen over songs tagged by real tools
// (tests/fixtures/tags): the picture of an album's folder, made by ffmpeg, goes into the album's mp3
// songs that carry none, and nothing else changes.

#include "app/dialogs/ActionListModel.h"
#include "app/dialogs/ToolActionListDlg.h"
#include "harness/AppTestHome.h"
#include "harness/LibrarySongs.h"
#include "harness/QtPrinting.h"
#include "harness/WindowUnderTest.h"
#include "library/tags/ID3.h"
#include "platform/ui/PrivateMessage.h"
#include "platform/ui/WindowMessages.h"
#include "widgets/WidgetTestSupport.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr int kSaveAlbumArtInITunes = 32848;

// The image bytes of the tag's only picture; empty when the tag holds none or several.
std::vector<uint8_t> OnlyPictureOf(const std::string& song) {
    ID3 tags;
    EXPECT_EQ(tags.Read(AString::FromUtf8(song)), 0) << song;
    if (tags.GetPictureCount() != 1)
        return {};
    const ID3Picture& picture = tags.GetPicture(0);
    const std::vector<uint8_t> bytes = ReadBytes(song);
    return {bytes.begin() + static_cast<std::ptrdiff_t>(picture.start),
            bytes.begin() + static_cast<std::ptrdiff_t>(picture.start + picture.length)};
}

class FolderArtworkScenarioTest : public testing::Test {
protected:
    // A copy of the fixture song in the music folder.
    std::string Song(const std::string& fixture, const std::string& place) const {
        const std::string path = home.Folder().File("XDG_MUSIC_DIR/" + place);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteBytes(path, FixtureBytes("tags/" + fixture));
        return path;
    }

    AppTestHome home;
};

} // namespace

// An album of three songs (ID3v1 only by id3lib, ID3v2.3 by eyeD3, ID3v2.4 with its own picture by
// mutagen) beside "Folder.jpg", and a song in a folder without a picture: only the first two are
// listed, and confirmed they carry the folder's picture.
TEST_F(FolderArtworkScenarioTest, TheAlbumFoldersPictureGoesIntoItsSongsThatLackOne) {
    const std::string bare = Song("id3v1_only.mp3", "Abba/Gold/01 Bare.mp3");
    const std::string eyed3 = Song("v23_eyed3_extended.mp3", "Abba/Gold/02 Extended.mp3");
    const std::string pictured = Song("v24_mutagen.mp3", "Abba/Gold/03 Pictured.mp3");
    const std::string loose = Song("id3v1_only.mp3", "Loose/Alone.mp3");
    const std::vector<uint8_t> cover = FixtureBytes("tags/tiny.jpg");
    WriteBytes(home.Folder().File("XDG_MUSIC_DIR/Abba/Gold/Folder.jpg"), cover);
    AddLibraryFiles({bare, eyed3, pictured, loose});
    const std::vector<uint8_t> pictureBefore = ReadBytes(pictured);
    const std::vector<uint8_t> looseBefore = ReadBytes(loose);

    QStringList boxes;
    QStringList titles;
    int rows = -1;
    const ModalWatcher watcher([&](QWidget* modal) {
        if (auto* box = dynamic_cast<QMessageBox*>(modal)) {
            boxes.append(box->text());
            box->done(QMessageBox::Ok);
        } else if (auto* list = dynamic_cast<ToolActionListDlg*>(modal); list && list->isVisible()) {
            titles.append(list->windowTitle());
            rows = list->Model().rowCount();
            list->ButtonById(ActionListDialog::kExecuteButton)->click();
        }
        return false;
    });
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    nativeui::PrivateMessage::Post(&test.Window(), nativeui::kWmCommand,
                                   nativeui::MakeWParam(kSaveAlbumArtInITunes, 0));
    QCoreApplication::sendPostedEvents(&test.Window());
    ASSERT_TRUE(test.Window().IsBusy());
    ASSERT_TRUE(test.WaitIdle());

    const std::string log = test.Controls().log.toPlainText().toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString() << log;
    ASSERT_EQ(titles.size(), 1) << log;
    EXPECT_TRUE(titles[0].startsWith("Save Album Art to Music Files In iTunes - Files to Modify"))
        << titles[0].toStdString();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(OnlyPictureOf(bare), cover);
    EXPECT_EQ(OnlyPictureOf(eyed3), cover);
    EXPECT_EQ(ReadBytes(pictured), pictureBefore);
    EXPECT_EQ(ReadBytes(loose), looseBefore);
}
