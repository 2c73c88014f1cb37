/*
 * Returns the error line for a failed run, unless a message shown during the run already explained
 * it.
 */
#include "app/window/RunEndNotice.h"

#include "foundation/ErrorCodes.h"
#include "foundation/ErrorTexts.h"

AString RunEndNotice::Untold(int result, int messagesShown) const {
    if (result >= 0)
        return AString();
    if (result != kErrorActionsFailed && messagesShown != m_messagesAtStart)
        return AString();
    return ErrorLine(result);
}
