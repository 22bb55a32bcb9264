#pragma once
// Writing to the settings file from the windows. A file that cannot be written (read-only, or in a
// folder the user may not write to) is reported once in a run, naming the file and saying that
// the settings are not kept; the other writes of the run fail quietly, and the window that writes
// opens, closes or goes all the same.
#include "base/TIniFile.h"

#include <functional>
#include <string>

namespace kv {

// Writes and reports a failure at once.
void WriteSettings(const std::string& FileName, const std::function<void(TIniFile& Ini)>& Write);
// Writes and leaves the report to the caller, who shows it where the user can see what it is
// about: the text for the user, empty when the file was written or its failure told before.
std::string WriteSettingsForReport(const std::string& FileName, const std::function<void(TIniFile& Ini)>& Write);

} // namespace kv
