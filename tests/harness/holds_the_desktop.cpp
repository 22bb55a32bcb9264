// Keeps Wine's desktop for a whole test run. Wine ends its desktop process about a second after
// the last program of the session ends, and the next program that makes a window starts it again:
// under qemu or on a loaded machine that start can outlast the ten seconds a program waits for
// it, and the program's first window then fails ("The explorer process failed to start."). While
// this program runs, the session never empties.
//   holds_the_desktop <ready file> <hold file>
// It makes the desktop (a window of its own, so that the display driver is loaded), writes the
// ready file, and ends once the hold file is gone.
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!window)
        return 1;
    DestroyWindow(window);
    HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(ready);
    while (GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES)
        Sleep(500);
    return 0;
}
