#pragma once
// The song files both sides of a sync name as their own, as when a library's songs lie in the very
// folder it is kept equal with. A deletion on one side never takes such a file away from a song of the
// other side, and no deletion goes before a copy that reads the file it removes.

#include "foundation/AString.h"
#include "sync/SyncAction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ADir;

class SharedSongFiles {
public:
    // A file as this computer knows it, whatever path leads there.
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const Identity&) const = default;
        auto operator<=>(const Identity&) const = default;
    };
    // None for a remote path or a file that is not there.
    static std::optional<Identity> Of(const AString& file);
    // Whether the action reads the file of its first path: a copy, or a replace of the file itself.
    static bool ReadsItsSource(const SyncAction& action);

    using Actions = std::vector<std::unique_ptr<SyncAction>>;
    // The file an entry path of the sync names.
    using FileOf = std::function<AString(const AString& path)>;

    // For each action: whether it is an enabled deletion of a file that a song of the other side names.
    // `onSide1` tells a path of `side1` from one of `side2`.
    static std::vector<bool> Deletions(const Actions& actions, ADir& side1, ADir& side2,
                                       const std::function<bool(const AString& path)>& onSide1,
                                       const FileOf& fileOf);
    // For each action: the file its first path names, for deletions, copies and replaces; none for the
    // rest, and for all of them when there is no deletion whose file a copy could read.
    static std::vector<std::optional<Identity>> FilesRead(const Actions& actions, const FileOf& fileOf);
};
