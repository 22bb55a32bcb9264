#pragma once
// The finish page's headline (its item 10): the product is installed, or updated; after the run
// left files out, that it was installed (or updated) without them, naming the one left out, or
// their count and the first. A file below the installation folder is named as the package places it there, any
// other by its whole path.
#include "installer/state/InstallerState.h"
#include "installer/text/ByteString.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The language set's texts of the headline besides 146 (installed) and 147 (updated), which take
// the product's name as %s: installed without one file (the product's name, the file) and without
// several (the product's name, their count as %d, the first), and the same two for an update. A
// set without them gets the installer's own words in the set's language.
constexpr std::size_t kInstalledWithoutFileText = 182;
constexpr std::size_t kInstalledWithoutFilesText = 183;
constexpr std::size_t kUpdatedWithoutFileText = 184;
constexpr std::size_t kUpdatedWithoutFilesText = 185;

struct FinishHeadlineFacts {
    ByteString productName;
    bool update = false;
    // The files the run left out, in the order it met them.
    std::vector<std::string> leftOut;
    std::string installDir;
    // The language set in use, for the installer's own words.
    std::uint16_t langId = 0;
};

ByteString finishHeadline(const FinishHeadlineFacts& facts, const std::array<ByteString, kLanguageTextCount>& texts);

// A left-out file as the headline names it: the part after installDir when it lies below it, else
// the whole path.
std::string shownFileName(const std::string& path, const std::string& installDir);
