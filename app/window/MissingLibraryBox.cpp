#include "app/window/MissingLibraryBox.h"

#include "library/itunes/ITunes.h"
#include "platform/ui/WindowMessages.h"
#include "widgets/AFileDialog.h"
#include "widgets/MessageBox.h"
#include "widgets/QtText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr const char* kLibraryFilter = "iTunes Library|*.xml|All Files|*||";

// The deepest folder of the path that exists: a renamed library folder most likely lies beside it.
QString NearestFolder(const QString& file) {
    if (file.isEmpty())
        return QDir::homePath();
    for (QFileInfo folder(QFileInfo(file).absolutePath());; folder = QFileInfo(folder.absolutePath())) {
        if (folder.isDir())
            return folder.absoluteFilePath();
        if (folder.isRoot())
            return QDir::homePath();
    }
}

} // namespace

MissingLibraryBox::MissingLibraryBox(QWidget* parent, QString text, QString newLibrary, QString recorded)
    : m_parent(parent), m_text(std::move(text)), m_newLibrary(std::move(newLibrary)),
      m_recorded(std::move(recorded)) {}

MissingLibraryAnswer MissingLibraryBox::Ask() const {
    for (;;) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), m_text,
                        QMessageBox::Retry | QMessageBox::Cancel, m_parent);
        QPushButton* useRecorded = nullptr;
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
            if (ChooseLibraryFile())
                return MissingLibraryAnswer::Retry;
            continue;
        }
        if (box.clickedButton() == newLibrary) {
            if (ConfirmNewLibrary())
                return MissingLibraryAnswer::StartNew;
            continue;
        }
        return answer == QMessageBox::Retry ? MissingLibraryAnswer::Retry : MissingLibraryAnswer::Quit;
    }
}

bool MissingLibraryBox::ChooseLibraryFile() const {
    AFileDialog dialog(true, QStringLiteral("xml"), QString(), 0, QLatin1String(kLibraryFilter), m_parent);
    dialog.SetTitle(QLatin1String(kChooserTitle));
    dialog.SetFolder(NearestFolder(m_newLibrary));
    AString file;
    if (dialog.DoModal() != nativeui::kIdOk || !dialog.GetFirstFile(file))
        return false;
    AString problem;
    if (ITunes::UseLibrary(file, &problem))
        return true;
    messagebox::Show(m_parent, QStringLiteral("This file cannot be used as the iTunes library:\n%1: %2")
                                   .arg(ToQString(file), ToQString(problem)));
    return false;
}

bool MissingLibraryBox::ConfirmNewLibrary() const {
    const QString text =
        QStringLiteral("Start a new, empty iTunes library at\n%1?\n\nThe libraries used before are forgotten, "
                       "and the next \"Make iPod equal to iTunes\" will empty the iPod.")
            .arg(m_newLibrary);
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text, QMessageBox::Cancel, m_parent);
    QPushButton* confirm = box.addButton(QLatin1String(kConfirmNewButton), QMessageBox::DestructiveRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == confirm;
}
