/*
 * Pins the exact text of the lines a session writes about itself: the build banners, the clean
 * exit line and the startup summary. The summary tests start from a record with default values,
 * fill in a few fields and compare lines by position. Twelve lines are the base; some fields add a
 * piece to an existing line, while the digest and title update fields insert whole lines and shift
 * those after them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/reports/session_lines.h"
#include "src/reports/startup_summary.h"

namespace {

TEST(SessionLinesTest, BannerAndExitLines) {
  // The expected banners spell out version numbers, build type and graphics API, so they have to
  // change together with what ThisBuildInfo returns.
  const pugil::BuildInfo build = pugil::ThisBuildInfo();
  EXPECT_EQ(pugil::FormatProductBanner(build), "Pugilon port 0.4.0");
  EXPECT_EQ(pugil::FormatBuildBanner(build), "Build: Release x86-64 | Vela SDK 0.10.0 | Direct3D 12");
  // With empty fields the fixed words and separators stay, which leaves the doubled and trailing
  // spaces in these texts.
  EXPECT_EQ(pugil::FormatProductBanner({}), " port ");
  EXPECT_EQ(pugil::FormatBuildBanner({}), "Build:   | Vela SDK  | ");
  struct Case {
    std::string uptime, line;
  };
  // The uptime is put in as given, without parsing: hours may pass 99, and an empty one leaves the
  // trailing space.
  for (const Case& c : std::vector<Case>{{"00:00:00", "Execution complete: clean exit, uptime 00:00:00"},
                                         {"100:05:07", "Execution complete: clean exit, uptime 100:05:07"},
                                         {"", "Execution complete: clean exit, uptime "}}) {
    EXPECT_EQ(pugil::FormatCleanExitLine(c.uptime), c.line);
  }
}

// Value initialisation gives each field its default, so a test sees only the pieces it asks for.
pugil::StartupDiagnostics Initialised() { return {}; }

TEST(StartupSummaryTest, InitialisedRecordGivesTwelveLines) {
  const std::vector<std::string> lines = pugil::FormatStartupDiagnostics(Initialised());
  // One heading, three launcher lines and eight runtime lines. Their order fixes the indexes used
  // by the cases below: 6 for the GPU, 7 for the display, 8 for the game, 10 for the renderer.
  // Neighbouring literals without a comma between them form one line, so a stray comma would
  // change the count.
  const std::vector<std::string> expected = {
      "Runtime configuration:",
      "Launcher Display: Display mode= | Window size= | Monitor= | Aspect Ratio= | Presentation= | VSync=",
      "Launcher Gameplay: Language= | Skip intro= | Frame rate in title= | Render resolution in title= | "
      "Frame counter=",
      "Launcher Graphics: Graphics card= | Render resolution= | Internal render resolution= | Anti-aliasing= | "
      "Multisampling= | Texture filtering=",
      "Runtime OS: ",
      "Runtime CPU:  | logical processors=0",
      "Runtime GPU: selected= | resolved=unknown",
      "Runtime display: 0x0 | scale=100% | monitor=primary | windowed",
      "Runtime game: title_id=00000000 | unknown",
      "Runtime timing: simulation= | present=",
      "Runtime renderer: render=100% 0x0 | guest=0x0 | host_targets=0/4",
      "Runtime input: keyboard_mode=",
  };
  EXPECT_EQ(lines, expected);
}

TEST(StartupSummaryTest, OptionalPiecesByTheirConditions) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*fill)(pugil::StartupDiagnostics&);
    size_t line;
    std::string text;
  };
  const Case cases[] = {
      {"found without a name", [](pugil::StartupDiagnostics& d) { d.gpu_resolved_found = true; }, 6,
       "Runtime GPU: selected= | resolved=unknown"},
      {"adapter 0 and ids",
       [](pugil::StartupDiagnostics& d) {
         // Adapter 0 is a real index and gets printed, so "not set" cannot be zero. Ids are
         // four-digit upper-case hex, and one non-zero id is enough to print both, as 0000/0001 in
         // the next case.
         d.gpu_adapter_index = 0;
         d.gpu_vendor_id = 0x10DE;
         d.gpu_device_id = 0x2684;
       },
       6, "Runtime GPU: selected= | resolved=unknown | adapter=0 | vendor/device=10DE/2684"},
      {"device id alone", [](pugil::StartupDiagnostics& d) { d.gpu_device_id = 1; }, 6,
       "Runtime GPU: selected= | resolved=unknown | vendor/device=0000/0001"},
      {"refresh and monitor",
       [](pugil::StartupDiagnostics& d) {
         // The rate is attached to the size as @60Hz. A window width without a height adds no
         // window piece.
         d.refresh_rate = 60;
         d.monitor_index = 2;
         d.game_window_width = 1280;
       },
       7, "Runtime display: 0x0@60Hz | scale=100% | monitor=2 | windowed"},
      {"window, output and aspect",
       [](pugil::StartupDiagnostics& d) {
         d.window_fullscreen = true;
         d.game_window_width = 1280;
         d.game_window_height = 720;
         d.output_width = 1280;
         d.output_height = 720;
         d.aspect_key = "16:9";
       },
       7, "Runtime display: 0x0 | scale=100% | monitor=primary | fullscreen | window=1280x720 | output=1280x720 | "
          "aspect=16:9"},
      {"windows path", [](pugil::StartupDiagnostics& d) { d.game_file = "C:\\games\\default.xex"; }, 8,
       "Runtime game: title_id=00000000 | default.xex"},
      {"trailing separator", [](pugil::StartupDiagnostics& d) { d.game_file = "dir/name/"; }, 8,
       "Runtime game: title_id=00000000 | name"},
      {"game facts",
       [](pugil::StartupDiagnostics& d) {
         // The id is padded to eight digits. The two cases before this one show that just the last
         // part of the path is named, with backslashes accepted and a trailing separator ignored.
         d.title_id = 1;
         d.game_file = "default.xex";
         d.game_version = "0.0.1.3";
         d.game_size = 42;
         d.game_fingerprint = "crc32:0000ABCD";
         d.game_status = "verified";
       },
       8, "Runtime game: title_id=00000001 | default.xex | version=0.0.1.3 | size=42 | fingerprint=crc32:0000ABCD | "
          "status=verified"},
      {"renderer pieces",
       [](pugil::StartupDiagnostics& d) {
         d.render_width = 1920;
         d.render_height = 1080;
         d.render_scale_percent = 75;
         d.guest_width = 1280;
         d.guest_height = 720;
         // A count above four is printed as it is, giving 6/4, not cut down to the limit.
         d.host_targets = 6;
         d.resolve_scale = 2;
         d.msaa = "2x native";
         d.render_target = "default";
       },
       10, "Runtime renderer: render=75% 1920x1080 | guest=1280x720 | host_targets=6/4 | resolve=2x | msaa=2x native | "
           "target=default"},
  };
  for (const Case& c : cases) {
    // A new record for each case keeps fields set by one from leaking into the next.
    pugil::StartupDiagnostics d = Initialised();
    c.fill(d);
    const std::vector<std::string> lines = pugil::FormatStartupDiagnostics(d);
    // Stops the test before the index below could run past the end of the lines.
    ASSERT_GT(lines.size(), c.line) << c.name;
    EXPECT_EQ(lines[c.line], c.text) << c.name;
  }
}

TEST(StartupSummaryTest, DigestAndTitleUpdateLinesStandWhereTheirFieldsAreSet) {
  pugil::StartupDiagnostics d = Initialised();
  // Each of these three fields adds a line after the game line at index 8, making 12 + 3 = 15.
  // Timing, renderer and input move from 9, 10 and 11 to 12, 13 and 14. The controllers only
  // lengthen the input line.
  d.game_sha256 = "ab";
  d.update_fingerprint = "crc32:00000001";
  d.update_sha256 = "cd";
  d.controllers = "Pad A, Pad B";
  const std::vector<std::string> lines = pugil::FormatStartupDiagnostics(d);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[9], "Runtime game sha256: ab");
  // The name default.xexp appears although the test sets no file name for the update.
  EXPECT_EQ(lines[10], "Runtime title update: default.xexp | fingerprint=crc32:00000001");
  EXPECT_EQ(lines[11], "Runtime title update sha256: cd");
  EXPECT_EQ(lines[14], "Runtime input: keyboard_mode= | controller=Pad A, Pad B");
}

}  // namespace
