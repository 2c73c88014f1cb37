// The window's sync set: which file a device's or host's set lives in, what a damaged or foreign file
// turns into, and that a new default sync takes over the options of the one it replaces.

#include "app/devices/DeviceSyncSet.h"
#include "foundation/AProgress.h"
#include "harness/AppTestHome.h"
#include "harness/FakePod.h"
#include "support/TempDir.h"
#include "library/songlists/ADirPodDB.h"
#include "remote/FoundHost.h"
#include "sync/ASyncLib.h"
#include "sync/SyncModeTables.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class DeviceSyncSetTest : public testing::Test {
protected:
    // As the program does at its start.
    DeviceSyncSetTest() {
        DeviceSyncSet::RegisterRemoteList();
    }
    // Writes a fake iPod named "Pocket" with the playlist "Road" under the test home, mounts it,
    // and returns it as a pod-database device with the given identifier and family.
    DeviceSyncSet::Device Database(const std::string& folder, const char* id, uint32_t family = 0) {
        const std::string root = home.Folder().File(folder);
        WriteFakePod(root, {u"Pocket", {u"Road"}, 2, "", false});
        home.MountVolume(root);
        return {ChooserKind::PodDatabase, AString(id), AString("Pocket"), AString::FromUtf8(root), family};
    }
    // The path of a stem's set file, e.g. stem "0A1B2C3D" gives "<sync sets
    // folder>/0A1B2C3D.sync".
    std::string SetFile(const std::string& stem) const { return home.SyncSetsFolder() + "/" + stem + ".sync"; }
    void WriteDamaged(const std::string& stem) const {
        // The folder is made first because the stream does not create missing folders, and a file
        // that never opens would leave nothing damaged to read.
        fs::create_directories(home.SyncSetsFolder());
        std::ofstream(SetFile(stem)) << "not a sync set";
    }

    AppTestHome home;
    AProgress progress;
};

// The inner block ends the first set's life before the same file is read back by a second one.
TEST_F(DeviceSyncSetTest, ADeviceSetIsMadeSavedAndReadBackUnderItsIdentifier) {
    const DeviceSyncSet::Device pod = Database("pod", "0A1B2C3D");
    {
        DeviceSyncSet set(&progress, nullptr, AString());
        QString message;
        // With no file yet, LoadRecent succeeds silently and makes one sync whose second side is
        // the pod database, in the mode it was given.
        ASSERT_EQ(set.LoadRecent(&pod, kModeSync, message), 0);
        EXPECT_TRUE(message.isEmpty());
        ASSERT_EQ(set.Set().GetSyncCount(), 1);
        EXPECT_EQ(set.First()->GetDirectory2().GetType(), ADir::kTypePodDB);
        EXPECT_EQ(set.Setting(), kModeSync);
        // The changed mode is what Save writes, so the set read back below shows kModeMake2Equal1
        // and not the kModeSync passed to LoadRecent.
        set.ApplySetting(kModeMake2Equal1);
        ASSERT_EQ(set.Save(), 0);
    }
    ASSERT_TRUE(fs::exists(SetFile("0A1B2C3D")));

    DeviceSyncSet again(&progress, nullptr, AString());
    QString message;
    ASSERT_EQ(again.LoadRecent(&pod, kModeSync, message), 0);
    EXPECT_EQ(again.Setting(), kModeMake2Equal1);
    int result = 0;
    // Bound fills `result` and yields the device the set is tied to, by identifier and directory
    // type.
    const auto binding = again.Bound(result);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->id, AString("0A1B2C3D"));
    EXPECT_EQ(binding->type, uint32_t(ADir::kTypePodDB));

    // The set that is loaded already is kept as it is.
    again.ApplySetting(kModeMerge);
    ASSERT_EQ(again.LoadRecent(&pod, kModeSync, message), 0);
    EXPECT_EQ(again.Setting(), kModeMerge);
}

// A file that cannot be read is renamed to ".bad" beside itself, LoadRecent reports failure with a
// message naming the device, and a fresh set with the requested mode takes its place.
TEST_F(DeviceSyncSetTest, ADamagedDeviceSetIsKeptAsBadAndReplacedWithAMessage) {
    const DeviceSyncSet::Device pod = Database("pod", "0A1B2C3D");
    WriteDamaged("0A1B2C3D");
    DeviceSyncSet set(&progress, nullptr, AString());
    QString message;
    EXPECT_NE(set.LoadRecent(&pod, kModeCopy1To2, message), 0);
    EXPECT_TRUE(message.startsWith("Error occured while reading Sync set for iPod \"Pocket\"")) << message.toStdString();
    EXPECT_TRUE(message.endsWith("\r\nA new Sync set has been created."));
    EXPECT_TRUE(fs::exists(SetFile("0A1B2C3D") + ".bad"));
    ASSERT_EQ(set.Set().GetSyncCount(), 1);
    EXPECT_EQ(set.Setting(), kModeCopy1To2);
    // Saving the new set replaces the damaged file, which reads again afterwards.
    ASSERT_EQ(set.Save(), 0);
    DeviceSyncSet again(&progress, nullptr, AString());
    EXPECT_EQ(again.LoadRecent(&pod, kModeSync, message), 0);
}

// Three loads in turn: a missing default file, a damaged one, and the one saved by the second
// load.
TEST_F(DeviceSyncSetTest, TheDefaultSet) {
    {
        DeviceSyncSet set(&progress, nullptr, AString());
        EXPECT_TRUE(set.LoadDefault(kModeMerge).isEmpty());
        EXPECT_TRUE(set.IsEmpty()) << "a missing file leaves the set empty";
    }
    // "00000000" is the stem LoadDefault reads, as its error message in the next block shows.
    WriteDamaged("00000000");
    {
        DeviceSyncSet set(&progress, nullptr, AString());
        const QString message = set.LoadDefault(kModeMerge);
        EXPECT_TRUE(message.startsWith("Error occured while reading default Sync set")) << message.toStdString();
        EXPECT_TRUE(message.endsWith("\r\nA new default Sync set has been created."));
        EXPECT_EQ(set.Setting(), kModeMerge);
    }
    DeviceSyncSet set(&progress, nullptr, AString());
    // The requested mode applies only when a set is created; the saved set keeps kModeMerge.
    EXPECT_TRUE(set.LoadDefault(kModeSync).isEmpty()) << "the new default set was saved";
    EXPECT_EQ(set.Setting(), kModeMerge);
}

TEST_F(DeviceSyncSetTest, ADefaultSetWithARemoteSideIsReplacedSilently) {
    FoundHost host{"study", "127.0.0.1", 10564};
    {
        DeviceSyncSet remote(&progress, nullptr, AString());
        ASSERT_EQ(remote.MakeRemote(nullptr, host, kModeSync), 0);
        // Saved through the inner set at an explicit path, so it lands where LoadDefault looks
        // instead of under the host's name.
        ASSERT_EQ(remote.Set().Save(AString::FromUtf8(SetFile("00000000"))), 0);
    }
    DeviceSyncSet set(&progress, nullptr, AString());
    EXPECT_TRUE(set.LoadDefault(kModeCopy1To2).isEmpty());
    ASSERT_FALSE(set.IsEmpty());
    // The remote-sided set is dropped without a message and the default made in its place has a
    // pod on its second side.
    EXPECT_EQ(set.First()->GetDirectory2().GetType(), ADir::kTypePod);
}

// A host name with "../" parts still yields files only inside the sync sets folder.
TEST_F(DeviceSyncSetTest, AHostsSetStaysInsideTheFolderWhateverItsName) {
    FoundHost host{"../../evil", "127.0.0.1", 10564};
    DeviceSyncSet set(&progress, nullptr, AString());
    ASSERT_EQ(set.MakeRemote(nullptr, host, kModeCopy2To1), 0);
    ASSERT_EQ(set.Save(), 0);
    // The set's file and, beside it, the record of the library its memory was taken of.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(home.SyncSetsFolder()))
        names.push_back(entry.path().filename().string());
    // Sorting puts the ".sync" name first, since it is a prefix of its ".library" companion.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].ends_with("evil.sync")) << names[0];
    EXPECT_EQ(names[1], names[0] + ".library");
    EXPECT_FALSE(fs::exists(home.Folder().File("XDG_DATA_HOME/evil.sync")));

    DeviceSyncSet again(&progress, nullptr, AString());
    // MakeRemote reads the host's saved set, so its mode wins over the kModeSync asked for.
    ASSERT_EQ(again.MakeRemote(nullptr, host, kModeSync), 0);
    EXPECT_EQ(again.Setting(), kModeCopy2To1) << "the host's set was read back";
}

// When a host's name equals a device identifier, the device's file is moved byte for byte to
// ".bad" before the host's set is saved over its name.
TEST_F(DeviceSyncSetTest, AHostNamedLikeADeviceKeepsTheDevicesSetAside) {
    const DeviceSyncSet::Device pod = Database("pod", "0A1B2C3D");
    {
        DeviceSyncSet set(&progress, nullptr, AString());
        QString message;
        ASSERT_EQ(set.LoadRecent(&pod, kModeSync, message), 0);
        ASSERT_EQ(set.Save(), 0);
    }
    const std::vector<uint8_t> deviceSet = ReadBytes(SetFile("0A1B2C3D"));
    DeviceSyncSet set(&progress, nullptr, AString());
    ASSERT_EQ(set.MakeRemote(nullptr, FoundHost{"0A1B2C3D", "127.0.0.1", 10564}, kModeSync), 0);
    ASSERT_EQ(set.Save(), 0);
    EXPECT_EQ(ReadBytes(SetFile("0A1B2C3D") + ".bad"), deviceSet);
}

TEST_F(DeviceSyncSetTest, ANewDefaultSyncReplacesTheFirstAndKeepsTheOptionsOfTheSameDevice) {
    // The video family is what puts ":m4v:" in the type include list checked below.
    const DeviceSyncSet::Device pod = Database("pod", "0A1B2C3D", ADirPodDB::kVideoFamily);
    DeviceSyncSet set(&progress, nullptr, AString());
    QString message;
    ASSERT_EQ(set.LoadRecent(&pod, kModeSync, message), 0);
    EXPECT_GE(set.First()->GetTypeIncludeList().Find(AString(":m4v:"), 0, false), 0);
    set.First()->SetPathIncludeList(AString(":Rock:"));

    // Same device as the first sync: its path filter and its mode survive, and the new sync is
    // bound to the playlist "Road".
    ASSERT_EQ(set.NewDefaultSync(&pod, AString("Road"), AString(), kModeCopy1To2), 0);
    ASSERT_EQ(set.Set().GetSyncCount(), 1);
    EXPECT_EQ(set.First()->GetPathIncludeList(), AString(":Rock:"));
    EXPECT_EQ(set.Setting(), kModeSync) << "the old sync's mode goes with its options";
    int result = 0;
    EXPECT_EQ(set.Bound(result)->playList1, AString("Road"));

    const DeviceSyncSet::Device other = Database("other", "99999999");
    // A different device gets fresh options and the mode passed in.
    ASSERT_EQ(set.NewDefaultSync(&other, AString(), AString(), kModeCopy1To2), 0);
    EXPECT_TRUE(set.First()->GetPathIncludeList().IsEmpty());
    EXPECT_EQ(set.Setting(), kModeCopy1To2);
}

} // namespace
