#pragma once
// The file dialog with which the user picks the library file in place of one that is missing. It
// opens where the missing file lay while that folder is there; a file that reads as a library is
// kept as the library, one that does not is refused with why.

#include <QString>

class QWidget;

class LibraryFileChoice {
public:
    static constexpr const char* kTitle = "Choose the iTunes Library File";

    // `fallback`: a file near whose folder the dialog opens when the missing file's folder is gone.
    LibraryFileChoice(QWidget* parent, QString missingFile, QString fallback);

    // Modal, on the GUI thread: true once a file is kept as the library.
    bool Run() const;
    // The folder the dialog opens in.
    QString StartFolder() const;

private:
    QWidget* m_parent;
    QString m_missingFile;
    QString m_fallback;
};
