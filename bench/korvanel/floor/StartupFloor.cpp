// The floor of Korvanel's start-up time: an empty program of the same kind. It is linked the same
// way (static runtime, wide entry point, the common-controls 6 manifest), imports the same system
// libraries, and shows one top-level window of the same class and title, which it paints once;
// then it runs its message loop until the window is closed. bench/korvanel/startup.sh times it
// beside Korvanel.exe with the same driver.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>

namespace {

LRESULT CALLBACK FloorWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Wnd, &ps);
        FillRect(dc, &ps.rcPaint, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        EndPaint(Wnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(Wnd, Msg, WParam, LParam);
    }
}

// Korvanel's other system libraries are loaded at start as its own are: one import from each.
const void* const volatile kSameImports[] = {
    reinterpret_cast<const void*>(&DragAcceptFiles),
    reinterpret_cast<const void*>(&GetOpenFileNameW),
    reinterpret_cast<const void*>(&midiOutGetNumDevs),
    reinterpret_cast<const void*>(&GetFileVersionInfoSizeW),
};

} // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = FloorWindowProc;
    windowClass.hInstance = Instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"KvWinControl";
    RegisterClassW(&windowClass);
    HWND wnd = CreateWindowExW(0, L"KvWinControl", L"VELDRANE", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               957, 244, nullptr, nullptr, Instance, nullptr);
    ShowWindow(wnd, SW_SHOWNORMAL);
    UpdateWindow(wnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return kSameImports[0] != nullptr ? 0 : 1;
}
