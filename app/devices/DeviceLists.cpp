/*
 * Builds the device lists behind the chooser: the iPods the iTunes library knows, each matched to
 * a mounted volume by name, and the volumes whose own iPod database could be read. Update connects
 * to the library first and asks the host how to go on when that fails, then fills both lists. When
 * a volume is missing and the user wants a rescan, the whole pass restarts from Clear.
 * MakeChooserEntries turns the lists and the found hosts into menu entries, leaving out databases
 * whose id matches a library iPod, and SharedPodName finds device names that would clash.
 */
#include "app/devices/DeviceLists.h"

#include "foundation/ErrorCodes.h"
#include "library/ipod/ITunesDB.h"
#include "library/ipod/ITunesDBPlayList.h"
#include "library/itunes/ITunes.h"
#include "widgets/QtText.h"

namespace {

const char* const kLibraryProblem =
    "There was a problem communicating with iTunes.\nThis may be due to an opened dialog in iTunes,\n"
    "or iTunes may not be installed.";
const char* const kUpdateProblem =
    "There was a problem communicating with iTunes.\nThis may be due to an opened dialog in iTunes.";

// A library file that cannot be read is named, with why: the user can mend that file.
QString LibraryQuestion(int result) {
    // Any result other than an unreadable library file gets the general text; an unreadable file
    // gets a text naming its problem as the library reports it.
    if (result != kErrorLibraryUnreadable)
        return QLatin1String(kLibraryProblem);
    return QStringLiteral("The iTunes library file cannot be read:\n%1").arg(ToQString(ITunes::LibraryProblem()));
}

QString MissingVolumeQuestion(const AString& name) {
    return QStringLiteral("Failed to find volume for iPod \"%1\".\nThe volume may be temporarily in use.\n"
                          "Retry scanning?")
        .arg(ToQString(name));
}

// The volume whose database names the iPod; the last one when several do.
const PodVolume* VolumeNamed(const std::vector<PodVolume>& volumes, const AString& name) {
    // Scans all volumes without stopping, so the last match wins: if two volumes are both named
    // "Pod", the second is returned.
    const PodVolume* found = nullptr;
    for (const PodVolume& volume : volumes) {
        if (volume.name == name)
            found = &volume;
    }
    return found;
}

std::vector<AString> PlayListNames(const ITunesDB& database) {
    std::vector<AString> names;
    for (int i = 0; i < database.GetPlayListCount(); ++i) {
        AString name;
        // Playlists that are missing, or whose name cannot be read, are skipped, so the list may
        // be shorter than the count.
        if (const ITunesDBPlayList* playList = database.GetPlayList(i, 2); playList && playList->GetName(name) == 0)
            names.push_back(name);
    }
    return names;
}

PodModelInfo ModelOf(const AString& drive) {
    PodModelInfo model;
    if (!drive.IsEmpty())
        GetIPodModelInfo(drive, model);
    return model;
}

} // namespace

DeviceLists::DeviceLists(LibraryClient* library) : m_library(library) {}

DeviceLists::~DeviceLists() = default;

void DeviceLists::Clear() {
    m_pods.clear();
    m_databases.clear();
}

bool DeviceLists::ConnectLibrary(DeviceListHost& host) {
    for (;;) {
        // Without a library client the attempt fails with kErrorNotConnected and goes to the
        // user's answer like any other failure.
        const int result = m_library ? m_library->Reconnect() : kErrorNotConnected;
        m_detected = result == 0;
        // On success the loop ends, unless the library was switched to the user's chosen one,
        // which needs a new connect on the next turn.
        if (m_detected && !TellLibraryNotice(host))
            return true;
        if (!m_detected && !AnswerLibraryProblem(result, host)) {
            // If the user declines to retry, the host is asked to exit, and false makes Update
            // return 0 without filling the lists.
            host.RequestExit();
            return false;
        }
    }
}

bool DeviceLists::TellLibraryNotice(DeviceListHost& host) const {
    AString missingChoice;
    const AString notice = ITunes::TakeLibraryNotice(&missingChoice);
    // This returns true only when the user accepted the chosen library and it was reopened; every
    // other path keeps the connection already made.
    if (notice.IsEmpty())
        return false;
    host.LogWarning(notice + "\r\n");
    if (!host.TellChosenLibraryMissing(ToQString(notice), ToQString(missingChoice)))
        return false;
    if (ITunes::ReopenLibrary())
        return true;
    host.LogWarning(AString("The library chosen is opened at the next start: the open library could not be saved.\r\n"));
    return false;
}

// A user whose library moved or is gone for good has a way on: the library found elsewhere, or a new
// one once the libraries used before are forgotten.
bool DeviceLists::AnswerLibraryProblem(int result, DeviceListHost& host) const {
    AString file;
    AString recorded;
    AString missing;
    // The missing-library choices are offered only when the file is unreadable and a library is
    // found elsewhere; otherwise a plain retry question decides.
    if (result != kErrorLibraryUnreadable || !ITunes::FindMissingLibrary(file, recorded, &missing))
        return host.AskRetry(LibraryQuestion(result));
    switch (host.AskAboutMissingLibrary(LibraryQuestion(result), ToQString(missing), ToQString(file),
                                        ToQString(recorded))) {
    case MissingLibraryAnswer::Retry:
        return true;
    case MissingLibraryAnswer::UseRecorded:
        // A choice that could not be stored is only logged; the answer still means try again.
        if (!ITunes::UseLibrary(recorded))
            host.LogWarning(ToAString(
                QStringLiteral("The choice of the library \"%1\" could not be kept.\r\n").arg(ToQString(recorded))));
        return true;
    case MissingLibraryAnswer::StartNew:
        if (!ITunes::ForgetUsedLibraries())
            host.LogWarning(AString("The record of the libraries used before could not be removed.\r\n"));
        return true;
    case MissingLibraryAnswer::Quit:
        break;
    }
    return false;
}

int DeviceLists::Update(DeviceListHost& host) {
    for (;;) {
        // Each pass starts from empty lists, so entries from an earlier pass never mix with the
        // new scan.
        Clear();
        if (!ConnectLibrary(host))
            return 0;
        m_library->GetVersion(m_version, m_versionNumber);
        m_volumes = FindIPodVolumes();
        bool rescan = false;
        if (const int result = AddLibraryPods(host, rescan))
            return result;
        // Databases are added only once every library iPod has either found its volume or been
        // skipped.
        if (!rescan)
            return AddDatabases();
    }
}

int DeviceLists::AddLibraryPods(DeviceListHost& host, bool& rescan) {
    if (const int result = m_library->LoadPlayLists())
        return result;
    int count = 0;
    if (const int result = m_library->GetPodCount(count))
        return result;
    for (int i = 0; i < count; ++i) {
        PodStep step = PodStep::Added;
        if (const int result = AddLibraryPod(i, host, step))
            return result;
        if (step == PodStep::Rescan) {
            rescan = true;
            return 0;
        }
    }
    return 0;
}

int DeviceLists::AddLibraryPod(int index, DeviceListHost& host, PodStep& step) {
    Pod pod;
    if (const int result = m_library->OpenPod(index, pod.pod))
        return result;
    if (const int result = pod.pod->GetName(pod.name))
        return result;
    const PodVolume* volume = VolumeNamed(m_volumes, pod.name);
    // An iPod without a volume of its name is either rescanned or left out of m_pods with a logged
    // warning; neither case is an error.
    if (!volume) {
        if (host.AskRetry(MissingVolumeQuestion(pod.name))) {
            step = PodStep::Rescan;
            return 0;
        }
        host.LogWarning(ToAString(QStringLiteral("Failed to find volume for iPod \"%1\", ignoring iPod. \r\n)")
                                      .arg(ToQString(pod.name))));
        step = PodStep::Skipped;
        return 0;
    }
    pod.drive = volume->root;
    pod.pod->SetDrive(pod.drive);
    if (const int result = pod.pod->ReadPodID(pod.drive, pod.id))
        return result;
    pod.model = ModelOf(pod.drive);
    pod.playLists = pod.pod->PlayListNames();
    m_pods.push_back(std::move(pod));
    return 0;
}

int DeviceLists::AddDatabases() {
    for (const PodVolume& volume : m_volumes) {
        if (volume.name.IsEmpty())
            continue;
        Database entry{std::make_unique<ITunesDB>(), volume.name, volume.root, {}, ModelOf(volume.root), {}};
        // A volume whose database or id cannot be read ends the scan with that code, and later
        // volumes are not read.
        if (const int result = entry.database->Read(volume.root, true))
            return result;
        if (const int result = entry.database->GetPodID(volume.root))
            return result;
        entry.id = entry.database->GetPodIDText();
        entry.playLists = PlayListNames(*entry.database);
        m_databases.push_back(std::move(entry));
    }
    return 0;
}

int DeviceLists::UpdateUntilDone(DeviceListHost& host) {
    for (;;) {
        const int result = Update(host);
        if (result == 0)
            return 0;
        if (host.CloseRequested())
            return result;
        if (!host.AskRetry(QLatin1String(kUpdateProblem))) {
            host.RequestExit();
            return result;
        }
    }
}

std::optional<AString> DeviceLists::SharedPodName() const {
    // Both lists count: a volume is listed by its database when the library does not show it.
    std::vector<AString> names;
    // Every library iPod counts, but a database counts only when no library iPod has its id, which
    // matches what the chooser lists.
    for (const Pod& pod : m_pods)
        names.push_back(pod.name);
    for (const Database& database : m_databases) {
        if (!HasPodWithID(database.id))
            names.push_back(database.name);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t j = i + 1; j < names.size(); ++j) {
            // Names are compared without regard to case, and the first clashing pair in list order
            // decides: library iPod "Music" and unmatched database "MUSIC" give "Music".
            if (names[i].CompareNoCase(names[j]) == 0)
                return names[i];
        }
    }
    return std::nullopt;
}

QString DeviceLists::DuplicateNameMessage(const AString& name) {
    return QStringLiteral("More than 1 iPod with the name \"") + ToQString(name) +
           QStringLiteral("\" was found.\niPods must have unique names for Orvantis to function properly.\n)"
                          "After making the approprate changes, run Orvantis again.");
}

bool DeviceLists::HasPodWithID(const AString& id) const {
    for (const Pod& pod : m_pods) {
        if (pod.id == id)
            return true;
    }
    return false;
}

ChooserEntries DeviceLists::MakeChooserEntries(const std::vector<FoundHost>& hosts, DeviceListHost& host,
                                               bool verbose) const {
    ChooserEntries entries;
    const int podCount = static_cast<int>(m_pods.size());
    for (int i = 0; i < podCount; ++i) {
        const Pod& pod = m_pods[i];
        entries.push_back({ToQString(pod.name), ChooserKind::LibraryPod, i, pod.model});
        // The entry is still added; a missing drive, a missing id or the no-id marker is only
        // logged.
        if (pod.drive.IsEmpty() || pod.id.IsEmpty() || pod.id == kNoPodID) {
            host.LogWarning(ToAString(QStringLiteral("WARNING: IPod %1 of %2 Model = \"%3\" Location = \"%4\" "
                                                     "Quelloran Serial = \"%5\" in UpdatePlayListsIPodsLists() \r\n")
                                          .arg(i + 1)
                                          .arg(podCount)
                                          .arg(ToQString(pod.model.modelNumber), ToQString(pod.drive),
                                               ToQString(pod.id))));
        }
    }
    const int databaseCount = static_cast<int>(m_databases.size());
    for (int i = 0; i < databaseCount; ++i) {
        const Database& database = m_databases[i];
        if (database.name.IsEmpty() || database.drive.IsEmpty()) {
            host.LogWarning(ToAString(QStringLiteral("WARNING: IPodDB %1 of %2 Name = \"%3\" Location = \"%4\" "
                                                     "int UpdatePlayListsIPodsLists() \r\n")
                                          .arg(i + 1)
                                          .arg(databaseCount)
                                          .arg(ToQString(database.name), ToQString(database.drive))));
        }
        // The warning above is logged before this check, so a database matched to a library iPod
        // is still warned about but not listed. Its index stays its place in m_databases.
        if (HasPodWithID(database.id))
            continue;
        entries.push_back({ToQString(database.name), ChooserKind::PodDatabase, i, database.model});
        if (verbose)
            host.LogWarning(AString("IPod not matched, set as IPodDB in UpdatePlayListsIPodsLists() \r\n"));
    }
    if (!entries.empty())
        entries.push_back(ChooserEntry::Separator());
    for (size_t i = 0; i < hosts.size(); ++i) {
        // Host names are read in the local 8-bit encoding and cut to kNameSize characters; the
        // index is the host's place in the given list.
        const QString name = QString::fromLocal8Bit(hosts[i].name).left(FoundHost::kNameSize);
        entries.push_back(ChooserEntry::Host(name, static_cast<int>(i)));
    }
    if (!hosts.empty())
        entries.push_back(ChooserEntry::Separator());
    // The connect entry is always last, even with no devices or hosts, and each separator appears
    // only after a group that has entries.
    entries.push_back(ChooserEntry::Connect());
    return entries;
}
