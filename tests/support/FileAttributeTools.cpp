/*
 * Reads and sets a file's access list and extended attributes by running getfacl, getfattr,
 * setfacl and setfattr through RunTool. RunTool returns a command's output and records a test
 * failure when the command cannot start or exits nonzero.
 */
#include "support/FileAttributeTools.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

} // namespace

std::string RunTool(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << command;
        return output;
    }
    char buffer[512];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    // pclose gives the shell's wait status, so in a pipeline only the last command's exit counts.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

std::string AccessListAndAttributesOf(const std::string& path) {
    // --match=- takes every attribute name, not only user ones; sed drops the header line naming
    // the file, so outputs for different paths compare alike.
    return AccessListOf(path) + RunTool("getfattr --dump --match=- --absolute-names " + Quoted(path) + " | sed 1d");
}

std::string AccessListOf(const std::string& path) {
    return RunTool("getfacl --omit-header " + Quoted(path));
}

std::string UserAttributesOf(const std::string& path) {
    return RunTool("getfattr --dump --absolute-names " + Quoted(path) + " | sed 1d");
}

void SetAttribute(const std::string& path, const std::string& name, const std::string& value) {
    RunTool("setfattr -n " + name + " -v " + Quoted(value) + " " + Quoted(path));
}

void GiveAccessListAndAttributes(const std::string& path) {
    EXPECT_EQ(chmod(path.c_str(), 0600), 0);
    RunTool("setfacl -m u:nobody:r " + Quoted(path));
    SetAttribute(path, "user.rating", "5");
    SetAttribute(path, "user.origin", "ripped from a CD");
}
