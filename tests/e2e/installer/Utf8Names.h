#pragma once
// Names as the package builder takes them: UTF-8.
#include <filesystem>
#include <string>

std::string utf8(const std::wstring& wide);
std::string utf8(const std::filesystem::path& path);
