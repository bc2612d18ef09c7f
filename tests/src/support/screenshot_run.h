// The screenshot a test that draws on a real SDL window with OpenGL ends with: the ImGui drawer writes the frame
// and ends the window's loop. A developer asks for one with PUGIL_SCREENSHOT (tools/screenshot/screenshot.sh). A
// test run on a display of its own (PUGIL_TEST_DRAW=1, which scripts/test sets when it gives a run without a
// display a virtual one) draws a few frames into a file of a temporary folder instead, and the test checks that
// the file was written. With neither the test skips, rather than open a window on a developer's desktop.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace pugil::testing {

class ScreenshotRun {
 public:
  static constexpr const char* kSkipReason =
      "set PUGIL_SCREENSHOT=<file>.png:<frames> (tools/screenshot/screenshot.sh), or PUGIL_TEST_DRAW=1 on a "
      "display (scripts/test does on the virtual display it starts when there is none)";

  ScreenshotRun() {
    if (std::getenv("PUGIL_SCREENSHOT") || !std::getenv("PUGIL_TEST_DRAW")) return;
    file_ = folder_.path() / "screenshot.png";
    screenshot_.emplace("PUGIL_SCREENSHOT", file_.string() + ":5");
    keys_.emplace("PUGIL_SCREENSHOT_KEYS", std::nullopt);
  }
  ScreenshotRun(const ScreenshotRun&) = delete;
  ScreenshotRun& operator=(const ScreenshotRun&) = delete;

  bool wanted() const { return std::getenv("PUGIL_SCREENSHOT") != nullptr; }
  // The test's own screenshot, empty when the developer named the file.
  const std::filesystem::path& file() const { return file_; }
  // The size of the test's own screenshot (0 when none was written).
  uintmax_t written_bytes() const {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file_, ec);
    return ec ? 0 : size;
  }

 private:
  TempFolder folder_;
  std::filesystem::path file_;
  std::optional<ScopedEnv> screenshot_;
  std::optional<ScopedEnv> keys_;
};

}  // namespace pugil::testing
