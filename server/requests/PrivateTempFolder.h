#pragma once
// A fresh folder of the system's temporary place that only this user may enter, for a file that a
// client sent; it goes, with what was written into it, when the object does. A run that is killed
// cannot remove its folders: the folder's name carries the process id, and a file inside holds a lock
// for as long as its run lives, so that the next run finds what dead runs left, and only that.

#include "foundation/AString.h"
#include "platform/files/FileDescriptor.h"

#include <string>

class PrivateTempFolder {
public:
    PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;
    ~PrivateTempFolder();

    // False when no folder could be made.
    bool IsReady() const { return !m_path.empty(); }
    // The path of a file of that name in the folder.
    AString File(const AString& name) const;

    // Removes the folders of this form and user whose run has ended: the number removed. Folders of
    // other users, and of runs that live (of this program or another instance of it), stay.
    static int RemoveLeftByDeadRuns();

private:
    std::string m_path;
    nativefiles::FileDescriptor m_owner;
};
