#pragma once
// Another program holding a file open, for the tests of files in use: hold_file.exe, built beside
// the test programs.
#include "installer/system/win/BesideTestProgram.h"

#include <windows.h>

#include <string>

// Another program holding a file open without sharing, as long as the object lives. Its current
// folder is currentFolder when one is given, which it holds as well.
class FileHolder {
public:
    explicit FileHolder(const std::string& path, bool movable = false, const std::string& currentFolder = {})
    {
        // The holder says when it has the file; probing the file from here could itself take
        // the file away from the holder while it opens it.
        static int count = 0;
        const std::string eventName =
            "kv_hold_file_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++count);
        HANDLE heldEvent = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
        if (!heldEvent)
            return;
        std::string commandLine =
            "\"" + besideTestProgram("hold_file.exe") + "\" " + eventName + " \"" + path + "\"";
        if (movable)
            commandLine += " movable";
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &process_)) {
            // Whichever comes first: the file held, or the holder ended without it.
            const HANDLE waits[] = {heldEvent, process_.hProcess};
            held_ = WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
        }
        CloseHandle(heldEvent);
    }
    ~FileHolder()
    {
        if (process_.hProcess) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;
    bool held() const { return held_; }

private:
    PROCESS_INFORMATION process_{};
    bool held_ = false;
};
