#pragma once
// A path as it compares with another: whole, in its long form, lower case, without a final
// backslash.
#include <set>
#include <string>

std::wstring comparablePath(const std::wstring& path);

// True when everything in folder is among these (comparable paths). A folder that cannot be
// listed may hold anything: it is not known to hold only these.
bool holdsOnly(const std::wstring& folder, const std::set<std::wstring>& these);
