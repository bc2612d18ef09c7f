/*
 * Runs the crash filter in forked children, because a crash and its signal handlers must not touch
 * the test process itself. Each child installs the filter and then faults for real or calls the
 * filter directly. The parent learns the outcome from the wait status and from the report files
 * left in a temporary folder. Counts made in a child are lost with it, so they travel back as its
 * exit code.
 */
#include "launcher_kit/crash_filter.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/src/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using pugil::testing::ReadFile;
using pugil::testing::TempDir;

// A folder that does not exist gives an empty list, since the error_code overloads report the
// failure without throwing.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) files.push_back(it->path());
  return files;
}

// With an empty folder the base name starts with the separator, which substr(1) drops.
std::string LocalStamp(time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return lumo::CrashReportBaseName("", local).substr(1);  // "crash-YYYYMMDD-hhmmss"
}

// Runs `body` in a child process and returns its wait status.
template <typename Body>
int InChild(Body body) {
  // The child gets a copy of memory, so handlers and counters it changes stay unchanged in the
  // parent.
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

int g_previous_calls = 0;
void PreviousHandler(int, siginfo_t*, void*) { ++g_previous_calls; }

TEST(CrashFilterTest, ReportNameCarriesTheLocalDateAndTime) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so month 1 prints as 02.
  t.tm_year = 2025 - 1900;
  t.tm_mon = 1;
  t.tm_mday = 3;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(lumo::CrashReportBaseName("/data/logs", t), "/data/logs/crash-20250203-090507");
}

TEST(CrashFilterTest, CrashLeavesAShortReportAndTheProcessStillDies) {
  TempDir dir;
  // The test does not create this subfolder itself.
  const fs::path folder = dir.path() / "crashes";
  const time_t before = time(nullptr);
  const int status = InChild([&] {
    lumo::InstallCrashFilter(folder.string(), "Pugilon Launcher");
    // A PROT_NONE page is mapped but forbids access, so the write below raises SIGSEGV. The
    // volatile pointer makes the compiler reload it and keep the store.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    int* volatile forbidden = static_cast<int*>(page);
    *forbidden = 1;
  });
  const time_t after = time(nullptr);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  const std::vector<fs::path> files = FilesIn(folder);
  ASSERT_EQ(files.size(), 1u);
  std::set<std::string> possible;
  // time() reads a coarse clock that can trail the one the report is stamped from by a tick.
  for (time_t t = before - 1; t <= after + 1; ++t) possible.insert(LocalStamp(t) + ".txt");
  EXPECT_TRUE(possible.count(files[0].filename().string())) << files[0];

  const std::string report = ReadFile(files[0]);
  // 0x0000000B is signal 11, SIGSEGV. regex_match must cover the whole file, so extra text fails
  // too.
  EXPECT_TRUE(std::regex_match(report, std::regex("Pugilon Launcher crashed\\.\nException 0x0000000B at 0x[0-9a-f]+ "
                                                  "\\(/[^\n]+ \\+ 0x[0-9A-F]+\\)\nThread [0-9]+\nPlease attach this "
                                                  "file to a bug report\\.\n")))
      << report;
}

TEST(CrashFilterTest, OnlyTheFirstCrashIsReportedAndEveryOneIsPassedOn) {
  TempDir dir;
  const std::string long_name(200, 'n');
  const int status = InChild([&] {
    // The previous handler goes in before the filter, which can then find it and pass crashes on.
    struct sigaction previous {};
    previous.sa_sigaction = &PreviousHandler;
    previous.sa_flags = SA_SIGINFO;
    sigemptyset(&previous.sa_mask);
    ::sigaction(SIGSEGV, &previous, nullptr);
    lumo::InstallCrashFilter(dir.path().string(), long_name);
    siginfo_t info{};
    info.si_signo = SIGSEGV;
    info.si_code = SEGV_MAPERR;
    info.si_addr = reinterpret_cast<void*>(0x10);  // in no module
    lumo::CrashFilter(SIGSEGV, &info, nullptr);
    lumo::CrashFilter(SIGSEGV, &info, nullptr);
    ::_exit(10 * g_previous_calls + int(FilesIn(dir.path()).size()));
  });
  ASSERT_TRUE(WIFEXITED(status));
  // 10 * 2 passed-on crashes + 1 report file = 21.
  EXPECT_EQ(WEXITSTATUS(status), 21);
  const std::vector<fs::path> files = FilesIn(dir.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string report = ReadFile(files[0]);
  // The 200-character name is cut to 127.
  EXPECT_EQ(report.substr(0, report.find('\n')), std::string(127, 'n') + " crashed.");
  // Without a module the name is a question mark and the offset is the full address.
  EXPECT_NE(report.find("\nException 0x0000000B at 0x10 (? + 0x10)\n"), std::string::npos) << report;
}

TEST(CrashFilterTest, WithoutAFolderNothingIsWrittenAndTheCrashIsPassedOn) {
  TempDir dir;
  const int status = InChild([&] {
    // A report written to a relative path would land in this folder, where the parent looks. Exit
    // code 90 cannot be mistaken for the expected 1.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(90);
    struct sigaction previous {};
    previous.sa_sigaction = &PreviousHandler;
    previous.sa_flags = SA_SIGINFO;
    sigemptyset(&previous.sa_mask);
    ::sigaction(SIGSEGV, &previous, nullptr);
    lumo::InstallCrashFilter("", "Pugilon");
    siginfo_t info{};
    info.si_code = SEGV_MAPERR;
    lumo::CrashFilter(SIGSEGV, &info, nullptr);
    ::_exit(g_previous_calls);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(FilesIn(dir.path()).empty());
}

}  // namespace
