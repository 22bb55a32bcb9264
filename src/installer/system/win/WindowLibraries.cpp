#include "installer/system/win/WindowLibraries.h"

#include "installer/system/win/SystemLibrary.h"

namespace {

template <typename Function>
void bind(HMODULE module, const char* name, Function& function)
{
    function = module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Each library stays loaded for the rest of the process: windows of its classes may live until
// the end.
// The program carries no manifest that asks for another version of the common controls, so the
// system folder's library is the one a bare name would give too. A full path bypasses the
// redirection such a manifest would bring.
struct CommonControls {
    HMODULE module = loadSystemLibrary(L"comctl32.dll");
    HIMAGELIST(WINAPI* create)(int, int, UINT, int, int) = nullptr;
    int(WINAPI* add)(HIMAGELIST, HBITMAP, HBITMAP) = nullptr;
    BOOL(WINAPI* destroy)(HIMAGELIST) = nullptr;

    CommonControls()
    {
        void(WINAPI * initialize)() = nullptr;
        bind(module, "InitCommonControls", initialize);
        if (initialize)
            initialize();
        bind(module, "ImageList_Create", create);
        bind(module, "ImageList_Add", add);
        bind(module, "ImageList_Destroy", destroy);
    }
};

struct CommonDialogs {
    HMODULE module = loadSystemLibrary(L"comdlg32.dll");
    BOOL(WINAPI* openFile)(OPENFILENAMEW*) = nullptr;
    BOOL(WINAPI* print)(PRINTDLGA*) = nullptr;

    CommonDialogs()
    {
        bind(module, "GetOpenFileNameW", openFile);
        bind(module, "PrintDlgA", print);
    }
};

const CommonControls& commonControls()
{
    static const CommonControls library;
    return library;
}

const CommonDialogs& commonDialogs()
{
    static const CommonDialogs library;
    return library;
}

} // namespace

bool loadCommonControls()
{
    return commonControls().module != nullptr;
}

HIMAGELIST createImageList(int width, int height, UINT flags, int initial, int grow)
{
    const auto create = commonControls().create;
    return create ? create(width, height, flags, initial, grow) : nullptr;
}

int addToImageList(HIMAGELIST images, HBITMAP picture, HBITMAP mask)
{
    const auto add = commonControls().add;
    return add ? add(images, picture, mask) : -1;
}

bool destroyImageList(HIMAGELIST images)
{
    const auto destroy = commonControls().destroy;
    return destroy && destroy(images);
}

bool showOpenFileDialog(OPENFILENAMEW& dialog)
{
    // The dialog's own controls are common controls.
    loadCommonControls();
    const auto openFile = commonDialogs().openFile;
    return openFile && openFile(&dialog);
}

bool showPrintDialog(PRINTDLGA& dialog)
{
    loadCommonControls();
    const auto print = commonDialogs().print;
    return print && print(&dialog);
}
