/*
 * Builds the question shown when a member cannot be decoded, and the reason that fills its
 * placeholder. Each text is taken from the loaded language texts first. When that text is empty,
 * the installer's German words are used if the current language set maps to German. Otherwise the
 * question falls back to English and the reason to the decoder's own message.
 */
#include "installer/package/DecodingQuestion.h"

#include "installer/package/OwnTextLanguage.h"
#include "installer/state/InstallerState.h"

namespace {

constexpr std::size_t kDecodingQuestionText = 154;
constexpr std::size_t kDamagedDataText = 155;
constexpr std::size_t kUnknownFormatText = 160;

const char* const kDecodingQuestion = "A file could not be unpacked: %s. Skip it and go on?";
const char* const kDecodingQuestionGerman = "Eine Datei konnte nicht entpackt werden: %s. Überspringen und fortfahren?";
const char* const kDamagedDataGerman = "die Paketdaten sind beschädigt";
const char* const kUnknownFormatGerman = "die Paketdaten haben kein bekanntes Format";

bool germanSet()
{
    return ownTextLanguage(gPackageToc.languageSetLangId) == OwnTextLanguage::German;
}

} // namespace

ByteString decodingFaultReason(MemberDecodeFault fault)
{
    // Only UnknownMethod gets the unknown-format text; InvalidTable and InvalidInput share the
    // damaged-data text.
    const bool unknownFormat = fault == MemberDecodeFault::UnknownMethod;
    ByteString reason = gLanguageTexts[unknownFormat ? kUnknownFormatText : kDamagedDataText];
    if (!reason.empty())
        return reason;
    if (germanSet())
        return ByteString(unknownFormat ? kUnknownFormatGerman : kDamagedDataGerman);
    return ByteString(decoderMessage(fault));
}

ByteString decodingQuestionFormat()
{
    ByteString format = gLanguageTexts[kDecodingQuestionText];
    if (!format.empty())
        return format;
    return ByteString(germanSet() ? kDecodingQuestionGerman : kDecodingQuestion);
}
