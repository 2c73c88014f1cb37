#include "sync/ActionTally.h"

ActionTally& ActionTally::operator+=(const ActionTally& other) {
    failed += other.failed;
    total += other.total;
    notTried += other.notTried;
    declined += other.declined;
    return *this;
}

AString ActionTally::Summary() const {
    if (NotDone() == 0)
        return AString();
    const AString ofTotal = AString::FromInt(NotDone()) + " of " + AString::FromInt(total);
    const char* actions = total == 1 ? " action " : " actions ";
    if (notTried == 0 && declined == 0)
        return ofTotal + actions + "failed.";
    AString parts;
    if (declined == 0 || failed > 0 || notTried > 0)
        parts = AString::FromInt(failed) + " failed, " + AString::FromInt(notTried) + " not tried";
    if (declined > 0)
        parts += (parts.IsEmpty() ? AString() : AString(", ")) + AString::FromInt(declined) +
                 " kept at the user's word";
    return ofTotal + actions + "not done: " + parts + ".";
}
