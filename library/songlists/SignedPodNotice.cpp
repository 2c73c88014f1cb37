/*
 * Builds the notice for an iPod whose database is signed, logs it at most once per caller-held
 * flag, and finds the iPod list behind a given list so that list can refuse.
 */
#include "library/songlists/SignedPodNotice.h"

#include "foundation/AProgress.h"
#include "foundation/ErrorCodes.h"
#include "library/ipod/PodModelTable.h"
#include "library/songlists/ADirPlayLists.h"
#include "library/songlists/ADirPod.h"
#include "library/songlists/ADirPodDB.h"

AString SignedPodNotice::Text(const AString& driveRoot, const AString& podName) {
    PodModelInfo model;
    GetIPodModelInfo(driveRoot, model);
    // Without a model number from the iPod, the notice names it by podName in quotes instead.
    const AString which = model.modelNumber.IsEmpty()
                              ? AString("\"") + podName + "\" (model not named by the iPod)"
                              : AString("model ") + model.modelNumber;
    return AString("The signed database of the iPod ") + which + " is left as it was.";
}

int SignedPodNotice::Refuse(AProgress& progress, const AString& driveRoot, const AString& podName,
                            bool& told) {
    if (!told) {
        told = true;
        progress.LogError(kErrorSignedDatabase, Text(driveRoot, podName), AString());
    }
    return kErrorSignedDatabase;
}

int SignedPodNotice::RefuseChangesOf(ADir* list) {
    // A playlists list is checked through the list GetSource gives, recursing until an iPod list
    // or another kind is reached.
    if (auto* playLists = dynamic_cast<ADirPlayLists*>(list))
        return RefuseChangesOf(playLists->GetSource());
    if (auto* pod = dynamic_cast<ADirPodDB*>(list))
        return pod->RefuseSignedDatabase();
    if (auto* pod = dynamic_cast<ADirPod*>(list))
        return pod->RefuseSignedDatabase();
    return 0;
}
