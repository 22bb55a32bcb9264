#include "app/win/uSettingsWrite.h"

#include "gui/win/TApplication.h"

#include <set>

namespace kv {

void WriteSettings(const std::string& FileName, const std::function<void(TIniFile& Ini)>& Write)
{
    // The windows write on the interface thread only.
    static std::set<std::string> reported;
    TIniFile ini(FileName);
    try {
        Write(ini);
    } catch (const EIniFileException& error) {
        if (reported.insert(FileName).second) Application()->ShowException(error.Message());
    }
}

} // namespace kv
