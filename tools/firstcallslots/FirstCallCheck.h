#pragma once
// The check of a program that binds system libraries at their first call: each library it must
// bind so and names has its descriptor, and every slot of every library found starts at its own
// stub (see FirstCallSlots.h). A library of the list that the program does not use is reported.
#include "PeImage.h"

#include <string>
#include <vector>

struct FirstCallReport {
    // 0 when the program is sound, 1 when it is not.
    int exitCode = 0;
    // What the check found, one line each, each naming the program.
    std::vector<std::string> lines;
};

// required: the libraries the program must bind at their first call ("user32" or "user32.dll").
FirstCallReport checkFirstCallSlots(const std::string& program, const PeImage& image,
                                    const std::vector<std::string>& required);
