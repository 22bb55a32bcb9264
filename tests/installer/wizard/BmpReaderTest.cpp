// The BMP reader: good pictures of each kind are read with their colour table and pixels where
// they lie; every field that could send a read outside the file is refused with its code.
#include "installer/wizard/BmpReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The defaults describe a good 4 by 2, 24-bit picture. Each row is 4 * 3 = 12 bytes, already a
// multiple of 4, so two rows need 24 pixel bytes. tableEntries and pixelBytes set what is actually
// written, apart from what the header claims, so a file can be made to disagree with itself.
struct BmpFields {
    std::int32_t width = 4;
    std::int32_t height = 2;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;
    std::uint32_t coloursUsed = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t tableEntries = 0;
    std::uint32_t pixelBytes = 24;
};

// Little-endian: the low byte comes first.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The two halves are written low half first, giving a little-endian 32-bit word.
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

// A file of a 14-byte header, the info header, tableEntries colours (entry i = i, i, i) and
// pixelBytes pixel bytes counting up from 1.
std::vector<std::uint8_t> makeBmp(const BmpFields& f)
{
    // The colour table starts after the 14-byte file header and the info header, and the pixels
    // start after 4 bytes for each table entry. With the defaults that is 54 + 0 = 54.
    const std::size_t tableAt = 14 + f.headerSize;
    const std::size_t bitsAt = tableAt + f.tableEntries * 4;
    // The vector starts zero-filled, so every header field not set below, and the rest of a
    // 124-byte header, reads as 0.
    std::vector<std::uint8_t> file(bitsAt + f.pixelBytes);
    file[0] = 'B';
    file[1] = 'M';
    // The file size goes at offset 2 and the offset to the pixels at offset 10, as in a real BMP.
    put32(file, 2, static_cast<std::uint32_t>(file.size()));
    put32(file, 10, static_cast<std::uint32_t>(bitsAt));
    put32(file, 14, f.headerSize);
    put32(file, 18, static_cast<std::uint32_t>(f.width));
    put32(file, 22, static_cast<std::uint32_t>(f.height));
    // One colour plane, the only count a BMP allows.
    put16(file, 26, 1);
    put16(file, 28, f.bitCount);
    // These fields are written at their 40-byte header offsets even for a shorter header. Any that
    // then fall in the table or pixel area are overwritten by the loops below, which run later.
    put32(file, 30, f.compression);
    put32(file, 34, f.imageSize);
    put32(file, 46, f.coloursUsed);
    for (std::uint32_t i = 0; i < f.tableEntries; ++i)
        for (int c = 0; c < 3; ++c)
            file[tableAt + i * 4 + c] = static_cast<std::uint8_t>(i);
    for (std::uint32_t i = 0; i < f.pixelBytes; ++i)
        file[bitsAt + i] = static_cast<std::uint8_t>(i + 1);
    return file;
}

std::int32_t read(const std::vector<std::uint8_t>& file, BmpImage& image)
{
    return readBmp(file.data(), file.size(), image);
}

TEST(BmpReader, GoodPicturesAreReadWithTheirTableAndPixels)
{
    struct Case {
        const char* what;
        BmpFields fields;
        std::uint32_t colours;
    };
    BmpFields rgb24;
    BmpFields pal8;
    pal8.bitCount = 8;
    pal8.tableEntries = 256;
    // For 8 bits a pixel, each 4-pixel row is 4 bytes. For 1 bit a pixel, the 4 bits of a row are
    // padded up to 4 bytes, which is why mono also has 8.
    pal8.pixelBytes = 8; // rows of 4 bytes
    BmpFields used2;
    used2.bitCount = 8;
    used2.coloursUsed = 2;
    used2.tableEntries = 2;
    used2.pixelBytes = 8;
    BmpFields mono;
    mono.bitCount = 1;
    mono.tableEntries = 2;
    mono.pixelBytes = 8;
    BmpFields topDown;
    // A negative height marks rows stored top to bottom. rows() must still report 2.
    topDown.height = -2;
    BmpFields v5;
    v5.headerSize = 124;
    BmpFields fields32;
    fields32.bitCount = 32;
    // Compression 3 is bit fields. The three 4-byte masks follow the header like a table but are
    // not counted as colours, though the pixels still start after them.
    fields32.compression = 3;
    fields32.tableEntries = 3;
    fields32.pixelBytes = 32;
    BmpFields rle8;
    rle8.bitCount = 8;
    // Compression 1 is RLE8. imageSize gives the size of the coded pixel data, here the 6 bytes
    // present.
    rle8.compression = 1;
    rle8.tableEntries = 256;
    rle8.imageSize = 6;
    rle8.pixelBytes = 6;
    const Case cases[] = {
        {"24-bit", rgb24, 0},           {"8-bit full table", pal8, 256}, {"8-bit, 2 used", used2, 2},
        {"1-bit", mono, 2},             {"top-down", topDown, 0},        {"124-byte header", v5, 0},
        {"bit fields", fields32, 0},    {"RLE8", rle8, 256},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> file = makeBmp(c.fields);
        BmpImage image;
        ASSERT_EQ(read(file, image), kBmpRead) << c.what;
        // The block keeps everything after the 14-byte file header, so offsets inside it count
        // from the start of the info header. That is why the table offset equals the header size.
        EXPECT_EQ(image.block.size(), file.size() - 14) << c.what;
        EXPECT_EQ(image.colourCount, c.colours) << c.what;
        EXPECT_EQ(image.colourTableOffset, c.fields.headerSize) << c.what;
        EXPECT_EQ(image.bitsOffset, c.fields.headerSize + c.fields.tableEntries * 4) << c.what;
        EXPECT_EQ(image.block[image.bitsOffset], 1) << c.what << ": the first pixel byte";
        EXPECT_EQ(image.rows(), 2u) << c.what;
    }
}

TEST(BmpReader, TheColourTableGivesThePaletteInTableOrderAsRedGreenBlue)
{
    BmpFields pal4;
    pal4.bitCount = 4;
    pal4.tableEntries = 16;
    pal4.pixelBytes = 8;
    std::vector<std::uint8_t> file = makeBmp(pal4);
    // Entry 1 begins 4 bytes into the table, which follows the 14-byte file header and the 40-byte
    // info header.
    const std::size_t entry1 = 14 + 40 + 4; // stored blue, green, red, reserved
    file[entry1] = 0x10;
    file[entry1 + 1] = 0x20;
    file[entry1 + 2] = 0x30;
    BmpImage image;
    ASSERT_EQ(read(file, image), kBmpRead);
    const std::vector<PaletteColour> colours = colourTable(image);
    ASSERT_EQ(colours.size(), 16u);
    EXPECT_EQ(colours[0], (PaletteColour{0, 0, 0}));
    // The palette reverses the stored blue, green, red order.
    EXPECT_EQ(colours[1], (PaletteColour{0x30, 0x20, 0x10}));
    // Entry 15 keeps the 15, 15, 15 that makeBmp wrote.
    EXPECT_EQ(colours[15], (PaletteColour{15, 15, 15}));

    BmpFields fields32;
    fields32.bitCount = 32;
    fields32.compression = 3;
    fields32.tableEntries = 3;
    fields32.pixelBytes = 32;
    // Neither 24-bit pictures nor 32-bit bit-field pictures give a palette, even though the latter
    // carry three table entries.
    for (const BmpFields& f : {BmpFields{}, fields32}) {
        ASSERT_EQ(read(makeBmp(f), image), kBmpRead);
        EXPECT_TRUE(colourTable(image).empty()) << f.bitCount << "-bit pictures have no palette";
    }
}

TEST(BmpReader, FilesThatLieAboutTheirSizesAreRefused)
{
    struct Case {
        const char* what;
        BmpFields fields;
        std::int32_t code;
    };
    BmpFields shortPixels;
    // One byte fewer than the 24 that two 12-byte rows need.
    shortPixels.pixelBytes = 23;
    BmpFields hugeWidth;
    // A row size worked out from this width is far more than the file holds, and it must be
    // refused as short pixels rather than wrap to a small number.
    hugeWidth.width = 0x7FFFFFFF;
    BmpFields hugeHeight;
    // This height cannot be negated in 32 bits, and it still has to end as short pixels.
    hugeHeight.height = INT32_MIN;
    BmpFields noWidth;
    noWidth.width = 0;
    BmpFields negativeWidth;
    negativeWidth.width = -4;
    BmpFields oddBits;
    oddBits.bitCount = 7;
    BmpFields smallHeader;
    // 12 bytes is the size of the older core header, which this reader refuses.
    smallHeader.headerSize = 12;
    smallHeader.pixelBytes = 64;
    BmpFields manyColours;
    manyColours.coloursUsed = 0xFFFFFFFF;
    BmpFields moreColoursThanBits;
    // A 1-bit picture can use at most 2 colours, so a count of 3 is refused.
    moreColoursThanBits.bitCount = 1;
    moreColoursThanBits.coloursUsed = 3;
    moreColoursThanBits.tableEntries = 3;
    moreColoursThanBits.pixelBytes = 8;
    BmpFields tableMissing;
    tableMissing.bitCount = 8;
    // With coloursUsed 0, an 8-bit picture implies 256 entries, which is 1024 bytes the file does
    // not have.
    tableMissing.pixelBytes = 8; // 256 entries are implied but absent
    BmpFields rleBeyondFile;
    rleBeyondFile.bitCount = 8;
    rleBeyondFile.compression = 1;
    rleBeyondFile.tableEntries = 256;
    // The coded size of 0x10000 bytes is far more than the 6 bytes present.
    rleBeyondFile.imageSize = 0x10000;
    rleBeyondFile.pixelBytes = 6;
    BmpFields jpegInside;
    // Compression 4 is JPEG data inside the BMP, which this reader refuses as bad geometry.
    jpegInside.compression = 4;
    const Case cases[] = {
        {"pixels one byte short", shortPixels, kBmpShortPixels},
        {"width of 2^31 - 1", hugeWidth, kBmpShortPixels},
        {"height of -2^31", hugeHeight, kBmpShortPixels},
        {"no width", noWidth, kBmpBadGeometry},
        {"negative width", negativeWidth, kBmpBadGeometry},
        {"7 bits a pixel", oddBits, kBmpBadGeometry},
        {"12-byte header", smallHeader, kBmpBadInfoHeader},
        {"colour count 2^32 - 1", manyColours, kBmpBadColourTable},
        {"3 colours at 1 bit", moreColoursThanBits, kBmpBadColourTable},
        {"implied table missing", tableMissing, kBmpBadColourTable},
        {"RLE size beyond the file", rleBeyondFile, kBmpShortPixels},
        {"JPEG compression", jpegInside, kBmpBadGeometry},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = makeBmp(c.fields);
        BmpImage image;
        EXPECT_EQ(read(file, image), c.code) << c.what;
        // A refused file leaves nothing behind in the image.
        EXPECT_TRUE(image.block.empty()) << c.what;
    }
    // A header size that runs past the end of the file.
    std::vector<std::uint8_t> file = makeBmp(BmpFields{});
    // The header size is set to the whole file's length, so 14 plus that size runs past the end.
    put32(file, 14, static_cast<std::uint32_t>(file.size()));
    BmpImage image;
    EXPECT_EQ(read(file, image), kBmpBadInfoHeader);
}

TEST(BmpReader, FilesOfAFewBytesGiveTheirCodes)
{
    // The default file is 14 + 40 + 24 = 78 bytes. Each case hands the reader only its first
    // bytes, while the header still claims 78.
    const std::vector<std::uint8_t> whole = makeBmp(BmpFields{});
    struct Case {
        std::size_t length;
        std::int32_t code;
    };
    // Below 14 bytes the file header is incomplete. From 14 to 53 bytes the 40-byte info header is
    // incomplete. At 54 bytes both headers are whole but no pixels follow.
    const Case cases[] = {{0, kBmpShortFileHeader}, {1, kBmpShortFileHeader}, {13, kBmpShortFileHeader},
                          {14, kBmpShortBlock},     {53, kBmpShortBlock},      {54, kBmpShortPixels}};
    for (const Case& c : cases) {
        BmpImage image;
        EXPECT_EQ(readBmp(whole.data(), c.length, image), c.code) << c.length << " bytes";
    }
    std::vector<std::uint8_t> notBmp = whole;
    // Only the second signature byte is changed, so only the signature check fails.
    notBmp[1] = 'A';
    BmpImage image;
    EXPECT_EQ(read(notBmp, image), kBmpNoSignature);
}

TEST(BmpReader, KindAndSizeComeFromTheFirstBytes)
{
    const std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF};
    const std::uint8_t bmp[] = {'B', 'M'};
    const std::uint8_t other[] = {'M', 'B'};
    // 0xFF 0xD8 begins a JPEG and gives kind 2, and "BM" gives kind 1. Reversed bytes, or a single
    // byte, give 0.
    EXPECT_EQ(imageKindOf(jpeg, sizeof jpeg), 2);
    EXPECT_EQ(imageKindOf(bmp, sizeof bmp), 1);
    EXPECT_EQ(imageKindOf(other, sizeof other), 0);
    EXPECT_EQ(imageKindOf(bmp, 1), 0);

    BmpFields f;
    f.width = 640;
    f.height = -480;
    // No pixel bytes are written: the size is read from the headers alone, and a negative height
    // is returned as stored.
    f.pixelBytes = 0;
    const std::vector<std::uint8_t> file = makeBmp(f);
    std::int32_t width = 0, height = 0;
    ASSERT_TRUE(readBmpSize(file.data(), file.size(), width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, -480);
    // 53 bytes are one short of the two headers, so no size is read.
    EXPECT_FALSE(readBmpSize(file.data(), 53, width, height));
}

} // namespace
