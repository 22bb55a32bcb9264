/*
 * Binds each onDemand function at its first call. boundFunction loads the system library, looks up
 * the function and casts its address to the type the header declares. Each wrapper keeps that
 * address in a function-local static, so later calls go straight to it. When the library or
 * function cannot be found, the installer ends through fatalError with a message naming both.
 */
#include "installer/system/win/OnDemandImports.h"

#include "installer/memory/FatalError.h"
#include "installer/system/win/SystemLibrary.h"
#include "installer/text/ByteString.h"

namespace {

// file is the name loadSystemLibrary is given. name is the same name in narrow text, for the
// message.
struct OnDemandLibrary {
    const wchar_t* file;
    const char* name;
};

constexpr OnDemandLibrary kOle32{L"ole32.dll", "ole32.dll"};
constexpr OnDemandLibrary kOleAut32{L"oleaut32.dll", "oleaut32.dll"};
constexpr OnDemandLibrary kWinmm{L"winmm.dll", "winmm.dll"};
constexpr OnDemandLibrary kVersion{L"version.dll", "version.dll"};

// Marked noreturn, so boundFunction can go on to the cast without checking the address again.
[[noreturn]] void missingFunction(const OnDemandLibrary& library, const char* function)
{
    ByteString text;
    text.format("The installer cannot use the system library %s: its function %s cannot be found.", library.name,
                function);
    fatalError(text.cStr());
}

// The library stays loaded for the rest of the process. Each function is bound once, by the
// first thread that calls it (the statics below are initialised under the compiler's lock).
// Function is the type the system headers declare (calling convention included).
template <typename Function>
Function boundFunction(const OnDemandLibrary& library, const char* function)
{
    // Called afresh for each function bound from a library; no handle is kept between bindings.
    const HMODULE module = loadSystemLibrary(library.file);
    const FARPROC address = module ? GetProcAddress(module, function) : nullptr;
    if (!address)
        missingFunction(library, function);
    // Passing through void* turns FARPROC into the exact function type without a direct cast
    // between unrelated function pointer types.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

} // namespace

namespace onDemand {

HRESULT CoInitialize(void* reserved)
{
    // The initialiser runs on the first call only. When binding fails, the process ends before the
    // static is ever set.
    static const auto bound = boundFunction<decltype(&::CoInitialize)>(kOle32, "CoInitialize");
    return bound(reserved);
}

void CoUninitialize()
{
    static const auto bound = boundFunction<decltype(&::CoUninitialize)>(kOle32, "CoUninitialize");
    bound();
}

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID interfaceId, void** object)
{
    static const auto bound = boundFunction<decltype(&::CoCreateInstance)>(kOle32, "CoCreateInstance");
    return bound(classId, outer, context, interfaceId, object);
}

void CoTaskMemFree(void* block)
{
    // Tested before binding, so freeing null can neither load ole32 nor end the installer.
    if (!block)
        return;
    static const auto bound = boundFunction<decltype(&::CoTaskMemFree)>(kOle32, "CoTaskMemFree");
    bound(block);
}

HRESULT OleInitialize(void* reserved)
{
    static const auto bound = boundFunction<decltype(&::OleInitialize)>(kOle32, "OleInitialize");
    return bound(reserved);
}

void OleUninitialize()
{
    static const auto bound = boundFunction<decltype(&::OleUninitialize)>(kOle32, "OleUninitialize");
    bound();
}

HRESULT LoadTypeLib(const wchar_t* path, ITypeLib** library)
{
    static const auto bound = boundFunction<decltype(&::LoadTypeLib)>(kOleAut32, "LoadTypeLib");
    return bound(path, library);
}

HRESULT RegisterTypeLib(ITypeLib* library, const wchar_t* path, const wchar_t* helpFolder)
{
    static const auto bound = boundFunction<decltype(&::RegisterTypeLib)>(kOleAut32, "RegisterTypeLib");
    // The system's declaration takes the texts as writable.
    return bound(library, const_cast<wchar_t*>(path), const_cast<wchar_t*>(helpFolder));
}

// Bound like the rest, so a system lacking winmm ends the installer only when a count is first
// asked for.
UINT waveOutGetNumDevs()
{
    static const auto bound = boundFunction<decltype(&::waveOutGetNumDevs)>(kWinmm, "waveOutGetNumDevs");
    return bound();
}

UINT midiOutGetNumDevs()
{
    static const auto bound = boundFunction<decltype(&::midiOutGetNumDevs)>(kWinmm, "midiOutGetNumDevs");
    return bound();
}

MMRESULT joyGetPos(UINT joystick, JOYINFO* info)
{
    static const auto bound = boundFunction<decltype(&::joyGetPos)>(kWinmm, "joyGetPos");
    return bound(joystick, info);
}

// Used with GetFileVersionInfoW: the size given here sizes the buffer that call fills. Each of the
// two binds on its own first call.
DWORD GetFileVersionInfoSizeW(const wchar_t* path, DWORD* handle)
{
    static const auto bound = boundFunction<decltype(&::GetFileVersionInfoSizeW)>(kVersion, "GetFileVersionInfoSizeW");
    return bound(path, handle);
}

BOOL GetFileVersionInfoW(const wchar_t* path, DWORD handle, DWORD size, void* data)
{
    static const auto bound = boundFunction<decltype(&::GetFileVersionInfoW)>(kVersion, "GetFileVersionInfoW");
    return bound(path, handle, size, data);
}

BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length)
{
    static const auto bound = boundFunction<decltype(&::VerQueryValueA)>(kVersion, "VerQueryValueA");
    return bound(block, subBlock, buffer, length);
}

BOOL VerQueryValueW(const void* block, const wchar_t* subBlock, void** buffer, UINT* length)
{
    static const auto bound = boundFunction<decltype(&::VerQueryValueW)>(kVersion, "VerQueryValueW");
    return bound(block, subBlock, buffer, length);
}

} // namespace onDemand
