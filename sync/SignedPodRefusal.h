#pragma once
// A run that would change an iPod whose database is signed is refused before its actions are shown:
// nothing of such an iPod may be written (the iPod checks a hash this system cannot make), so none of
// its copies, replaces, deletes or playlist changes could be done.

#include <functional>
#include <memory>
#include <vector>

class ADir;
struct SyncAction;

class SignedPodRefusal {
public:
    // 0, or -15265 (told once by the iPod's list, naming the model) when an enabled action would change
    // an iPod list whose database is signed, or its playlists; `changedList` names the list an action
    // changes.
    static int Check(const std::vector<std::unique_ptr<SyncAction>>& actions,
                     const std::function<ADir*(const SyncAction&)>& changedList);
};
