// Linking an iPod known by its own database to this computer's library: the library's id as the
// loaded library names it, written into the iPod's existing "iTunesPrefs" low word first, and the command's
// refusals, question and messages.

#include "app/commands/ShuffleLink.h"
#include "app/state/AppErrorCodes.h"
#include "foundation/ErrorCodes.h"
#include "harness/AppTestHome.h"
#include "platform/itunes/ITunesInstance.h"
#include "support/AStringPrinting.h"
#include "support/RecordingUserInterface.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The key line every library written here is built on; each case follows it with the id's string
// element, on the same line or, after a CRLF and a tab, on the next.
constexpr const char* kIdKey = "\t<key>Library Persistent ID</key>";
// Default length of the iPod's prefs file; PrefsWithId puts the eight id bytes at offsets 12
// through 19, so 20 bytes is the shortest file that holds them.
constexpr size_t kPrefsSize = 24;

// Each byte is 0xA0 plus its index, so every byte differs from the others and from any id byte
// these cases write; a 24-byte file runs from 0xA0 to 0xB7.
std::vector<uint8_t> OldPrefs(size_t size = kPrefsSize) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(0xA0 + i);
    return bytes;
}

// The old prefs with eight bytes at the id's place.
std::vector<uint8_t> PrefsWithId(std::vector<uint8_t> id) {
    std::vector<uint8_t> bytes = OldPrefs();
    // The id must fit after offset 12; every caller passes eight bytes, which end at offset 19 of
    // the 24.
    std::copy(id.begin(), id.end(), bytes.begin() + 12);
    return bytes;
}

// Each test gets a fresh home and a recording user interface; the fixture makes the prefs file's
// folder but never the file, so a test without WriteBytes sees the file missing.
class ShuffleLinkTest : public testing::Test {
protected:
    ShuffleLinkTest() { fs::create_directories(PrefsPath().parent_path()); }

    // Writes a minimal plist with CRLF line ends, the given line placed between the version and
    // the end of the dict, then installs the iTunes instance anew so the library is read from this
    // file.
    void WriteLibrary(const std::string& idLine) const {
        fs::create_directories(home.Folder().File("XDG_MUSIC_DIR/iTunes"));
        WriteText(home.Folder().File("XDG_MUSIC_DIR/iTunes/iTunes Music Library.xml"),
                  "<plist version=\"1.0\">\r\n<dict>\r\n\t<key>Major Version</key><integer>1</integer>\r\n" +
                      idLine + "\r\n</dict>\r\n</plist>\r\n");
        // Opened afresh, as at the program's start.
        itunesapp::ITunesInstance::Install({});
    }
    fs::path PrefsPath() const { return home.Folder().File("pod/iPod_Control/iTunes/iTunesPrefs"); }
    AString PodRoot() const { return home.Folder().Text("pod"); }
    // Returns nullopt for a missing file, so a test can tell "not created" apart from an empty or
    // unchanged file.
    std::optional<std::vector<uint8_t>> Prefs() const {
        if (!fs::exists(PrefsPath()))
            return std::nullopt;
        return ReadBytes(PrefsPath());
    }

    AppTestHome home;
    RecordingUserInterface user;
};

} // namespace

// The cases show how the id's hex digits are stored: the first eight digits make one 32-bit word
// and the rest the other, each stored least significant byte first. "0000000100AB" gives
// 0x00000001 as 01 00 00 00, then 0x00AB as AB 00 00 00; "1A2b" gives 2B 1A 00 00 and zeros. An
// empty id, a non-hex digit, a sign, seventeen digits or a missing key are refused as no id; an
// unclosed string makes the library unreadable. No refusal touches the prefs.
TEST_F(ShuffleLinkTest, TheIdIsWrittenLowWordFirstAndABadIdChangesNothing) {
    struct Case {
        std::string line;
        int result;
        std::vector<uint8_t> prefs;
    };
    const std::vector<uint8_t> unchanged = OldPrefs();
    for (const Case& c : {
             Case{std::string(kIdKey) + "<string>0123456789ABCDEF</string>", 0,
                  PrefsWithId({0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89})},
             Case{std::string(kIdKey) + "<string>1A2b</string>", 0, PrefsWithId({0x2B, 0x1A, 0, 0, 0, 0, 0, 0})},
             Case{std::string(kIdKey) + "<string>0000000100AB</string>", 0,
                  PrefsWithId({0x01, 0, 0, 0, 0xAB, 0, 0, 0})},
             Case{std::string(kIdKey) + "\r\n\t<string>1A2b</string>", 0, PrefsWithId({0x2B, 0x1A, 0, 0, 0, 0, 0, 0})},
             Case{std::string(kIdKey) + "<string></string>", kErrorLinkNoLibraryId, unchanged},
             Case{std::string(kIdKey) + "<string>01G3</string>", kErrorLinkNoLibraryId, unchanged},
             Case{std::string(kIdKey) + "<string>-123</string>", kErrorLinkNoLibraryId, unchanged},
             Case{std::string(kIdKey) + "<string>0123456789ABCDEF0</string>", kErrorLinkNoLibraryId, unchanged},
             Case{"", kErrorLinkNoLibraryId, unchanged},
             Case{std::string(kIdKey) + "<string>0123", kErrorLibraryUnreadable, unchanged},
         }) {
        SCOPED_TRACE(c.line);
        // The prefs are rewritten for every case, so a case that wrote the id cannot leave bytes
        // behind for the next one.
        WriteBytes(PrefsPath(), OldPrefs());
        WriteLibrary(c.line);
        EXPECT_EQ(ShuffleLink::Link(PodRoot()), c.result);
        EXPECT_EQ(Prefs(), c.prefs);
    }
}

// A missing file is reported and not created, a file shorter than the id's end is refused and kept
// as it is, and a 20-byte file, just long enough, takes all eight bytes.
TEST_F(ShuffleLinkTest, OnlyAnExistingPrefsFileLongEnoughForTheIdIsWritten) {
    WriteLibrary(std::string(kIdKey) + "<string>0123456789ABCDEF</string>");
    EXPECT_EQ(ShuffleLink::Link(PodRoot()), kErrorFileNotFound);
    EXPECT_FALSE(fs::exists(PrefsPath())) << "a missing iTunesPrefs stays missing";

    // 19 bytes end one byte short of the id's last byte at offset 19.
    WriteBytes(PrefsPath(), OldPrefs(19));
    EXPECT_EQ(ShuffleLink::Link(PodRoot()), kErrorShortRead);
    EXPECT_EQ(Prefs(), OldPrefs(19)) << "never lengthened";

    WriteBytes(PrefsPath(), OldPrefs(20));
    EXPECT_EQ(ShuffleLink::Link(PodRoot()), 0);
    // Bytes 0 to 11 stay as they were; the id overwrites 12 to 19, the whole rest of a 20-byte
    // file.
    std::vector<uint8_t> expected = OldPrefs(20);
    const std::vector<uint8_t> id = {0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89};
    std::copy(id.begin(), id.end(), expected.begin() + 12);
    EXPECT_EQ(Prefs(), expected);
}

// A new library's id is lost unless it is saved: the iPod is not linked to it.
TEST_F(ShuffleLinkTest, WithoutALibraryFileNothingIsWritten) {
    // No WriteLibrary in this test, so the home holds no library file and Link reports no library
    // id, not a file error.
    WriteBytes(PrefsPath(), OldPrefs());
    EXPECT_EQ(ShuffleLink::Link(PodRoot()), kErrorLinkNoLibraryId);
    EXPECT_EQ(Prefs(), OldPrefs());
}

// Run reports an empty choice as no iPod, says nothing for an entry whose other flags are off,
// refuses an iPod that is not its own database, and otherwise asks; only the answer 0 (Yes) links
// and reports success.
TEST_F(ShuffleLinkTest, TheCommandRefusesAsksAndTellsHowTheLinkEnded) {
    WriteLibrary(std::string(kIdKey) + "<string>0123456789ABCDEF</string>");
    const AString question("Link iPod \"Shuffle\" to local iTunes?\nDoing so will cause iTunes to delete all songs "
                           "currently in this iPod.\nProceed?");
    const AString linked("iPod linked. Eject the iPod and re-connect\nfor the changes to take effect.");
    struct Case {
        const char* name;
        ShuffleLinkChoice choice;
        std::vector<int> answers;
        bool asked;
        std::vector<AString> messages;
        bool written;
    };
    // The iPod case; libraryPod differs from it only in isPodDatabase.
    const ShuffleLinkChoice shuffle{true, true, true, AString("Shuffle"), PodRoot()};
    ShuffleLinkChoice libraryPod = shuffle;
    libraryPod.isPodDatabase = false;
    for (const Case& c : {
             Case{"nothing chosen", {}, {}, false, {AString("No iPod Connected!")}, false},
             Case{"an entry without a record", {true, false, false, {}, {}}, {}, false, {}, false},
             Case{"an iPod of the library", libraryPod, {}, false,
                  {AString("Cannot link this iPod to this computer")}, false},
             Case{"No", shuffle, {1}, true, {}, false},
             Case{"closed without an answer", shuffle, {}, true, {}, false},
             Case{"Yes", shuffle, {0}, true, {linked}, true},
         }) {
        SCOPED_TRACE(c.name);
        WriteBytes(PrefsPath(), OldPrefs());
        // Messages and alerts from the previous case are cleared so the counts below belong to
        // this case alone.
        user.messages.clear();
        user.alerts.clear();
        // An empty answer list queues nothing, which is how the "closed without an answer" case
        // ends the question with no button.
        for (const int answer : c.answers)
            user.QueueAnswers({answer});
        ShuffleLink::Run(c.choice, user);
        // ASSERT, not EXPECT, so the indexes below are read only when the alert exists.
        ASSERT_EQ(user.alerts.size(), c.asked ? 1U : 0U);
        if (c.asked) {
            EXPECT_EQ(user.alerts[0].message, question);
            // Button 0 is Yes and button 1 is No, which is why the answers 0 and 1 mean Yes and No
            // in the cases.
            EXPECT_EQ(user.alerts[0].buttons[0], AString("Yes"));
            EXPECT_EQ(user.alerts[0].buttons[1], AString("No"));
        }
        EXPECT_EQ(user.messages, c.messages);
        // A link rewrites bytes 12 to 19, so any change from the old bytes means the id was
        // written.
        EXPECT_EQ(Prefs() != OldPrefs(), c.written);
    }
}

// With the prefs file missing, the same failure that gives kErrorFileNotFound above reaches the
// user as one message carrying the code -11160 and its text.
TEST_F(ShuffleLinkTest, AFailedLinkNamesItsCodeAndText) {
    WriteLibrary(std::string(kIdKey) + "<string>0123456789ABCDEF</string>");
    // Yes is queued so that Run gets past the question and tries the link.
    user.QueueAnswers({0});
    ShuffleLink::Run({true, true, true, AString("Shuffle"), PodRoot()}, user);
    ASSERT_EQ(user.messages.size(), 1U);
    EXPECT_EQ(user.messages[0], AString("An error occured while trying to link the iPod to local iTunes: -11160: "
                                        "File not found."));
    EXPECT_FALSE(fs::exists(PrefsPath()));
}
