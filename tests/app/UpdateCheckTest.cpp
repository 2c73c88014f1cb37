// The update check against a loopback HTTP server: the description compared with the own version,
// the update downloaded whole into the private folder and only opened there, and every hostile answer
// ending in the failure text with nothing written beside the private folder.

#include "app/network/CCheckUpdateDiag.h"
#include "app/network/UpdateChecker.h"
#include "platform/shell/Shell.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"
#include "widgets/WidgetTestSupport.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

using Answer = LoopbackHttpServer::Answer;
using namespace std::chrono_literals;

namespace {

// The own version sits between the cases' 9 and 11, so 10 is the boundary: only a strictly greater
// version counts as newer.
constexpr uint32_t kOwnVersion = 10;
// Every well-formed description announces this size, so the "shorter" and "longer" downloads
// differ from it by exactly one byte (4999 and 5001).
constexpr uint64_t kUpdateSize = 5000;

// Records every path opened and every program started, so the tests can tell whether the update
// was only opened in its folder or run. Pages and mail succeed without doing anything.
struct RecordingShell : nativeshell::Shell {
    bool OpenPage(const QString&) override { return true; }
    bool OpenPath(const QString& path) override {
        opened.push_back(path);
        return true;
    }
    bool StartProgram(const QString& program, const QStringList&) override {
        started.push_back(program);
        return true;
    }
    bool MailFile(const QString&) override { return true; }
    QStringList opened;
    QStringList started;
};

// Takes the three fields as strings, so the hostile cases can put words, signs, suffixes or paths
// where numbers and plain names belong. Each line ends in CRLF below an [Update] section.
Answer Description(const std::string& version, const std::string& size, const std::string& file) {
    return {200, "[Update]\r\nversion=" + version + "\r\nsize=" + size + "\r\nupdatefile=" + file + "\r\n", {}, {}, true, {}};
}

// Builds the well-formed description: 5000 bytes in OrvantisSetup.run, which the download tests
// serve at "/OrvantisSetup.run".
Answer Description(uint32_t version) {
    return Description(std::to_string(version), std::to_string(kUpdateSize), "OrvantisSetup.run");
}

class UpdateCheckTest : public testing::Test {
protected:
    // The private folder is created with owner-only rights before the checker gets its path.
    UpdateCheckTest() {
        mkdir(folder.c_str(), 0700);
        UpdateChecker::Operations operations;
        // The two hooks only count their calls, so the tests can check that a newer version is
        // reported and that installing closes the program exactly once.
        operations.newVersionFound = [this] { ++newVersions; };
        operations.closeProgram = [this] { ++closes; };
        operations.shell = &shell;
        // The server's URL with an empty path is the base the checker builds the description and
        // update paths on.
        checker = std::make_unique<UpdateChecker>(QString::fromStdString(server.Url("")), folder, kOwnVersion,
                                                  std::move(operations));
        checker->SetDialogTick(10);
        // A 300 ms stall limit ends the stall cases long before the 10 s waits below run out.
        checker->SetStallLimit(300ms);
    }

    // Opens the dialog and waits until its work has ended, or stops at the offer.
    QString Check() {
        checker->ShowDialog();
        // This uses EXPECT rather than ASSERT, so on a timeout the dialog's text is still returned
        // and the comparison reports what it showed.
        EXPECT_TRUE(SpinUntil([&] {
            const int state = checker->State();
            return state == UpdateChecker::kFinished || state == UpdateChecker::kOffered;
        }, 10s));
        return checker->Dialog()->Text();
    }
    QString Download() {
        // On an offer, the action button starts the download. The wait only ends at kFinished,
        // whether the download succeeded or failed.
        checker->Dialog()->ActionButton().click();
        EXPECT_TRUE(SpinUntil([&] { return checker->State() == UpdateChecker::kFinished; }, 10s));
        return checker->Dialog()->Text();
    }
    int BarValue() const { return checker->Dialog()->Bar().value(); }
    int BarMaximum() const { return checker->Dialog()->Bar().maximum(); }
    void Close() {
        // The dialog can already be gone: after an install Dialog() returns null, so there is
        // nothing to reject.
        if (CCheckUpdateDiag* dialog = checker->Dialog())
            dialog->reject();
    }
    // Every file the check left in the test's folder, below the private folder or not.
    std::set<std::string> FilesLeft() const {
        std::set<std::string> files;
        // Paths are relative to the test's root, e.g. "Update/up.ini". Only regular files count,
        // so the empty Update folder itself never appears.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
            if (entry.is_regular_file())
                files.insert(std::filesystem::relative(entry.path(), dir.Path()).string());
        }
        return files;
    }

    TempDir dir;
    std::string folder = dir.File("Update");
    LoopbackHttpServer server;
    RecordingShell shell;
    int newVersions = 0;
    int closes = 0;
    // Declared last, so it is destroyed first, while the server and the shell it points to still
    // exist.
    std::unique_ptr<UpdateChecker> checker;
};

TEST_F(UpdateCheckTest, ANewerVersionIsOfferedAnEqualOrOlderOneIsNot) {
    const struct {
        uint32_t version;
        const char* text;
    } cases[] = {
        {11, CCheckUpdateDiag::kUpdateAvailable},
        {10, CCheckUpdateDiag::kNoUpdate},
        {9, CCheckUpdateDiag::kNoUpdate},
    };
    // One checker serves all three cases; Close() between them ends each dialog, so the next
    // Check() opens a new one.
    for (const auto& c : cases) {
        server.Set(UpdateChecker::kDescriptionPath, Description(c.version));
        EXPECT_EQ(Check(), QLatin1String(c.text)) << c.version;
        EXPECT_EQ(checker->Dialog()->ActionButton().isVisible(), c.version > kOwnVersion) << c.version;
        // With nothing to offer, the bar is full. On an offer, its value is not checked.
        if (c.version <= kOwnVersion)
            EXPECT_EQ(BarValue(), BarMaximum()) << c.version;
        Close();
    }
}

TEST_F(UpdateCheckTest, AWholeDownloadIsOnlyOpenedInItsFolder) {
    server.Set(UpdateChecker::kDescriptionPath, Description(11));
    server.Set("/OrvantisSetup.run", {200, std::string(kUpdateSize, 'u'), {}, {}, true, {}});
    ASSERT_EQ(Check(), QLatin1String(CCheckUpdateDiag::kUpdateAvailable));
    EXPECT_EQ(Download(), QLatin1String(CCheckUpdateDiag::kReady));
    EXPECT_EQ(checker->Dialog()->ActionButton().text(), QLatin1String(CCheckUpdateDiag::kInstall));
    EXPECT_EQ(std::filesystem::file_size(folder + "/OrvantisSetup.run"), kUpdateSize);
    // After a successful download, the same button reads kInstall. Clicking it opens the folder
    // rather than the file, and nothing is started.
    checker->Dialog()->ActionButton().click();
    EXPECT_EQ(shell.opened, QStringList{QString::fromStdString(folder)});
    EXPECT_TRUE(shell.started.isEmpty());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(checker->Dialog(), nullptr);
    // Only the update and up.ini remain, both inside the private folder.
    EXPECT_EQ(FilesLeft(), (std::set<std::string>{"Update/OrvantisSetup.run", "Update/up.ini"}));
}

TEST_F(UpdateCheckTest, EveryHostileDescriptionShowsTheFailureText) {
    const struct {
        const char* label;
        Answer answer;
    } cases[] = {
        {"missing", {404, "gone", {}, {}, true, {}}},
        {"huge", {200, "[Update]\r\nversion=11\r\n" + std::string(70 * 1024, ';'), {}, {}, true, {}}},
        {"endless", {200, "[Update]\r\n", {}, {}, false, Answer::Ending::Endless}},
        {"cut", {200, "[Update]\r\nversion=11\r\n", {}, 400, true, {}}},
        {"stall", {200, "[Update]\r\n", {}, 400, true, Answer::Ending::Stall}},
        {"loop", {302, "", {{"Location", UpdateChecker::kDescriptionPath}}, {}, true, {}}},
        {"elsewhere", {302, "", {{"Location", "http://updates.example/update10.ini"}}, {}, true, {}}},
        {"word version", Description("eleven", "5000", "OrvantisSetup.run")},
        {"signed size", Description("11", "-5000", "OrvantisSetup.run")},
        {"trailing text", Description("11", "5000kb", "OrvantisSetup.run")},
        {"no size", Description("11", "0", "OrvantisSetup.run")},
        {"parent name", Description("11", "5000", "../OrvantisSetup.run")},
        {"absolute name", Description("11", "5000", "/tmp/OrvantisSetup.run")},
        {"folder name", Description("11", "5000", "bin/OrvantisSetup.run")},
        {"dot name", Description("11", "5000", "..")},
    };
    for (const auto& c : cases) {
        server.Set(UpdateChecker::kDescriptionPath, c.answer);
        // Each case must fail at the description stage: no offer, no button, an empty bar.
        EXPECT_EQ(Check(), QLatin1String(CCheckUpdateDiag::kCheckFailed)) << c.label;
        EXPECT_FALSE(checker->Dialog()->ActionButton().isVisible()) << c.label;
        EXPECT_EQ(BarValue(), 0) << c.label;
        Close();
        const std::set<std::string> left = FilesLeft();
        // Depending on how far a case got, up.ini may or may not exist. Nothing else may exist
        // anywhere under the test's folder.
        EXPECT_TRUE(left.empty() || left == std::set<std::string>{"Update/up.ini"}) << c.label;
    }
}

TEST_F(UpdateCheckTest, EveryHostileDownloadShowsTheFailureTextAndLeavesNoFile) {
    // Set once, so each download case starts from a valid offer of 5000 bytes.
    server.Set(UpdateChecker::kDescriptionPath, Description(11));
    const struct {
        const char* label;
        Answer answer;
    } cases[] = {
        {"missing", {404, "gone", {}, {}, true, {}}},
        {"shorter", {200, std::string(kUpdateSize - 1, 'u'), {}, {}, true, {}}},
        {"longer", {200, std::string(kUpdateSize + 1, 'u'), {}, {}, true, {}}},
        {"longer unannounced", {200, std::string(kUpdateSize + 1, 'u'), {}, {}, false, {}}},
        {"cut", {200, std::string(100, 'u'), {}, kUpdateSize, true, {}}},
        {"endless", {200, "", {}, {}, false, Answer::Ending::Endless}},
        {"stall", {200, "uu", {}, kUpdateSize, true, Answer::Ending::Stall}},
    };
    for (const auto& c : cases) {
        server.Set("/OrvantisSetup.run", c.answer);
        // ASSERT, because without an offer the click in Download() would not start a download.
        ASSERT_EQ(Check(), QLatin1String(CCheckUpdateDiag::kUpdateAvailable)) << c.label;
        EXPECT_EQ(Download(), QLatin1String(CCheckUpdateDiag::kDownloadFailed)) << c.label;
        EXPECT_FALSE(checker->Dialog()->ActionButton().isVisible()) << c.label;
        EXPECT_EQ(BarValue(), 0) << c.label;
        Close();
        // A failed download leaves none of its bytes behind, not even a partial file.
        EXPECT_EQ(FilesLeft(), std::set<std::string>{"Update/up.ini"}) << c.label;
    }
}

TEST_F(UpdateCheckTest, CancelNeverWaitsAndASecondCheckOnlyShowsTheOpenWindow) {
    server.Set(UpdateChecker::kDescriptionPath, {200, "[Update]\r\n", {}, 400, true, Answer::Ending::Stall});
    // With a 60 s limit the stalled check cannot end by itself, so the reject below is what has to
    // end it.
    checker->SetStallLimit(60s);
    checker->ShowDialog();
    CCheckUpdateDiag* first = checker->Dialog();
    // A second check while a dialog is open returns that same dialog.
    checker->ShowDialog();
    EXPECT_EQ(checker->Dialog(), first);
    // Gives the request time to be under way, so the cancel interrupts a live transfer.
    SpinFor(100ms);
    QElapsedTimer timer;
    timer.start();
    first->reject();
    // The stalled transfer must not hold up the reject; it has to return within 100 ms.
    EXPECT_LT(timer.elapsed(), 100);
    EXPECT_EQ(checker->Dialog(), nullptr);
    // The next check starts once the cancelled one has let go.
    server.Set(UpdateChecker::kDescriptionPath, Description(10));
    EXPECT_EQ(Check(), QLatin1String(CCheckUpdateDiag::kNoUpdate));
}

TEST_F(UpdateCheckTest, TheDailyCheckTellsOfANewerVersionAndIsSilentOnFailure) {
    server.Set(UpdateChecker::kDescriptionPath, {500, "broken", {}, {}, true, {}});
    checker->StartDailyCheck();
    // Waits until the daily check has reached the server at least once, so the 500 answer was
    // really seen.
    ASSERT_TRUE(SpinUntil([&] { return !server.RequestedPaths().empty(); }));
    checker->StopDailyCheck();
    // A failed daily check reports nothing.
    EXPECT_EQ(newVersions, 0);

    server.Set(UpdateChecker::kDescriptionPath, Description(11));
    UpdateChecker::Operations operations;
    operations.newVersionFound = [this] { ++newVersions; };
    // A second checker with no shell and only the report hook shows that the daily check needs
    // neither a dialog nor a shell to report a newer version.
    UpdateChecker daily(QString::fromStdString(server.Url("")), folder, kOwnVersion, std::move(operations));
    daily.StartDailyCheck();
    EXPECT_TRUE(SpinUntil([&] { return newVersions == 1; }));
}

} // namespace
