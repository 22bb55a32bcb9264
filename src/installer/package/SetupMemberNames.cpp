/*
 * Gives the name a question shows for a setup member. wordsFor holds an English and a German
 * format for each kind, and setupMemberName picks one by the language of the language-set id and
 * fills in the number.
 */
#include "installer/package/SetupMemberNames.h"

#include "installer/package/OwnTextLanguage.h"

namespace {

struct MemberWords {
    const char* english;
    const char* german;
};

MemberWords wordsFor(SetupMember member)
{
    switch (member) {
    case SetupMember::Picture: return {"Picture %d of the setup", "Bild %d des Setups"};
    case SetupMember::Font: return {"Font %d of the setup", "Schrift %d des Setups"};
    case SetupMember::DialogImage: return {"The setup's dialog image", "Das Dialogbild des Setups"};
    case SetupMember::PageImage: return {"The setup's page image", "Das Seitenbild des Setups"};
    case SetupMember::ImageLibrary: return {"The setup's image library", "Die Bildbibliothek des Setups"};
    case SetupMember::MusicLibrary: return {"The setup's music library", "Die Musikbibliothek des Setups"};
    case SetupMember::Plugin: return {"The setup's plug-in", "Das Plug-in des Setups"};
    case SetupMember::Uninstaller: return {"The setup's uninstaller", "Das Deinstallationsprogramm des Setups"};
    }
    // Reached only for a value outside the listed kinds; this fallback has no %d, so the number
    // goes unused.
    return {"A part of the setup", "Ein Teil des Setups"};
}

} // namespace

ByteString setupMemberName(SetupMember member, std::uint32_t number, std::uint16_t langId)
{
    // Only the Picture and Font formats take %d: Font with number 2 gives "Font 2 of the setup",
    // or "Schrift 2 des Setups" in German.
    const MemberWords words = wordsFor(member);
    ByteString name;
    // The words are UTF-8, as every text the installer shows.
    name.format(ownTextLanguage(langId) == OwnTextLanguage::German ? words.german : words.english,
                static_cast<std::int32_t>(number));
    return name;
}
