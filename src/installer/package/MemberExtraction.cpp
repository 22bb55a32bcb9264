/*
 * Unpacks one package member into a new file, either by decoding it (extractMember) or by copying
 * its bytes unchanged (copyRawMember). For the length of either call, OpenOutputRegistration
 * points openOutput at the call's local output pointer. This lets closeExtractionOutput close that
 * file from elsewhere, which leaves the local pointer null, so both functions test it before each
 * write and before finish. In extractMember, decodeMember pulls input through ExtractionIo::read
 * and pushes output through write. Every input, write or decoder error becomes a Yes/No question
 * in askOrEnd: Yes continues, No closes the files and ends the installer.
 */
#include "installer/package/MemberExtraction.h"

#include "installer/package/DecodingQuestion.h"
#include "installer/package/ExtractionHooks.h"
#include "installer/package/KeptPackageFile.h"
#include "installer/package/PackageReader.h"
#include "installer/state/InstallerShutdown.h"
#include "installer/state/InstallerState.h"
#include "installer/system/OutputFile.h"
#include "installer/system/SystemError.h"

#include <algorithm>
#include <vector>

namespace {

// Indices into gLanguageTexts for the read and write error texts; withSystemMessage appends the
// system's message to them.
constexpr std::size_t kReadErrorText = 161;
constexpr std::size_t kWriteErrorText = 162;
// The input cap handed to ExtractionIo when the caller passes size 0.
constexpr std::uint32_t kNoInputLimit = 0x7FFFFFFF;

// The output file being written, for closeExtractionOutput.
std::unique_ptr<OutputFile>* openOutput = nullptr;

// Clears openOutput on every return path of the function that made it. Copying is deleted so that
// only one object clears it.
class OpenOutputRegistration {
public:
    explicit OpenOutputRegistration(std::unique_ptr<OutputFile>& output) { openOutput = &output; }
    ~OpenOutputRegistration() { openOutput = nullptr; }
    OpenOutputRegistration(const OpenOutputRegistration&) = delete;
    OpenOutputRegistration& operator=(const OpenOutputRegistration&) = delete;
};

// The member's input from the package and its output file, with the user's say on errors.
class ExtractionIo final : public MemberDecodeIo {
public:
    // shownName: what the question calls the member (the file it goes to when null).
    ExtractionIo(PackageHandle& input, std::unique_ptr<OutputFile>& output, const char* outputPath,
                 const char* shownName, std::uint32_t limit)
        : input_(input), output_(output), shownName_(shownName ? shownName : outputPath), remaining_(limit)
    {
    }

    std::uint32_t read(std::uint8_t* buffer, std::uint32_t n) override
    {
        // remaining_ counts the input bytes still allowed. Example: with limit 100 and requests of
        // 64, read returns 64, then 36, then 0 without touching the package, so the decoder sees
        // the end of its input.
        const std::uint32_t wanted = std::min(n, remaining_);
        if (wanted == 0)
            return 0;
        std::uint32_t got = 0;
        // readPackage can go on into the next volume, and got falls short of wanted at the
        // member's end or in a short file.
        readPackage(input_, buffer, wanted, got);
        remaining_ -= got;
        return got;
    }

    // packageReadError is 0 unless a read failed, and then the question carries the bare text.
    void inputMissing() override { askOrEnd(withSystemMessage(kReadErrorText, packageReadError())); }

    bool write(const std::uint8_t* data, std::uint32_t n) override
    {
        // After a failed write the file is incomplete: later blocks are only counted, and the
        // user is asked once.
        if (writeFailed_)
            return false;
        // A null output_ means closeExtractionOutput already closed the file, and it counts as a
        // failed write.
        if (output_ && output_->write(data, n)) {
            countExtractedBytes(n);
            return true;
        }
        // Set before asking, so a Yes answer lets decoding go on while later writes return false
        // without asking again.
        writeFailed_ = true;
        askOrEnd(withSystemMessage(kWriteErrorText, lastSystemError()));
        return false;
    }

    void decoderError(MemberDecodeFault fault) override { askOrEnd(decodingFaultReason(fault)); }

private:
    // Example: error 0 gives the text alone; any other code gives "text (message)".
    static ByteString withSystemMessage(std::size_t textIndex, std::uint32_t error)
    {
        ByteString text = gLanguageTexts[textIndex];
        if (error == 0)
            return text;
        ByteString message = systemErrorMessage(error);
        ByteString combined;
        combined.format("%s (%s)", text.cStr(), message.cStr());
        return combined;
    }

    // The question names the file on a line of its own before the package's text, which names the
    // reason: the same in every language, and a text with one placeholder stays as it is.
    void askOrEnd(ByteString reason)
    {
        ByteString format = decodingQuestionFormat();
        ByteString asked;
        asked.format(format.cStr(), reason.cStr());
        ByteString question;
        question.format("%s\r\n%s", shownName_, asked.cStr());
        // On Yes, decoding continues and the counters record that it went on after an error.
        if (askExtractionQuestion(question.cStr())) {
            gExtractionCounters.continuedAfterError = true;
            return;
        }
        // The installer ends from here: the files are closed first.
        input_.file.reset();
        releaseKeptPackageFile();
        closeExtractionOutput();
        endInstaller();
    }

    PackageHandle& input_;
    std::unique_ptr<OutputFile>& output_;
    const char* shownName_;
    std::uint32_t remaining_;
    bool writeFailed_ = false;
};

// No volume bounds apply here: either all n bytes are read at position and position advances by n,
// or nothing is read and got stays 0.
bool readPlain(PackageHandle& handle, std::uint8_t* buffer, std::uint32_t n, std::uint32_t& got)
{
    got = 0;
    if (!handle.file->readAt(handle.position, buffer, n))
        return false;
    handle.position += n;
    got = n;
    return true;
}

} // namespace

// The two early returns happen before registration, so no open output is registered for them;
// input is closed by its destructor.
int extractMember(const char* packagePath, const char* outputPath, std::uint32_t offset, std::uint32_t size,
                  const FinishOutput& finish, const char* shownName)
{
    PackageHandle input;
    input.file = openVolumeFile(packagePath);
    if (!input.file)
        return kExtractPackageNotOpened;
    std::unique_ptr<OutputFile> output = createOutputFile(outputPath);
    if (!output)
        return kExtractOutputNotCreated;
    const OpenOutputRegistration registration(output);
    input.position = offset;
    // The counters start fresh for each member.
    gExtractionCounters.processed = 0;
    gExtractionCounters.reported = 0;
    gExtractionCounters.continuedAfterError = false;
    ExtractionIo io(input, output, outputPath, shownName, size == 0 ? kNoInputLimit : size);
    const int result = decodeMember(io);
    // finish runs only when decoding is whole and the output was not closed meanwhile.
    if (result == kExtractDone && output && finish)
        finish(*output);
    return result;
}

bool copyRawMember(const char* packagePath, const char* outputPath, std::uint32_t offset, std::uint32_t size,
                   bool throughVolumes, const FinishOutput& finish)
{
    PackageHandle input;
    input.file = openVolumeFile(packagePath);
    if (!input.file)
        return false;
    input.position = offset;
    std::unique_ptr<OutputFile> output = createOutputFile(outputPath);
    if (!output)
        return false;
    const OpenOutputRegistration registration(output);
    // With size 0 the buffer is empty and the loop is skipped, so an empty file is created, finish
    // runs, and the result is true.
    std::vector<std::uint8_t> block(std::min(size, kMemberBlockSize));
    while (size > 0) {
        const std::uint32_t wanted = std::min(size, kMemberBlockSize);
        std::uint32_t got = 0;
        if (throughVolumes)
            readPackage(input, block.data(), wanted, got);
        else
            readPlain(input, block.data(), wanted, got);
        // A read of 0 bytes stops the copy, which also keeps the loop from spinning. The partial
        // file stays.
        if (got == 0 || !output || !output->write(block.data(), got))
            return false;
        // Progress counts only bytes read through the volumes, and only when reporting is on.
        if (throughVolumes && gExtractionCounters.reporting)
            reportExtractionProgress(got);
        size -= got;
    }
    if (output && finish)
        finish(*output);
    return true;
}

// Resetting the caller's pointer closes the file and leaves that pointer null.
void closeExtractionOutput()
{
    if (openOutput)
        openOutput->reset();
}
