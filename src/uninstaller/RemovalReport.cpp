/*
 * Builds the text of the uninstaller's final box from a RemovalReport: a headline with the product
 * name put in, the counts of what was removed and restored, then lists of what stayed. An
 * incomplete undoing lists only what could not be undone, plus a run-again note when the registry
 * was kept. A complete one lists the leftovers with their reasons, then the kept folders. Each
 * list shows at most twenty entries.
 */
#include "uninstaller/RemovalReport.h"

#include <string_view>

namespace {

// A box shows this many entries of a list at most.
constexpr std::size_t kShownEntries = 20;

// Only the first "%s" is replaced; a format without one comes back unchanged.
std::wstring withProduct(const wchar_t* format, const std::wstring& product)
{
    std::wstring text = format;
    const std::size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, product);
    return text;
}

std::wstring counted(const CountedText& text, int number)
{
    // The singular form is used only for exactly 1, so 0 takes the other form, giving its text
    // with "0" in place of "%d".
    std::wstring said = number == 1 ? text.one : text.other;
    const std::size_t at = said.find(L"%d");
    if (at != std::wstring::npos)
        said.replace(at, 2, std::to_wstring(number));
    return said;
}

const wchar_t* listed(const ListText& text, std::size_t count) { return count == 1 ? text.one : text.several; }

void appendList(std::wstring& text, const ListText& heading, const std::vector<std::wstring>& items)
{
    text += L"\n\n";
    text += listed(heading, items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With 25 items, 20 lines are appended and then "..."; exactly 20 items get no ellipsis.
        if (i == kShownEntries) {
            text += L"\n...";
            break;
        }
        text += L"\n" + items[i];
    }
}

std::wstring withReason(const UninstallerTexts& texts, const LeftBehind& left)
{
    std::wstring reason = left.why == LeftBehind::Why::inUse ? std::wstring(texts.inUse) : left.systemReason;
    // Trailing periods, spaces and line breaks are cut so the reason fits inside the parentheses,
    // e.g. "Access is denied.\r\n" becomes "Access is denied"; a reason left empty shows the path
    // alone.
    while (!reason.empty() && std::wstring_view(L". \r\n").find(reason.back()) != std::wstring_view::npos)
        reason.pop_back();
    return reason.empty() ? left.path : left.path + L" (" + reason + L")";
}

} // namespace

std::wstring removalReportText(const UninstallerTexts& texts, const std::wstring& product,
                               const std::wstring& removedHeadline, const RemovalReport& report)
{
    std::wstring text;
    if (!report.complete)
        text = withProduct(texts.notRemoved, product);
    else
        text = removedHeadline.empty() ? withProduct(texts.removed, product) : removedHeadline;
    text += L"\n\n";
    text += texts.removedLead + counted(texts.files, report.filesRemoved) + L", " +
            counted(texts.folders, report.foldersRemoved) + L", " +
            counted(texts.registryEntries, report.registryEntriesRemoved);
    if (report.backupsRestored > 0)
        text += counted(texts.restored, report.backupsRestored);
    text += L".";
    // The early return means an incomplete undoing never shows leftBehind or foldersKept.
    if (!report.complete) {
        appendList(text, texts.couldNotBeRemoved, report.notUndone);
        if (report.registryKept)
            text += L"\n\n" + withProduct(texts.runAgain, product);
        return text;
    }
    if (!report.leftBehind.empty()) {
        std::vector<std::wstring> lines;
        for (const LeftBehind& left : report.leftBehind)
            lines.push_back(withReason(texts, left));
        appendList(text, texts.couldNotBeRemoved, lines);
    }
    if (!report.foldersKept.empty())
        appendList(text, texts.foldersKept, report.foldersKept);
    return text;
}
