#pragma once
// The word to the user that the library chosen before is missing and the music folder's library is
// used in its place: the box names both and offers to choose the library file where it lies now.

#include <QString>

class QWidget;

class ChosenLibraryMissingBox {
public:
    static constexpr const char* kChooseFileButton = "Choose Library File...";

    // `text` names the missing library and the one used in its place.
    ChosenLibraryMissingBox(QWidget* parent, QString text, QString missingFile);

    // Modal, on the GUI thread: true once the user chose a library file, kept as the library.
    bool Ask() const;

private:
    QWidget* m_parent;
    QString m_text;
    QString m_missingFile;
};
