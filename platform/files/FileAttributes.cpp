#include "platform/files/FileAttributes.h"

#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace nativefiles {
namespace {

// The access control list is an extended attribute whose value the kernel keeps as the file's ACL.
constexpr std::string_view kAccessList = "system.posix_acl_access";
// Only folders have one.
constexpr std::string_view kDefaultList = "system.posix_acl_default";

// Asks a size, then the bytes; the value may grow in between, so a second size is asked then.
template <class Read> bool ReadSized(std::string& bytes, const Read& read) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        bytes.resize(static_cast<size_t>(size));
        // Nothing to read: most files have no attributes, and each call costs the kernel a path walk.
        if (size == 0)
            return true;
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

std::vector<std::string> AttributeNames(const std::string& path) {
    std::string list;
    if (!ReadSized(list, [&](char* out, size_t size) { return listxattr(path.c_str(), out, size); }))
        return {};
    std::vector<std::string> names;
    for (size_t at = 0; at < list.size();) {
        const size_t end = list.find('\0', at);
        names.emplace_back(list, at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? list.size() : end + 1;
    }
    return names;
}

bool ReadAttribute(const std::string& path, const std::string& name, std::string& value) {
    return ReadSized(value, [&](char* out, size_t size) { return getxattr(path.c_str(), name.c_str(), out, size); });
}

void SetAttribute(int descriptor, const std::string& name, const std::string& value) {
    // Refused names (trusted.* or security.* for most writers, user.* on some filesystems) stay out.
    (void)fsetxattr(descriptor, name.c_str(), value.data(), value.size(), 0);
}

} // namespace

void CopyPermissionsAndAttributes(const std::string& model, const std::string& replaced, int descriptor) {
    struct stat info {};
    if (stat(model.c_str(), &info) != 0)
        return;
    struct stat old {};
    const bool replacing = !replaced.empty() && stat(replaced.c_str(), &old) == 0;
    // A file it replaces keeps what it had; a new one keeps the list its folder's default gave it.
    const std::string& listModel = replacing ? replaced : model;
    const bool keepInherited = !replacing && fgetxattr(descriptor, kAccessList.data(), nullptr, 0) >= 0;
    std::string accessList;
    const bool hasAccessList = !keepInherited && ReadAttribute(listModel, std::string(kAccessList), accessList);
    for (const std::string& name : AttributeNames(listModel)) {
        std::string value;
        if (name != kAccessList && name != kDefaultList && ReadAttribute(listModel, name, value))
            SetAttribute(descriptor, name, value);
    }
    // A new file without a list of its own has none to remove.
    if (!keepInherited && replacing)
        (void)fremovexattr(descriptor, kAccessList.data());
    // Some filesystems (FAT) keep no modes. On a kept list the mode sets its mask, as for any new file.
    (void)fchmod(descriptor, info.st_mode & 07777);
    // Last: setting the mode rewrites the list's mask, and the list sets the mode's group bits.
    if (hasAccessList)
        SetAttribute(descriptor, std::string(kAccessList), accessList);
}

} // namespace nativefiles
