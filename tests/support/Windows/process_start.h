#ifndef KIV_TESTS_SUPPORT_WINDOWS_PROCESS_START_H
#define KIV_TESTS_SUPPORT_WINDOWS_PROCESS_START_H

// Starting a Windows process, shared by the tests' child processes and the redirecting helper
// program of the tool's tests.

#include <windows.h>

#include <string>
#include <vector>

namespace KIV::Test {

// The words as one command line, each quoted the way the C runtime's parser reads it back.
std::wstring quotedCommandLine(const std::vector<std::wstring>& words);

// CreateProcessW with the handles of `startup` inherited. Under Wine on a loaded machine a process
// start now and then fails for a moment; a few tries keep that from reading as the child's own
// failure.
bool startProcess(const wchar_t* program, std::wstring& commandLine, DWORD flags,
                  wchar_t* environment, const wchar_t* directory, STARTUPINFOW& startup,
                  PROCESS_INFORMATION& process);

}  // namespace KIV::Test

#endif
