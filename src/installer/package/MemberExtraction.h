#pragma once
// Unpacking members of the package into files.
//
// Members of the package header lie in the installer file: set the volume state to that one
// member first (setSingleVolumeMember). Packed files are read through the volumes that their
// record named (readFileRecord).
#include "installer/package/MemberDecoder.h"

#include <cstdint>
#include <functional>

class OutputFile;

// Given the output file, still open, once every byte of a member is in it: for what is set
// through the open file rather than by opening it again (its times and attributes).
using FinishOutput = std::function<void(OutputFile&)>;

enum ExtractMemberResult : int {
    kExtractDone = kMemberDecoded,
    kExtractPackageNotOpened = -32767,
    kExtractOutputNotCreated = -32766,
    // Any other value: the decoder's result (MemberDecodeResult).
};

// Decodes the member that starts at offset in packagePath into outputPath; size 0 sets no limit
// on the input. Errors while decoding are put to the user as a Yes/No question, which names the
// member as shownName (UTF-8; the output file when null); No ends the installer. The output file is
// never deleted here, also when decoding failed. finish runs only after a member decoded whole.
int extractMember(const char* packagePath, const char* outputPath, std::uint32_t offset, std::uint32_t size,
                  const FinishOutput& finish = {}, const char* shownName = nullptr);

// Copies size raw bytes from offset in packagePath to a new file outputPath. Through the
// volumes (packed files) the bytes are read with readPackage and each block counts towards the
// progress; otherwise (header members) by plain reads inside the file. True when every byte was
// read and written; finish runs only then.
bool copyRawMember(const char* packagePath, const char* outputPath, std::uint32_t offset, std::uint32_t size,
                   bool throughVolumes, const FinishOutput& finish = {});

// Closes the file that an extraction or raw copy is writing, so that the installer's shutdown
// can roll back and delete it; nothing when none is being written.
void closeExtractionOutput();
