#pragma once
// The installer's own words, for what a package's language set has no text for, are said in the
// language of the set in use: German after a German set, English after any other and before a
// set is loaded.
#include <cstdint>

enum class OwnTextLanguage { English, German };

inline OwnTextLanguage ownTextLanguage(std::uint16_t langId)
{
    constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
    constexpr std::uint16_t kGerman = 0x07;
    return (langId & kPrimaryLanguageMask) == kGerman ? OwnTextLanguage::German : OwnTextLanguage::English;
}
