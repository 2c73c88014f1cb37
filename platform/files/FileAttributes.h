#pragma once
// What a new version of a file takes from the file it stands for, beyond its content: its mode, its
// access control list and its extended attributes.

#include <string>

namespace nativefiles {

// Gives the open file the mode, the access control list and every extended attribute of the file at
// `model`, where the writer may set them: an attribute the filesystem or the writer's rights refuse is
// left out, never a failure. Nothing happens when `model` does not exist.
void CopyPermissionsAndAttributes(const std::string& model, int descriptor);

} // namespace nativefiles
