#include "platform/shell/DesktopShell.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace nativeshell {
namespace {

const QString kOpener = QStringLiteral("xdg-open");
const QString kMailer = QStringLiteral("xdg-email");
const QString kAttachOption = QStringLiteral("--attach");
const QStringList kPageSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")};

// An opener that has not ended by then has found the program that shows the page and waits on it.
constexpr std::chrono::seconds kOpenerAnswerLimit{5};
constexpr std::chrono::milliseconds kOpenerPoll{10};

bool StartDetached(const ShellCommand& command) {
    return QProcess::startDetached(command.program, command.arguments);
}

// The opener's exit status is its only word on whether a program took the page: it is waited for,
// up to a limit. One still running then is reaped on a thread of its own when it ends.
bool RunOpener(const ShellCommand& command) {
    std::vector<QByteArray> texts{command.program.toLocal8Bit()};
    for (const QString& argument : command.arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    const auto limit = std::chrono::steady_clock::now() + kOpenerAnswerLimit;
    int status = 0;
    while (std::chrono::steady_clock::now() < limit) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR)
            return false;
        std::this_thread::sleep_for(kOpenerPoll);
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

bool Launch(const ShellCommand& command) {
    return command.program == kOpener ? RunOpener(command) : StartDetached(command);
}

QString FileUrl(const QString& path) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

} // namespace

DesktopShell::DesktopShell() : m_launch(Launch) {}

bool DesktopShell::OpenPage(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.isRelative() || !kPageSchemes.contains(url.scheme(), Qt::CaseInsensitive))
        return false;
    return m_launch({kOpener, {url.toString(QUrl::FullyEncoded)}});
}

bool DesktopShell::OpenPath(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return m_launch({kOpener, {FileUrl(path)}});
}

bool DesktopShell::StartProgram(const QString& program, const QStringList& arguments) {
    if (program.isEmpty())
        return false;
    return m_launch({program, arguments});
}

bool DesktopShell::MailFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    // xdg-email hands the attachment to the mail program as a path.
    return m_launch({kMailer, {kAttachOption, QFileInfo(path).absoluteFilePath()}});
}

} // namespace nativeshell
