// Every text the "Check for updates" window ends with is shown whole: its label, as laid out on the
// screen, holds the text wrapped as it draws it in its font.

#include "app/network/CCheckUpdateDiag.h"
#include "app/network/UpdateChecker.h"
#include "harness/RecordingShell.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"
#include "widgets/ControlId.h"
#include "widgets/WidgetTestSupport.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <sys/stat.h>

using Answer = LoopbackHttpServer::Answer;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kOwnVersion = 10;
// The control id whose name ControlName gives, used to find the dialog's text label.
constexpr int kTextId = 1041;
constexpr const char* kUpdateFile = "/OrvantisSetup.run";
constexpr uint64_t kUpdateSize = 2000;

Answer Description(uint32_t version) {
    return {200,
            "[Update]\r\nversion=" + std::to_string(version) + "\r\nsize=" + std::to_string(kUpdateSize) +
                "\r\nupdatefile=OrvantisSetup.run\r\n",
            {},
            {},
            true,
            {}};
}

// Serves both as a missing description (check failed) and as a missing update file (download
// failed).
const Answer kMissing{404, "gone", {}, {}, true, {}};

// Where the label's text does not fit: empty when it is shown whole.
std::string Clipping(const QLabel& label) {
    const QRect room = label.contentsRect();
    // Passing the label's alignment, plus word wrap when the label wraps, makes boundingRect break
    // lines the way the label draws them.
    const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = QFontMetrics(label.font()).boundingRect(room, flags, label.text());
    if (room.contains(needed))
        return {};
    // For example: "the text needs 300x40 where the label has 280x40".
    return "the text needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) +
           " where the label has " + std::to_string(room.width()) + "x" + std::to_string(room.height());
}

class UpdateCheckTextsTest : public testing::Test {
protected:
    // Only a shell is set here; the counting hooks are not needed, since only the texts are
    // checked.
    UpdateCheckTextsTest() {
        mkdir(folder.c_str(), 0700);
        UpdateChecker::Operations operations;
        operations.shell = &shell;
        checker = std::make_unique<UpdateChecker>(QString::fromStdString(server.Url("")), folder, kOwnVersion,
                                                  std::move(operations));
        checker->SetDialogTick(10);
        checker->SetStallLimit(300ms);
    }

    // Uses ASSERT inside a helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the case
    // on a timeout.
    void WaitForState(std::initializer_list<int> states) {
        ASSERT_TRUE(SpinUntil(
            [&] { return std::find(states.begin(), states.end(), checker->State()) != states.end(); }, 10s));
    }

    TempDir dir;
    std::string folder = dir.File("Update");
    LoopbackHttpServer server;
    RecordingShell shell;
    std::unique_ptr<UpdateChecker> checker;
};

TEST_F(UpdateCheckTextsTest, EveryEndingTextIsShownWhole) {
    const struct {
        Answer description;
        bool download;
        Answer update;
        const char* text;
    } cases[] = {
        {kMissing, false, {}, CCheckUpdateDiag::kCheckFailed},
        {Description(kOwnVersion), false, {}, CCheckUpdateDiag::kNoUpdate},
        {Description(kOwnVersion + 1), false, {}, CCheckUpdateDiag::kUpdateAvailable},
        {Description(kOwnVersion + 1), true, kMissing, CCheckUpdateDiag::kDownloadFailed},
        {Description(kOwnVersion + 1),
         true,
         {200, std::string(kUpdateSize, 'u'), {}, {}, true, {}},
         CCheckUpdateDiag::kReady},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        server.Set(UpdateChecker::kDescriptionPath, c.description);
        // Set in every case, even to an empty answer, so no case inherits the previous case's
        // update file.
        server.Set(kUpdateFile, c.update);
        checker->ShowDialog();
        ASSERT_NO_FATAL_FAILURE(WaitForState({UpdateChecker::kFinished, UpdateChecker::kOffered}));
        if (c.download) {
            checker->Dialog()->ActionButton().click();
            ASSERT_NO_FATAL_FAILURE(WaitForState({UpdateChecker::kFinished}));
        }
        // Lets pending layout events run, so the label's size is the one shown on screen before it
        // is measured.
        Drain();
        const auto* label = checker->Dialog()->findChild<QLabel*>(ControlName(kTextId));
        ASSERT_NE(label, nullptr);
        // The label must hold the expected text before its fit is measured; otherwise a wrong text
        // could pass the fit check.
        ASSERT_EQ(label->text(), QLatin1String(c.text));
        EXPECT_EQ(Clipping(*label), "");
        // Closing the dialog lets the next case's ShowDialog open a fresh window.
        checker->Dialog()->reject();
    }
}

} // namespace
