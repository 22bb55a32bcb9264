/*
 * Helpers that turn a file's stored name into a path on disk and check it: variable expansion in
 * passes, backslash collapsing, a test for "." and ".." components, and a path's folder.
 */
#include "installer/install/InstallName.h"

#include "installer/variables/TextExpansion.h"

std::string expandName(const std::string& text, int passes)
{
    ByteString name(text.c_str());
    for (int pass = 0; pass < passes; ++pass) {
        expandFolderVariables(name);
        expandBuiltinVariables(name);
        expandVariables(name, kAllVariables);
    }
    // With zero passes the text comes back unexpanded.
    return name.cStr();
}

std::string collapseDoubleBackslashes(const std::string& path)
{
    // The first two characters are copied untouched, so \\srv\a\\b becomes \\srv\a\b; three
    // backslashes in a row become two.
    std::string result = path.substr(0, 2);
    for (std::size_t i = 2; i < path.size(); ++i) {
        result += path[i];
        if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\')
            ++i;
    }
    return result;
}

bool hasRelativeComponent(const std::string& path)
{
    std::size_t start = 0;
    // An empty path yields one empty component, so it returns false.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(start, end - start);
        if (component == "." || component == "..")
            return true;
        start = end + 1;
    }
    return false;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
