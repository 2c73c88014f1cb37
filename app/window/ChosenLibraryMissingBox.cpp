#include "app/window/ChosenLibraryMissingBox.h"

#include "app/window/LibraryFileChoice.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

ChosenLibraryMissingBox::ChosenLibraryMissingBox(QWidget* parent, QString text, QString missingFile)
    : m_parent(parent), m_text(std::move(text)), m_missingFile(std::move(missingFile)) {}

// A file that is no library is refused with why, and the box asks again.
bool ChosenLibraryMissingBox::Ask() const {
    for (;;) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), m_text, QMessageBox::Ok, m_parent);
        QPushButton* chooseFile = box.addButton(QLatin1String(kChooseFileButton), QMessageBox::ActionRole);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        box.exec();
        if (box.clickedButton() != chooseFile)
            return false;
        // The missing file's own folder, else the nearest folder above it that is still there.
        if (LibraryFileChoice(m_parent, m_missingFile, m_missingFile).Run())
            return true;
    }
}
