// What the window tells at a run's end: a failure the run did not say itself, and failed actions
// always, whatever questions the run asked.

#include "app/window/RunEndNotice.h"

#include "foundation/ErrorCodes.h"
#include "support/AStringPrinting.h"

#include <gtest/gtest.h>

TEST(RunEndNoticeTest, AFailureIsToldUnlessAMessageOfTheRunSaidItAndFailedActionsAlways) {
    struct Case {
        const char* name;
        int result;
        int messagesDuringRun;
        const char* told;
    };
    const Case cases[] = {
        {"success", 0, 0, ""},
        {"a cancel", kUserCancel, 0, ""},
        {"a failure nobody told", kErrorOpen, 0, "Error: -15041: The file cannot be opened."},
        {"a failure the run showed", kErrorOpen, 1, ""},
        {"failed actions", kErrorActionsFailed, 0,
         "Error: -15099: Some actions of the sync failed; the log names each file and why."},
        {"failed actions after a message", kErrorActionsFailed, 2,
         "Error: -15099: Some actions of the sync failed; the log names each file and why."},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        RunEndNotice notice;
        notice.Start(5);
        EXPECT_EQ(notice.Untold(item.result, 5 + item.messagesDuringRun), item.told);
    }
}
