#pragma once
// A lock held by one test at a time across the test programs of a Wine prefix, taken for the
// whole length of a test that uses the machine's state, which all of them share: tests that change
// the same registry keys (the registration stand-in's key, a product's key) or compare the
// machine's state before and after a run. (The display is handed out by ctest: see
// cmake/KvDisplay.cmake.)
#include <windows.h>

inline constexpr const wchar_t* kMachineStateLock = L"kv_tests_shared_machine_state";

class SharedStateLock {
public:
    explicit SharedStateLock(const wchar_t* name = kMachineStateLock) : mutex_(CreateMutexW(nullptr, FALSE, name))
    {
        if (mutex_)
            WaitForSingleObject(mutex_, INFINITE);
    }
    ~SharedStateLock()
    {
        if (mutex_) {
            ReleaseMutex(mutex_);
            CloseHandle(mutex_);
        }
    }
    SharedStateLock(const SharedStateLock&) = delete;
    SharedStateLock& operator=(const SharedStateLock&) = delete;

private:
    HANDLE mutex_;
};
