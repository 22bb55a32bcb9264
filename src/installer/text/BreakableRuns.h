#pragma once
// A message box wraps its text only at blanks and line breaks: a long path would make it wider
// than the screen. These helpers give such runs places to wrap.
#include <cstddef>
#include <string>

// The UTF-8 text with a line feed put into every run of more than longest characters that holds
// no blank or line break: after the run's last backslash or slash that keeps the line within
// longest, else right at the limit (never inside a character).
std::string withBreakableRuns(const std::string& utf8, std::size_t longest);
