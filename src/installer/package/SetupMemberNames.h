#pragma once
// What the package calls the members the setup unpacks for itself (its pictures, fonts,
// libraries and uninstaller): the question after one of them cannot be unpacked names it so, not
// by the temporary file it was going to, which means nothing to the person asked.
#include "installer/text/ByteString.h"

#include <cstdint>

enum class SetupMember { Picture, Font, DialogImage, PageImage, ImageLibrary, MusicLibrary, Plugin, Uninstaller };

// number: a picture's identifier, a font's place among the package's fonts (from 1); the other
// members have none. In the language of the set in use (OwnTextLanguage.h).
ByteString setupMemberName(SetupMember member, std::uint32_t number, std::uint16_t langId);
