#pragma once
// The functions the installer takes from the COM libraries (ole32, oleaut32), the multimedia
// library (winmm) and the version library, bound at their first call instead of when the program
// loads: most runs need none of them, and loading them (with the COM runtime and the sound mapper
// they bring along) weighed on every start. The version library is no library that Windows always
// takes from its own folder: imported, it would be looked for beside the setup first. Any thread
// may call them. A library or function the system lacks ends the installer with a message that
// names it.
#include <windows.h>
#include <mmsystem.h>
#include <objbase.h>
#include <oleauto.h>

namespace onDemand {

HRESULT CoInitialize(void* reserved);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID interfaceId, void** object);
// A null block is no call (and loads nothing).
void CoTaskMemFree(void* block);
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

HRESULT LoadTypeLib(const wchar_t* path, ITypeLib** library);
HRESULT RegisterTypeLib(ITypeLib* library, const wchar_t* path, const wchar_t* helpFolder);

UINT waveOutGetNumDevs();
UINT midiOutGetNumDevs();
MMRESULT joyGetPos(UINT joystick, JOYINFO* info);

DWORD GetFileVersionInfoSizeW(const wchar_t* path, DWORD* handle);
BOOL GetFileVersionInfoW(const wchar_t* path, DWORD handle, DWORD size, void* data);
BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length);
BOOL VerQueryValueW(const void* block, const wchar_t* subBlock, void** buffer, UINT* length);

} // namespace onDemand
