#pragma once
// The uninstaller's own words for what the package's texts do not say, in the setup's language:
// German when the setup spoke German, English otherwise. %s stands for the product's name, %d for
// a number.
#include <cstdint>

// A text with a number: for one thing, and for any other number.
struct CountedText {
    const wchar_t* one;
    const wchar_t* other;
};

// A text about a list: for a list of one, and for a longer one.
struct ListText {
    const wchar_t* one;
    const wchar_t* several;
};

struct UninstallerTexts {
    const wchar_t* removed;
    const wchar_t* notRemoved;
    // "Removed: " followed by the three counts, separated by ", ".
    const wchar_t* removedLead;
    CountedText files;
    CountedText folders;
    CountedText registryEntries;
    CountedText restored;
    ListText couldNotBeRemoved;
    const wchar_t* runAgain;
    ListText foldersKept;
    // Why something could not be removed, after its path: another program holds it open.
    const wchar_t* inUse;
};

// The texts for the language of the setup that installed (its LANGID).
const UninstallerTexts& uninstallerTexts(std::uint32_t languageId);
