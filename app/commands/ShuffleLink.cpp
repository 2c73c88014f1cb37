/*
 * Checks the chooser's choice step by step. It refuses with a message when nothing is selected,
 * when the iPod is not one known by its own database, or when its database is signed, and it stays
 * silent for a selection without a record. Only after the user answers Yes is the library's
 * persistent id read and written to the iPod, and the outcome shown as text.
 */
#include "app/commands/ShuffleLink.h"

#include "app/state/AppErrorCodes.h"
#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"
#include "foundation/ProgressUserInterface.h"
#include "library/ipod/IPodPrefs.h"
#include "library/ipod/ITunesDB.h"
#include "library/itunes/LibraryPersistentId.h"
#include "library/songlists/SignedPodNotice.h"

#include <cstdint>

namespace {

constexpr int kButtonYes = 0;
// These are the failure codes handed to the id reader; its second and third slots share one code,
// so both cases report the same error.
constexpr LibraryIdCodes kLinkCodes{kErrorLinkNoMusicHome, kErrorLinkNoLibraryId, kErrorLinkNoLibraryId};

bool AskYesNo(ProgressUserInterface& user, const AString& question) {
    AlertRequest request;
    request.message = question;
    request.buttons = {AString("Yes"), AString("No"), AString(), AString()};
    // Only the first button counts as consent; No, the blank buttons or any other answer count as
    // a refusal.
    return user.RunAlert(request) == kButtonYes;
}

} // namespace

void ShuffleLink::Run(const ShuffleLinkChoice& choice, ProgressUserInterface& user) {
    if (!choice.selected) {
        user.ShowMessage(AString(kNoIPodConnected));
        return;
    }
    if (!choice.hasRecord)
        return;
    if (!choice.isPodDatabase) {
        user.ShowMessage(AString(kCannotLink));
        return;
    }
    // The link would write the iPod, which a signed database forbids: nothing is asked that cannot be done.
    if (ITunesDB::IsSignedOn(choice.podRoot)) {
        user.ShowMessage(ResultText(kErrorSignedDatabase) + "\n" +
                         SignedPodNotice::Text(choice.podRoot, choice.podName));
        return;
    }
    if (AskYesNo(user, Question(choice.podName)))
        user.ShowMessage(ResultText(Link(choice.podRoot)));
}

int ShuffleLink::Link(const AString& podRoot) {
    uint64_t id = 0;
    if (const int result = LibraryPersistentId::Read(kLinkCodes, id))
        return result;
    return IPodPrefs::WriteLibraryId(podRoot, id);
}

AString ShuffleLink::Question(const AString& podName) {
    return AString("Link iPod \"") + podName +
           "\" to local iTunes?\nDoing so will cause iTunes to delete all songs currently in this iPod.\nProceed?";
}

AString ShuffleLink::ResultText(int result) {
    if (result == 0)
        return AString(kLinked);
    AString text = AString(kFailed) + AString::FromInt(result);
    return GetErrorText(text, result);
}
