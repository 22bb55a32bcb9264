#pragma once
// The texts written in the piano program's sources, found as the compiler reads them: comments
// dropped, string literals with their escapes undone, literals that follow each other joined.
#include <set>
#include <string>

namespace kv::test {

struct TProgramTexts {
    // Written inside ResStr(...): loaded through the language unit.
    std::set<std::string> Loaded;
    // A caption or hint set from a literal: the window translates it when it is created.
    std::set<std::string> Captions;
    // A literal that an exception is constructed with, or that a message box, the status bar or
    // the devices' error event shows, outside ResStr(...): nothing translates it. A text made of
    // several literals gives each of them.
    std::set<std::string> Untranslated;
};

// Code: C++ source text. Only literals that hold a word count as texts ("%d/%u", " (" do not).
TProgramTexts FindProgramTexts(const std::string& Code);

} // namespace kv::test
