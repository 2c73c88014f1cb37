/*
 * Identifies files by device and inode, so that two paths to one file compare equal. Those
 * identities are used to find enabled deletions whose file a song of the other side also names.
 * They also record, for ordering, the file each copy, replace or deletion reads or removes.
 * Deletions groups the deleted identities by side, sorts each group, and scans the other side's
 * list once for each group.
 */
#include "sync/SharedSongFiles.h"

#include "foundation/FileOps.h"
#include "library/songlists/ADir.h"

#include <algorithm>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

bool IsFileDeletion(const SyncAction& action) {
    return action.enabled && action.code == kActionDelete;
}

AString EntryPath(const ADir& list, const AString& entry) {
    AString path = list.GetRootPath();
    path.AppendPath(entry);
    return path;
}

// Which of `files` (sorted) a song of `list` names, sorted.
std::vector<SharedSongFiles::Identity> NamedBy(ADir& list, const std::vector<SharedSongFiles::Identity>& files,
                                               const SharedSongFiles::FileOf& fileOf) {
    std::set<SharedSongFiles::Identity> named;
    // Stops early once every deleted file has been found named, since nothing more can be added.
    for (int i = 0; i < list.GetCount() && named.size() < files.size(); ++i) {
        const AString* entry = list.GetEntry(i);
        if (!entry)
            continue;
        // Entry paths are joined to the list's root and mapped through fileOf, so a song reached
        // by another path still matches.
        const auto identity = SharedSongFiles::Of(fileOf(EntryPath(list, *entry)));
        if (identity && std::binary_search(files.begin(), files.end(), *identity))
            named.insert(*identity);
    }
    return {named.begin(), named.end()};
}

} // namespace

bool SharedSongFiles::ReadsItsSource(const SyncAction& action) {
    // A replace that changes only fields does not read the source file.
    return action.code == kActionCopy || (action.code == kActionReplace && !action.fieldsOnly);
}

std::optional<SharedSongFiles::Identity> SharedSongFiles::Of(const AString& file) {
    // No identity for an empty or remote path; a failed stat or anything but a regular file, such
    // as a folder, also gives none.
    if (file.IsEmpty() || IsRemotePath(file))
        return std::nullopt;
    struct stat status {};
    if (::stat(file.ToSystem8Bit().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Identity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

std::vector<bool> SharedSongFiles::Deletions(const Actions& actions, ADir& side1, ADir& side2,
                                             const std::function<bool(const AString& path)>& onSide1,
                                             const FileOf& fileOf) {
    std::vector<bool> shared(actions.size(), false);
    // The files each side's deletions would remove, to be looked for among the other side's songs.
    std::map<bool, std::vector<Identity>> deleted;
    std::vector<std::optional<Identity>> files(actions.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        if (!IsFileDeletion(*actions[i]))
            continue;
        files[i] = Of(fileOf(actions[i]->pathA));
        // A deletion whose file cannot be identified is never marked shared.
        if (files[i])
            deleted[onSide1(actions[i]->pathA)].push_back(*files[i]);
    }
    for (auto& [fromSide1, identities] : deleted) {
        std::sort(identities.begin(), identities.end());
        // Side 1's deletions are checked against side 2's songs, and side 2's deletions against
        // side 1's.
        const std::vector<Identity> named = NamedBy(fromSide1 ? side2 : side1, identities, fileOf);
        for (size_t i = 0; i < actions.size(); ++i) {
            // For example, if side 1 deletes the file with device 3 and inode 70, and a song of
            // side 2 names that file, the deletion is marked shared.
            if (files[i] && onSide1(actions[i]->pathA) == fromSide1 &&
                std::binary_search(named.begin(), named.end(), *files[i]))
                shared[i] = true;
        }
    }
    return shared;
}

std::vector<std::optional<SharedSongFiles::Identity>> SharedSongFiles::FilesRead(const Actions& actions, const FileOf& fileOf) {
    std::vector<std::optional<Identity>> files(actions.size());
    // With no enabled deletion, no file can be removed from under a copy. Nothing is stat-ed, and
    // every entry stays empty.
    if (std::none_of(actions.begin(), actions.end(), [](const auto& action) { return IsFileDeletion(*action); }))
        return files;
    for (size_t i = 0; i < actions.size(); ++i) {
        // Disabled copies and replaces are left without a file.
        if (IsFileDeletion(*actions[i]) || (actions[i]->enabled && ReadsItsSource(*actions[i])))
            files[i] = Of(fileOf(actions[i]->pathA));
    }
    return files;
}
