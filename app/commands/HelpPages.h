#pragma once
// The help page beside the program and the maker's two web pages, opened through the shell. The
// addresses live here and nowhere else. A page that no browser could be started for is told to the
// user with where it lies, so that it can still be opened by hand.

#include <QString>

namespace nativeshell {
class Shell;
}

class HelpPages {
public:
    static constexpr const char* kHelpPage = "html/orvantis_help.htm";
    static constexpr const char* kReportProblemAddress = "https://www.example.com/orvantis/report-a-problem";
    static constexpr const char* kOtherProductsAddress = "https://www.example.com/orvantis/other-products";
    static constexpr const char* kNotOpened =
        "No browser could be started for this page. You find it here:\n";

    // The help page under the program folder; whether it exists is not looked at.
    static QString HelpPagePath(const QString& programFolder);

    // Each answers whether the page was shown, and has told the user when it was not. Each waits for
    // the shell's answer, so it runs off the GUI thread.
    static bool OpenHelp(nativeshell::Shell& shell, const QString& programFolder);
    static bool OpenReportProblem(nativeshell::Shell& shell);
    static bool OpenOtherProducts(nativeshell::Shell& shell);

    // Tells the user where the page lies when it was not shown; answers `shown`.
    static bool TellUnlessShown(bool shown, const QString& page);
};
