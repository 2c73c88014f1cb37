#include "sync/SignedPodRefusal.h"

#include "library/songlists/ADirPodDB.h"
#include "sync/SyncAction.h"

int SignedPodRefusal::Check(const std::vector<std::unique_ptr<SyncAction>>& actions,
                            const std::function<ADir*(const SyncAction&)>& changedList) {
    for (const std::unique_ptr<SyncAction>& action : actions) {
        // An undecided pair does nothing when performed.
        if (!action->enabled || action->code == kActionUndefined || action->code == kActionNone)
            continue;
        if (auto* pod = dynamic_cast<ADirPodDB*>(changedList(*action))) {
            if (const int refused = pod->RefuseSignedDatabase())
                return refused;
        }
    }
    return 0;
}
