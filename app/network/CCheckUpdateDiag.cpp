/*
 * Drives the update window from a timer. Begin sizes, centres and shows it, asks the checker to
 * start fetching the update description, and starts the timer. On each tick OnTimer reads the
 * checker's state word and steps the bar, shows the fetched description, tracks downloaded bytes,
 * or shows the download's end. The action button first starts the download of an offered update,
 * then, once the download is done, opens its folder and closes the program. Finish and Fail set
 * the checker's state to finished; reject stops the timer and cancels the checker.
 */
#include "app/network/CCheckUpdateDiag.h"

#include "app/network/UpdateChecker.h"
#include "platform/ui/WindowMessages.h"
#include "widgets/ControlId.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

// Ids given to the bar and the label.
constexpr int kProgressId = 1019;
constexpr int kTextId = 1041;

// The seconds of the description's fetch at which its bar takes one more step.
constexpr std::array kStepSeconds = {1, 2, 3, 4, 10, 30, 60, 120, 180, 300};

// Every text the window's label takes in turn.
constexpr std::array kTexts = {
    CCheckUpdateDiag::kContacting,     CCheckUpdateDiag::kUpdateAvailable, CCheckUpdateDiag::kNoUpdate,
    CCheckUpdateDiag::kReady,          CCheckUpdateDiag::kDownloading,     CCheckUpdateDiag::kCheckFailed,
    CCheckUpdateDiag::kDownloadFailed,
};

// The widest of all the label's texts on one line, in pixels.
int WidestText(const QFontMetrics& metrics) {
    int widest = 0;
    for (const char* text : kTexts)
        widest = std::max(widest,
                          metrics.boundingRect(QRect(), Qt::TextSingleLine, QString::fromUtf8(text)).width());
    return widest;
}

// Sets the control's id and returns the same pointer, so it works inside the initializer list.
template <typename Control> Control* Named(Control* control, int id) {
    SetControlId(*control, id);
    return control;
}

} // namespace

CCheckUpdateDiag::CCheckUpdateDiag(UpdateChecker& checker, int tickMs)
    : m_checker(checker), m_bar(Named(new QProgressBar(this), kProgressId)),
      m_text(Named(new QLabel(QString::fromUtf8(kContacting), this), kTextId)),
      m_action(Named(new QPushButton(QStringLiteral("Update"), this), nativeui::kIdOk)) {
    setWindowTitle(QStringLiteral("Check for updates"));
    // Cancel goes to reject, which stops the work and hides the window.
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), nativeui::kIdCancel);
    // The window keeps its size from the first text to the last, each whole on one line.
    m_text->setMinimumWidth(WidestText(m_text->fontMetrics()));
    m_bar->setTextVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_action);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    // Hidden until the description offers an update.
    m_action->hide();
    connect(m_action, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

void CCheckUpdateDiag::Begin() {
    // The fetch uses ten steps; a download later resets the range to its size.
    m_bar->setRange(0, kFetchSteps);
    m_bar->setValue(0);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    // May fail while an earlier window's cancelled work is still ending; OnTimer tries again on
    // each tick.
    m_fetchStarted = m_checker.StartFetchDescription();
    m_timer.start();
}

QString CCheckUpdateDiag::Text() const {
    return m_text->text();
}

void CCheckUpdateDiag::OnTimer() {
    // Until its own fetch starts (the cancelled work of an earlier window may still be ending), the
    // state word is not this window's.
    if (!m_fetchStarted)
        m_fetchStarted = m_checker.StartFetchDescription();
    // Counts as still fetching until this window's own fetch has started.
    const int state = m_fetchStarted ? m_checker.State() : UpdateChecker::kFetching;
    switch (state) {
    case UpdateChecker::kFetching:
        // m_elapsed counts ticks: at tick 5 the bar stays put, at tick 10 it steps, as 10 is in
        // the list.
        ++m_elapsed;
        if (std::find(kStepSeconds.begin(), kStepSeconds.end(), m_elapsed) != kStepSeconds.end())
            m_bar->setValue(std::min(m_bar->value() + 1, kFetchSteps));
        return;
    case UpdateChecker::kFetched:
        return ShowDescription();
    case UpdateChecker::kDownloading:
        // Bytes over 1000, capped at the maximum: 2,500,000 bytes received of a 5,000,000-byte
        // update shows 2500 of 5000.
        m_bar->setValue(
            static_cast<int>(std::min<uint64_t>(m_checker.Received() / kBytesPerStep, m_bar->maximum())));
        return;
    case UpdateChecker::kDownloaded:
        return ShowDownloadEnd();
    default:
        return;
    }
}

void CCheckUpdateDiag::ShowDescription() {
    m_description = m_checker.Description();
    // A failed job or a missing description both end as a failed check.
    if (m_checker.JobFailed() || !m_description)
        return Fail(kCheckFailed);
    // An update no newer than the running version is reported as none.
    if (m_description->version <= m_checker.OwnVersion())
        return Finish(kNoUpdate);
    m_text->setText(QLatin1String(kUpdateAvailable));
    // The offered state falls to the default case in OnTimer, so the timer waits until the user
    // presses Update.
    m_checker.SetState(UpdateChecker::kOffered);
    m_action->show();
    m_bar->setValue(0);
}

void CCheckUpdateDiag::ShowDownloadEnd() {
    if (m_checker.JobFailed())
        return Fail(kDownloadFailed);
    // Marked finished so that OnOK knows to open the folder.
    m_checker.SetState(UpdateChecker::kFinished);
    m_text->setText(QLatin1String(kReady));
    m_action->setText(QLatin1String(kInstall));
    m_action->show();
    m_installReady = true;
    // Brings the window forward, since the download may finish while it is minimised or behind
    // others.
    showNormal();
    raise();
    activateWindow();
}

void CCheckUpdateDiag::Finish(const char* text) {
    m_checker.SetState(UpdateChecker::kFinished);
    m_text->setText(QLatin1String(text));
    m_action->hide();
    // Full bar for an ending with no failure; Fail empties it again.
    m_bar->setValue(m_bar->maximum());
}

// A failure made no progress: the bar is emptied rather than shown full beside the failure.
void CCheckUpdateDiag::Fail(const char* text) {
    Finish(text);
    m_bar->setValue(m_bar->minimum());
}

void CCheckUpdateDiag::OnOK() {
    // Only an offered update with a description can start a download.
    if (m_checker.State() == UpdateChecker::kOffered && m_description) {
        // If the download does not start, the state and the button stay as they are.
        if (!m_checker.StartDownload(*m_description))
            return;
        // One bar step per 1000 bytes: a 5,000,000-byte update gives a range of 0 to 5000.
        m_bar->setRange(0, static_cast<int>(m_description->size / kBytesPerStep));
        m_bar->setValue(0);
        m_text->setText(QLatin1String(kDownloading));
        m_action->hide();
        return;
    }
    if (m_checker.State() == UpdateChecker::kFinished && m_installReady) {
        // What was downloaded is never run from here: the user installs it from its folder.
        m_checker.OpenFolder();
        // Stops the timer and cancels the checker before the program is closed.
        reject();
        m_checker.CloseProgram();
    }
}

void CCheckUpdateDiag::reject() {
    // Without a timer, no tick reads the state after the cancel.
    m_timer.stop();
    m_checker.Cancel();
    hide();
}
