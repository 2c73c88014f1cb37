// The library the user chose when theirs was missing, met through the main window offscreen across the
// program's restarts, over library files written by Python's plistlib: a choice that no longer holds
// gives way to the music folder's library, and a moved library is chosen where it lies now.

#include "app/window/ChosenLibraryMissingBox.h"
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
#include <fstream>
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
            const QWidget* parent = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            boxCentresOff.append(parent ? box->frameGeometry().center() - parent->frameGeometry().center()
                                        : box->frameGeometry().center());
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
    // How far each box's centre lies from its window's centre.
    QList<QPoint> boxCentresOff;
    std::string log; // of the latest start
};

} // namespace

// Then the user moves ~/Music to ~/Musik: every later start opens the library there, and says in a box
// and in the log that the chosen library is gone and which one is used.
TEST_F(ChosenLibraryScenarioTest, TheLibraryMovedIntoTheMusicFolderIsOpenedOnEveryStart) {
    ChooseTheOldLibraryAfterTheMusicFolderChanged();
    std::filesystem::rename(home.Folder().File("Music"), home.Folder().File("Musik"));
    const std::string notice = "The iTunes library chosen before is missing: \"" + LibraryIn("Music") +
                               "\"; the library of the music folder is used: \"" + LibraryIn("Musik") + "\".";
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        boxes.clear();
        EXPECT_TRUE(StartShowsTheLibrary());
        EXPECT_EQ(boxes, QStringList{QString::fromStdString(notice)});
        EXPECT_NE(log.find(notice), std::string::npos) << log;
    }
    EXPECT_FALSE(std::filesystem::exists(home.Folder().File("Music")));
}

// A library file chosen in place of a missing one; the program quits and that file is renamed in its
// folder. The next start says so in a box centred on the window, whose file dialog opens in that
// folder; the file chosen there is the library at once and at every later start.
TEST_F(ChosenLibraryScenarioTest, AChosenLibraryThatIsGoneIsToldAndAnotherChosen) {
    SetMusicFolder("Music");
    WriteLibrary(LibraryIn("Music"));
    ASSERT_TRUE(StartShowsTheLibrary());
    const std::string chosenFolder = home.Folder().File("Music/iTunes old");
    std::filesystem::rename(home.Folder().File("Music/iTunes"), chosenFolder);
    chooser.answers = {QString::fromStdString(chosenFolder + "/iTunes Music Library.xml")};
    const QString choose = QLatin1String(ChosenLibraryMissingBox::kChooseFileButton);
    ASSERT_TRUE(StartShowsTheLibrary({choose}));

    // The music folder holds a library of its own again, without the playlist "Mix".
    WriteLibrary(LibraryIn("Music"));
    std::ifstream in(LibraryIn("Music"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = text.find(">Mix<"); at != std::string::npos; at = text.find(">Mix<", at))
        text.replace(at, 5, ">Other<");
    WriteText(LibraryIn("Music"), text);
    const std::string renamed = chosenFolder + "/Renamed Library.xml";
    std::filesystem::rename(chosenFolder + "/iTunes Music Library.xml", renamed);
    boxes.clear();
    boxCentresOff.clear();
    chooser.folders.clear();
    chooser.answers = {QString::fromStdString(renamed)};

    EXPECT_TRUE(StartShowsTheLibrary({choose}));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].toStdString(), "The iTunes library chosen before is missing: \"" + chosenFolder +
                                          "/iTunes Music Library.xml\"; the library of the music folder is used: \"" +
                                          LibraryIn("Music") + "\".");
    EXPECT_EQ(chooser.folders, QStringList{QString::fromStdString(chosenFolder)});
    ASSERT_EQ(boxCentresOff.size(), 1);
    EXPECT_LE(boxCentresOff[0].manhattanLength(), 2) << boxCentresOff[0].x() << "," << boxCentresOff[0].y();

    boxes.clear();
    EXPECT_TRUE(StartShowsTheLibrary());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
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
    for (const QPoint& off : boxCentresOff)
        EXPECT_LE(off.manhattanLength(), 2) << "a box away from the window's centre: " << off.x() << "," << off.y();

    boxes.clear();
    EXPECT_TRUE(StartShowsTheLibrary());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}
