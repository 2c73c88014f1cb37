/*
 * Turns a numeric result code into the user text that completes a log or error line. The texts sit
 * in one constant table searched front to back. GetErrorText appends the matching text, or the
 * unknown-error text when no entry matches, to whatever the caller's line already holds. The
 * cancel code is the one exception: its text replaces the line instead. ErrorLine builds the usual
 * "Error: " prefix with the code and hands it to GetErrorText, so both functions give the same
 * text for a given code.
 */
#include "foundation/ErrorTexts.h"

#include "foundation/ErrorCodes.h"

#include <algorithm>
#include <iterator>

namespace {

struct ErrorText {
    int code;
    const char* text;
};

// Every text begins with ": " so that it reads as a tail after a code number already in the line.
// The search returns the first entry whose code matches, so if a code appeared twice, only its
// first text would ever show. Two codes may share one text, as the end-of-stream and short-read
// entries do here.
constexpr ErrorText kErrorTexts[] = {
    {kErrorEndOfStream, ": End of file encountered."},
    {kErrorInvalidElement, ": Invalid element."},
    {kErrorNotConnected, ": Not connected to service."},
    {kErrorDuplicate, ": Duplicate encountered."},
    {kErrorInvalidPath, ": Invalid path."},
    {kErrorITunesCall, ": Communication Error With iTunes Occured."},
    {kErrorInvalidPlayList, ": Invalid PlayList."},
    {kErrorPodAutoUpdate, ": iPod on auto-update mode."},
    {kErrorIO, ": IO error."},
    {kErrorOutOfMemory, ": Out of memory."},
    {kErrorNoVersion, ": No version found."},
    {kErrorITunesRefused, ": iTunes refused to process the request."},
    {kErrorOriginalPathNotFound, ": Original file path in destination not found."},
    {kErrorFileType, ": File type error."},
    {kErrorFileNotFound, ": File not found."},
    {kErrorUnableToVerify, ": Unable to verify."},
    {kErrorUnableToCopy, ": Unable to copy."},
    {kErrorUnableToDelete, ": Unable to delete."},
    {kErrorNewerUnknown, ": Unable to determine which file is newer during Merge/Sync."},
    {kErrorDuplicateNames, ": Duplicate names."},
    {kErrorShortRead, ": End of file encountered."},
    {kErrorNotSupported, ": The request is not supported."},
    {kErrorVersion, ": Version error."},
    {kErrorBusy, ": Service is busy."},
    {kErrorObjectNotFound, ": Object not found."},
    {kErrorInconsistentSize, ": Inconsistent size."},
    {kErrorAddSongRefused, ": iTunes reported an error adding a song. Possible cause Unauthorized Music."},
    {kErrorNoSpace, ": Insufficient free space or Volume Full."},
    {kErrorAddToPlayListRefused,
     ": iTunes reported an error adding a song to a playlist. Possible cause: Unauthorized Music."},
    {kErrorLastSyncPlayList, ": Failed to add item to Last Sync playlist."},
    // What a check before a sync can end with, so that its failure always reads in words.
    {kErrorPodVolumeNotFound, ": The iPod's volume cannot be found."},
    {kErrorNoMusicHome, ": The music folder of the user cannot be found."},
    {kErrorNoLibraryIdStart, ": The music library's file names no library id."},
    {kErrorNoLibraryIdEnd, ": The music library's file names no library id."},
    {kErrorOpen, ": The file cannot be opened."},
    {kErrorSeek, ": The file cannot be read at the place asked."},
    {kErrorRead, ": The file cannot be read."},
    {kErrorWrite, ": The file cannot be written."},
    {kErrorCopyForced, ": The file could not be written over its read-only target."},
    {kErrorCopy,
     ": The file could not be copied over its target: the target is read-only or a folder, or its folder "
     "cannot be written."},
    {kErrorPodMarried, ": The iPod belongs to the music library of another computer."},
    {kErrorPodPrefsUnreadable, ": The iPod's preferences cannot be read."},
    {kErrorRemoteSilent, ": The other computer stopped answering."},
    {kErrorLibraryUnreadable, ": The iTunes library file cannot be read."},
    {kErrorSignedDatabase, ": The iPod's model keeps a signed database, which cannot be written."},
    {kErrorPodInUse, ": The iPod is in use by another sync."},
    {kErrorLibraryNoSpace, ": The iTunes library file could not be written: no space left on its disk."},
    {kErrorLibraryReadOnly, ": The iTunes library file could not be written: its folder or disk is read-only."},
    {kErrorLibraryNotWritten, ": The iTunes library file could not be written."},
    {kErrorActionsFailed, ": Some actions of the sync failed; the log names each file and why."},
    {kErrorVolumeReadOnly, ": The volume is read-only: nothing can be written to it."},
    {kErrorRemoteLibraryBusy, ": The other computer's library is busy with another request; please try again."},
    {kErrorNoFreeSongName, ": No free name for the song in the music folder."},
    {kErrorNameTaken, ": Another file took the song's name in the music folder."},
};

// Appended, not substituted, so the caller's prefix and the code number stay visible for any code
// the table lacks.
constexpr const char* kUnknownErrorText = ": Unknown error encountered.";
// Has no leading ": " because it replaces the whole line rather than following a code.
constexpr const char* kUserCancelText = "User cancel activated.";

} // namespace

// The cancel code is tested before the table search, so nothing in the table can override its
// replacing behaviour.
AString& GetErrorText(AString& text, int code) {
    if (code == kUserCancel) {
        text = kUserCancelText;
        return text;
    }
    const auto found = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                    [code](const ErrorText& entry) { return entry.code == code; });
    // For example, after ErrorLine the line is "Error: " and the code, and a code of kErrorIO then
    // gains ": IO error.".
    text += found == std::end(kErrorTexts) ? kUnknownErrorText : found->text;
    return text;
}

AString ErrorLine(int code) {
    AString line("Error: ");
    // The code is appended to the prefix here, so the table text lands directly after it.
    line += code;
    return GetErrorText(line, code);
}
