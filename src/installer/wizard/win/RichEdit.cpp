/*
 * Loads RTF into a rich edit control and prints it. streamTextToRichEdit feeds a ByteString
 * through the EM_STREAMIN callback. printRichEdit gets a printer DC from the replaceable
 * printerChooser, measures the page breaks with paginateRichEdit, and then renders each measured
 * range onto its own page. All sizes are in twips, 1440 per inch.
 */
#include "installer/wizard/win/RichEdit.h"

#include "installer/system/win/WindowLibraries.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

namespace {

struct StreamSource {
    const ByteString* text;
    std::uint32_t position;
};

// Hands out up to the requested bytes from the current position; once the text is used up it
// reports 0 copied, which ends the stream.
DWORD CALLBACK streamIn(DWORD_PTR cookie, LPBYTE buffer, LONG requested, LONG* copied) noexcept
{
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    const std::uint32_t left = source->text->length() - source->position;
    const std::uint32_t n = std::min<std::uint32_t>(left, requested > 0 ? static_cast<std::uint32_t>(requested) : 0);
    if (n)
        std::memcpy(buffer, source->text->data() + source->position, n);
    source->position += n;
    *copied = static_cast<LONG>(n);
    return 0;
}

HDC askPrintDialog(HWND owner)
{
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // PD_RETURNDC makes the dialog return a DC that the caller owns; the DEVMODE and DEVNAMES
    // handles aren't needed afterwards and are freed.
    dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.nCopies = 1;
    if (!showPrintDialog(dialog))
        return nullptr;
    if (dialog.hDevMode)
        GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames)
        GlobalFree(dialog.hDevNames);
    return dialog.hDC;
}

PrinterChooser printerChooser = &askPrintDialog;

class PrinterDc {
public:
    explicit PrinterDc(HDC dc) : dc_(dc) {}
    ~PrinterDc()
    {
        if (dc_)
            DeleteDC(dc_);
    }
    PrinterDc(const PrinterDc&) = delete;
    PrinterDc& operator=(const PrinterDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

} // namespace

void streamTextToRichEdit(HWND richEdit, const ByteString& text)
{
    StreamSource source{&text, 0};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = &streamIn;
    SendMessageA(richEdit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

// A null chooser restores the print dialog; the previous chooser is returned so that a caller can
// put it back.
PrinterChooser setPrinterChooser(PrinterChooser chooser)
{
    PrinterChooser previous = printerChooser;
    printerChooser = chooser ? chooser : &askPrintDialog;
    return previous;
}

std::vector<PrintedPage> paginateRichEdit(HWND richEdit, HDC printer, const RECT& textRect, const RECT& pageRect)
{
    std::vector<PrintedPage> pages;
    GETTEXTLENGTHEX lengthQuery{GTL_DEFAULT, CP_ACP};
    const LONG textLength = static_cast<LONG>(SendMessageA(richEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthQuery), 0));
    FORMATRANGE range{};
    range.hdc = printer;
    range.hdcTarget = printer;
    range.rcPage = pageRect;
    LONG first = 0;
    while (first < textLength) {
        range.rc = textRect;
        range.chrg.cpMin = first;
        range.chrg.cpMax = -1;
        // FALSE measures without drawing: the result is the first character that didn't fit, and
        // range.rc shrinks to the area used, which is kept for printing.
        const LONG next = static_cast<LONG>(SendMessageA(richEdit, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range)));
        // A range that makes no progress ends the loop, so a character that never fits can't
        // repeat forever.
        if (next <= first)
            break;
        pages.push_back(PrintedPage{first, next, range.rc});
        first = next;
    }
    // Frees the control's cached formatting data.
    SendMessageA(richEdit, EM_FORMATRANGE, FALSE, 0);
    return pages;
}

bool printRichEdit(HWND owner, HWND richEdit, const char* documentName)
{
    PrinterDc printer(printerChooser(owner));
    if (!printer.get())
        return false;
    HDC dc = printer.get();
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpiX <= 0 || dpiY <= 0)
        return false;
    const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    // Paper size in twips: 4960 pixels wide at 600 dpi gives 11904.
    RECT page{0, 0, MulDiv(GetDeviceCaps(dc, PHYSICALWIDTH), 1440, dpiX), MulDiv(GetDeviceCaps(dc, PHYSICALHEIGHT), 1440, dpiY)};
    // The text area is two inches narrower and shorter than the page, leaving one-inch margins
    // once the origin is shifted.
    RECT text{0, 0, page.right - 2880, page.bottom - 2880};
    const std::vector<PrintedPage> pages = paginateRichEdit(richEdit, dc, text, page);

    DOCINFOA document{};
    document.cbSize = sizeof document;
    document.lpszDocName = documentName;
    // A failed StartDocA returns false, and PrinterDc still deletes the DC.
    if (StartDocA(dc, &document) <= 0)
        return false;
    FORMATRANGE range{};
    range.hdc = dc;
    range.hdcTarget = dc;
    range.rcPage = page;
    for (const PrintedPage& printed : pages) {
        StartPage(dc);
        SetMapMode(dc, MM_TEXT);
        // Moves the origin one inch in from the paper's edge, less the offset of the printable
        // area.
        SetViewportOrgEx(dc, dpiX - offsetX, dpiY - offsetY, nullptr);
        range.rc = printed.rect;
        range.chrg.cpMin = printed.firstChar;
        range.chrg.cpMax = printed.lastChar;
        SendMessageA(richEdit, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
        EndPage(dc);
    }
    EndDoc(dc);
    SendMessageA(richEdit, EM_FORMATRANGE, FALSE, 0);
    return true;
}
