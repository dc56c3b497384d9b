#pragma once
// Where the running program file lies.

#include <string>

// Full path of the running program file (from /proc/self/exe; not argv[0], not the current directory).
std::string ProgramFilePath();

// Directory part of a path including its trailing '/', or "" when it has none.
std::string ExtractFilePath(const std::string& path);

// Name part of a path (after the last '/'), the whole text when it has none.
std::string ExtractFileName(const std::string& path);
