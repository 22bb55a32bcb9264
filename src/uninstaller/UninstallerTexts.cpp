/*
 * Holds the uninstaller's own wording as two constant tables, English and German, and returns a
 * reference to one of them, chosen by the setup's LANGID.
 */
#include "uninstaller/UninstallerTexts.h"

namespace {

// The primary-language number of a LANGID for German; every German sublanguage shares it.
constexpr std::uint32_t kGermanLanguage = 0x07;

// The fields are filled by position, in the order UninstallerTexts declares them, so reordering
// that struct moves the texts.
const UninstallerTexts kEnglish{
    L"%s was removed from your computer.",
    L"%s was not removed completely.",
    L"Removed: ",
    {L"%d file", L"%d files"},
    {L"%d folder", L"%d folders"},
    {L"%d registry entry", L"%d registry entries"},
    {L"; %d replaced file restored", L"; %d replaced files restored"},
    {L"This could not be removed:", L"These could not be removed:"},
    L"Close the programs that use them and run the uninstaller again: it stays, with its shortcuts, and %s stays in "
    L"the list of installed programs until everything is removed.",
    {L"This folder stays, with the files in it that were not installed:",
     L"These folders stay, with the files in them that were not installed:"},
    L"in use by another program",
};

const UninstallerTexts kGerman{
    L"%s wurde von Ihrem Computer entfernt.",
    L"%s wurde nicht vollst\u00E4ndig entfernt.",
    L"Entfernt: ",
    {L"%d Datei", L"%d Dateien"},
    {L"%d Ordner", L"%d Ordner"},
    {L"%d Registrierungseintrag", L"%d Registrierungseintr\u00E4ge"},
    {L"; %d ersetzte Datei wiederhergestellt", L"; %d ersetzte Dateien wiederhergestellt"},
    {L"Dies konnte nicht entfernt werden:", L"Diese konnten nicht entfernt werden:"},
    L"Schlie\u00DFen Sie die Programme, die sie verwenden, und starten Sie die Deinstallation erneut: Sie bleibt mit "
    L"ihren Verkn\u00FCpfungen, und %s bleibt in der Liste der installierten Programme, bis alles entfernt ist.",
    {L"Dieser Ordner bleibt, mit den Dateien darin, die nicht installiert wurden:",
     L"Diese Ordner bleiben, mit den Dateien darin, die nicht installiert wurden:"},
    L"wird von einem anderen Programm verwendet",
};

} // namespace

const UninstallerTexts& uninstallerTexts(std::uint32_t languageId)
{
    // The low 10 bits are the primary language: 0x0407 and 0x0C07 both give 0x07 and German, while
    // 0x0409, or 0 when there is no language block, gives English.
    return (languageId & 0x3FF) == kGermanLanguage ? kGerman : kEnglish;
}
