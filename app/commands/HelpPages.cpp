/*
 * Opens the help page under the program folder and the two web pages through the shell. When the
 * shell reports that a page was not shown, a message gives the page's path or address so the user
 * can open it by hand.
 */
#include "app/commands/HelpPages.h"

#include "foundation/AProgress.h"
#include "platform/shell/Shell.h"
#include "widgets/QtText.h"

QString HelpPages::HelpPagePath(const QString& programFolder) {
    QString folder = programFolder;
    // Trailing slashes are dropped, but a one-character folder is left as it is. "C:/App//" gives
    // "C:/App/" followed by kHelpPage.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QLatin1Char('/') + QLatin1String(kHelpPage);
}

bool HelpPages::OpenHelp(nativeshell::Shell& shell, const QString& programFolder) {
    const QString page = HelpPagePath(programFolder);
    return TellUnlessShown(shell.OpenPath(page), page);
}

bool HelpPages::OpenReportProblem(nativeshell::Shell& shell) {
    const QString page = QLatin1String(kReportProblemAddress);
    return TellUnlessShown(shell.OpenPage(page), page);
}

bool HelpPages::OpenOtherProducts(nativeshell::Shell& shell) {
    const QString page = QLatin1String(kOtherProductsAddress);
    return TellUnlessShown(shell.OpenPage(page), page);
}

// Told through the process's message display, as a run's own messages are; nothing is logged.
bool HelpPages::TellUnlessShown(bool shown, const QString& page) {
    if (!shown)
        AProgress().Message(ToAString(QLatin1String(kNotOpened) + page), false);
    return shown;
}
