#pragma once
// Writing to the settings file from the windows. A file that cannot be written (read-only, or in a
// folder the user may not write to) is reported once in a run, naming the file; the other writes
// of the run fail quietly, and the window that writes opens, closes or goes all the same.
#include "base/TIniFile.h"

#include <functional>
#include <string>

namespace kv {

void WriteSettings(const std::string& FileName, const std::function<void(TIniFile& Ini)>& Write);

} // namespace kv
