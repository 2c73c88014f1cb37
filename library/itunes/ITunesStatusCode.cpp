/*
 * Maps the music application's call statuses onto the program's error codes. A finished
 * enumeration counts as success, and a failed library save is refined by the system error that the
 * running instance recorded.
 */
#include "library/itunes/ITunesStatusCode.h"

#include "foundation/ErrorCodes.h"
#include "platform/itunes/ITunesInstance.h"

#include <cerrno>

int ITunesStatusCode(itunesapp::Status status) {
    switch (status) {
    case itunesapp::Status::Ok:
    case itunesapp::Status::Ended:
        return 0;
    case itunesapp::Status::Gone:
        return kErrorNotConnected;
    case itunesapp::Status::Busy:
        return kErrorITunesBusy;
    case itunesapp::Status::Unreadable:
        return kErrorLibraryUnreadable;
    case itunesapp::Status::NotSaved:
        return LibrarySaveFailureCode(itunesapp::ITunesInstance::Running().LastSaveFailure().systemError);
    case itunesapp::Status::Failed:
        // Failed, and any status not listed, falls through to the generic call failure.
        break;
    }
    return kErrorITunesCall;
}

int LibrarySaveFailureCode(int systemError) {
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return kErrorLibraryNoSpace;
    case EROFS:
    case EACCES:
    case EPERM:
        return kErrorLibraryReadOnly;
    default:
        return kErrorLibraryNotWritten;
    }
}
