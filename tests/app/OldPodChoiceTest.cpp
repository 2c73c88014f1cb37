// An iPod whose database an old version of the music application wrote is chosen like any other: a
// version-12 database of two data sets whose only playlist, the hidden master of every track, carries
// no data object at all (so no name), on a volume holding nothing else but empty Music and Device
// folders. The chooser lists it by its volume's name; choosing it selects it, shows its main library
// and lets a sync start, beside another iPod that the user can go back to.

#include "app/dialogs/ActionListView.h"
#include "app/dialogs/SyncActionListDlg.h"
#include "app/window/MainMessages.h"
#include "harness/AppTestHome.h"
#include "harness/FakePod.h"
#include "harness/ModalAnswers.h"
#include "harness/QtPrinting.h"
#include "harness/WindowUnderTest.h"
#include "library/ipod/DatabaseBytes.h"
#include "platform/ui/PrivateMessage.h"
#include "platform/ui/WindowMessages.h"
#include "support/TempDir.h"
#include "widgets/ControlMessages.h"
#include "widgets/WidgetTestSupport.h"

#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

using namespace dbbytes;
using nativeui::PrivateMessage;

namespace {

constexpr uint32_t kOldVersion = 0x0c;
constexpr uint32_t kOldTrackHeader = 156;
constexpr uint32_t kMasterHeader = 108;
constexpr int kTrackCount = 5375;
// The music application numbered its tracks from here, one after the other.
constexpr uint32_t kFirstTrackId = 52;
constexpr uint32_t kMp3FileType = 0x4D503320; // "MP3 " read as a little-endian word
constexpr uint32_t kSampleRate = 44100u << 16;

std::u16string Digits(int number) {
    const std::string text = std::to_string(number);
    return std::u16string(text.begin(), text.end());
}

// A track as the old application wrote it: the 156-byte header of its time, its texts and its kind.
Bytes OldTrack(int i) {
    const Bytes texts = Concat({Text(1, u"Track " + Digits(i)),
                                Text(2, u":iPod_Control:Music:F" + Digits(i % 20) + u":T" + Digits(i) + u".mp3"),
                                Text(3, u"Album " + Digits(i % 467)), Text(4, u"Artist " + Digits(i % 211)),
                                Text(5, u"Genre " + Digits(i % 13)), Text(6, u"MPEG audio file")});
    return Chunk("mhit", kOldTrackHeader,
                 {{12, 6},
                  {16, kFirstTrackId + static_cast<uint32_t>(i)},
                  {20, 1},
                  {24, kMp3FileType},
                  {36, 3000000 + static_cast<uint32_t>(i)},
                  {40, 180000},
                  {56, 128},
                  {60, kSampleRate}},
                 texts);
}

// The database as the old application left it: every track of the track list is an item of the
// master playlist, in the track list's order, each item with its position object; the songs' files
// are not on this volume.
Bytes OldDatabase() {
    std::vector<Bytes> tracks;
    std::vector<Bytes> items;
    for (int i = 0; i < kTrackCount; ++i) {
        tracks.push_back(OldTrack(i));
        const uint32_t id = kFirstTrackId + static_cast<uint32_t>(i);
        items.push_back(Item(id, id + kTrackCount, static_cast<uint32_t>(i)));
    }
    // No data objects: neither a name nor anything else; the u32 at 20 marks the hidden master.
    const Bytes master = Chunk("mhyp", kMasterHeader, {{12, 0}, {16, kTrackCount}, {20, 1}}, Concat(items));
    return Database(kOldVersion, {DataSet(1, TrackList(tracks)), DataSet(2, PlayListList({master}))});
}

class OldPodChoiceTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string other = home.Folder().File("other");
        WriteFakePod(other, {u"Other iPod", {u"Running"}, 3, "MA147", false});
        std::filesystem::create_directories(other + "/iPod_Control/Music");
        home.MountVolume(other);
        oldPod = home.Folder().File("OLDPOD");
        for (const char* folder : {"iTunes", "Music", "Device"})
            std::filesystem::create_directories(oldPod + "/iPod_Control/" + folder);
        WriteBytes(oldPod + "/iPod_Control/iTunes/iTunesDB", OldDatabase());
        home.MountVolume(oldPod);
    }

    void Choose(WindowUnderTest& test, const QString& name) {
        const int entry = test.ChooserTexts().indexOf(name);
        ASSERT_GE(entry, 0) << test.ChooserTexts().join("|").toStdString();
        ASSERT_TRUE(test.Controls().chooser.OnCommand(controlmsg::kComboFirstCommand + entry));
        Drain();
        ASSERT_TRUE(test.WaitIdle());
    }

    static QString Chosen(WindowUnderTest& test) {
        const ChooserEntry* entry = test.Window().Chooser().Selected();
        return entry ? entry->text : QString();
    }

    AppTestHome home;
    std::string oldPod;
    ModalAnswers answers;
};

} // namespace

TEST_F(OldPodChoiceTest, TheOldIPodIsChosenAsAnyIPodIs) {
    int listed = -1;
    const auto watcher = AnswerBoxesAnd(answers, [&](QWidget* modal) {
        if (auto* list = dynamic_cast<SyncActionListDlg*>(modal); list && listed < 0) {
            listed = list->View().model()->rowCount();
            list->ButtonById(ActionListDialog::kCancelButton)->click();
        }
    });
    WindowUnderTest test(home);
    ASSERT_TRUE(test.StartAndWaitIdle());
    // The first device is chosen at start: the old iPod, listed before the other.
    ASSERT_EQ(test.ChooserTexts().mid(0, 2), QStringList({"OLDPOD", "Other iPod"}));
    EXPECT_EQ(Chosen(test), "OLDPOD");

    for (const char* name : {"Other iPod", "OLDPOD", "Other iPod", "OLDPOD"}) {
        Choose(test, name);
        EXPECT_EQ(Chosen(test), name);
    }
    EXPECT_EQ(test.ComboTexts(test.Controls().rightPlayLists).value(0), "iPod Main Library");
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join("|").toStdString();

    // Its songs are offered to the library, every track of its database.
    PrivateMessage::Post(&test.Window(), nativeui::kWmCommand, nativeui::MakeWParam(mainmsg::kCmdStartNow, 0));
    ASSERT_TRUE(SpinUntil([&] { return (listed >= 0 || !answers.boxes.isEmpty()) && test.IsIdle(); },
                          std::chrono::milliseconds(60000)))
        << test.Controls().log.toPlainText().toStdString();
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join("|").toStdString();
    EXPECT_EQ(listed, kTrackCount);
}
