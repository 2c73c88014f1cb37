#pragma once
// An iPod whose database is signed takes no change from this system: the iPod checks a hash this
// system cannot make. Both kinds of iPod list refuse alike, and tell it once, naming the model.

#include "foundation/AString.h"

class ADir;
class AProgress;

class SignedPodNotice {
public:
    // "The signed database of the iPod model B029 is left as it was.", with the model the iPod's SysInfo
    // gives, else the iPod by `podName`.
    static AString Text(const AString& driveRoot, const AString& podName);
    // -15265; logged with Text only while `told` is false, which it then sets.
    static int Refuse(AProgress& progress, const AString& driveRoot, const AString& podName, bool& told);
    // 0, or -15265 (told once by the iPod's list) when `list` is an iPod list with a signed database or
    // the playlists of one; any other list, or none, changes no iPod.
    static int RefuseChangesOf(ADir* list);
};
