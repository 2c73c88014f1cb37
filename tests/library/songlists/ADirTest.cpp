/*
 * Tests the folder-backed song list: what its type and name filters keep, how Open walks a folder
 * tree into relative or full-path entries, and how a missing root, a symlink loop or a cancel ends
 * a scan. Further tests cover the saved record, copying settings, deleting into a Removed Files
 * folder without overwriting, and the size and folder answers the list keeps for names from its
 * last scan. Most tests build a small tree in a TempDir, open it, and compare the entries as a
 * set, so the order in which the scan finds files does not matter.
 */
#include "library/songlists/ADir.h"

#include "foundation/AMemFile.h"
#include "foundation/ByteOrder.h"
#include "foundation/ErrorCodes.h"
#include "foundation/RecordIO.h"
#include "library/songlists/TestSongFiles.h"
#include "support/AStringPrinting.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

// Entries as a set of 8-bit system strings, so tests compare what was listed without regard to
// order.
std::set<std::string> EntriesOf(ADir& list) {
    std::set<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.insert(list.GetEntry(i)->ToSystem8Bit());
    return names;
}

// Reports the remote type so DeleteFile takes its remote path for a "?host:" name, which a plain
// list refuses.
class RemoteTypedDir : public ADir {
public:
    uint32_t GetType() const override { return kTypeTunesRemote; }
};

// Makes the protected RemovedFilesBase callable from the tests.
class InspectableDir : public ADir {
public:
    using ADir::RemovedFilesBase;
};

} // namespace

// Flag 1 turns on the keep list and flag 2 the exclude list; the lists are colon-delimited
// extensions matched without letter case. With flags 0, a.wav passes a keep list of ":mp3:"
// because no list applies. With flags 3, keep ":mp3:wav:" and drop ":wav:", a.wav fails, so
// exclusion wins. An empty keep list lets every file through, a file without an extension fails a
// non-empty one, and ":m4:" does not match "m4a", so a whole extension must match.
TEST(ADirTest, TypeFilterFollowsItsFlags) {
    struct Case {
        uint32_t flags;
        const char* keep;
        const char* drop;
        const char* path;
        bool passes;
    };
    const Case cases[] = {
        {0, ":mp3:", "", "/m/a.wav", true},           {1, ":mp3:m4a:", "", "/m/a.MP3", true},
        {1, ":mp3:m4a:", "", "/m/a.wav", false},      {1, ":mp3:", "", "/m/noextension", false},
        {2, "", ":wav:", "/m/noextension", true},     {2, "", ":wav:", "/m/a.WAV", false},
        {3, ":mp3:wav:", ":wav:", "/m/a.wav", false}, {1, "", "", "/m/a.any", true},
        {1, ":m4:", "", "/m/a.m4a", false},
    };
    for (const Case& c : cases) {
        ADir list;
        list.SetFlags(c.flags);
        list.SetTypeList(AString(c.keep));
        list.SetExcludeTypeList(AString(c.drop));
        EXPECT_EQ(list.PassesTypeFilter(AString(c.path)), c.passes) << c.path << " flags " << c.flags;
    }
}

// Name fragments match with their letter case, and an item counts only when a ':' closes it, so
// "Demo" in ":Live:Demo" keeps nothing.
TEST(ADirTest, NameFilterMatchesFragmentsWithCase) {
    ADir list;
    list.SetNameFilter(1, AString(":Live:Demo"), AString());
    EXPECT_TRUE(list.PassesNameFilter(AString("/m/Live at Home.mp3")));
    EXPECT_FALSE(list.PassesNameFilter(AString("/m/live at home.mp3")));
    EXPECT_FALSE(list.PassesNameFilter(AString("/m/Demo.mp3"))); // the last item lacks its ':'
    // With both lists on, an excluded fragment wins even though a kept one also matches.
    list.SetNameFilter(3, AString(":Live:"), AString(":Bootleg:"));
    EXPECT_FALSE(list.PassesNameFilter(AString("/m/Live Bootleg.mp3")));
    // The empty item inside the closing "::" excludes nothing: "Studio" still passes.
    list.SetNameFilter(2, AString(), AString(":Bootleg::"));
    EXPECT_TRUE(list.PassesNameFilter(AString("/m/Studio.mp3")));
}

// Where the root lies must not decide: the filter sees the path below it, folder names included.
TEST(ADirTest, NameFilterLooksBelowTheRootOnly) {
    // The root "olive/Music" itself contains "olive", "Music" and "live", so any match against the
    // whole path would change these results.
    TempDir dir;
    for (const char* name : {"a.mp3", "Alive.mp3", "live/b.mp3"})
        WriteTextFile(dir.File(std::string("olive/Music/") + name), "x");
    // Folders are listed whatever the name filter says. Files are matched on their path below the
    // root, so ":live:" drops both Alive.mp3 and live/b.mp3, while ":live/:" keeps live/b.mp3
    // through its folder name.
    const struct {
        uint32_t flags;
        const char* keep;
        const char* drop;
        std::set<std::string> entries;
    } cases[] = {
        {2, "", ":live:", {"a.mp3", "live"}},
        {1, ":olive:", "", {"live"}},
        {1, ":Music:", "", {"live"}},
        {1, ":live/:", "", {"live", "live/b.mp3"}},
    };
    for (const auto& c : cases) {
        ADir list;
        list.SetNameFilter(c.flags, AString(c.keep), AString(c.drop));
        const AString root = dir.Text("olive/Music");
        ASSERT_EQ(list.Open(&root, 0, CancelCallback()), 0);
        EXPECT_EQ(EntriesOf(list), c.entries) << c.keep << c.drop;
        // Mode 1 lists full paths; the count must not change, so the root's own text still takes
        // no part in matching.
        ASSERT_EQ(list.Open(&root, 1, CancelCallback()), 0);
        EXPECT_EQ(list.GetCount(), static_cast<int>(c.entries.size())) << "full paths are filtered alike";
    }
}

// Folders are listed though they fail the type filter, a.txt is dropped, and d.MP3 passes since
// extensions match without letter case.
TEST(ADirTest, OpenListsFilesThatPassAndFoldersBesideThem) {
    TempDir dir;
    WriteTextFile(dir.File("music/a.txt"), "x"); // fails the type filter, listed first
    WriteTextFile(dir.File("music/b.mp3"), "x");
    std::filesystem::create_directories(dir.File("music/Sub/Deeper"));
    WriteTextFile(dir.File("music/Sub/c.mp3"), "x");
    WriteTextFile(dir.File("music/Sub/Deeper/d.MP3"), "x");
    ADir list;
    list.SetFlags(1);
    list.SetTypeList(AString(":mp3:"));
    const AString root = dir.Text("music/");
    ASSERT_EQ(list.Open(&root, 0, CancelCallback()), 0);
    EXPECT_EQ(list.GetRootPath(), root);
    EXPECT_EQ(EntriesOf(list),
              (std::set<std::string>{"b.mp3", "Sub", "Sub/c.mp3", "Sub/Deeper", "Sub/Deeper/d.MP3"}));

    const AString bare = dir.Text("music");
    // A root given without a trailing separator gets one, as GetRootPath shows, and mode 1 makes
    // every entry a full path.
    ASSERT_EQ(list.Open(&bare, 1, CancelCallback()), 0);
    EXPECT_EQ(list.GetRootPath(), root);
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_TRUE(EntriesOf(list).count(dir.File("music/Sub/c.mp3")));
}

// An unreadable root must never read as an empty folder: a "make equal" sync would then delete the
// other side's songs.
TEST(ADirTest, AMissingRootIsAnErrorNotAnEmptyList) {
    // A missing path, a path to a file, and an empty string are each refused with
    // kErrorInvalidPath, both by Open and by ScanFolder; after the empty root the root path reads
    // back empty.
    TempDir dir;
    WriteTextFile(dir.File("file.mp3"), "x");
    ADir list;
    const AString missing = dir.Text("unplugged");
    EXPECT_EQ(list.Open(&missing, 0, CancelCallback()), kErrorInvalidPath);
    const AString notAFolder = dir.Text("file.mp3");
    EXPECT_EQ(list.Open(&notAFolder, 0, CancelCallback()), kErrorInvalidPath);
    EXPECT_EQ(list.ScanFolder(missing, 1, CancelCallback()), kErrorInvalidPath);
    const AString empty;
    EXPECT_EQ(list.Open(&empty, 0, CancelCallback()), kErrorInvalidPath);
    EXPECT_EQ(list.GetRootPath(), "");
}

// The symlink back to music is listed as the entry a/loop but not walked, so the scan ends and
// song.mp3 appears once.
TEST(ADirTest, ALinkBackIntoTheTreeIsNotFollowedTwice) {
    TempDir dir;
    WriteTextFile(dir.File("music/a/song.mp3"), "x");
    std::filesystem::create_directory_symlink(dir.File("music"), dir.File("music/a/loop"));
    ADir list;
    const AString root = dir.Text("music");
    ASSERT_EQ(list.Open(&root, 0, CancelCallback()), 0);
    EXPECT_EQ(EntriesOf(list), (std::set<std::string>{"a", "a/loop", "a/song.mp3"}));
}

// The callback answers 1 on its second call; Open returns kUserCancel and keeps the one entry it
// had listed by then.
TEST(ADirTest, CancelStopsTheScan) {
    TempDir dir;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        WriteTextFile(dir.File(std::string("music/") + name), "x");
    ADir list;
    int asked = 0;
    const AString root = dir.Text("music");
    EXPECT_EQ(list.Open(&root, 0, [&asked] { return ++asked == 2 ? 1 : 0; }), kUserCancel);
    EXPECT_EQ(list.GetCount(), 1);
}

// Each setting is given a value before saving so that each goes through the record; the record's
// first 32-bit little-endian word must be ADir::kRecordVersion.
TEST(ADirTest, RecordRoundTripsAndRefusesAnotherVersion) {
    TempDir dir;
    WriteTextFile(dir.File("music/a.mp3"), "x");
    ADir list;
    list.SetFlags(3);
    list.SetTypeList(AString(":mp3:"));
    list.SetExcludeTypeList(AString(":wav:"));
    list.SetNameFilter(2, AString(":k:"), AString(":d:"));
    list.SetRecordFlag(0);
    list.SetAskOnError(0);
    list.SetKeepRemovedFiles(0);
    list.SetLogTime(0);
    list.SetCopyMode(1);
    list.SetRemovedFilesFolder(AString("/trash"));
    const AString root = dir.Text("music");
    ASSERT_EQ(list.Open(&root, 0, CancelCallback()), 0);
    AMemFile saved;
    ASSERT_EQ(list.Save(saved, 0), 0);
    EXPECT_EQ(LoadLE32(saved.GetBuffer()), ADir::kRecordVersion);

    AMemFile reader(saved.GetBuffer(), saved.GetSize());
    ADir copy;
    ASSERT_EQ(copy.Load(reader, 0), 0);
    // Load must consume the whole record, leaving the reader at its end.
    EXPECT_EQ(reader.GetPosition(), saved.GetSize());
    AMemFile again;
    ASSERT_EQ(copy.Save(again, 0), 0);
    // Saving the loaded copy must give back the same bytes.
    EXPECT_EQ(std::vector<uint8_t>(again.GetBuffer(), again.GetBuffer() + again.GetSize()),
              std::vector<uint8_t>(saved.GetBuffer(), saved.GetBuffer() + saved.GetSize()));
    EXPECT_EQ(copy.GetRemovedFilesFolder(), AString("/trash"));
    EXPECT_EQ(*copy.GetEntry(0), AString("a.mp3"));

    // A record that begins with another version word is refused with kErrorVersion, and the
    // entries already loaded remain: still one.
    AMemFile songRecord;
    recordio::WriteU32(songRecord, 0x0010000B);
    AMemFile songReader(songRecord.GetBuffer(), songRecord.GetSize());
    EXPECT_EQ(copy.Load(songReader, 0), kErrorVersion);
    EXPECT_EQ(copy.GetCount(), 1);
}

// AddEntry returns the new entry's index: an empty name fails with kErrorEndOfStream unless the
// second argument is 1, so "x" lands at index 1 and index 2 is past the end and gives null.
TEST(ADirTest, AddEntryRefusesAnEmptyNameUnlessAllowed) {
    ADir list;
    EXPECT_EQ(list.AddEntry(AString(), 0), kErrorEndOfStream);
    EXPECT_EQ(list.AddEntry(AString(), 1), 0);
    EXPECT_EQ(list.AddEntry(AString("x"), 0), 1);
    EXPECT_EQ(list.GetEntry(2), nullptr);
}

// Type flags, type list, keep names, ask-on-error and keep-removed-files are copied; copy mode,
// log time and removed-files folder stay as a fresh list has them (0, 1, empty), and no entry is
// copied.
TEST(ADirTest, CopySettingsTakesTheFiltersButNotTheRootOrEntries) {
    ADir source;
    source.SetFlags(2);
    source.SetTypeList(AString(":a:"));
    source.SetNameFilter(1, AString(":n:"), AString(":m:"));
    source.SetAskOnError(0);
    source.SetKeepRemovedFiles(0);
    source.SetCopyMode(1);
    source.SetLogTime(0);
    source.SetRemovedFilesFolder(AString("/elsewhere"));
    source.AddEntry(AString("entry"), 0);
    ADir target;
    target.CopySettings(source);
    EXPECT_EQ(target.GetTypeFilterFlags(), 2u);
    EXPECT_EQ(target.GetTypeList(), AString(":a:"));
    EXPECT_EQ(target.GetKeepNames(), AString(":n:"));
    EXPECT_EQ(target.GetAskOnError(), 0u);
    EXPECT_EQ(target.GetKeepRemovedFiles(), 0u);
    EXPECT_EQ(target.GetCopyMode(), 0u);
    EXPECT_EQ(target.GetLogTime(), 1u);
    EXPECT_TRUE(target.GetRemovedFilesFolder().IsEmpty());
    EXPECT_EQ(target.GetCount(), 0);
}

// A "?host:" name on a local list fails with kErrorEndOfStream; a remote-typed list with no
// connection gives kErrorNotConnected, and returns 0 when the third argument is 1.
TEST(ADirTest, RemoteDeleteNeedsTheRemoteList) {
    ADir local;
    EXPECT_EQ(local.DeleteFile(AString("?host:/music/a.mp3"), 0, 0), kErrorEndOfStream);
    RemoteTypedDir remote;
    EXPECT_EQ(remote.DeleteFile(AString("?host:/music/a.mp3"), 0, 0), kErrorNotConnected);
    EXPECT_EQ(remote.DeleteFile(AString("?host:/music/a.mp3"), 0, 1), 0);
}

// With keeping off, RemoveEntry with second argument 1 deletes the file itself and drops the
// entry.
TEST(ADirTest, DeleteWithoutKeepingRemovesTheFile) {
    TempDir dir;
    WriteTextFile(dir.File("music/a.mp3"), "x");
    ADir list;
    list.SetKeepRemovedFiles(0);
    const AString root = dir.Text("music");
    ASSERT_EQ(list.Open(&root, 1, CancelCallback()), 0);
    // Entries that are full paths are deleted as they stand.
    EXPECT_EQ(list.RemoveEntry(0, 1, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("music/a.mp3")));
    EXPECT_EQ(list.GetCount(), 0);
}

// With no folder chosen, removed files go to "Removed Files" beside the root, in its parent. When
// a name is taken, "~" goes before the extension, so a.txt becomes a~.txt, while notes, whose only
// dot is in the folder b.c, becomes notes~.
TEST(ADirTest, RemovedFilesGoBesideTheRootAndNeverOverwrite) {
    TempDir dir;
    WriteTextFile(dir.File("music/a.txt"), "first");
    WriteTextFile(dir.File("music/b.c/notes"), "second");
    ADir list;
    const AString root = dir.Text("music");
    ASSERT_EQ(list.Open(&root, 0, CancelCallback()), 0);
    WriteTextFile(dir.File("Removed Files/a.txt"), "older");
    WriteTextFile(dir.File("Removed Files/notes"), "older");
    ASSERT_EQ(list.DeleteFile(dir.Text("music/a.txt"), 1, 0), 0);
    ASSERT_EQ(list.DeleteFile(dir.Text("music/b.c/notes"), 1, 0), 0);
    EXPECT_EQ(ReadBytes(dir.File("Removed Files/a~.txt")), std::vector<uint8_t>({'f', 'i', 'r', 's', 't'}));
    // A name without a dot gets its "~" at the end, never inside a folder name.
    EXPECT_TRUE(std::filesystem::exists(dir.File("Removed Files/notes~")));
    // The older file keeps its five bytes, "older", and is not overwritten.
    EXPECT_EQ(ReadBytes(dir.File("Removed Files/notes")).size(), 5u);

    // A chosen folder gets its own "Removed Files" folder inside it.
    list.SetRemovedFilesFolder(dir.Text("trash"));
    WriteTextFile(dir.File("music/d.txt"), "x");
    ASSERT_EQ(list.DeleteFile(dir.Text("music/d.txt"), 1, 0), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File("trash/Removed Files/d.txt")));
}

// The "~" that keeps a removed file from overwriting another goes into the file's name, never into a
// folder's: here only a folder holds a dot.
TEST(ADirTest, TheTildeOfARemovedFileNeverGoesIntoAFolderName) {
    TempDir dir;
    WriteTextFile(dir.File("music/one/notes"), "first");
    WriteTextFile(dir.File("music/two/notes"), "second");
    ADir list;
    const AString root = dir.Text("music");
    ASSERT_EQ(list.Open(&root, 0, CancelCallback()), 0);
    list.SetRemovedFilesFolder(dir.Text("old.d"));
    ASSERT_EQ(list.DeleteFile(dir.Text("music/one/notes"), 1, 0), 0);
    ASSERT_EQ(list.DeleteFile(dir.Text("music/two/notes"), 1, 0), 0);
    // The first notes keeps its name and five bytes ("first"), and the second takes the tilde with
    // six bytes ("second").
    EXPECT_EQ(ReadBytes(dir.File("old.d/Removed Files/notes")).size(), 5u);
    EXPECT_EQ(ReadBytes(dir.File("old.d/Removed Files/notes~")).size(), 6u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("old~.d")));
}

// For a root directly below "/", the base is the root itself; for /tmp/music/ the trailing
// separator is ignored and the base is the parent, /tmp.
TEST(ADirTest, RemovedFilesOfAVolumeRootStayOnThatVolume) {
    InspectableDir list;
    list.SetRootPath(AString("/proc"));
    EXPECT_EQ(list.RemovedFilesBase(), AString("/proc"));
    list.SetRootPath(AString("/tmp/music/"));
    EXPECT_EQ(list.RemovedFilesBase(), AString("/tmp"));
}

namespace {

// "-" when the list answers nothing for the path, "dir" for a folder, else the file's size.
std::string ListedAnswer(const ADir& list, const AString& path) {
    FileInfo info;
    if (!list.GetListedFileInfo(path, info))
        return "-";
    return info.isDirectory ? "dir" : std::to_string(info.size);
}

// Matches the whole entry exactly and returns -1 when no entry equals name.
int IndexOfEntry(ADir& list, const char* name) {
    for (int i = 0; i < list.GetCount(); ++i) {
        if (*list.GetEntry(i) == name)
            return i;
    }
    return -1;
}

} // namespace

// The answers follow the names exactly (no prefix, no other letter case), outlive sorts, end with an
// entry's removal and with a reload of the entries. Enough files that the names fill several blocks.
TEST(ADirTest, ListedInfoAnswersForListedNamesThroughSortsRemovalsAndReloads) {
    TempDir dir;
    WriteTextFile(dir.File("music/a.mp3"), "1");
    WriteTextFile(dir.File("music/ab.mp3"), "22");
    WriteTextFile(dir.File("music/Sub/a.mp3"), "333");
    WriteTextFile(dir.File("music/Sub/Deep/b.mp3"), "4444");
    // Sizes are i % 7 bytes, so song 299 holds 5 bytes and song 1 holds 1, as the cases below
    // expect.
    for (int i = 0; i < 300; ++i)
        WriteTextFile(dir.File("music/many/song number " + std::to_string(i) + ".mp3"), std::string(i % 7, 'x'));
    const AString root = dir.Text("music/");
    ADir list;
    ASSERT_EQ(list.Open(&root, 0, CancelCallback()), 0);

    struct Case {
        const char* name;
        const char* answer;
    };
    const Case scanned[] = {{"a.mp3", "1"},          {"ab.mp3", "2"},       {"a.mp", "-"},
                            {"ab.mp3x", "-"},        {"A.MP3", "-"},         {"Sub", "dir"},
                            {"sub/a.mp3", "-"},      {"Sub/a.mp3", "3"},   {"Sub/Deep/b.mp3", "4"},
                            {"many/song number 299.mp3", "5"},               {"", "-"}};
    // Each name is asked with the root in front and bare; a list of relative entries must answer
    // both forms alike.
    for (const Case& c : scanned) {
        EXPECT_EQ(ListedAnswer(list, root + c.name), c.answer) << c.name;
        EXPECT_EQ(ListedAnswer(list, AString(c.name)), c.answer) << c.name;
    }

    // The entries are sorted with 0, names are removed by exact match, and then sorted with 1, so
    // the answers must follow names, not positions.
    list.Sort(0);
    for (const char* gone : {"ab.mp3", "Sub/Deep", "many/song number 7.mp3"})
        ASSERT_EQ(list.RemoveEntry(IndexOfEntry(list, gone), 0, 0), 0) << gone;
    // Every third song from 0 to 297 is removed, 100 in all; song 7 is not among them and was
    // removed above, so nothing is removed twice.
    for (int i = 0; i < 300; i += 3)
        ASSERT_EQ(list.RemoveEntry(IndexOfEntry(list, ("many/song number " + std::to_string(i) + ".mp3").c_str()), 0, 0), 0);
    list.Sort(1);
    // Removing the folder entry Sub/Deep ends its own answer but not that of Sub/Deep/b.mp3.
    const Case afterRemovals[] = {{"ab.mp3", "-"},     {"Sub/Deep", "-"},    {"many/song number 7.mp3", "-"},
                                  {"a.mp3", "1"},      {"Sub/a.mp3", "3"}, {"Sub/Deep/b.mp3", "4"},
                                  {"many/song number 0.mp3", "-"},           {"many/song number 1.mp3", "1"}};
    for (const Case& c : afterRemovals)
        EXPECT_EQ(ListedAnswer(list, root + c.name), c.answer) << c.name;
    // Seven entries besides the songs (a.mp3, ab.mp3, Sub, Sub/a.mp3, Sub/Deep, Sub/Deep/b.mp3,
    // many) plus 300 songs, less 3 named and 100 looped removals, leave 204.
    ASSERT_EQ(list.GetCount(), 7 + 300 - 3 - 100);
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_NE(ListedAnswer(list, root + *list.GetEntry(i)), "-") << list.GetEntry(i)->ToUtf8();

    // Entries loaded from a record were not read from the disk: nothing is answered for them.
    ADir other;
    other.SetRootPath(root);
    ASSERT_EQ(other.AddEntry(AString("a.mp3"), 0), 0);
    AMemFile saved;
    ASSERT_EQ(other.Save(saved, 0), 0);
    AMemFile reader(saved.GetBuffer(), saved.GetSize());
    // Loading replaces the scanned entries with ones from the record, whose answers are gone even
    // for names that are on disk.
    ASSERT_EQ(list.Load(reader, 0), 0);
    EXPECT_EQ(ListedAnswer(list, root + "a.mp3"), "-");
    EXPECT_EQ(ListedAnswer(list, root + "Sub/a.mp3"), "-");
    // A new Open scans again, and the answers come back.
    ASSERT_EQ(list.Open(&root, 0, CancelCallback()), 0);
    EXPECT_EQ(ListedAnswer(list, root + "ab.mp3"), "2");
}

// A list of whole paths answers by the whole path only.
TEST(ADirTest, ListedInfoOfWholePathEntries) {
    TempDir dir;
    WriteTextFile(dir.File("music/Sub/a.mp3"), "333");
    const AString root = dir.Text("music/");
    ADir list;
    // In full-path mode, the root-joined path and its folder answer but the bare relative name
    // does not, and removing the entry ends its answer.
    ASSERT_EQ(list.Open(&root, 1, CancelCallback()), 0);
    EXPECT_EQ(ListedAnswer(list, root + "Sub/a.mp3"), "3");
    EXPECT_EQ(ListedAnswer(list, root + "Sub"), "dir");
    EXPECT_EQ(ListedAnswer(list, AString("Sub/a.mp3")), "-");
    ASSERT_EQ(list.RemoveEntry(IndexOfEntry(list, (dir.File("music/Sub/a.mp3")).c_str()), 0, 0), 0);
    EXPECT_EQ(ListedAnswer(list, root + "Sub/a.mp3"), "-");
}
