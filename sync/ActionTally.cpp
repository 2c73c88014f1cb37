#include "sync/ActionTally.h"

ActionTally& ActionTally::operator+=(const ActionTally& other) {
    failed += other.failed;
    total += other.total;
    notTried += other.notTried;
    return *this;
}

AString ActionTally::Summary() const {
    if (NotDone() == 0)
        return AString();
    const AString ofTotal = AString::FromInt(NotDone()) + " of " + AString::FromInt(total);
    const char* actions = total == 1 ? " action " : " actions ";
    if (notTried == 0)
        return ofTotal + actions + "failed.";
    return ofTotal + actions + "not done: " + AString::FromInt(failed) + " failed, " +
           AString::FromInt(notTried) + " not tried.";
}
