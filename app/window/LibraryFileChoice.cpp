/*
 * Lets the user pick an iTunes library XML file in a modal file dialog and passes the pick to
 * ITunes::UseLibrary. StartFolder decides where the dialog opens, falling back through
 * NearestFolder to the deepest existing folder above the fallback file, or to the home folder.
 */
#include "app/window/LibraryFileChoice.h"

#include "library/itunes/ITunes.h"
#include "platform/ui/WindowMessages.h"
#include "widgets/AFileDialog.h"
#include "widgets/MessageBox.h"
#include "widgets/QtText.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr const char* kLibraryFilter = "iTunes Library|*.xml|All Files|*||";

// The deepest folder of the path that exists: a renamed library folder most likely lies beside it.
QString NearestFolder(const QString& file) {
    if (file.isEmpty())
        return QDir::homePath();
    // Climbs one parent per pass. For /a/b/lib.xml with only /a present, /a/b fails isDir and is
    // no root, so /a is returned next. A root that exists is returned because isDir is tested
    // first.
    for (QFileInfo folder(QFileInfo(file).absolutePath());; folder = QFileInfo(folder.absolutePath())) {
        if (folder.isDir())
            return folder.absoluteFilePath();
        if (folder.isRoot())
            return QDir::homePath();
    }
}

} // namespace

LibraryFileChoice::LibraryFileChoice(QWidget* parent, QString missingFile, QString fallback)
    : m_parent(parent), m_missingFile(std::move(missingFile)), m_fallback(std::move(fallback)) {}

QString LibraryFileChoice::StartFolder() const {
    if (!m_missingFile.isEmpty()) {
        const QFileInfo folder(QFileInfo(m_missingFile).absolutePath());
        if (folder.isDir())
            return folder.absoluteFilePath();
    }
    return NearestFolder(m_fallback);
}

bool LibraryFileChoice::Run() const {
    AFileDialog dialog(true, QStringLiteral("xml"), QString(), 0, QLatin1String(kLibraryFilter), m_parent);
    dialog.SetTitle(QLatin1String(kTitle));
    dialog.SetFolder(StartFolder());
    AString file;
    // Cancelling, or a dialog that yields no file, returns false without a word to the user.
    if (dialog.DoModal() != nativeui::kIdOk || !dialog.GetFirstFile(file))
        return false;
    AString problem;
    if (ITunes::UseLibrary(file, &problem))
        return true;
    messagebox::Show(m_parent, QStringLiteral("This file cannot be used as the iTunes library:\n%1: %2")
                                   .arg(ToQString(file), ToQString(problem)));
    return false;
}
