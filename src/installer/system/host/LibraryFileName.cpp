/*
 * Natively, library file names are the paths as given, and setShortNameQuery does nothing.
 * LibraryFiles only records outputs; its destructor removes each output that did not exist before,
 * unless kept_ is set.
 */
#include "installer/system/LibraryFileName.h"

#include <filesystem>
#include <system_error>

// Natively names are handed on as they are.
ByteString libraryFileName(const char* path, bool)
{
    return ByteString(path ? path : "");
}

void setShortNameQuery(ShortNameQuery) {}

const char* LibraryFiles::input(const char* path)
{
    return names_.emplace_back(path ? path : "").c_str();
}

const char* LibraryFiles::output(const char* path)
{
    Output output;
    output.path = path ? path : "";
    // Checked before anything writes the file, so the destructor can never remove a file that was
    // already there.
    output.existedBefore = std::filesystem::exists(output.path);
    outputs_.push_back(output);
    return names_.emplace_back(output.path).c_str();
}

LibraryFiles::~LibraryFiles()
{
    std::error_code ignored;
    for (const Output& output : outputs_)
        if (!kept_ && !output.existedBefore)
            std::filesystem::remove(output.path, ignored);
}
