#pragma once
// What a new version of a file takes from the file it stands for, or the copy from its source, beyond
// its content: its mode, its access control list and its extended attributes.

#include <string>

namespace nativefiles {

// Gives the open file the mode of the file at `model`, where the writer may set it; its access control
// list and extended attributes are those of the file it replaces (`replaced`, when that exists), else
// the list its folder's default gave it (when it got one) and the extended attributes of `model`, else
// `model`'s list too. An attribute the filesystem or the writer's rights refuse is left out, never a
// failure. Nothing happens when `model` does not exist.
void CopyPermissionsAndAttributes(const std::string& model, const std::string& replaced, int descriptor);

} // namespace nativefiles
