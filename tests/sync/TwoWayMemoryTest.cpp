// The memory of every kind of side takes back an entry it holds that a new read of the side lost, keeps
// what the read found new, and saves both with the snapshot: a folder, a folder of song files, the
// library, and an iPod's database as libgpod wrote it.

#include "sync/TwoWayMemory.h"

#include "foundation/AMemFile.h"
#include "foundation/ErrorCodes.h"
#include "library/entries/EntryText.h"
#include "library/songlists/ADirPodDB.h"
#include "library/songlists/ADirSongDir.h"
#include "library/songlists/ADirTunes.h"
#include "library/songlists/TestSongFiles.h"
#include "sync/GpodUserChanges.h"
#include "sync/LibraryPodFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The four sides every test of the suite runs against. NewList, Root, Add and Remove each switch
// on it, so a new kind needs a case in all four.
enum class Kind { Folder, SongFolder, Library, PodDatabase };

// Every song shares genre, artist and album, so only its title tells the entries apart when Titles
// and PathOf search an entry's text.
constexpr const char* kArtist = "Band";
constexpr const char* kAlbum = "Album";

std::vector<uint8_t> Song(const std::string& title) {
    return MakeMp3(SongTags("Rock", kArtist, kAlbum, title.c_str(), "1"));
}

class MemoryOfEveryKind : public LibraryPodFixture, public ::testing::WithParamInterface<Kind> {
protected:
    // For the iPod database kind, a pod of model "MA147" is first prepared through libgpod. If
    // that cannot be done, the test is skipped rather than failed.
    void SetUp() override {
        LibraryPodFixture::SetUp();
        if (GetParam() == Kind::PodDatabase && !PreparePodWithGpod("MA147"))
            GTEST_SKIP() << "libgpod is not built in";
    }

    // Each call gives a new, empty list of the kind's type. This lets a test load a saved record
    // into an object other than the one that saved it.
    std::unique_ptr<ADir> NewList() const {
        switch (GetParam()) {
        case Kind::Folder:
            return std::make_unique<ADir>();
        case Kind::SongFolder:
            return std::make_unique<ADirSongDir>();
        case Kind::Library:
            return std::make_unique<ADirTunes>();
        case Kind::PodDatabase:
            return std::make_unique<ADirPodDB>();
        }
        return nullptr;
    }
    // The folder kinds read the "side" folder of the fixture's temporary directory. The library
    // kind is opened by a marker rather than a path, and the iPod by its root.
    AString Root() const {
        switch (GetParam()) {
        case Kind::Folder:
        case Kind::SongFolder:
            return AString(dir.File("side").c_str());
        case Kind::Library:
            return AString(ADirTunes::kRootMarker);
        case Kind::PodDatabase:
            return AString(PodRoot().c_str());
        }
        return AString();
    }

    void Add(const std::string& title) {
        switch (GetParam()) {
        case Kind::Folder:
        case Kind::SongFolder:
            WriteSongFile(dir.File("side/" + title + ".mp3"), Song(title));
            break;
        case Kind::Library:
            // The library kind keeps what AddLibrarySong returns under the song's title, because
            // Remove needs it. Removing a title that was never added throws from at().
            files[title] = AddLibrarySong(kArtist, kAlbum, title.c_str(), "1");
            break;
        case Kind::PodDatabase:
            // A failed assertion here returns from Add only; the calling test goes on.
            ASSERT_TRUE(AddSongWithGpod(PodRoot(), {title, kArtist, kAlbum, "Rock", 1}, "F00", title + ".mp3",
                                        Song(title), 1700000000));
            break;
        }
    }
    void Remove(const std::string& title) {
        switch (GetParam()) {
        case Kind::Folder:
        case Kind::SongFolder:
            fs::remove(dir.File("side/" + title + ".mp3"));
            break;
        case Kind::Library:
            RemoveLibrarySong(files.at(title));
            break;
        case Kind::PodDatabase:
            ASSERT_TRUE(RemoveTrackWithGpod(PodRoot(), title));
            break;
        }
    }

    // The titles a list names, each found in its entry's text.
    static std::set<std::string> Titles(ADir& list) {
        std::set<std::string> titles;
        // Both helpers sort the list before walking it. Entries whose text holds none of the three
        // titles are ignored, and repeats collapse in the set.
        list.Sort(1);
        for (int i = 0; i < list.GetCount(); ++i) {
            if (const AString* entry = list.GetEntry(i))
                for (const char* title : {"Apple", "Berry", "Cherry"})
                    if (entry->ToUtf8().find(title) != std::string::npos)
                        titles.insert(title);
        }
        return titles;
    }
    // The full path of the entry naming `title`.
    static AString PathOf(ADir& list, const std::string& title) {
        list.Sort(1);
        for (int i = 0; i < list.GetCount(); ++i) {
            const AString* entry = list.GetEntry(i);
            if (entry && entry->ToUtf8().find(title) != std::string::npos) {
                // The path is the list's root with the entry appended. When no entry names the
                // title, an empty AString is returned instead.
                AString path = list.GetRootPath();
                path.AppendPath(*entry);
                return path;
            }
        }
        return AString();
    }

    std::map<std::string, std::string> files;
};

std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
    // Indexed by the enum's value, so this array must keep the order of Kind.
    static const char* const kNames[] = {"Folder", "SongFolder", "Library", "PodDatabase"};
    return kNames[static_cast<int>(info.param)];
}

} // namespace

TEST_P(MemoryOfEveryKind, TakesBackWhatItHoldsAndKeepsWhatTheReadFound) {
    // The folder kinds write their songs into "side", so it must exist before the first Add.
    fs::create_directories(dir.File("side"));
    Add("Apple");
    Add("Berry");
    const AString root = Root();
    std::unique_ptr<ADir> snapshot = NewList();
    ASSERT_EQ(snapshot->Open(&root, 0, CancelCallback()), 0);
    ASSERT_EQ(Titles(*snapshot), (std::set<std::string>{"Apple", "Berry"}));

    TwoWayMemory memory([](std::u16string_view a, std::u16string_view b) { return CompareEntryKeys(a, b); });
    // Berry is marked as remembered before it leaves the side. After Renew, the snapshot must
    // still hold Berry beside Cherry, which only the new read found.
    memory.KeepAsRemembered(PathOf(*snapshot, "Berry"));
    Remove("Berry");
    Add("Cherry");
    // The snapshot serves as both the list renewed and the side; the callback reads the side into
    // it again.
    ASSERT_EQ(memory.Renew(*snapshot, *snapshot, [&] { return snapshot->Open(&root, 0, CancelCallback()); }), 0);
    const std::set<std::string> expected{"Apple", "Berry", "Cherry"};
    EXPECT_EQ(Titles(*snapshot), expected);

    // The snapshot is saved and then loaded into a fresh list, to check that the taken-back entry
    // survives the save.
    AMemFile record;
    ASSERT_EQ(snapshot->Save(record, 0), 0);
    AMemFile reader(record.GetBuffer(), record.GetSize());
    std::unique_ptr<ADir> loaded = NewList();
    ASSERT_EQ(loaded->Load(reader, 0), 0);
    EXPECT_EQ(Titles(*loaded), expected);
}

// The run copied Cherry from this side and deleted Berry here; then the side could not be read again.
TEST_P(MemoryOfEveryKind, ASideThatCannotBeReadAgainTakesInWhatTheRunCarriedOut) {
    fs::create_directories(dir.File("side"));
    Add("Apple");
    Add("Berry");
    const AString root = Root();
    AMemFile record;
    {
        std::unique_ptr<ADir> before = NewList();
        ASSERT_EQ(before->Open(&root, 0, CancelCallback()), 0);
        ASSERT_EQ(before->Save(record, 0), 0);
    }
    Add("Cherry");
    std::unique_ptr<ADir> side = NewList();
    ASSERT_EQ(side->Open(&root, 0, CancelCallback()), 0);
    AMemFile reader(record.GetBuffer(), record.GetSize());
    std::unique_ptr<ADir> snapshot = NewList();
    ASSERT_EQ(snapshot->Load(reader, 0), 0);

    TwoWayMemory memory([](std::u16string_view a, std::u16string_view b) { return CompareEntryKeys(a, b); });
    const AString cherry = PathOf(*side, "Cherry");
    // Cherry is recorded as copied from this side to this same side, and Berry as deleted from it.
    memory.Arrived(*side, cherry, *side, cherry);
    memory.Removed(*side, PathOf(*side, "Berry"));
    // The read-again callback fails and Renew passes its error on. Even so, the snapshot takes in
    // the run: Cherry is added, Berry is dropped and Apple stays.
    EXPECT_EQ(memory.Renew(*snapshot, *side, [] { return kErrorIO; }), kErrorIO);
    EXPECT_EQ(Titles(*snapshot), (std::set<std::string>{"Apple", "Cherry"}));
}

// Each kind becomes one instance of both tests, named through KindName.
INSTANTIATE_TEST_SUITE_P(EveryKind, MemoryOfEveryKind,
                         ::testing::Values(Kind::Folder, Kind::SongFolder, Kind::Library, Kind::PodDatabase),
                         KindName);
