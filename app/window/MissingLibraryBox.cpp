/*
 * Asks what to do about a missing library through a warning box, and returns to the question
 * whenever a follow-up step, such as choosing a file or confirming a new library, is declined.
 * Custom buttons are identified through clickedButton, and the standard buttons through the result
 * of exec.
 */
#include "app/window/MissingLibraryBox.h"

#include "app/window/LibraryFileChoice.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

MissingLibraryBox::MissingLibraryBox(QWidget* parent, QString text, QString missing, QString newLibrary,
                                     QString recorded)
    : m_parent(parent), m_text(std::move(text)), m_missing(std::move(missing)), m_newLibrary(std::move(newLibrary)),
      m_recorded(std::move(recorded)) {}

MissingLibraryAnswer MissingLibraryBox::Ask() const {
    for (;;) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), m_text,
                        QMessageBox::Retry | QMessageBox::Cancel, m_parent);
        QPushButton* useRecorded = nullptr;
        // The use-recorded button exists only when another library is known; otherwise its null
        // pointer can never match the clicked button.
        if (!m_recorded.isEmpty())
            useRecorded = box.addButton(QLatin1String(kUseRecordedButton), QMessageBox::AcceptRole);
        QPushButton* chooseFile = box.addButton(QLatin1String(kChooseFileButton), QMessageBox::ActionRole);
        QPushButton* newLibrary = box.addButton(QLatin1String(kNewLibraryButton), QMessageBox::DestructiveRole);
        box.setDefaultButton(QMessageBox::Retry);
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = box.exec();
        if (useRecorded && box.clickedButton() == useRecorded)
            return MissingLibraryAnswer::UseRecorded;
        if (box.clickedButton() == chooseFile) {
            // The library chosen is the one the next connection opens.
            if (LibraryFileChoice(m_parent, m_missing, m_newLibrary).Run())
                return MissingLibraryAnswer::Retry;
            continue;
        }
        if (box.clickedButton() == newLibrary) {
            // Declining the confirmation also returns to the question.
            if (ConfirmNewLibrary())
                return MissingLibraryAnswer::StartNew;
            continue;
        }
        // Only the standard buttons remain at this point: Retry retries, and Cancel or Escape
        // quits.
        return answer == QMessageBox::Retry ? MissingLibraryAnswer::Retry : MissingLibraryAnswer::Quit;
    }
}

bool MissingLibraryBox::ConfirmNewLibrary() const {
    const QString text =
        QStringLiteral("Start a new, empty iTunes library at\n%1?\n\nThe libraries used before are forgotten, "
                       "and the next \"Make iPod equal to iTunes\" will empty the iPod.")
            .arg(m_newLibrary);
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text, QMessageBox::Cancel, m_parent);
    QPushButton* confirm = box.addButton(QLatin1String(kConfirmNewButton), QMessageBox::DestructiveRole);
    // Cancel is both the default and the escape button, so only an explicit click on the confirm
    // button starts a new library.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == confirm;
}
