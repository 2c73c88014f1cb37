/*
 * Builds the Synchronizing settings page as one column of check boxes under group titles and
 * one-pixel separator bars. Each box is tied to a uint32_t field through a static table of member
 * pointers. kGroups names runs of that table, so m_checks shares its indexes. DoDataExchange
 * copies fields to boxes or back. Clicks on the genre, album and type boxes go to their filter
 * pages through pagelink, and private messages from those pages check the matching box, or set its
 * field while the page is not opened.
 */
#include "app/settings/SettingsSync.h"

#include "app/settings/PageLinks.h"
#include "app/settings/SettingsFilter.h"
#include "widgets/ABar.h"
#include "widgets/ControlId.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

struct SettingsSync::Box {
    // A member pointer, so one static table serves every page; each field is reached with
    // this->*value.
    uint32_t SettingsSync::*value;
    int id;
    const char* text;
};

namespace {

constexpr int kSyncTemplate = 108;
constexpr ColorRef kBarColor = 0x009B9B9B;
constexpr int kUseGenreId = 3000;
constexpr int kUseAlbumId = 3001;
constexpr int kUseTypeId = 3002;
constexpr int kLastSyncPlayListId = 3007;
constexpr int kVerboseId = 3003;
constexpr int kFirstBarId = 3010;

struct Group {
    const char* title;
    int firstBox;
    int boxCount;
};

// The boxes in the order of their groups.
constexpr Group kGroups[] = {
    {"When comparing songs:", 0, 4}, {"Log Options:", 4, 1},    {"During a Sync:", 5, 4},
    {"File Activity:", 9, 3},        {"Meta Data Sync:", 12, 5},
};

} // namespace

// The order fixes each box's index in m_checks, the runs kGroups names (0–3, 4, 5–8, 9–11, 12–16)
// and the size 17. A new box has to shift the later groups' firstBox and the size with it.
const std::array<SettingsSync::Box, 17>& SettingsSync::Boxes() {
    static const std::array<Box, 17> boxes = {{
        {&SettingsSync::useGenre, kUseGenreId, "Use Genre"},
        {&SettingsSync::useAlbumName, kUseAlbumId, "Use Album Name"},
        {&SettingsSync::useFileType, kUseTypeId, "Use File Type"},
        {&SettingsSync::useTrackNumber, 1021, "Use Track Number"},
        {&SettingsSync::verboseLog, kVerboseId, "Verbose Log"},
        {&SettingsSync::showActionList, 3004, "Show List of Actions"},
        {&SettingsSync::stopOnError, 3005, "Stop on an Error"},
        {&SettingsSync::autoRunSync, 3006, "Auto Run Sync"},
        {&SettingsSync::createLastSyncPlayList, kLastSyncPlayListId, "Create Last Sync Playlist"},
        {&SettingsSync::dontCopyWhenTagsEqual, 3009, "Don't Copy when Tags Equal"},
        {&SettingsSync::forceReadOnly, 1020, "Force changes to read-only files instead of generating errors"},
        {&SettingsSync::autoReplaceAll, 3020, "Auto Replace All in Sync"},
        {&SettingsSync::syncRatings, 3015, "Sync Ratings"},
        {&SettingsSync::syncPlaycounts, 3016, "Sync Playcounts"},
        {&SettingsSync::syncLastPlayed, 3018, "Sync Last Played Date"},
        {&SettingsSync::syncEQ, 3017, "Sync EQ Settings"},
        {&SettingsSync::syncComments, 3019, "Sync Comments"},
    }};
    return boxes;
}

SettingsSync::SettingsSync() : APropertyPage(kSyncTemplate, QStringLiteral("Synchronizing")) {
    auto* layout = new QGridLayout(this);
    int row = 0;
    int bar = kFirstBarId;
    // Each group adds a title row, a bar row and one row per box. row keeps counting across
    // groups, so everything stacks in one column spanning two grid columns.
    for (const Group& group : kGroups) {
        layout->addWidget(new QLabel(QLatin1String(group.title), this), row++, 0, 1, 2);
        auto* line = new ABar(bar++, this);
        line->SetColor(kBarColor);
        line->setFixedHeight(1);
        layout->addWidget(line, row++, 0, 1, 2);
        for (int i = group.firstBox; i < group.firstBox + group.boxCount; ++i) {
            const Box& box = Boxes()[i];
            // The widget goes at its box's table index, which CheckBox and DoDataExchange rely on
            // to pair a widget with its field.
            m_checks[i] = new QCheckBox(QLatin1String(box.text), this);
            SetControlId(*m_checks[i], box.id);
            layout->addWidget(m_checks[i], row++, 0, 1, 2);
        }
    }
    // The "Last Sync" playlist is made by every sync.
    CheckBox(kLastSyncPlayListId).hide();
    // The box is still exchanged by DoDataExchange, so its field is loaded into it and saved back
    // unchanged.
    CheckBox(kLastSyncPlayListId).setEnabled(false);
    // clicked fires for user clicks, not for setChecked, so CheckForFilter checking a box sends
    // nothing back.
    for (int id : {kUseGenreId, kUseAlbumId, kUseTypeId}) {
        connect(&CheckBox(id), &QCheckBox::clicked, this, [this, id](bool checked) { TellFilterPage(id, checked); });
    }
}

// Linear search by control id; an id not in the table throws std::invalid_argument.
QCheckBox& SettingsSync::CheckBox(int id) const {
    for (size_t i = 0; i < Boxes().size(); ++i) {
        if (Boxes()[i].id == id)
            return *m_checks[i];
    }
    throw std::invalid_argument("no such check box");
}

void SettingsSync::SetFilterPages(SettingsFilter* genre, SettingsFilter* album, SettingsFilter* type) {
    m_genrePage = genre;
    m_albumPage = album;
    m_typePage = type;
}

// Saving writes 1 or 0; loading checks a box for any nonzero field, so a stored 2 comes back as 1.
// It reports success every time.
bool SettingsSync::DoDataExchange(bool save) {
    for (size_t i = 0; i < Boxes().size(); ++i) {
        uint32_t& value = this->*Boxes()[i].value;
        if (save)
            value = m_checks[i]->isChecked() ? 1 : 0;
        else
            m_checks[i]->setChecked(value != 0);
    }
    return true;
}

void SettingsSync::TellFilterPage(int boxId, bool checked) {
    // Any id other than genre or album picks the type page.
    SettingsFilter* page = boxId == kUseGenreId ? m_genrePage : boxId == kUseAlbumId ? m_albumPage : m_typePage;
    // The message carries 1 or 0 for the box state, and the lambda writes the same value into the
    // page's enabled field.
    pagelink::Tell(page, pagelink::kFirst, checked ? 1 : 0, [page, checked] { page->enabled = checked ? 1 : 0; });
}

void SettingsSync::CheckForFilter(unsigned number) {
    // kSecond means genre, kThird album, and any other number means type; event passes only
    // kSecond to kFourth.
    const int id = number == pagelink::kSecond ? kUseGenreId : number == pagelink::kThird ? kUseAlbumId : kUseTypeId;
    // An opened page's boxes are live, and a later save reads them. Otherwise the field itself is
    // set to 1 for the next load.
    if (IsOpened()) {
        CheckBox(id).setChecked(true);
        return;
    }
    for (const Box& box : Boxes()) {
        if (box.id == id)
            this->*box.value = 1;
    }
}

bool SettingsSync::event(QEvent* event) {
    const nativeui::PrivateMessage* message = nativeui::PrivateMessage::From(event);
    if (!message)
        return APropertyPage::event(event);
    // Other private messages are consumed with true and never reach the base class.
    if (message->Number() >= pagelink::kSecond && message->Number() <= pagelink::kFourth)
        CheckForFilter(message->Number());
    return true;
}
