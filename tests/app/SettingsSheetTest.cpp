// The settings sheet driven as a user drives it, offscreen: the links between its pages, the list
// editing, the move-to folders, the checks on OK, the server values and the router test.

#include "app/settings/ListEditor.h"
#include "app/settings/RouterTest.h"
#include "app/settings/SyncProperties.h"
#include "app/state/HelperProgram.h"
#include "library/tools/NotOwnedScan.h"
#include "harness/AppTestHome.h"
#include "harness/FakeHelperProgram.h"
#include "harness/SheetRun.h"
#include "platform/ini/PrivateProfile.h"
#include "platform/settings/SettingsKey.h"
#include "platform/ui/WindowMessages.h"
#include "widgets/AListCtrl.h"
#include "widgets/APropertySheet.h"
#include "widgets/MultiLineComboBox.h"
#include "widgets/PropertyPageTabs.h"
#include "widgets/WidgetTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <filesystem>
#include "harness/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// Adds a value through the page's "+" and types it into the item being edited.
void AddValue(QWidget& page, int addId, AListCtrl& list, const QString& text) {
    // The add button is found by its object name, "ctl_" followed by the id, so a wrong id fails
    // here with a null widget. The first Drain lets the list open its in-place editor, which is
    // why the line edit is looked up only afterwards. Return commits the edit, and the second
    // Drain lets the list take the value before the caller checks anything.
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("ctl_%1").arg(addId)), Qt::LeftButton);
    Drain();
    QLineEdit* editor = list.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    Drain();
}

// A click on the box itself, at the left end of the check box.
void ClickBox(QCheckBox& box) {
    // The click lands 6 pixels in from the left edge, halfway down, so it hits the box rather than
    // its text. Drain delivers the toggle before the caller reads the state.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
    Drain();
}

// The first two are indices of the sheet's top-level tabs; kTypesChild is an index among the
// duplicates page's child tabs. Tests store them in lastPage and lastDuplicatesChild so the sheet
// opens on that page.
constexpr int kFilteringTab = 4;
constexpr int kDuplicatesTab = 3;
constexpr int kTypesChild = 2;

// The sheet opens straight on the filtering tab, so the Synchronizing page that holds useGenre is
// never shown. The expectations show that adding a genre still sets useGenre to 1 and the mode to
// kOnlyThese, and that lastPage keeps the tab the sheet was on at OK.
TEST(SettingsSheetTest, AddingAGenreChecksUseGenreOnAPageNotOpenedYet) {
    SyncProperties properties;
    properties.lastPage = kFilteringTab;
    SettingsFilter& genre = *properties.filters[SyncProperties::kGenre];
    const SheetRun run = RunSheet(properties, [&](APropertySheet&) {
        AddValue(genre, SettingsFilter::kAddId, genre.List(), QStringLiteral("Rock"));
    });
    EXPECT_EQ(run.result, nativeui::kIdOk);
    EXPECT_EQ(properties.sync.useGenre, 1u);
    EXPECT_EQ(genre.mode, SettingsFilter::kOnlyThese);
    EXPECT_EQ(genre.include, QStringList({"Rock"}));
    EXPECT_EQ(properties.lastPage, uint32_t(kFilteringTab));
}

// useGenre starts at 1. Unticking box 3000 on page 1 disables the genre mode combo on the
// filtering page. Adding an artist afterwards must not tick it again, so after OK both useGenre
// and the genre filter's enabled flag are 0, while the artist value is kept.
TEST(SettingsSheetTest, OpenedPagesFollowEachOtherByMessage) {
    SyncProperties properties;
    properties.sync.useGenre = 1;
    SettingsFilter& genre = *properties.filters[SyncProperties::kGenre];
    SettingsFilter& artist = *properties.filters[SyncProperties::kArtist];
    const SheetRun run = RunSheet(properties, [&](APropertySheet& sheet) {
        UserShows(sheet, kFilteringTab);
        UserShows(sheet, 1);
        ClickBox(properties.sync.CheckBox(3000));
        EXPECT_FALSE(genre.ModeCombo().isEnabled());
        UserShows(sheet, kFilteringTab);
        properties.filtering.ChildTabs().setCurrentIndex(SyncProperties::kArtist);
        AddValue(artist, SettingsFilter::kAddId, artist.List(), QStringLiteral("Someone"));
        UserShows(sheet, 1);
        EXPECT_FALSE(properties.sync.CheckBox(3000).isChecked());
    });
    EXPECT_EQ(run.result, nativeui::kIdOk);
    EXPECT_EQ(properties.sync.useGenre, 0u);
    EXPECT_EQ(genre.enabled, 0u);
    EXPECT_EQ(artist.include, QStringList({"Someone"}));
}

// The refusal of "Remove Music Not Owned" leads the user along the captions the sheet shows, to the
// Apple ID list, which "Protected Files" opens for editing.
TEST(SettingsSheetTest, TheNotOwnedRefusalNamesTheWayToTheAppleIdListAsTheSheetShowsIt) {
    // A caption counts only when the refusal quotes it exactly: for a caption X, the text must
    // contain X inside double quotes.
    const QString refusal = QString::fromUtf8(NotOwnedScan::kNoAppleIdKnownText);
    const auto names = [&refusal](const QString& caption) {
        return refusal.contains(QLatin1Char('"') + caption + QLatin1Char('"'));
    };
    SyncProperties properties;
    RunSheet(properties, [&](APropertySheet& sheet) {
        // Only direct children are searched, so this finds the sheet's own tab bar and not the
        // child tabs nested inside pages such as duplicates.
        auto* pages = sheet.findChild<PropertyPageTabs*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(pages, nullptr);
        EXPECT_TRUE(names(pages->tabText(kDuplicatesTab))) << pages->tabText(kDuplicatesTab).toStdString();
        UserShows(sheet, kDuplicatesTab);
        PropertyPageTabs& tabs = properties.duplicates.ChildTabs();
        // The child pages are located by widget, not by a fixed index, so reordering the child
        // tabs does not break the test.
        const int appleIds = tabs.indexOf(&properties.appleIDs);
        const int rules = tabs.indexOf(&properties.rules);
        EXPECT_TRUE(names(tabs.tabText(appleIds))) << tabs.tabText(appleIds).toStdString();
        EXPECT_TRUE(names(tabs.tabText(rules))) << tabs.tabText(rules).toStdString();
        auto* protectedFiles = properties.rules.findChild<QCheckBox*>(QStringLiteral("ctl_3100"));
        ASSERT_NE(protectedFiles, nullptr);
        EXPECT_TRUE(names(protectedFiles->text())) << protectedFiles->text().toStdString();
        // Protected Files is ticked on the rules tab, and the check is made on the Apple ID tab:
        // ticking it enables the Apple ID list on another child page.
        tabs.setCurrentIndex(rules);
        ClickBox(*protectedFiles);
        tabs.setCurrentIndex(appleIds);
        EXPECT_TRUE(properties.appleIDs.List().isEnabled());
    });
}

// The word "Log" on the page "Synchronizing" belongs to the "Verbose" option: a click where it is
// painted switches the option, as a click on any option's text does.
TEST(SettingsSheetTest, AClickOnTheWordLogSwitchesVerboseLogging) {
    SyncProperties properties;
    properties.sync.verboseLog = 0;
    const SheetRun run = RunSheet(properties, [&](APropertySheet& sheet) {
        UserShows(sheet, 1);
        // The word may be a visible label of its own or part of a check box's text, so both loops
        // search. A later match overwrites an earlier one, so a check box that contains "Log" is
        // chosen over a label.
        QWidget* painted = nullptr;
        QPoint word;
        for (QLabel* label : properties.sync.findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == "Log") {
                painted = label;
                word = label->rect().center();
            }
        }
        for (QCheckBox* box : properties.sync.findChildren<QCheckBox*>()) {
            const qsizetype at = box->text().indexOf("Log");
            if (!box->isVisible() || at < 0)
                continue;
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            // The word's centre is the left of the text area, plus the width of the text before
            // "Log", plus half the width of "Log". For a text whose "Log" starts at index 8, that
            // is left + advance(first 8 characters) + advance("Log")/2, at half the box's height.
            const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            const QFontMetrics metrics = box->fontMetrics();
            painted = box;
            word = QPoint(text.left() + metrics.horizontalAdvance(box->text().left(at)) +
                              metrics.horizontalAdvance("Log") / 2,
                          box->height() / 2);
        }
        ASSERT_TRUE(painted) << "no \"Log\" on the page";
        QTest::mouseClick(painted, Qt::LeftButton, {}, word);
        Drain();
    });
    EXPECT_EQ(run.result, nativeui::kIdOk);
    // verboseLog was 0 before the run, so 1 here proves the click switched the option.
    EXPECT_EQ(properties.sync.verboseLog, 1u);
}

TEST(SettingsSheetTest, TypesLoseTheirDotAndADuplicateIsRefused) {
    SyncProperties properties;
    properties.lastPage = kDuplicatesTab;
    properties.lastDuplicatesChild = kTypesChild;
    properties.types.texts = {"mp3"};
    const SheetRun run = RunSheet(properties, [&](APropertySheet&) {
        // 3301 is the types page's add button. "MP3" is refused as a duplicate of the stored
        // "mp3", so the comparison ignores case.
        AddValue(properties.types, 3301, properties.types.List(), QStringLiteral("MP3"));
        // Refused and edited again: the user types another type.
        QLineEdit* editor = properties.types.List().findChild<QLineEdit*>();
        // The editor is looked up once. The wait holds until that same editor exists and is
        // visible again after the refusal message.
        ASSERT_TRUE(SpinUntil([&] { return editor && editor->isVisible(); }));
        editor->setText(QStringLiteral(".m4a"));
        QTest::keyClick(editor, Qt::Key_Return);
        Drain();
    });
    EXPECT_EQ(run.messages, QStringList({ListEditor::kDuplicateMessage}));
    // ".m4a" is stored without its dot. The expectations also show that adding a type turns
    // preferredTypes on.
    EXPECT_EQ(properties.types.texts, QStringList({"mp3", "m4a"}));
    EXPECT_EQ(properties.rules.preferredTypes, 1u);
}

TEST(SettingsSheetTest, AFilterKeepsTheListOfEachMode) {
    SyncProperties properties;
    properties.sync.useAlbumName = 1;
    SettingsFilter& album = *properties.filters[SyncProperties::kAlbum];
    album.mode = SettingsFilter::kOnlyThese;
    album.include = {"Kept"};
    album.exclude = {"Skipped"};
    properties.lastPage = kFilteringTab;
    properties.lastFilteringChild = SyncProperties::kAlbum;
    RunSheet(properties, [&](APropertySheet&) {
        EXPECT_EQ(album.Editor().Texts(), QStringList({"Kept"}));
        album.ModeCombo().setCurrentIndex(SettingsFilter::kAllExcept);
        // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
        // would. Switching to kAllExcept shows the exclude list, while the include list stays
        // stored.
        emit album.ModeCombo().activated(SettingsFilter::kAllExcept);
        EXPECT_EQ(album.Editor().Texts(), QStringList({"Skipped"}));
        EXPECT_EQ(album.ModeCombo().itemText(1), "Only These Albums");
        EXPECT_EQ(album.ModeCombo().itemText(2), "All Albums, Except");
    });
    EXPECT_EQ(album.mode, SettingsFilter::kAllExcept);
    EXPECT_EQ(album.include, QStringList({"Kept"}));
    // The mode texts depend on the filter: index 1 reads "Only These Albums" for albums but "Only
    // Paths Containing" for paths.
    EXPECT_EQ(properties.filters[SyncProperties::kPath]->ModeText(1), "Only Paths Containing");
}

class FileDeletesTest : public testing::Test {
protected:
    QString Folder(const std::string& name) const {
        const std::string path = m_dir.File(name);
        std::filesystem::create_directories(path);
        return QString::fromStdString(path);
    }

    TempDir m_dir;
};

TEST_F(FileDeletesTest, TheHistoryKeepsFiveFoldersTheLatestFirst) {
    SyncProperties properties;
    properties.lastPage = 2;
    SettingsDeletes& deletes = properties.deletes;
    deletes.sides[SettingsDeletes::kITunesSide].move = 1;
    QString chosen;
    // The folder dialog is replaced by a lambda that returns whatever `chosen` holds, so
    // ChangeFolder takes each path without user input.
    deletes.SetFolderChooser([&](QWidget*) { return chosen; });
    RunSheet(properties, [&](APropertySheet&) {
        // There are seven choices with "b" twice. The history keeps five, newest first, with "b"
        // moved to the front rather than listed twice: f, b, e, d, c. "a" falls off the end, and
        // every entry gains a trailing "/".
        for (const char* name : {"a", "b", "c", "d", "e", "b", "f"}) {
            chosen = Folder(name);
            deletes.ChangeFolder(SettingsDeletes::kITunesSide);
        }
    });
    const QString root = QString::fromStdString(m_dir.Path()) + "/";
    EXPECT_EQ(deletes.sides[SettingsDeletes::kITunesSide].history,
              QStringList({root + "f/", root + "b/", root + "e/", root + "d/", root + "c/"}));
    EXPECT_EQ(deletes.sides[SettingsDeletes::kITunesSide].folder, root + "f/");
}

TEST_F(FileDeletesTest, AMoveToFolderThatIsNoFolderKeepsTheSheetOpen) {
    SyncProperties properties;
    properties.lastPage = 2;
    SettingsDeletes& deletes = properties.deletes;
    // Both sides ask to move into folders that do not exist, yet the messages hold only the
    // library side's, and OK is refused.
    deletes.sides[SettingsDeletes::kITunesSide] = {1, QStringLiteral("/no/such/folder"), {}};
    deletes.sides[SettingsDeletes::kIPodSide] = {1, QStringLiteral("/also/missing"), {}};
    SheetRun run = RunSheet(properties, [](APropertySheet&) {});
    EXPECT_TRUE(run.refused);
    EXPECT_EQ(run.messages, QStringList({SettingsDeletes::kITunesInvalid}));

    // With the library side set right, the iPod side counts only while a device is chosen.
    deletes.sides[SettingsDeletes::kITunesSide].folder = Folder("moved");
    run = RunSheet(properties, [](APropertySheet&) {});
    EXPECT_EQ(run.result, nativeui::kIdOk);
    // The same properties are reused for each run. With podSideEnabled at 0, the iPod side's move
    // check is disabled and its missing folder is not checked; once the flag is set,
    // "/also/missing" is refused.
    EXPECT_FALSE(deletes.MoveCheck(SettingsDeletes::kIPodSide).isEnabled());
    deletes.podSideEnabled = 1;
    run = RunSheet(properties, [](APropertySheet&) {});
    EXPECT_EQ(run.messages, QStringList({SettingsDeletes::kIPodInvalid}));
}

// Without a folder of the user's own, the iPod side moves its removed songs to the place it shows.
TEST_F(FileDeletesTest, TheIPodSideWithoutAFolderShowsWhereItsRemovedSongsGo) {
    SyncProperties properties;
    properties.lastPage = 2;
    SettingsDeletes& deletes = properties.deletes;
    deletes.podSideEnabled = 1;
    // The folder is empty and the fourth field gives the default place. OK accepts the empty
    // folder, shows the place in the label and leaves the folder empty rather than copying the
    // place into it.
    deletes.sides[SettingsDeletes::kIPodSide] = {1, QString(), {}, QStringLiteral("/music/iTunes/Pod/Removed Files")};
    const SheetRun run = RunSheet(properties, [](APropertySheet&) {});
    EXPECT_EQ(run.result, nativeui::kIdOk);
    EXPECT_EQ(deletes.PlaceLabel().text(), QStringLiteral("Removed songs go to: /music/iTunes/Pod/Removed Files"));
    EXPECT_EQ(deletes.sides[SettingsDeletes::kIPodSide].folder, QString());
}

class GlobalPageTest : public testing::Test {
protected:
    // The helper and the link both derive their address from the runtime folder, so they meet. Key
    // opens the settings file afresh on each call, so reads made after the sheet see what OK
    // wrote.
    nativeipc::PeerAddress Peers() const { return nativeipc::PeerAddress(QString::fromStdString(home.RuntimeFolder())); }
    QLineEdit& Port(SyncProperties& properties) const { return *properties.global.findChild<QLineEdit*>("ctl_1030"); }
    std::unique_ptr<nativesettings::SettingsKey> Key() const {
        return std::make_unique<nativesettings::SettingsKey>(QString::fromStdString(home.SettingsFile()));
    }

    AppTestHome home;
};

TEST_F(GlobalPageTest, OkWritesTheServerValuesAndTellsTheServerProgram) {
    // The fake helper listens at that address. The reload message arrives asynchronously, hence
    // the SpinUntil after the values are read back.
    FakeHelperProgram helper(Peers());
    const HelperProgram link(Peers());
    SyncProperties properties;
    properties.lastPage = 0;
    properties.global.SetServerLink(&link, [this] { return Key(); });
    const SheetRun run = RunSheet(properties, [&](APropertySheet&) {
        Port(properties).setText(QStringLiteral("2000"));
        properties.global.findChild<QCheckBox*>("ctl_1020")->setChecked(false);
        properties.global.findChild<QCheckBox*>("ctl_1021")->setChecked(true);
    });
    ASSERT_EQ(run.result, nativeui::kIdOk);
    EXPECT_EQ(Key()->ReadDword("Server_Port"), 2000u);
    EXPECT_EQ(Key()->ReadDword("StartServer"), 0u);
    EXPECT_EQ(Key()->ReadDword("PnPRouter"), 1u);
    EXPECT_TRUE(SpinUntil([&] { return helper.Received(nativeipc::peermessage::kHelperReloadSettings); }));
}

TEST_F(GlobalPageTest, APortOutsideItsRangeIsRefused) {
    SyncProperties properties;
    properties.lastPage = 0;
    properties.global.SetServerLink(nullptr, [this] { return Key(); });
    // "0", "65536" and a non-number are each refused with the port message. Server_Port stays
    // absent afterwards, so no refused value reaches the file.
    for (const char* port : {"0", "65536", "port"}) {
        const SheetRun run = RunSheet(properties, [&](APropertySheet&) { Port(properties).setText(port); });
        EXPECT_TRUE(run.refused) << port;
        EXPECT_EQ(run.messages, QStringList({SettingsGlobal::kPortMessage})) << port;
    }
    EXPECT_FALSE(Key()->ReadDword("Server_Port").has_value());
}

TEST_F(GlobalPageTest, WithoutTheServerProgramTheRouterTestFails) {
    // No fake helper is started here, so nothing answers the link. The status ends at -1, and
    // every text reads "Error".
    const HelperProgram link(Peers());
    int status = 0;
    RouterTest test(link, status);
    SyncProperties properties;
    properties.lastPage = 0;
    properties.global.pnpRouter = 1;
    properties.global.SetRouterTest(&test);
    const SheetRun run = RunSheet(properties, [&](APropertySheet&) {
        QTest::mouseClick(properties.global.findChild<QPushButton*>("ctl_1057"), Qt::LeftButton);
    });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(run.messages, QStringList({RouterTest::FailureMessage()}));
    EXPECT_EQ(properties.global.natText, "Nat: Error");
    EXPECT_EQ(properties.global.ipText, "Ext. IP: Error");
}

TEST_F(GlobalPageTest, ARouterBehindAnotherRouterIsReported) {
    FakeHelperProgram helper(Peers());
    // The stat file is written before the click, as the server program would write it: status 1,
    // an external address in the private 192.168 range and a port. The test expects the report of
    // a router not connected directly, with the IP and port texts taken from the file.
    std::filesystem::create_directories(home.SyncSetsFolder());
    nativeini::PrivateProfile stat(home.SyncSetsFolder() + "/Router.stat");
    stat.WriteString("Stat", "Status", "1");
    stat.WriteString("Stat", "ExtIP", "192.168.0.5");
    stat.WriteString("Stat", "ExtPort", "10564");
    const HelperProgram link(Peers());
    int status = 0;
    RouterTest test(link, status);
    SyncProperties properties;
    properties.lastPage = 0;
    properties.global.SetRouterTest(&test);
    const SheetRun run = RunSheet(properties, [&](APropertySheet&) {
        // The server program reports while the wait runs.
        QTimer::singleShot(200, [&] { status = 1; });
        QTest::mouseClick(properties.global.findChild<QPushButton*>("ctl_1057"), Qt::LeftButton);
    });
    ASSERT_EQ(run.messages.size(), 1);
    EXPECT_TRUE(run.messages[0].startsWith("Your router is not connected directly to the internet"));
    EXPECT_EQ(properties.global.natText, "Nat: Error");
    EXPECT_EQ(properties.global.ipText, "Ext. IP: 192.168.0.5");
    EXPECT_EQ(properties.global.portText, "Ext. Port: 10564");
    EXPECT_TRUE(helper.Received(nativeipc::peermessage::kHelperTestRouter));
    EXPECT_TRUE(helper.Received(nativeipc::peermessage::kHelperWriteRouterStatus));
}

} // namespace
