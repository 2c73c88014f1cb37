/*
 * Maps each step of a long operation onto one overall position from 0 to 1 through a stack of
 * ranges, and forwards positions, status lines and animation to an optional status view.
 * m_stateLock guards the ranges, the running flag and the two view pointers. m_logLock guards the
 * pending log text, which any thread appends to and FlushLog moves into the log view. Start resets
 * the ranges unless already running, each PopRange closes the most recent PushRange, and Finish
 * shows the end position and resets. Messages and questions go through one process-wide user
 * interface, with the headless one as the fallback.
 */
#include "foundation/AProgress.h"

#include "foundation/ErrorTexts.h"
#include "foundation/HeadlessUserInterface.h"
#include "foundation/ProgressLogView.h"
#include "foundation/ProgressStatusView.h"
#include "foundation/ProgressUserInterface.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

// SetPos fractions at or above this count as 1.0, while values from 1.0 up to just below it pass
// through unchanged.
constexpr double kPositionLimit = 1.001;
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Shared by every AProgress in the process. It is read and written atomically, so setting it on
// one thread while another shows a message needs no lock.
std::atomic<ProgressUserInterface*> g_userInterface{nullptr};

bool HasText(const AString* text) {
    return text && !text->IsEmpty();
}

// Month names stay English whatever locale the program runs in.
AString TimeStamp() {
    // localtime_r fills the caller's struct, so stamps taken on several threads at once do not
    // share a buffer.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, which indexes kMonthNames directly.
    std::snprintf(stamp, sizeof stamp, "%04d %s %02d - %02d:%02d:%02d: ", local.tm_year + 1900,
                  kMonthNames[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return AString(stamp);
}

} // namespace

AProgress::AProgress() {
    ResetRanges();
}

void AProgress::ResetRanges() {
    std::lock_guard lock(m_stateLock);
    m_ranges.clear();
    m_current = 0.0;
}

void AProgress::PushRangeValues(double fraction) {
    std::lock_guard lock(m_stateLock);
    // The new range's scale is the parent's scale times the fraction, and it starts at m_current.
    // Outer Push(0.5) gives {0, 0.5, 0.5}, and inside it Push(0.2) gives {0, 0.1, 0.1}. After that
    // range pops, m_current is 0.1, so the next Push(0.2) gives {0.1, 0.1, 0.2}.
    const double scale = (m_ranges.empty() ? 1.0 : m_ranges.back().scale) * fraction;
    m_ranges.push_back({m_current, scale, m_current + scale});
}

void AProgress::PopRangeValues() {
    std::lock_guard lock(m_stateLock);
    if (m_ranges.empty())
        return;
    // Popping moves m_current to the range's end, so the next sibling range starts where this one
    // stopped, even if SetPos never reached 1.
    m_current = m_ranges.back().end;
    m_ranges.pop_back();
}

double AProgress::MapToOverall(double fraction) const {
    // A negative fraction comes back unchanged, which is how SetPos knows to leave the position
    // alone.
    if (fraction < 0)
        return fraction;
    if (fraction >= kPositionLimit)
        fraction = 1.0;
    std::lock_guard lock(m_stateLock);
    if (!m_ranges.empty())
        return m_ranges.back().savedPosition + m_ranges.back().scale * fraction;
    // With no range open, the fraction spreads over what remains after m_current: m_current 0.5
    // and fraction 0.5 give 0.75, and fraction 1.0 gives 1.0 whatever m_current is.
    return m_current + (1.0 - m_current) * fraction;
}

double AProgress::GetCurrentPosition() const {
    std::lock_guard lock(m_stateLock);
    return m_current;
}

bool AProgress::IsRunning() const {
    std::lock_guard lock(m_stateLock);
    return m_running;
}

ProgressStatusView* AProgress::Status() const {
    std::lock_guard lock(m_stateLock);
    return m_status;
}

void AProgress::LogStep(const AString* text, bool logTime) {
    // With a time but no text, the stamp ends its own line and is flushed. With text, the stamp
    // stays on the text's line and the line end flushes both.
    if (logTime)
        LogTime(!HasText(text), false);
    if (HasText(text)) {
        Log(*text);
        Log(kLineEnd, true);
    } else if (logTime) {
        FlushLog();
    }
}

void AProgress::ShowPosition(double position) {
    if (ProgressStatusView* status = Status())
        status->SetPos(position);
}

void AProgress::ShowStatus(const AString* line1, const AString* line2) {
    if (ProgressStatusView* status = Status())
        status->SetStatus(ProgressStatusView::kProgressBar, line1, line2, false);
}

void AProgress::ShowRangeText(const AString* text, bool showText) {
    // With text to show, an empty second line is passed alongside it; otherwise both lines go as
    // null.
    const AString empty;
    if (showText && HasText(text))
        ShowStatus(text, &empty);
    else
        ShowStatus(nullptr, nullptr);
}

void AProgress::Start(const AString* text, bool logTime, bool showText) {
    // Calling Start while already running keeps the open ranges and the shown position, and only
    // renews the texts and the status view's range.
    const bool wasRunning = IsRunning();
    if (!wasRunning)
        ResetRanges();
    // Taken after the reset, so a fresh start maps 0 to position 0.
    const double position = MapToOverall(0.0);
    LogStep(text, logTime);
    if (ProgressStatusView* status = Status()) {
        status->SetRange(1.0);
        if (!wasRunning)
            status->SetPos(position);
    }
    const bool show = showText && HasText(text);
    ShowStatus(show ? text : nullptr, show ? text : nullptr);
    StartStatusTimer();
    std::lock_guard lock(m_stateLock);
    m_running = true;
}

void AProgress::Finish(const AString* text, bool logTime, bool showText) {
    const bool wasRunning = IsRunning();
    double position = 0.0;
    if (wasRunning) {
        // Read before the reset: the end of the innermost open range, or 1.0 when no range is
        // open.
        position = MapToOverall(1.0);
        ResetRanges();
    }
    LogStep(text, logTime);
    StopStatusTimer();
    if (wasRunning)
        ShowPosition(position);
    const bool show = showText && HasText(text);
    ShowStatus(show ? text : nullptr, show ? text : nullptr);
    std::lock_guard lock(m_stateLock);
    m_running = false;
}

void AProgress::PushRange(double fraction, const AString* text, bool logTime, bool showText) {
    PushRangeValues(fraction);
    ShowPosition(MapToOverall(0.0));
    LogStep(text, logTime);
    ShowRangeText(text, showText);
}

void AProgress::PopRange(const AString* text, bool logTime, bool showText) {
    {
        // An unmatched PopRange returns before logging or showing anything.
        std::lock_guard lock(m_stateLock);
        if (m_ranges.empty())
            return;
    }
    // Mapping 1.0 in the innermost range gives its end, the same value m_current takes when the
    // range is popped.
    const double position = MapToOverall(1.0);
    PopRangeValues();
    LogStep(text, logTime);
    ShowPosition(position);
    ShowRangeText(text, showText);
}

void AProgress::SetPos(double fraction, const AString* text1, const AString* text2, const AString* logText,
                       bool logTime) {
    LogStep(logText, logTime);
    const double position = MapToOverall(fraction);
    // A negative fraction maps to a negative position and leaves the bar where it was; the texts
    // are still passed on.
    if (position >= 0)
        ShowPosition(position);
    ShowStatus(text1, text2);
}

void AProgress::SetStatus(ProgressStatusView* status) {
    std::lock_guard lock(m_stateLock);
    m_status = status;
}

void AProgress::SetLogWindow(ProgressLogView* log) {
    std::lock_guard lock(m_stateLock);
    m_logView = log;
}

void AProgress::ClearLog() {
    // The lock is held while clearing, so SetLogWindow cannot swap the view meanwhile.
    std::lock_guard lock(m_stateLock);
    if (m_logView)
        m_logView->ClearText();
}

void AProgress::StartStatusTimer() {
    if (ProgressStatusView* status = Status())
        status->StartAnimation();
}

void AProgress::StopStatusTimer() {
    if (ProgressStatusView* status = Status())
        status->StopAnimation();
}

void AProgress::Log(const AString& text, bool flush) {
    {
        std::lock_guard lock(m_logLock);
        m_log += text;
        // Text gathers here until a flush finds a log view. Without one it only grows until
        // DropOldestLogLocked trims it.
        if (m_log.GetLength() > kPendingLogLimit)
            DropOldestLogLocked();
    }
    if (flush)
        FlushLog();
}

// Down to half the limit at once, so that dropping is rare, and from the start of a line.
void AProgress::DropOldestLogLocked() {
    // Must be called with m_logLock held. With the limit at 1048576 and 1048600 characters
    // pending, cut starts at 524312. If the next newline is at 524400, the text from 524401 is
    // kept behind kDroppedLogMark. With no newline after cut, the text is cut mid-line.
    int cut = m_log.GetLength() - kPendingLogLimit / 2;
    const int lineEnd = m_log.Find(u'\n', cut);
    if (lineEnd >= 0)
        cut = lineEnd + 1;
    m_log = AString(kDroppedLogMark) + m_log.Mid(cut);
}

void AProgress::LogNumber(int number, bool flush) {
    Log(AString::FromInt(number), flush);
}

void AProgress::LogErrorText(int code, bool flush) {
    AString text;
    Log(GetErrorText(text, code), flush);
}

void AProgress::LogError(int code, const AString& text1, const AString& text2) {
    if (code == 0)
        return;
    Log(text1);
    Log(text2);
    Log(" ERROR=", true);
    LogNumber(code);
    LogErrorText(code, true);
    Log(kLineEnd, true);
}

void AProgress::LogTime(bool newline, bool flush) {
    AString stamp = TimeStamp();
    if (newline)
        stamp += kLineEnd;
    Log(stamp, flush);
}

void AProgress::FlushLog() {
    ProgressLogView* view;
    {
        std::lock_guard lock(m_stateLock);
        // The pointer is copied and m_stateLock released before appending, so the append to the
        // pane does not hold the state lock.
        view = m_logView;
    }
    if (!view)
        return;
    // Flushes run one at a time, so that text gathered on several threads reaches the pane in the
    // order it was logged; logging itself never waits for the pane.
    std::lock_guard flushing(m_flushLock);
    AString text;
    {
        std::lock_guard lock(m_logLock);
        // The text is taken and m_log emptied in one step under m_logLock. Text logged during the
        // append therefore waits for the next flush and is neither lost nor shown twice.
        text = m_log;
        m_log = AString();
    }
    if (!text.IsEmpty())
        view->AppendText(text);
}

AString AProgress::PendingLog() const {
    std::lock_guard lock(m_logLock);
    return m_log;
}

int AProgress::Message(const AString& text, bool log, const AString& title) {
    if (log) {
        // The stamp goes without a line end, so the message text follows it on the same line.
        LogTime(false, false);
        Log(text);
        Log(kLineEnd, true);
    }
    return UserInterface().ShowMessage(text, title);
}

ProgressUserInterface& AProgress::UserInterface() {
    ProgressUserInterface* userInterface = g_userInterface.load();
    // A null pointer falls back to the headless interface, so callers never need to check for one.
    return userInterface ? *userInterface : HeadlessUserInterface::Instance();
}

void AProgress::SetUserInterface(ProgressUserInterface* userInterface) {
    g_userInterface.store(userInterface);
}

int AProgress::RunPrompt(const AlertRequest& request) {
    // Button indexes 0 to 3 map to Yes, No, Yes to All and No to All, and any other index gives
    // kAnswerNone: button 2 returns 2, button 4 returns -1.
    static constexpr int kAnswerOfButton[] = {kAnswerYes, kAnswerNo, kAnswerYesToAll, kAnswerNoToAll};
    const int button = UserInterface().RunAlert(request);
    return (button >= 0 && button < 4) ? kAnswerOfButton[button] : kAnswerNone;
}

int AProgress::AskYesNo(const AString& text, Answer defaultAnswer) {
    AlertRequest request;
    request.message = text;
    request.buttons = {AString("Yes"), AString("No"), AString(), AString()};
    // Only Yes or No set a default button, 0 or 1. Otherwise the request keeps the default it was
    // built with.
    if (defaultAnswer == kAnswerYes || defaultAnswer == kAnswerNo)
        request.defaultButton = defaultAnswer == kAnswerYes ? 0 : 1;
    return RunPrompt(request);
}

int AProgress::AskYesNoAll(const AString& text, const AString* path1, const AString* path2) {
    AlertRequest request;
    request.message = text;
    // A null first path becomes an empty description rather than being dereferenced.
    const AString first = path1 ? *path1 : AString();
    // The four descriptions read as a phrase: "Copy", the first path, "to", the second path.
    // Without a second path they are "Delete" and the first path, with two empty slots.
    if (path2)
        request.descriptions = {AString("Copy"), first, AString("to"), *path2};
    else
        request.descriptions = {AString("Delete"), first, AString(), AString()};
    request.buttons = {AString("Yes"), AString("No"), AString("Yes to All"), AString("No to All")};
    return RunPrompt(request);
}
