#pragma once
// The path a packed file is installed to, made from the name in its record.
#include <string>

// Replaces the variable names in the text: each pass expands the folder names, then the built-in
// names, then the user variables. The name of a packed file takes two passes, so that a value
// naming another variable ("<InstallDir>\data" as a user variable's default) arrives expanded.
std::string expandName(const std::string& text, int passes);
constexpr int kPackedFileNamePasses = 2;
// The path of a file beside the package, as its record stores it: one pass.
constexpr int kBesideFileNamePasses = 1;

// Every doubled backslash from position 2 on becomes one, so a leading network prefix stays.
std::string collapseDoubleBackslashes(const std::string& path);

// True when a component of the path is "." or "..": such a path could leave the folder that
// its record names.
bool hasRelativeComponent(const std::string& path);

// The folder of a path: everything before its last backslash or slash (empty without one).
std::string folderOf(const std::string& path);
