#pragma once
// The result code of a call into the music application: 0, -6 when the call failed, -3 when the
// application is gone, -7 when it asks to be called again later, -15231 when its library file cannot
// be read, -15232 to -15234 when it could not be written.

#include "platform/itunes/ITunesTypes.h"

int ITunesStatusCode(itunesapp::Status status);
// The code of a failed save of the library file, by the system's error.
int LibrarySaveFailureCode(int systemError);
