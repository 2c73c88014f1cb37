#pragma once
// A name of the music folder taken for one song by its copy. A song of this computer is copied under a
// temporary name and takes its own name only while no file has it, in one step of the file system: two
// adds that run at once, in this process or in another, never take the same name, and a copy killed
// midway leaves no file under the song's name (its temporary goes with the folder's next copy). A song
// on another computer takes the name first as an empty file, removed again when its copy fails.

#include "foundation/AString.h"
#include "foundation/CancelCallback.h"

class AProgress;

class MusicFolderClaim {
public:
    explicit MusicFolderClaim(const AString& target) : m_target(target) {}

    // 0 once the song fills the name; else why not, with WasTaken when a file had the name.
    int Fill(const AString& source, const CancelCallback& callback, AProgress* progress, bool force);
    bool WasTaken() const { return m_taken; }

private:
    int FillFromRemote(const AString& source, const CancelCallback& callback, AProgress* progress, bool force);

    AString m_target;
    bool m_taken = false;
};
