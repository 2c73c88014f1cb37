/*
 * Builds the File Deletes page: for each side a move check, a folder combo holding past folders,
 * and a Change button, plus a place label on the iPod side. DoDataExchange loads each side into
 * its controls through ShowSide, or saves them back. PutInCombo rebuilds a combo from its own
 * entries after FolderHistory::Put adds the folder, then selects the first entry. EnableSide gates
 * the combo and button on the check, and on the iPod side also on podSideEnabled. A combo's
 * selection arrives as a command message in event and is put back into its combo.
 */
#include "app/settings/SettingsDeletes.h"

#include "app/settings/FolderHistory.h"
#include "widgets/ControlId.h"
#include "platform/ui/PrivateMessage.h"
#include "widgets/ControlMessages.h"
#include "widgets/MultiLineComboBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDeletesTemplate = 148;
// Each side's first id: the check takes it, the combo the next one, the button the one after; for
// the iPod side that is 3053, 3054 and 3055.
constexpr std::array<int, 2> kFirstIds = {3050, 3053};
constexpr std::array<const char*, 2> kGroupTitles = {"iTunes Side", "iPod Side"};

QString DefaultFolderChooser(QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Select Directory"), QString(),
                                             QFileDialog::ShowDirsOnly);
}

// Empty text never counts as a folder.
bool IsExistingFolder(const QString& text) {
    return !text.isEmpty() && QDir(text).exists();
}

} // namespace

SettingsDeletes::SettingsDeletes()
    : APropertyPage(kDeletesTemplate, QStringLiteral("File Deletes")), m_chooseFolder(DefaultFolderChooser) {
    auto* layout = new QVBoxLayout(this);
    for (Side side : {kITunesSide, kIPodSide}) {
        // The controls are the page's own children: the combo tells its parent of a choice.
        auto* title = new QLabel(QLatin1String(kGroupTitles[side]), this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        SideControls& controls = m_controls[side];
        controls.check = new QCheckBox(QStringLiteral("Move instead of delete"), this);
        SetControlId(*controls.check, kFirstIds[side]);
        controls.combo = new MultiLineComboBox(kFirstIds[side] + 1, this);
        controls.combo->setMinimumHeight(44);
        controls.change = new QPushButton(QStringLiteral("Change..."), this);
        SetControlId(*controls.change, kFirstIds[side] + 2);
        layout->addWidget(title);
        layout->addWidget(controls.check);
        layout->addWidget(controls.combo);
        layout->addWidget(controls.change, 0, Qt::AlignRight);
        // Only the iPod side gets the label showing where removed songs go.
        if (side == kIPodSide) {
            controls.place = new QLabel(this);
            controls.place->setWordWrap(true);
            layout->addWidget(controls.place);
        }
        // Clicking the check turns the combo and button on or off.
        connect(controls.check, &QCheckBox::clicked, this, [this, side] { EnableSide(side); });
        connect(controls.change, &QPushButton::clicked, this, [this, side] { ChangeFolder(side); });
    }
    layout->addStretch();
}

// The combo is emptied and refilled from the list that Put returns, then its first entry is
// selected.
void SettingsDeletes::PutInCombo(Side side, const QString& folder) {
    QStringList folders = ComboFolders(side);
    FolderHistory::Put(folders, folder);
    MultiLineComboBox& combo = *m_controls[side].combo;
    while (combo.GetCount() > 0)
        combo.DeleteString(0);
    for (const QString& entry : folders)
        combo.InsertString(-1, entry);
    combo.SetCurSel(0);
}

QStringList SettingsDeletes::ComboFolders(Side side) const {
    QStringList folders;
    for (int i = 0; i < m_controls[side].combo->GetCount(); ++i)
        folders.append(m_controls[side].combo->GetLBText(i));
    return folders;
}

void SettingsDeletes::ShowSide(Side side) {
    const SideValues& values = sides[side];
    m_controls[side].check->setChecked(values.move != 0);
    // Walks the history from last to first, putting each entry in turn; the current folder is put
    // last.
    for (qsizetype i = values.history.size() - 1; i >= 0; --i)
        PutInCombo(side, values.history[i]);
    if (!values.folder.isEmpty())
        PutInCombo(side, values.folder);
    if (m_controls[side].combo->GetCount() > 0)
        m_controls[side].combo->SetCurSel(0);
    if (QLabel* place = m_controls[side].place)
        place->setText(values.place.isEmpty() ? QString() : QLatin1String(kPlacePrefix) + values.place);
    EnableSide(side);
}

void SettingsDeletes::EnableSide(Side side) {
    // The library side is always on; the iPod side only while podSideEnabled is nonzero.
    const bool sideOn = side == kITunesSide || podSideEnabled != 0;
    SideControls& controls = m_controls[side];
    controls.check->setEnabled(sideOn);
    // Combo and button follow the check, and are off whenever the side is off.
    const bool on = sideOn && controls.check->isChecked();
    controls.combo->EnableWindow(on);
    controls.change->setEnabled(on);
}

void SettingsDeletes::ChangeFolder(Side side) {
    // An empty result means nothing was chosen, and the combo is left as it was.
    const QString chosen = m_chooseFolder(window());
    if (!chosen.isEmpty())
        PutInCombo(side, chosen);
}

// An iPod side without a folder of the user's own keeps its removed songs on the computer.
bool SettingsDeletes::SideIsValid(Side side) const {
    // A side whose check is off is always valid.
    if (!m_controls[side].check->isChecked())
        return true;
    const QString folder = m_controls[side].combo->GetEditText();
    // An iPod side checked with empty text passes; a library side with empty text or a missing
    // folder fails.
    return (side == kIPodSide && folder.isEmpty()) || IsExistingFolder(folder);
}

bool SettingsDeletes::Validate(QString& message) {
    // A page never opened has nothing to check.
    if (!IsOpened())
        return true;
    if (!SideIsValid(kITunesSide)) {
        message = QLatin1String(kITunesInvalid);
        return false;
    }
    // While the iPod side is off, its check and folder are not checked.
    if (podSideEnabled && !SideIsValid(kIPodSide)) {
        message = QLatin1String(kIPodInvalid);
        return false;
    }
    return true;
}

bool SettingsDeletes::DoDataExchange(bool save) {
    for (Side side : {kITunesSide, kIPodSide}) {
        if (!save) {
            ShowSide(side);
            continue;
        }
        SideValues& values = sides[side];
        values.move = m_controls[side].check->isChecked() ? 1 : 0;
        values.folder = m_controls[side].combo->GetEditText();
        // The folder is saved as typed, but only one that exists joins the history.
        if (IsExistingFolder(values.folder))
            PutInCombo(side, values.folder);
        // The history is read back after the put, so a saved folder is part of it.
        values.history = ComboFolders(side);
    }
    return true;
}

bool SettingsDeletes::event(QEvent* event) {
    // Anything that is not a private command message goes to the base page.
    const nativeui::PrivateMessage* message = nativeui::PrivateMessage::From(event);
    if (!message || message->Number() != nativeui::kWmCommand)
        return APropertyPage::event(event);
    const int id = nativeui::LowWord(message->WParam());
    for (Side side : {kITunesSide, kIPodSide}) {
        MultiLineComboBox& combo = *m_controls[side].combo;
        // Acts only on a selection change in this side's combo while some entry is selected.
        if (id == combo.Id() && nativeui::HighWord(message->WParam()) == controlmsg::kCbnSelChange &&
            combo.GetCurSel() >= 0)
            PutInCombo(side, combo.GetLBText(combo.GetCurSel()));
    }
    // Every command message ends here, even one that matched neither combo.
    return true;
}
