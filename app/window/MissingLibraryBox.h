#pragma once
// The question about a library file that is missing though a library was used before: retry once it
// is back, use the library found elsewhere, choose the library file where it lies now (kept as the
// library from then on, then tried at once), start a new empty library in the music folder (asked
// once more, since a sync then empties the iPod), or quit.

#include "app/devices/DeviceLists.h"

#include <QString>

class QWidget;

class MissingLibraryBox {
public:
    static constexpr const char* kUseRecordedButton = "Use That Library";
    static constexpr const char* kChooseFileButton = "Choose Library File...";
    static constexpr const char* kNewLibraryButton = "New Library...";
    static constexpr const char* kConfirmNewButton = "Start New Library";

    // `missing`: the library file that is gone; `newLibrary`: where a new library would start;
    // `recorded` empty: there is no library elsewhere to offer.
    MissingLibraryBox(QWidget* parent, QString text, QString missing, QString newLibrary, QString recorded);

    // Modal, on the GUI thread.
    MissingLibraryAnswer Ask() const;

private:
    bool ConfirmNewLibrary() const;

    QWidget* m_parent;
    QString m_text;
    QString m_missing;
    QString m_newLibrary;
    QString m_recorded;
};
