#include "app/win/uSettingsWrite.h"

#include "base/ResStr.h"
#include "gui/win/TApplication.h"

#include <set>

namespace kv {

void WriteSettings(const std::string& FileName, const std::function<void(TIniFile& Ini)>& Write)
{
    const std::string report = WriteSettingsForReport(FileName, Write);
    if (!report.empty()) Application()->ShowException(report);
}

std::string WriteSettingsForReport(const std::string& FileName, const std::function<void(TIniFile& Ini)>& Write)
{
    // The windows write on the interface thread only.
    static std::set<std::string> reported;
    TIniFile ini(FileName);
    try {
        Write(ini);
    } catch (const EIniFileException& error) {
        // The failure itself does not tell the user what it costs them.
        if (reported.insert(FileName).second) return error.Message() + "\n" + ResStr("Settings will not be kept.");
    }
    return {};
}

} // namespace kv
