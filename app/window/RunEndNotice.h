#pragma once
// Whether the window still has to tell how a sync run ended. A run that failed is told with its code
// and reason unless a message of the run already said why (a check that refused the iPod shows its
// own). Failed actions are said by no message of the run, only by its log, so a run ending with them
// is always told; and a question the run asked ("Delete file?") says nothing of how it ended.

#include "foundation/AString.h"

class RunEndNotice {
public:
    // The run starts; `messagesShown` counts the messages the user had seen until then.
    void Start(int messagesShown) { m_messagesAtStart = messagesShown; }
    // The line that tells the run's result, or empty when nothing is left to tell.
    AString Untold(int result, int messagesShown) const;

private:
    int m_messagesAtStart = 0;
};
