/*
 * Base of the windowed controls. It makes either a window of its own class, handled by
 * WinControlWindowProc with the control stored in GWLP_USERDATA from WM_NCCREATE, or a system
 * window, subclassed through WinControlSubclassProc with the control as its ref data. Both kinds
 * carry a property naming the control, which FromHandle and the drag helpers read. A parent's
 * WndProc forwards child notifications to the child as ReflectedMessage plus the message number.
 * Own-class windows turn paint, size, mouse and key messages into virtual calls. Windows are made
 * lazily, parents before their children, and unhooked at WM_NCDESTROY or in DestroyOwnWindow.
 */
#include "gui/win/TWinControl.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/ResStr.h"
#include "gui/win/FontHandle.h"
#include "gui/win/TApplication.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace kv {

namespace {

constexpr wchar_t WindowClassName[] = L"KvWinControl";
// The window property that leads from any of our windows, own class or subclassed, to its control.
constexpr wchar_t ControlProperty[] = L"KvWinControl";

// The class is registered once per process, the first time CreateHandle runs, through a
// function-local static.
void RegisterWindowClass()
{
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        // CS_DBLCLKS makes the window receive WM_LBUTTONDBLCLK, which HandleMouse turns into
        // DblClick.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = WinControlWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = nullptr; // WM_SETCURSOR chooses
        wc.lpszClassName = WindowClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

// Maps a TCursor to a system cursor id. crHSplit uses the same cursor as crSizeWE, and any cursor
// not listed gets the arrow.
LPCWSTR SystemCursor(TCursor Cursor)
{
    switch (Cursor) {
    case crCross: return MAKEINTRESOURCEW(32515);     // IDC_CROSS
    case crSizeWE: return MAKEINTRESOURCEW(32644);    // IDC_SIZEWE
    case crHandPoint: return MAKEINTRESOURCEW(32649); // IDC_HAND
    case crHSplit: return MAKEINTRESOURCEW(32644);    // IDC_SIZEWE
    case crVSplit: return MAKEINTRESOURCEW(32645);    // IDC_SIZENS
    case crNoDrop: return MAKEINTRESOURCEW(32648);    // IDC_NO
    default: return MAKEINTRESOURCEW(32512);          // IDC_ARROW
    }
}

} // namespace

// Runs once per process. It must come before any common-control window is made, so the
// CreateParams of those controls call it.
void InitCommonControlClasses()
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)registered;
}

// With a null instance this loads a shared system cursor.
HCURSOR CursorHandle(TCursor Cursor) { return LoadCursorW(nullptr, SystemCursor(Cursor)); }

// Returns null for a null window, for another process's window, and for a window whose property
// names a control that no longer holds that window.
TWinControl* TWinControl::FromHandle(HWND Wnd)
{
    if (!Wnd) return nullptr;
    // Another program's window (a second copy of this one under a drag) may carry the property
    // too; its value is an address in that program.
    DWORD process = 0;
    if (!GetWindowThreadProcessId(Wnd, &process) || process != GetCurrentProcessId()) return nullptr;
    auto* control = static_cast<TWinControl*>(GetPropW(Wnd, ControlProperty));
    return control && control->FHandle.load() == Wnd ? control : nullptr;
}

TWinControl* FindDragTarget(POINT Screen)
{
    // Walks up from the deepest window under the point to the first window that belongs to one of
    // our controls.
    for (HWND wnd = WindowFromPoint(Screen); wnd; wnd = GetParent(wnd))
        if (TWinControl* control = TWinControl::FromHandle(wnd)) return control;
    return nullptr;
}

bool DragAcceptedAt(TObject* Source, POINT Screen)
{
    TWinControl* target = FindDragTarget(Screen);
    if (!target) return false;
    // The drop point is given to the target in its own client coordinates.
    const TPoint p = target->ScreenToClient({Screen.x, Screen.y});
    return target->DragOver(Source, p.X, p.Y);
}

bool DropAt(TObject* Source, POINT Screen)
{
    TWinControl* target = FindDragTarget(Screen);
    if (!target) return false;
    const TPoint p = target->ScreenToClient({Screen.x, Screen.y});
    return target->DragDrop(Source, p.X, p.Y);
}

// The one window procedure of our window classes.
LRESULT CALLBACK WinControlWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE is the first message here that carries the this pointer given to
    // CreateWindowExW. It is stored at once so that this message and every later one reach the
    // control.
    if (Msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* creating = static_cast<TWinControl*>(create->lpCreateParams);
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
        if (creating) creating->FHandle = Wnd;
    }
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY has cleared the pointer, get
    // the default handling.
    if (!control) return DefWindowProcW(Wnd, Msg, wParam, lParam);
    LRESULT result = 0;
    // If GuardedCall reports a failure, 0 is returned. For WM_NCCREATE that value is FALSE, which
    // makes CreateWindowExW fail, and CreateHandle then throws.
    if (!GuardedCall([&] { result = control->WndProc(Msg, wParam, lParam); }))
        return Msg == WM_NCCREATE ? FALSE : 0;
    return result;
}

// The subclass procedure of the system windows our controls wrap.
LRESULT CALLBACK WinControlSubclassProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT_PTR /*Id*/,
                                        DWORD_PTR RefData)
{
    auto* control = reinterpret_cast<TWinControl*>(RefData);
    // Once the control has let go of the window, messages pass straight through, and the subclass
    // removes itself at the window's last message.
    if (!control || control->FHandle.load() != Wnd) {
        if (Msg == WM_NCDESTROY) RemoveWindowSubclass(Wnd, WinControlSubclassProc, 0);
        return DefSubclassProc(Wnd, Msg, wParam, lParam);
    }
    LRESULT result = 0;
    if (!GuardedCall([&] { result = control->WndProc(Msg, wParam, lParam); })) return 0;
    return result;
}

// A negative GetKeyState means the key was down when the current message was posted.
TShiftState KeyboardShiftState()
{
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

// Mouse messages have no Alt flag in wParam, so Alt is read from the keyboard state.
TShiftState MouseShiftState(WPARAM wParam)
{
    TShiftState shift = 0;
    if (wParam & MK_SHIFT) shift |= ssShift;
    if (wParam & MK_CONTROL) shift |= ssCtrl;
    if (wParam & MK_LBUTTON) shift |= ssLeft;
    if (wParam & MK_RBUTTON) shift |= ssRight;
    if (wParam & MK_MBUTTON) shift |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Children are not deleted here; they only lose their parent pointer, so they do not reach back
// into this destroyed control.
TWinControl::~TWinControl()
{
    for (TControl* child : FControls) child->FParent = nullptr;
    FControls.clear();
    DestroyOwnWindow();
}

void TWinControl::DestroyOwnWindow()
{
    // FHandle is cleared and the window unhooked before DestroyWindow, so the messages that
    // destruction sends reach neither WndProc nor FromHandle.
    if (HWND wnd = FHandle.exchange(nullptr)) {
        RemovePropW(wnd, ControlProperty);
        if (FSubclassed)
            RemoveWindowSubclass(wnd, WinControlSubclassProc, 0);
        else
            SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
        DestroyWindow(wnd);
    }
    // The font is deleted only after the window that used it is gone.
    if (FFontHandle) DeleteObject(std::exchange(FFontHandle, nullptr));
}

void TWinControl::CreateParams(TCreateParams& Params)
{
    // A window without a parent becomes a top-level popup, and this assignment replaces whatever
    // style Params held before.
    if (!Parent()) Params.Style = WS_POPUP | WS_CLIPCHILDREN;
    if (Visible()) Params.Style |= WS_VISIBLE;
    if (!Enabled()) Params.Style |= WS_DISABLED;
    if (FTabStop) Params.Style |= WS_TABSTOP;
}

void TWinControl::HandleNeeded()
{
    if (HandleAllocated()) return;
    // The parent's window must exist first, because CreateHandle uses it as the owner of the new
    // one.
    if (Parent()) Parent()->HandleNeeded();
    // Making the parent's window makes its children's windows too, this one among them.
    if (HandleAllocated()) return;
    CreateHandle();
}

void TWinControl::CreateHandle()
{
    RegisterWindowClass();
    TCreateParams params;
    CreateParams(params);
    HWND parent = Parent() ? Parent()->FHandle.load() : nullptr;
    // A subclass that sets WindowClass in CreateParams gets that system class wrapped, not this
    // file's own class.
    FSubclassed = params.WindowClass != nullptr;
    // The this pointer is passed only for the own class, where it arrives in WM_NCCREATE. System
    // windows get it through SetWindowSubclass instead.
    HWND wnd = CreateWindowExW(params.ExStyle, FSubclassed ? params.WindowClass : WindowClassName,
                               params.Caption.c_str(), params.Style, Left(), Top(), Width(), Height(), parent,
                               nullptr, GetModuleHandleW(nullptr), FSubclassed ? nullptr : this);
    if (!wnd) {
        // WM_NCCREATE may already have set FHandle before creation failed.
        FHandle = nullptr;
        throw Exception(Format(ResStr("Error creating window of %s"), {ClassName()}));
    }
    FHandle = wnd;
    if (FSubclassed) {
        // Subclass id 0 is the same id used by every call to RemoveWindowSubclass.
        if (!SetWindowSubclass(wnd, WinControlSubclassProc, 0, reinterpret_cast<DWORD_PTR>(this))) {
            FHandle = nullptr;
            DestroyWindow(wnd);
            throw Exception(Format(ResStr("Error subclassing window of %s"), {ClassName()}));
        }
        // The font is made once and kept until DestroyOwnWindow. If MakeFont gives none, the
        // system's default GUI font is sent instead.
        if (!FFontHandle) FFontHandle = MakeFont(Font());
        SendMessageW(wnd, WM_SETFONT,
                     reinterpret_cast<WPARAM>(FFontHandle ? FFontHandle : GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }
    // The property is set only after creation and subclassing have both succeeded.
    SetPropW(wnd, ControlProperty, this);
    // HandleCreated runs before the children's windows exist, so a subclass can pass its own
    // stored state to the new window first.
    HandleCreated();
    for (TControl* child : FControls)
        if (auto* windowed = dynamic_cast<TWinControl*>(child)) windowed->HandleNeeded();
}

void TWinControl::SetTabStop(bool Value)
{
    FTabStop = Value;
    if (!HandleAllocated()) return;
    const LONG_PTR style = GetWindowLongPtrW(FHandle.load(), GWL_STYLE);
    SetWindowLongPtrW(FHandle.load(), GWL_STYLE, Value ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP));
}

// A control that already has a window is moved under the new parent. One that has no window gets
// one only if the new parent already has a window.
void TWinControl::SetParent(TWinControl* Value)
{
    TControl::SetParent(Value);
    if (!Value) return;
    if (HandleAllocated())
        ::SetParent(FHandle.load(), Value->Handle());
    else if (Value->HandleAllocated())
        HandleNeeded();
}

void TWinControl::SetVisible(bool Value)
{
    TControl::SetVisible(Value);
    // SW_SHOWNA shows the window without activating it.
    if (HandleAllocated()) ShowWindow(FHandle.load(), Value ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetEnabled(bool Value)
{
    TControl::SetEnabled(Value);
    if (HandleAllocated()) EnableWindow(FHandle.load(), Value);
}

void TWinControl::InsertControl(TControl* Control) { FControls.push_back(Control); }

void TWinControl::RemoveControl(TControl* Control)
{
    FControls.erase(std::remove(FControls.begin(), FControls.end(), Control), FControls.end());
}

void TWinControl::BoundsChanged()
{
    // FInWmSize is set while WM_SIZE applies the window's own new size. It stops that size from
    // being pushed back with SetWindowPos.
    if (HandleAllocated() && !FInWmSize)
        SetWindowPos(FHandle.load(), nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutChildren();
}

void TWinControl::LayoutChildren()
{
    // The first call only records the size. Children hear of later changes only. For example, -1
    // then 300x200 calls no one, and a later 320x200 calls ParentResized(320, 200) on each child.
    if (ClientWidth() == FLaidOutWidth && ClientHeight() == FLaidOutHeight) return;
    const bool first = FLaidOutWidth < 0;
    FLaidOutWidth = ClientWidth();
    FLaidOutHeight = ClientHeight();
    if (first) return;
    for (TControl* child : FControls) child->ParentResized(FLaidOutWidth, FLaidOutHeight);
}

void TWinControl::Invalidate()
{
    // Marks the whole client area for the next paint, without erasing it.
    if (HWND wnd = FHandle.load()) InvalidateRect(wnd, nullptr, FALSE);
}

void TWinControl::Repaint()
{
    Invalidate();
    // UpdateWindow paints the pending region at once.
    if (HWND wnd = FHandle.load()) UpdateWindow(wnd);
}

void TWinControl::Update()
{
    // Paints the pending regions of this window and of all its children now.
    if (HWND wnd = FHandle.load()) RedrawWindow(wnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

TPoint TWinControl::ClientToScreen(const TPoint& P)
{
    POINT p{P.X, P.Y};
    ::ClientToScreen(Handle(), &p);
    return {p.x, p.y};
}

TPoint TWinControl::ScreenToClient(const TPoint& P)
{
    POINT p{P.X, P.Y};
    ::ScreenToClient(Handle(), &p);
    return {p.x, p.y};
}

LRESULT TWinControl::DefaultHandler(UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // A system window's own procedure sits under the subclass, so its messages go down the
    // subclass chain, not to DefWindowProc.
    if (FSubclassed) return DefSubclassProc(FHandle.load(), Msg, wParam, lParam);
    return DefWindowProcW(FHandle.load(), Msg, wParam, lParam);
}

bool TWinControl::ReflectToChild(HWND Child, UINT Msg, WPARAM wParam, LPARAM lParam, LRESULT& Result)
{
    if (!Child) return false;
    // Only direct children in FControls are searched. The offset lets a child tell a forwarded
    // notification from a message sent to its own window.
    for (TControl* control : FControls) {
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (windowed && windowed->FHandle.load() == Child) {
            Result = windowed->WndProc(ReflectedMessage + Msg, wParam, lParam);
            return true;
        }
    }
    return false;
}

void TWinControl::PaintWindow(HDC) {}

bool TWinControl::EraseBackground(HDC DC)
{
    // Fills the whole client area with Color, and returns true to tell the system the background
    // is erased.
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
    RECT client;
    GetClientRect(FHandle.load(), &client);
    FillRect(DC, &client, brush);
    DeleteObject(brush);
    return true;
}

void TWinControl::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(std::uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::HandleMouse(UINT Msg, WPARAM wParam, LPARAM lParam)
{
    const std::int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    const TShiftState shift = MouseShiftState(wParam);
    switch (Msg) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    // Click fires only for a button-up that follows a button-down on this control and lands inside
    // its client area.
    case WM_LBUTTONDOWN: FClickPending = true; MouseDown(mbLeft, shift | ssLeft, x, y); break;
    case WM_RBUTTONDOWN: MouseDown(mbRight, shift | ssRight, x, y); break;
    case WM_MBUTTONDOWN: MouseDown(mbMiddle, shift | ssMiddle, x, y); break;
    // A double click sets no FClickPending, so the button-up that follows it does not also fire
    // Click.
    case WM_LBUTTONDBLCLK: DblClick(); MouseDown(mbLeft, shift | ssLeft, x, y); break;
    case WM_LBUTTONUP: {
        const bool click = FClickPending && PtInRect(ClientRect(), {x, y});
        FClickPending = false;
        MouseUp(mbLeft, shift, x, y);
        if (click) Click();
        break;
    }
    case WM_RBUTTONUP: MouseUp(mbRight, shift, x, y); break;
    case WM_MBUTTONUP: MouseUp(mbMiddle, shift, x, y); break;
    default: break;
    }
}

LRESULT TWinControl::WndProc(UINT Msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT reflected = 0;
    switch (Msg) {
    // These messages carry the child's window in lParam. WM_NOTIFY carries it in the NMHDR, and
    // WM_DRAWITEM in the DRAWITEMSTRUCT.
    case WM_COMMAND: case WM_HSCROLL: case WM_VSCROLL: case WM_CTLCOLORBTN: case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        if (ReflectToChild(reinterpret_cast<HWND>(lParam), Msg, wParam, lParam, reflected)) return reflected;
        break;
    case WM_NOTIFY:
        if (ReflectToChild(reinterpret_cast<NMHDR*>(lParam)->hwndFrom, Msg, wParam, lParam, reflected)) return reflected;
        break;
    case WM_DRAWITEM:
        if (ReflectToChild(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem, Msg, wParam, lParam, reflected))
            return reflected;
        break;
    default:
        break;
    }
    if (Msg == WM_SETFOCUS) {
        // The window takes the focus first: a handler may hand it on at once.
        const LRESULT result = DefaultHandler(Msg, wParam, lParam);
        if (OnEnter) OnEnter(this);
        return result;
    }
    if (FSubclassed) {
        // The system window paints, sizes and handles the mouse itself.
        if (Msg == WM_NCDESTROY) {
            // FHandle is cleared so that a later DestroyOwnWindow does not destroy the window a
            // second time.
            HWND wnd = FHandle.exchange(nullptr);
            RemovePropW(wnd, ControlProperty);
            RemoveWindowSubclass(wnd, WinControlSubclassProc, 0);
            return DefSubclassProc(wnd, Msg, wParam, lParam);
        }
        // A forwarded colour request is answered with the default for the original message on the
        // parent window, so the system control is drawn in its standard colours.
        if (Msg == ReflectedMessage + WM_CTLCOLORBTN || Msg == ReflectedMessage + WM_CTLCOLORSTATIC ||
            Msg == ReflectedMessage + WM_CTLCOLOREDIT)
            return DefWindowProcW(GetParent(FHandle.load()), Msg - ReflectedMessage, wParam, lParam);
        // Other forwarded messages are not passed to the system window, which would not recognise
        // the offset numbers. They are answered with 0.
        if (Msg >= ReflectedMessage) return 0;
        return DefaultHandler(Msg, wParam, lParam);
    }
    switch (Msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(FHandle.load(), &ps);
        // EndPaint runs even if PaintWindow throws.
        struct EndOnExit {
            HWND wnd;
            PAINTSTRUCT* ps;
            ~EndOnExit() { EndPaint(wnd, ps); }
        } end{FHandle.load(), &ps};
        PaintWindow(dc);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_SIZE:
        // While the window is minimized its size is skipped, so the bounds keep the size it will
        // be restored to.
        if (!IsIconic(FHandle.load())) {
            RECT window;
            // Width and Height are the outer size, so the window rect is compared with them, not
            // the client rect.
            GetWindowRect(FHandle.load(), &window);
            const std::int32_t width = window.right - window.left, height = window.bottom - window.top;
            FInWmSize = true;
            struct Reset { bool& flag; ~Reset() { flag = false; } } reset{FInWmSize};
            // A new size goes through SetBounds, while FInWmSize stops BoundsChanged from moving
            // the window again. An unchanged size only checks the children's layout.
            if (width != Width() || height != Height())
                SetBounds(Left(), Top(), width, height);
            else
                LayoutChildren();
        }
        return 0;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: case WM_MBUTTONDOWN: case WM_MBUTTONUP:
        HandleMouse(Msg, wParam, lParam);
        return 0;
    case WM_KEYDOWN: {
        auto key = static_cast<std::uint16_t>(wParam);
        KeyDown(key, KeyboardShiftState());
        return 0;
    }
    case WM_KEYUP: {
        auto key = static_cast<std::uint16_t>(wParam);
        KeyUp(key, KeyboardShiftState());
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(LoadCursorW(nullptr, SystemCursor(Cursor())));
            return TRUE;
        }
        break;
    case WM_CAPTURECHANGED:
        CaptureChanged();
        return 0;
    case WM_NCDESTROY:
        // GWLP_USERDATA is cleared first, so any message after this one goes to DefWindowProc.
        SetWindowLongPtrW(FHandle.load(), GWLP_USERDATA, 0);
        {
            HWND wnd = FHandle.exchange(nullptr);
            RemovePropW(wnd, ControlProperty);
            return DefWindowProcW(wnd, Msg, wParam, lParam);
        }
    default:
        break;
    }
    return DefaultHandler(Msg, wParam, lParam);
}

} // namespace kv
