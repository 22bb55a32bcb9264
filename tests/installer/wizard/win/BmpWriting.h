#pragma once
// Pictures the window tests hand to the installer: BMP files (24-bit, or 4 and 8 bits with a
// colour table) whose every pixel the test chooses, so that what the window paints can be checked
// pixel by pixel. Paths are UTF-8.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

inline std::wstring wideOfUtf8(const std::string& utf8)
{
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), units);
    wide.resize(wide.size() - 1);
    return wide;
}

// The file at a UTF-8 path, opened through the wide name.
inline FILE* openBmpForWriting(const std::string& utf8Path)
{
    return _wfopen(wideOfUtf8(utf8Path).c_str(), L"wb");
}

// A 24-bit picture whose pixel (x, y) (y from the top) has colour(x, y).
template <typename Colour>
void writeBmp(const std::string& path, int width, int height, Colour colour)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(rowBytes) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            unsigned char* p = &pixels[static_cast<std::size_t>(height - 1 - y) * rowBytes + x * 3];
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    FILE* out = openBmpForWriting(path);
    ASSERT_NE(out, nullptr);
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&info, sizeof info, 1, out);
    std::fwrite(pixels.data(), 1, pixels.size(), out);
    std::fclose(out);
}

// A picture of 4 or 8 bits per pixel with the colour table palette, whose pixel (x, y) (y from
// the top) is entry index(x, y).
template <typename Index>
void writeIndexedBmp(const std::string& path, int width, int height, int bitCount,
                     const std::vector<COLORREF>& palette, Index index)
{
    const int rowBytes = (width * bitCount + 31) / 32 * 4;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(rowBytes) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* row = &pixels[static_cast<std::size_t>(height - 1 - y) * rowBytes];
            const unsigned value = static_cast<unsigned>(index(x, y));
            if (bitCount == 8)
                row[x] = static_cast<unsigned char>(value);
            else
                row[x / 2] |= static_cast<unsigned char>(x % 2 == 0 ? value << 4 : value);
        }
    std::vector<RGBQUAD> table;
    for (COLORREF c : palette)
        table.push_back(RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0});
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bitCount);
    info.biClrUsed = static_cast<DWORD>(table.size());
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof info + table.size() * sizeof(RGBQUAD));
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    FILE* out = openBmpForWriting(path);
    ASSERT_NE(out, nullptr);
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&info, sizeof info, 1, out);
    std::fwrite(table.data(), sizeof(RGBQUAD), table.size(), out);
    std::fwrite(pixels.data(), 1, pixels.size(), out);
    std::fclose(out);
}
