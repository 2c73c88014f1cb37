// The library the user chose when theirs was missing, met through the main window offscreen across the
// program's restarts, over library files written by Python's plistlib: a choice that no longer holds
// gives way to the music folder's library, and a moved library is chosen where it lies now.

#include "app/window/MissingLibraryBox.h"
#include "harness/AppTestHome.h"
#include "harness/QtPrinting.h"
#include "harness/WindowUnderTest.h"
#include "library/ipod/ITunesDBPodDatabase.h"
#include "library/itunes/ITunesServices.h"
#include "library/itunes/MusicFolder.h"
#include "support/AStringPrinting.h"
#include "widgets/AFileDialog.h"
#include "widgets/FileChooser.h"
#include "widgets/WidgetTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Answers each file dialog with the next path, keeping the folders the dialogs opened in.
struct ScriptedChooser : FileChooser {
    std::optional<QStringList> Choose(const FileChooserRequest& request) override {
        folders.append(request.folder);
        if (answers.isEmpty())
            return std::nullopt;
        return QStringList{answers.takeFirst()};
    }
    QStringList answers;
    QStringList folders;
};

class ChosenLibraryScenarioTest : public testing::Test {
protected:
    ChosenLibraryScenarioTest() { AFileDialog::SetChooser(&chooser); }
    ~ChosenLibraryScenarioTest() override { AFileDialog::SetChooser(nullptr); }

    std::string LibraryIn(const std::string& musicFolder) const {
        return home.Folder().File(musicFolder + "/iTunes/iTunes Music Library.xml");
    }
    void SetMusicFolder(const std::string& name) const {
        setenv("XDG_MUSIC_DIR", home.Folder().File(name).c_str(), 1);
    }
    // A library with the user playlist "Mix", as another program writes it.
    void WriteLibrary(const std::string& file) const {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        const std::string command =
            "python3 '" + FixturePath("../platform/itunes/write_app_library.py") + "' '" + file + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Clicks, in each message box in turn, the button with the next text, keeping the boxes' texts; a
    // box beyond them is escaped (a question about the library then quits the program).
    std::unique_ptr<ModalWatcher> ClickInTurn(QStringList buttons) {
        return std::make_unique<ModalWatcher>([this, buttons](QWidget* modal) mutable {
            auto* box = dynamic_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            boxes.append(box->text());
            if (buttons.isEmpty()) {
                box->reject();
                return false;
            }
            const QString wanted = buttons.takeFirst();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == wanted)
                    button->click();
            }
            return false;
        });
    }
    // The program started afresh, as the user starts it, answering its boxes with `buttons`: whether
    // its window shows the library's playlist "Mix".
    bool StartShowsTheLibrary(QStringList buttons = {}) {
        InstallITunesServices(ITunesDBPodDatabase::Opener());
        const auto watcher = ClickInTurn(std::move(buttons));
        WindowUnderTest test(home);
        EXPECT_TRUE(test.StartAndWaitIdle());
        EXPECT_FALSE(test.Window().IsEnded());
        Drain();
        log = test.Controls().log.toPlainText().toStdString() + test.Window().Progress().PendingLog().ToUtf8();
        return test.Controls().leftPlayLists.findText("Mix") >= 0;
    }
    // The library in ~/Music was used; then the music folder became ~/Musik, which holds none, and
    // the user answered "Use That Library".
    void ChooseTheOldLibraryAfterTheMusicFolderChanged() {
        SetMusicFolder("Music");
        WriteLibrary(LibraryIn("Music"));
        ASSERT_TRUE(StartShowsTheLibrary());
        SetMusicFolder("Musik");
        ASSERT_TRUE(StartShowsTheLibrary({MissingLibraryBox::kUseRecordedButton}));
        ASSERT_EQ(boxes.size(), 1);
        boxes.clear();
    }

    AppTestHome home;
    ScriptedChooser chooser;
    QStringList boxes;
    std::string log; // of the latest start
};

} // namespace

// Then the user moves ~/Music to ~/Musik: every later start opens the library there without a box, and
// says in the log that the chosen library is gone and which one is used.
TEST_F(ChosenLibraryScenarioTest, TheLibraryMovedIntoTheMusicFolderIsOpenedOnEveryStart) {
    ChooseTheOldLibraryAfterTheMusicFolderChanged();
    std::filesystem::rename(home.Folder().File("Music"), home.Folder().File("Musik"));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        EXPECT_TRUE(StartShowsTheLibrary());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
        EXPECT_NE(log.find("The iTunes library chosen before is missing: \"" + LibraryIn("Music")), std::string::npos)
            << log;
    }
    EXPECT_FALSE(std::filesystem::exists(home.Folder().File("Music")));
}

// The chosen library is gone and the music folder holds none: the new library the user asks for is
// the music folder's, not one at the chosen library's place.
TEST_F(ChosenLibraryScenarioTest, ANewLibraryIsMadeInTheMusicFolder) {
    ChooseTheOldLibraryAfterTheMusicFolderChanged();
    std::filesystem::rename(home.Folder().File("Music"), home.Folder().File("Old Music"));
    EXPECT_FALSE(StartShowsTheLibrary({MissingLibraryBox::kNewLibraryButton, MissingLibraryBox::kConfirmNewButton}));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].contains(QString::fromStdString(LibraryIn("Music")))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[1].contains(QString::fromStdString(LibraryIn("Musik")))) << boxes[1].toStdString();
    EXPECT_EQ(ReadMusicFolder(), AString(home.Folder().File("Musik/iTunes/iTunes Music/")));
    EXPECT_FALSE(std::filesystem::exists(home.Folder().File("Music")));
}

// The library's folder was renamed: the user picks the library file where it lies now (a file that is
// no library is refused, and the box asks again), and it is opened then and at every later start.
TEST_F(ChosenLibraryScenarioTest, ARenamedLibraryIsChosenWhereItLiesNow) {
    SetMusicFolder("Music");
    WriteLibrary(LibraryIn("Music"));
    ASSERT_TRUE(StartShowsTheLibrary());
    std::filesystem::rename(home.Folder().File("Music/iTunes"), home.Folder().File("Music/iTunes old"));
    const QString moved = QString::fromStdString(home.Folder().File("Music/iTunes old/iTunes Music Library.xml"));
    const QString notes = QString::fromStdString(home.Folder().File("Music/notes.xml"));
    WriteText(notes.toStdString(), "<html><body>not a library</body></html>\n");
    chooser.answers = {notes, moved};

    const QString choose = QLatin1String(MissingLibraryBox::kChooseFileButton);
    EXPECT_TRUE(StartShowsTheLibrary({choose, "OK", choose}));
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes[1].startsWith("This file cannot be used as the iTunes library:\n" + notes))
        << boxes[1].toStdString();
    EXPECT_EQ(chooser.folders, QStringList(2, QString::fromStdString(home.Folder().File("Music"))));

    boxes.clear();
    EXPECT_TRUE(StartShowsTheLibrary());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}
