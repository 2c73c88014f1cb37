#pragma once
// A file's access control list and extended attributes, set and read by the outside tools setfacl,
// getfacl, setfattr and getfattr (packages "acl" and "attr"); a tool that fails fails the test.

#include <string>

// What the command prints.
std::string RunTool(const std::string& command);
// The list and the extended attributes of every namespace the caller may read, without the file's name.
std::string AccessListAndAttributesOf(const std::string& path);
// The list alone, as getfacl prints it without the file's name.
std::string AccessListOf(const std::string& path);
// The user attributes alone, as getfattr prints them without the file's name.
std::string UserAttributesOf(const std::string& path);
void SetAttribute(const std::string& path, const std::string& name, const std::string& value);
// 0600 with one more user ("nobody") who may read, and two user attributes.
void GiveAccessListAndAttributes(const std::string& path);
