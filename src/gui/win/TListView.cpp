/*
 * A virtual report-style list view: the control stores only a row count, and asks for each row's
 * text and colour through OnGetText and OnGetColor as it paints. Columns live in FColumns and are
 * put into the window as they are added, or when the window is created. A column's width never
 * drops below its title. With FillLastColumn on, the last column takes whatever client width the
 * others leave, recomputed on resize and on a caption change. Notifications reflected from the
 * parent become the control's key, double-click and context-menu events.
 */
#include "gui/win/TListView.h"

#include "gui/win/TApplication.h"

#include <commctrl.h>

#include <algorithm>

namespace kv {

namespace {

constexpr std::int32_t TitleMargin = 12;

} // namespace

void TListView::AddColumn(const std::string& Caption, std::int32_t Width)
{
    FColumns.push_back({Caption, Width});
    if (HandleAllocated()) InsertColumnWindow(ColumnCount() - 1);
}

// The default width of a column is 50 pixels; a column is never narrower than its title with the
// room the header keeps on each side of it.
std::int32_t TListView::ColumnWidthFor(const TColumn& Column, const std::wstring& Caption)
{
    const auto title = static_cast<std::int32_t>(SendMessageW(Handle(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(Caption.c_str())));
    // Example: an unset width (-1) and a title 40 pixels wide give max(50, 40 + 12) = 52; a width
    // of 30 with no title stays 30.
    return std::max(Column.Width < 0 ? 50 : Column.Width, Caption.empty() ? 0 : title + TitleMargin);
}

void TListView::InsertColumnWindow(int Index)
{
    const TColumn& column = FColumns[static_cast<std::size_t>(Index)];
    std::wstring caption = Utf8ToWide(column.Caption);
    LVCOLUMNW lvc{};
    lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    // The control reads the text through pszText, so caption must outlive the message.
    lvc.pszText = caption.data();
    lvc.cx = ColumnWidthFor(column, caption);
    lvc.iSubItem = Index;
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&lvc));
}

void TListView::SetColumnCaption(int Index, const std::string& Value)
{
    // at throws for an index outside the columns.
    TColumn& column = FColumns.at(static_cast<std::size_t>(Index));
    column.Caption = Value;
    if (!HandleAllocated()) return;
    std::wstring caption = Utf8ToWide(Value);
    LVCOLUMNW lvc{};
    lvc.mask = LVCF_TEXT | LVCF_WIDTH;
    lvc.pszText = caption.data();
    // The width is computed again from the stored width, so a width the user dragged is reset.
    lvc.cx = ColumnWidthFor(column, caption);
    SendMessageW(Handle(), LVM_SETCOLUMNW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&lvc));
    // The total of the other columns may have changed.
    FillLastColumn();
}

std::int32_t TListView::ColumnWidth(int Index)
{
    return static_cast<std::int32_t>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(Index), 0));
}

std::int32_t TListView::StringWidth(const std::string& Text)
{
    const std::wstring text = Utf8ToWide(Text);
    return static_cast<std::int32_t>(SendMessageW(Handle(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void TListView::SetFillLastColumn(bool Value)
{
    FFillLastColumn = Value;
    FillLastColumn();
}

void TListView::FillLastColumn()
{
    if (!FFillLastColumn || !HandleAllocated() || FColumns.empty()) return;
    RECT client{};
    GetClientRect(Handle(), &client);
    const int last = ColumnCount() - 1;
    std::int32_t others = 0;
    for (int i = 0; i < last; ++i) others += ColumnWidth(i);
    const std::wstring caption = Utf8ToWide(FColumns.back().Caption);
    // Example: a client 500 pixels wide with the other columns taking 300 gives the last column
    // 200, or its minimum if that is larger.
    const std::int32_t width = std::max(ColumnWidthFor(FColumns.back(), caption), static_cast<std::int32_t>(client.right) - others);
    if (width != ColumnWidth(last)) SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(last), width);
}

void TListView::SetCount(int Value)
{
    // Negative counts become 0.
    FCount = Value < 0 ? 0 : Value;
    if (!HandleAllocated()) return;
    // No rows first: the selection goes with them, without a walk over every row.
    SendMessageW(Handle(), LVM_SETITEMCOUNT, 0, 0);
    SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(FCount), 0);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TListView::GrowTo(int Value)
{
    if (Value <= FCount) return;
    FCount = Value;
    // The flags keep the scroll position and spare repainting the rows already shown, so rows
    // added while the list is watched do not make it jump.
    if (HandleAllocated())
        SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(FCount), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void TListView::MakeVisible(int Index)
{
    if (HandleAllocated()) SendMessageW(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(Index), FALSE);
}

int TListView::TopIndex() { return static_cast<int>(SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0)); }

void TListView::SetTopIndex(int Index)
{
    if (FCount == 0) return;
    RECT row{};
    row.left = LVIR_BOUNDS;
    // Row 0's height stands for every row; with no usable row the method gives up. Example: rows
    // 17 pixels high, top row 10 and Index 4 scroll by (4 - 10) * 17 = -102 pixels.
    if (!SendMessageW(Handle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)) || row.bottom <= row.top) return;
    // A report view scrolls by pixels, a whole row at a time.
    SendMessageW(Handle(), LVM_SCROLL, 0, (Index - TopIndex()) * (row.bottom - row.top));
}

void TListView::UpdateRow(int Index)
{
    // Only that row is repainted, which asks for its text again.
    if (HandleAllocated()) SendMessageW(Handle(), LVM_REDRAWITEMS, static_cast<WPARAM>(Index), Index);
}

int TListView::SelCount() { return static_cast<int>(SendMessageW(Handle(), LVM_GETSELECTEDCOUNT, 0, 0)); }

int TListView::ItemIndex()
{
    // Starting from -1 searches from the first row; -1 comes back when nothing is selected.
    return static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::vector<int> TListView::SelectedRows()
{
    std::vector<int> rows;
    // Each search starts after the row found before, so rows come in ascending order.
    for (int i = ItemIndex(); i >= 0;
         i = static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED)))
        rows.push_back(i);
    return rows;
}

void TListView::SetSelected(int Index, bool Selected)
{
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = Selected ? LVIS_SELECTED : 0;
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item));
}

void TListView::SetItemIndex(int Index)
{
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Index -1 clears selection and focus on every row, so afterwards at most one row is selected
    // and focused.
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    // An index outside the rows leaves nothing selected.
    if (Index < 0 || Index >= FCount) return;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item));
}

void TListView::SelectAll()
{
    LVITEMW all{};
    all.stateMask = LVIS_SELECTED;
    all.state = LVIS_SELECTED;
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
}

std::string TListView::CellText(int Row, int Column)
{
    std::wstring buffer(512, L'\0');
    LVITEMW item{};
    item.iSubItem = Column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    // Text longer than the buffer is cut off; the returned length is the number of characters
    // copied.
    const LRESULT length = SendMessageW(Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(Row), reinterpret_cast<LPARAM>(&item));
    buffer.resize(static_cast<std::size_t>(length));
    return WideToUtf8(buffer);
}

void TListView::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    InitCommonControlClasses();
    Params.WindowClass = WC_LISTVIEWW;
    // LVS_OWNERDATA keeps no row data in the control; LVS_SHOWSELALWAYS keeps the selection shown
    // while the list lacks focus.
    Params.Style |= LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_TABSTOP | (FShowColumnHeaders ? 0 : LVS_NOCOLUMNHEADER);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::HandleCreated()
{
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // Columns added before the window existed go in now; then the stored count is passed on.
    for (int i = 0; i < ColumnCount(); ++i) InsertColumnWindow(i);
    SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(FCount), 0);
    FillLastColumn();
}

LRESULT TListView::CustomDraw(LPARAM lParam)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    switch (draw->nmcd.dwDrawStage) {
    // Asks the control to report each row, so its colour can be set.
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        const int row = static_cast<int>(draw->nmcd.dwItemSpec);
        if (OnGetColor && row >= 0 && row < FCount) draw->clrText = OnGetColor(row);
        // CDRF_NEWFONT makes the control use the changed text colour.
        return CDRF_NEWFONT;
    }
    default: return CDRF_DODEFAULT;
    }
}

LRESULT TListView::WndProc(UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Msg == ReflectedMessage + WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        switch (header->code) {
        case LVN_GETDISPINFOW: {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
            if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
                const int row = info->item.iItem;
                // Rows outside the count, or an unset OnGetText, give empty text; lstrcpynW cuts
                // the text at cchTextMax characters, counting the terminator.
                FTextBuffer = row >= 0 && row < FCount && OnGetText ? Utf8ToWide(OnGetText(row, info->item.iSubItem)) : L"";
                lstrcpynW(info->item.pszText, FTextBuffer.c_str(), info->item.cchTextMax);
            }
            return 0;
        }
        case NM_CUSTOMDRAW: return CustomDraw(lParam);
        case LVN_KEYDOWN: {
            auto key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
            KeyDown(key, KeyboardShiftState());
            return 0;
        }
        case NM_DBLCLK:
            if (OnDblClick) OnDblClick(this);
            return 0;
        case NM_RCLICK: {
            POINT p{};
            GetCursorPos(&p);
            // The cursor's screen position stands for the place of the click.
            if (OnContextPopup) OnContextPopup(p.x, p.y);
            return 0;
        }
        // Every other notification is answered with 0.
        default: return 0;
        }
    }
    if (Msg == WM_SIZE) {
        // The default handling runs first, so the client rectangle has its new size when the last
        // column is fitted.
        const LRESULT result = TWinControl::WndProc(Msg, wParam, lParam);
        FillLastColumn();
        return result;
    }
    return TWinControl::WndProc(Msg, wParam, lParam);
}

} // namespace kv
