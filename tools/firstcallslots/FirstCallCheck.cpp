/*
 * Reads the image's first-call libraries and reports each with its function count, then each
 * required library that lacks a descriptor or is unused, then every slot fault. The exit code is 1
 * when no library is found, when a required library has no descriptor, or when any slot is faulty.
 * Only when none of these holds does it add a closing line counting all slots. Every line starts
 * with "first-call-slots: " and the program name.
 */
#include "FirstCallCheck.h"

#include "FirstCallSlots.h"

FirstCallReport checkFirstCallSlots(const std::string& program, const PeImage& image,
                                    const std::vector<std::string>& required)
{
    FirstCallReport report;
    const auto say = [&](const std::string& line) { report.lines.push_back("first-call-slots: " + program + ": " + line); };
    const std::vector<FirstCallLibrary> libraries = readFirstCallLibraries(image);
    if (libraries.empty())
        say("binds no library at its first call");
    std::size_t slots = 0;
    for (const FirstCallLibrary& library : libraries) {
        say(library.name + ", " + std::to_string(library.slots.size()) + " functions");
        slots += library.slots.size();
    }
    bool missing = false;
    for (const RequiredLibrary& library : requiredLibraries(image, libraries, required)) {
        if (library.state == RequiredLibrary::State::WithoutDescriptor) {
            say(library.name + " must be bound at its first call, but no first-call descriptor of it was found: "
                               "its slots were not checked");
            missing = true;
        } else if (library.state == RequiredLibrary::State::Unused) {
            // An unused library is only reported. It does not set missing, so it cannot fail the
            // check.
            say(library.name + " is not used: the program names no such library");
        }
    }
    const std::vector<std::string> faults = firstCallFaults(libraries);
    for (const std::string& fault : faults)
        say(fault);
    if (libraries.empty() || missing || !faults.empty()) {
        report.exitCode = 1;
        return report;
    }
    say("each of the " + std::to_string(slots) + " slots starts at its own stub");
    return report;
}
