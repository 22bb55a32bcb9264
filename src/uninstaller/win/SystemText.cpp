/*
 * Converts between the uninstall data's byte names and the wide strings Windows calls take, and
 * turns system error codes into text. systemName decodes bytes for the file and registry calls,
 * utf8Of encodes wide text for display, and systemMessage words the errors.
 */
#include "uninstaller/win/SystemText.h"

std::wstring systemName(const std::string& bytes)
{
    if (bytes.empty())
        return std::wstring();
    const int length = static_cast<int>(bytes.size());
    // Strict UTF-8 is tried first, so bytes that fail it fall through to the ANSI code page; if
    // both report no length, each byte is widened on its own.
    for (const UINT codePage : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
        const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        const int wide = MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
        if (wide <= 0)
            continue;
        std::wstring text(static_cast<std::size_t>(wide), L'\0');
        MultiByteToWideChar(codePage, flags, bytes.data(), length, text.data(), wide);
        return text;
    }
    return std::wstring(bytes.begin(), bytes.end());
}

std::string utf8Of(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring systemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When the system has no text for the code, the message is "error " followed by the number.
    std::wstring message = text ? text : L"error " + std::to_wstring(error);
    if (text)
        LocalFree(text);
    // System messages end in a line break, which is trimmed here.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message;
}
