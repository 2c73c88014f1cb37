/*
 * Goes through a run's actions in list order and returns the refusal code for the first enabled,
 * decided action whose changed list SignedPodNotice refuses; 0 when none is refused.
 */
#include "sync/SignedPodRefusal.h"

#include "library/songlists/SignedPodNotice.h"
#include "sync/SyncAction.h"

int SignedPodRefusal::Check(const std::vector<std::unique_ptr<SyncAction>>& actions,
                            const std::function<ADir*(const SyncAction&)>& changedList) {
    for (const std::unique_ptr<SyncAction>& action : actions) {
        // An undecided pair does nothing when performed.
        if (!action->enabled || action->code == kActionUndefined || action->code == kActionNone)
            continue;
        if (const int refused = SignedPodNotice::RefuseChangesOf(changedList(*action)))
            return refused;
    }
    return 0;
}
