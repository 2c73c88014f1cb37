/*
 * Tests how ReplacementFile and CopyFileReplacing put a file in place through a temporary made
 * beside it, and how temporaries are named, listed and cleared. WriterProcess forks a child that
 * makes such a temporary and holds it until killed, so tests can tell a live writer's temporary
 * from a stale one. kRoads runs the link, mode and owner tests once for a new version written
 * through ReplacementFile and once for a copy of another file. Other tests check the length rule
 * before the rename, flush failures seen through DiskSyncProbe, links followed to their end, and
 * the mode, owner, access lists and extended attributes carried over.
 */
#include "platform/files/ReplacementFile.h"

#include "platform/files/NativeFiles.h"
#include "platform/text/TextCodec.h"
#include "support/DiskSyncProbe.h"
#include "support/FileAttributeTools.h"
#include "support/TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using nativefiles::ReplacementFile;

namespace {

// symlink_status looks at the entry itself, so a link counts as existing even when it points
// nowhere.
bool Exists(const std::string& path) {
    return std::filesystem::exists(std::filesystem::symlink_status(path));
}

std::string TextOf(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

bool WriteAll(nativefiles::FileDescriptor& file, const std::string& text) {
    // Uses a single write call; true only when that call took every byte.
    return write(file.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Another process that starts writing a new version of `target` and holds its temporary file
// until it is killed.
class WriterProcess {
public:
    // The child writes the temporary's path into the pipe and the parent blocks reading it, so the
    // temporary exists when the constructor returns; if the pipe or the fork fails, Temporary() is
    // empty.
    explicit WriterProcess(const std::string& target) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        // In the child, the temporary is created beside the target and its descriptor stays open,
        // since the pause loop never returns; the process holds it until SIGKILL.
        if (m_pid == 0) {
            close(ready[0]);
            std::string path;
            const nativefiles::FileDescriptor file = nativefiles::CreateTemporaryBeside(target, path);
            (void)!write(ready[1], path.data(), path.size());
            close(ready[1]);
            for (;;)
                pause();
        }
        close(ready[1]);
        char buffer[4096];
        // After a failed fork m_pid is -1 and nothing is read; only what the first read returns is
        // kept as the path.
        const ssize_t got = m_pid > 0 ? read(ready[0], buffer, sizeof buffer) : 0;
        close(ready[0]);
        m_temporary.assign(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    }
    ~WriterProcess() { Kill(); }

    const std::string& Temporary() const { return m_temporary; }
    void Kill() {
        if (m_pid <= 0)
            return;
        // SIGKILL cannot be caught, and waitpid reaps the child, so the process is gone before the
        // caller looks for stale temporaries.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        // Makes a second call, such as the one from the destructor, do nothing.
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_temporary;
};

// The two roads that replace a file: a writer's new version, and a copy of another file.
struct ReplacingRoad {
    const char* name;
    std::function<bool(const TempDir& dir, const std::string& target)> replace;
};

// The new-version road writes 3 bytes and passes 3, the length of "new", to PutInPlace. The copy
// road gives its source mode 0604, so a test can tell the source's mode from the target's.
const ReplacingRoad kRoads[] = {
    {"new version",
     [](const TempDir&, const std::string& target) {
         ReplacementFile replacement;
         return replacement.Begin(target) && WriteAll(replacement.File(), "new") && replacement.PutInPlace(3);
     }},
    {"copy",
     [](const TempDir& dir, const std::string& target) {
         WriteText(dir.File("source"), "new");
         chmod(dir.File("source").c_str(), 0604);
         return nativefiles::CopyFileReplacing(dir.File("source"), target, {}) == nativefiles::CopyOutcome::Copied;
     }},
};

size_t CountEntries(const std::string& folder) {
    // Counts every entry, hidden ones too, to see that no temporary is left.
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

struct stat StatusOf(const std::string& path) {
    struct stat info {};
    // stat follows links; on failure the check fails and a zeroed status is returned.
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

} // namespace

// More pieces than one call of the system takes, empty ones among them, arrive whole and in order.
TEST(NativeFiles, WritesManyPiecesAsOneRunOfBytes) {
    TempDir dir;
    std::vector<std::string> texts;
    // 5000 pieces: every seventh one is empty (i = 0, 7, 14, ...) and the rest look like "1,"; the
    // joined text is what the file must hold.
    for (int i = 0; i < 5000; ++i)
        texts.push_back(i % 7 == 0 ? std::string() : std::to_string(i) + ",");
    const std::vector<std::string_view> pieces(texts.begin(), texts.end());
    std::string joined;
    for (const std::string& text : texts)
        joined += text;
    nativefiles::FileDescriptor file(open(dir.File("pieces").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    // All pieces go through one call, which must keep writing until every byte is out.
    ASSERT_TRUE(nativefiles::WriteAll(file.Get(), pieces));
    const std::vector<uint8_t> written = ReadBytes(dir.File("pieces"));
    EXPECT_EQ(std::string(written.begin(), written.end()), joined);
}

TEST(ReplacementFile, TemporariesOfAKilledWriterGoWhenTheTargetIsNextReplaced) {
    TempDir dir;
    const std::string target = dir.File("song.mp3");
    WriteText(target, "old");
    WriterProcess writer(target);
    ASSERT_FALSE(writer.Temporary().empty());
    ASSERT_TRUE(Exists(writer.Temporary()));

    // The writer process is alive, so its temporary is not stale yet.
    nativefiles::RemoveStaleTemporaries(target);
    EXPECT_TRUE(Exists(writer.Temporary())) << "its writer still runs";
    writer.Kill();
    // After the kill and reap the same call removes it, and the target keeps its text.
    nativefiles::RemoveStaleTemporaries(target);
    EXPECT_FALSE(Exists(writer.Temporary()));
    EXPECT_EQ(TextOf(target), "old");
}

// Only our own mark makes a temporary: a user's hidden files that merely look like one (of the form
// this program once used among them) are listed and kept.
TEST(ReplacementFile, OnlyUnclaimedFilesNamedAsTemporariesGo) {
    TempDir dir;
    const std::string target = dir.File("song.mp3");
    // Only regular files of one form are removed: a dot, a target name, the mark, a dash, exactly
    // six letters or digits, then .tmp, whichever target of the folder the name gives. Seven or
    // five characters, a dash among them, another suffix, an empty or dot target name, or no
    // leading dot all keep the file.
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {".song.mp3.orvantis-A1b2C3.tmp", true}, // left by a writer that held no lock
        {".other.mp3.orvantis-AAAAAA.tmp", true},
        {".song.mp3.orvantis-AAAAAAA.tmp", false},
        {".song.mp3.orvantis-AAAAA.tmp", false},
        {".song.mp3.orvantis-AA-AAA.tmp", false},
        {".song.mp3.orvantis-AAAAAA.tm", false},
        {"..orvantis-AAAAAA.tmp", false},
        {".orvantis-AAAAAA.tmp", false},
        {"other.mp3.orvantis-AAAAAA.tmp", false},
        {".disk.partitions", false},
        {".mix.partABCDEF", false},
        {".song.mp3.partA1b2C3", false},
        {"song.mp3", false},
        {".song.mp3", false},
    };
    for (const auto& c : cases)
        WriteText(dir.File(c.name), "half");
    // A folder and a link with temporaries' names are kept: only regular files are removed.
    std::filesystem::create_directory(dir.File(".song.mp3.orvantis-FOLDER.tmp"));
    ASSERT_EQ(symlink(target.c_str(), dir.File(".song.mp3.orvantis-LINKED.tmp").c_str()), 0);
    // inUse lives to the end of the test, so its temporary is still held while next.Begin clears
    // the folder.
    ReplacementFile inUse;
    ASSERT_TRUE(inUse.Begin(target));
    ASSERT_TRUE(inUse.File().Close()) << "a closed write descriptor leaves the file claimed";

    ReplacementFile next;
    // This Begin is what clears the unclaimed temporaries.
    ASSERT_TRUE(next.Begin(target));
    std::vector<nativefiles::DirectoryEntry> entries;
    ASSERT_TRUE(nativefiles::ListDirectory(dir.Path(), entries, nativefiles::Listing::WithoutTemporaries));
    std::set<std::string> listed;
    for (const nativefiles::DirectoryEntry& entry : entries)
        listed.insert(entry.name);
    for (const auto& c : cases) {
        EXPECT_EQ(Exists(dir.File(c.name)), !c.removed) << c.name;
        // A kept file is listed only when IsTemporaryName rejects its name.
        EXPECT_EQ(listed.contains(c.name), !c.removed && !nativefiles::IsTemporaryName(c.name)) << c.name;
    }
    // Names that start like the temporaries' but lack the mark are listed.
    EXPECT_TRUE(listed.contains(".disk.partitions"));
    EXPECT_TRUE(listed.contains(".mix.partABCDEF"));
    EXPECT_TRUE(Exists(dir.File(".song.mp3.orvantis-FOLDER.tmp")));
    EXPECT_TRUE(Exists(dir.File(".song.mp3.orvantis-LINKED.tmp")));
    EXPECT_TRUE(Exists(inUse.TemporaryPath()));
    EXPECT_TRUE(Exists(next.TemporaryPath()));
    EXPECT_TRUE(nativefiles::IsTemporaryName(std::filesystem::path(next.TemporaryPath()).filename().string()));
    // next's own temporary carries the mark and is hidden from the listing.
    EXPECT_FALSE(listed.contains(std::filesystem::path(next.TemporaryPath()).filename().string()));
}

// A target whose name fills the filesystem's room still gets a temporary, named with the mark.
TEST(ReplacementFile, ATargetWithTheLongestNameIsReplaced) {
    TempDir dir;
    std::string name = "a";
    // The name starts at 1 byte and grows by 2 while size + 3 <= 251, so it stops at 249 bytes.
    // With x.mp3 it is 254 bytes, one under the 255-byte limit, which leaves no room for the mark
    // unless the name is shortened.
    while (name.size() + 3 <= 251)
        name += "\xc3\xa9"; // two bytes each: the shortened name must not end inside a character
    name += "x.mp3";
    ASSERT_LE(name.size(), 255u);
    const std::string target = dir.File(name);
    WriteText(target, "old");
    ReplacementFile replacement;
    ASSERT_TRUE(replacement.Begin(target));
    const std::string temporary = std::filesystem::path(replacement.TemporaryPath()).filename().string();
    EXPECT_TRUE(nativefiles::IsTemporaryName(temporary)) << temporary;
    // The shortened name stays valid UTF-8.
    EXPECT_TRUE(textcodec::IsValidUtf8(temporary));
    ASSERT_TRUE(WriteAll(replacement.File(), "new"));
    ASSERT_TRUE(replacement.PutInPlace(3));
    EXPECT_EQ(TextOf(target), "new");
}

// What a sync killed while it copied leaves: song lists never see it, and the next write into the
// folder, of whichever file, clears it away; a copy that another process is still writing stays.
TEST(ReplacementFile, TemporariesAreNotListedAndTheNextWriteIntoTheirFolderClearsTheStaleOnes) {
    TempDir dir;
    WriteText(dir.File("a.mp3"), "a");
    WriteText(dir.File("b.mp3"), "b");
    // Each writer holds a temporary beside its own target in the same folder.
    WriterProcess killed(dir.File("a.mp3"));
    WriterProcess live(dir.File("b.mp3"));
    ASSERT_FALSE(killed.Temporary().empty());
    ASSERT_FALSE(live.Temporary().empty());
    // Only the writer of a.mp3 is gone, so its temporary is now stale.
    killed.Kill();

    std::vector<nativefiles::DirectoryEntry> entries;
    ASSERT_TRUE(nativefiles::ListDirectory(dir.Path(), entries));
    // A plain listing shows the two songs and both temporaries.
    EXPECT_EQ(entries.size(), 4u);
    ASSERT_TRUE(nativefiles::ListDirectory(dir.Path(), entries, nativefiles::Listing::WithoutTemporaries));
    // Without temporaries only the songs remain, a.mp3 before b.mp3.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a.mp3");
    EXPECT_EQ(entries[1].name, "b.mp3");

    ReplacementFile other;
    // Beginning a replacement of c.mp3, a file that does not exist, still clears the stale
    // temporary of a.mp3 from the shared folder.
    ASSERT_TRUE(other.Begin(dir.File("c.mp3")));
    EXPECT_FALSE(Exists(killed.Temporary()));
    EXPECT_TRUE(Exists(live.Temporary())) << "its writer still runs";
}

TEST(ReplacementFile, TakesThePlaceOfTheTargetOnlyWhenWhole) {
    TempDir dir;
    const std::string target = dir.File("list.xml");
    WriteText(target, "old");
    {
        ReplacementFile replacement;
        ASSERT_TRUE(replacement.Begin(target));
        ASSERT_TRUE(WriteAll(replacement.File(), "new"));
        // Three bytes were written but four are claimed, so nothing is put in place.
        EXPECT_FALSE(replacement.PutInPlace(4)) << "a length other than what was meant to be written";
        EXPECT_FALSE(replacement.IsPlaced());
    }
    // Leaving the scope destroyed the unplaced replacement: the target keeps its text and its
    // temporary is gone.
    EXPECT_EQ(TextOf(target), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "nothing is left over";

    ReplacementFile replacement;
    ASSERT_TRUE(replacement.Begin(target));
    ASSERT_TRUE(WriteAll(replacement.File(), "new"));
    // Closing the write descriptor first does not stop PutInPlace.
    ASSERT_TRUE(replacement.File().Close());
    EXPECT_TRUE(replacement.PutInPlace(3));
    EXPECT_EQ(TextOf(target), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(ReplacementFile, AFailedFlushOfTheFolderIsReported) {
    TempDir dir;
    const std::string target = dir.File("list.xml");
    ReplacementFile replacement;
    ASSERT_TRUE(replacement.Begin(target));
    ASSERT_TRUE(WriteAll(replacement.File(), "new"));
    DiskSyncProbe probe;
    // Only the flush of the folder fails, after the file itself was flushed.
    probe.FailFolderFlushes();
    EXPECT_FALSE(replacement.PutInPlace(3));
    EXPECT_TRUE(replacement.IsPlaced()) << "the rename was done; only its flush failed";
    EXPECT_GE(probe.FileFlushes(), 1);
    // The new text is in place although PutInPlace answered false.
    EXPECT_EQ(TextOf(target), "new");
}

TEST(ReplacementFile, ACopyIsFlushedWhetherOrNotItReplacesAFile) {
    TempDir dir;
    WriteText(dir.File("source"), "music");
    // One run copies to a new name and the other over an existing file, each with its own probe.
    for (const char* target : {"new", "existing"}) {
        if (std::string(target) == "existing")
            WriteText(dir.File(target), "old");
        DiskSyncProbe probe;
        ASSERT_EQ(nativefiles::CopyFileReplacing(dir.File("source"), dir.File(target), {}),
                  nativefiles::CopyOutcome::Copied);
        EXPECT_GE(probe.FileFlushes(), 1) << target;
        probe.FailFolderFlushes();
        // With folder flushes failing, the copy answers WriteFailed, yet the target already holds
        // the copied text.
        EXPECT_EQ(nativefiles::CopyFileReplacing(dir.File("source"), dir.File(target), {}),
                  nativefiles::CopyOutcome::WriteFailed)
            << target;
        EXPECT_EQ(TextOf(dir.File(target)), "music");
    }
}

// A song reached through a chain of links, relative ones through a ".." among them: the file at the
// end of the chain gets the new content, and every link stays a link.
TEST(ReplacementFile, ThroughLinksTheFileTheyEndAtIsReplaced) {
    for (const ReplacingRoad& road : kRoads) {
        TempDir dir;
        // list/song.mp3 links to ../music/step.mp3, which links to real/song.mp3; each relative
        // link is read from its own folder, so the chain ends at music/real/song.mp3.
        std::filesystem::create_directories(dir.File("music/real"));
        std::filesystem::create_directories(dir.File("list"));
        WriteText(dir.File("music/real/song.mp3"), "old");
        ASSERT_EQ(symlink("real/song.mp3", dir.File("music/step.mp3").c_str()), 0);
        ASSERT_EQ(symlink("../music/step.mp3", dir.File("list/song.mp3").c_str()), 0);

        ASSERT_TRUE(road.replace(dir, dir.File("list/song.mp3"))) << road.name;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File("list/song.mp3"))) << road.name;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File("music/step.mp3"))) << road.name;
        EXPECT_EQ(TextOf(dir.File("music/real/song.mp3")), "new") << road.name;
        // Nothing is left beside the end file or beside the first link, so the temporary was made
        // and renamed next to the file at the chain's end.
        EXPECT_EQ(CountEntries(dir.File("music/real")), 1u) << road.name << ": nothing left beside the song";
        EXPECT_EQ(CountEntries(dir.File("list")), 1u) << road.name;
    }
}

TEST(ReplacementFile, ALinkToNothingGetsItsFileAndALinkLoopIsRefused) {
    TempDir dir;
    ASSERT_EQ(symlink("absent.mp3", dir.File("song.mp3").c_str()), 0);
    ReplacementFile replacement;
    ASSERT_TRUE(replacement.Begin(dir.File("song.mp3")));
    ASSERT_TRUE(WriteAll(replacement.File(), "new"));
    ASSERT_TRUE(replacement.PutInPlace(3));
    // The link stays, and the file it named, absent.mp3, is created with the new text.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("song.mp3")));
    EXPECT_EQ(TextOf(dir.File("absent.mp3")), "new");

    ASSERT_EQ(symlink("b", dir.File("a").c_str()), 0);
    ASSERT_EQ(symlink("a", dir.File("b").c_str()), 0);
    // a and b point at each other, and Begin refuses them.
    EXPECT_FALSE(replacement.Begin(dir.File("a")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("a")));
    // The four entries are song.mp3, absent.mp3, a and b, so no temporary was made for the loop.
    EXPECT_EQ(CountEntries(dir.Path()), 4u);
}

// A new version keeps the mode of the file it replaces; a copy takes its source's.
TEST(ReplacementFile, TheReplacedFileKeepsItsMode) {
    for (const ReplacingRoad& road : kRoads) {
        TempDir dir;
        WriteText(dir.File("song.mp3"), "old");
        ASSERT_EQ(chmod(dir.File("song.mp3").c_str(), 0640), 0);
        ASSERT_TRUE(road.replace(dir, dir.File("song.mp3"))) << road.name;
        // The copy road's source has mode 0604; a new version keeps the target's 0640.
        const mode_t expected = std::string(road.name) == "copy" ? 0604 : 0640;
        EXPECT_EQ(StatusOf(dir.File("song.mp3")).st_mode & 07777, expected) << road.name;
    }
}

// In a shared music folder, or in a run as root, a song of another user stays that user's.
TEST(ReplacementFile, TheReplacedFileKeepsItsOwnerAndGroup) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only a privileged test can give a file to another owner";
    // The ids need no matching user or group, because chown takes any number.
    constexpr uid_t kOtherOwner = 12345;
    constexpr gid_t kOtherGroup = 23456;
    for (const ReplacingRoad& road : kRoads) {
        TempDir dir;
        WriteText(dir.File("song.mp3"), "old");
        ASSERT_EQ(chown(dir.File("song.mp3").c_str(), kOtherOwner, kOtherGroup), 0);
        ASSERT_TRUE(road.replace(dir, dir.File("song.mp3"))) << road.name;
        const struct stat info = StatusOf(dir.File("song.mp3"));
        EXPECT_EQ(info.st_uid, kOtherOwner) << road.name;
        EXPECT_EQ(info.st_gid, kOtherGroup) << road.name;
    }
}

// A song at 0600 that one more user may read keeps that entry (and no group bit comes with it), and
// its extended attributes stay.
TEST(ReplacementFile, ANewVersionKeepsTheAccessListAndAttributesOfTheFileItReplaces) {
    TempDir dir;
    const std::string target = dir.File("song.mp3");
    WriteText(target, "old");
    // The support helper gives the song an access list entry for nobody and a user.rating
    // attribute, both checked below.
    GiveAccessListAndAttributes(target);
    const std::string before = AccessListAndAttributesOf(target);
    ASSERT_NE(before.find("user:nobody:r--"), std::string::npos) << before;
    ASSERT_NE(before.find("user.rating"), std::string::npos) << before;

    ReplacementFile replacement;
    ASSERT_TRUE(replacement.Begin(target));
    ASSERT_TRUE(WriteAll(replacement.File(), "new"));
    ASSERT_TRUE(replacement.PutInPlace(3));
    EXPECT_EQ(TextOf(target), "new");
    // The access list and attributes read back as the same text as before the replace.
    EXPECT_EQ(AccessListAndAttributesOf(target), before);
    EXPECT_EQ(StatusOf(target).st_mode & 07777, 0640u) << "the group bits stand for the list's mask";
}

// A copy to a new place takes its source's list and attributes; a copy over a file keeps the list and
// attributes of the file it replaces, and the stale ones of the source stay out.
TEST(ReplacementFile, ACopyKeepsTheListOfTheFileItReplacesOrTakesItsSources) {
    TempDir dir;
    WriteText(dir.File("source"), "new");
    GiveAccessListAndAttributes(dir.File("source"));
    SetAttribute(dir.File("source"), "user.stale", "1");
    // A copy to a new name takes the source's access list and attributes, user.stale among them.
    ASSERT_EQ(nativefiles::CopyFileReplacing(dir.File("source"), dir.File("new.mp3"), {}),
              nativefiles::CopyOutcome::Copied);
    EXPECT_EQ(AccessListAndAttributesOf(dir.File("new.mp3")), AccessListAndAttributesOf(dir.File("source")));

    WriteText(dir.File("song.mp3"), "old");
    ASSERT_EQ(chmod(dir.File("song.mp3").c_str(), 0640), 0);
    // The file being replaced has mode 0640, no extra list entry and its own user.rating.
    SetAttribute(dir.File("song.mp3"), "user.rating", "80");
    const std::string before = AccessListAndAttributesOf(dir.File("song.mp3"));
    ASSERT_EQ(nativefiles::CopyFileReplacing(dir.File("source"), dir.File("song.mp3"), {}),
              nativefiles::CopyOutcome::Copied);
    EXPECT_EQ(TextOf(dir.File("song.mp3")), "new");
    const std::string after = AccessListAndAttributesOf(dir.File("song.mp3"));
    // After the copy the list has no nobody entry and no user.stale from the source, but keeps the
    // target's user.rating.
    EXPECT_EQ(after.find("user:nobody"), std::string::npos) << after;
    EXPECT_EQ(after.find("user.stale"), std::string::npos) << after;
    EXPECT_NE(after.find("user.rating"), std::string::npos) << after;
}

// In a music folder whose default list gives one more user access, a new copy keeps that entry as
// cp's copy does; a file replaced there keeps the list it had.
TEST(ReplacementFile, ACopyIntoAFolderWithADefaultListKeepsWhatTheFolderGives) {
    TempDir dir;
    const std::string folder = dir.File("music");
    std::filesystem::create_directories(folder);
    // A default access list on the folder gives nobody rwX on every new file in it.
    RunTool("setfacl -d -m u:nobody:rwX '" + folder + "'");
    WriteText(dir.File("source"), "new");
    ASSERT_EQ(chmod(dir.File("source").c_str(), 0644), 0);
    // cp's copy is the reference for what a new file in this folder gets.
    RunTool("cp '" + dir.File("source") + "' '" + folder + "/by-cp.mp3'");
    ASSERT_EQ(nativefiles::CopyFileReplacing(dir.File("source"), folder + "/copied.mp3", {}),
              nativefiles::CopyOutcome::Copied);
    const std::string copied = AccessListOf(folder + "/copied.mp3");
    EXPECT_NE(copied.find("user:nobody:"), std::string::npos) << copied;
    EXPECT_EQ(copied, AccessListOf(folder + "/by-cp.mp3"));

    // -b drops the file's extended list and nobody then gets read only, so its list now differs
    // from the folder's default.
    RunTool("setfacl -b -m u:nobody:r-- '" + folder + "/by-cp.mp3'");
    const std::string before = AccessListOf(folder + "/by-cp.mp3");
    ASSERT_EQ(nativefiles::CopyFileReplacing(dir.File("source"), folder + "/by-cp.mp3", {}),
              nativefiles::CopyOutcome::Copied);
    // Replacing the file keeps that list instead of taking the folder's default.
    EXPECT_EQ(AccessListOf(folder + "/by-cp.mp3"), before);
}

// A writer without the right to set an attribute of the old file (security.* needs a privilege) still
// replaces it, with all it may set.
TEST(ReplacementFile, AnAttributeTheWriterMayNotSetIsLeftOutNeverTheReplace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only a privileged test can set an attribute that its writer may not";
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    TempDir dir;
    const std::string target = dir.File("song.mp3");
    WriteText(target, "old");
    GiveAccessListAndAttributes(target);
    // The security.* and trusted.* attributes are set here as root; the writer below, running as
    // nobody, may not set them.
    SetAttribute(target, "security.orvantis.test", "1");
    SetAttribute(target, "trusted.orvantis.test", "1");
    // The folder and the file are given to nobody so that the writer may make its temporary and
    // rename it.
    ASSERT_EQ(chown(dir.Path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const std::string userAttributes = UserAttributesOf(target);
    const std::string list = AccessListOf(target);

    const pid_t writer = fork();
    if (writer == 0) {
        // The group is changed before the user, since after setuid the process could no longer
        // change its group; exit code 2 marks a failed drop and 1 a failed replace.
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(2);
        ReplacementFile replacement;
        const bool replaced = replacement.Begin(target) && WriteAll(replacement.File(), "new") &&
                              replacement.PutInPlace(3);
        _exit(replaced ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TextOf(target), "new");
    // The user attributes and the access list read back unchanged, and the file keeps nobody as
    // its owner.
    EXPECT_EQ(UserAttributesOf(target), userAttributes);
    EXPECT_EQ(AccessListOf(target), list);
    EXPECT_EQ(StatusOf(target).st_uid, nobody->pw_uid);
}
