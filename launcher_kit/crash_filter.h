// A minimal crash catcher for programs built on the launcher kit: once installed, the first crash of the process
// leaves a short text report named after the moment of the crash ("crash-20250203-090507.txt") in a crash folder
// chosen at installation, and then goes on to the handling that was in place before.
//
// On this platform the "filter" is a handler for the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT);
// the report names the signal number where a Windows report names the exception code. No minidump is written.
#pragma once

#include <signal.h>

#include <ctime>
#include <string>
#include <string_view>

namespace lumo {

// Creates the folder (its last component only) and installs CrashFilter. Folder names longer than 259 bytes and
// application names longer than 127 bytes are cut.
void InstallCrashFilter(std::string_view crash_folder, std::string_view app_name);

// The handler. Writes the report for the first crash only, then passes the signal on to the handler that was
// installed before, or to the system's default handling.
void CrashFilter(int signal, siginfo_t* info, void* context);

// "<folder>/crash-YYYYMMDD-hhmmss" for a local time.
std::string CrashReportBaseName(std::string_view folder, const std::tm& local_time);

}  // namespace lumo
