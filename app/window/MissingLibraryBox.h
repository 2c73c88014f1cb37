#pragma once
// The question about a library file that is missing though a library was used before: retry once it
// is back, use the library found elsewhere, start a new empty library at the place asked for (asked
// once more, since a sync then empties the iPod), or quit.

#include "app/devices/DeviceLists.h"

#include <QString>

class QWidget;

class MissingLibraryBox {
public:
    static constexpr const char* kUseRecordedButton = "Use That Library";
    static constexpr const char* kNewLibraryButton = "New Library...";
    static constexpr const char* kConfirmNewButton = "Start New Library";

    // `recorded` empty: there is no library elsewhere to offer.
    MissingLibraryBox(QWidget* parent, QString text, QString file, QString recorded);

    // Modal, on the GUI thread.
    MissingLibraryAnswer Ask() const;

private:
    bool ConfirmNewLibrary() const;

    QWidget* m_parent;
    QString m_text;
    QString m_file;
    QString m_recorded;
};
