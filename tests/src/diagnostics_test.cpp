// The start-up diagnostics: the record, its lines, the block in the log and the summary kept for crash reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher_kit/settings_store.h"
#include "runtime/vela/cvar.h"
#include "src/install/game_files.h"
#include "src/settings.h"
#include "os/sha256.h"
#include "src/startup_diagnostics.h"
#include "tests/src/lumo_memory_store.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/package_builder.h"
#include "tests/src/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using pugil::testing::FlagValuesGuard;
using pugil::testing::LogLines;
using pugil::testing::TempFolder;
using vela::cvar::SetFlagByName;

// A store of plain values with the launcher kit's words.
using MapStore = lumo_test::MemoryStore;

// The probes are free functions without access to the fixture, so what they answer with, and what
// they were asked, lives at file scope.
std::vector<pugil::GraphicsAdapterRow> g_adapters;
pugil::RuntimeAdapterInfo g_runtime_adapter;
// Holds the selection from the latest ResolveAdapter call. SetUp does not reset it, so read it
// after a Collect in the same test.
int32_t g_resolved_selection = 0;

std::vector<pugil::GraphicsAdapterRow> ListAdapters() { return g_adapters; }
pugil::RuntimeAdapterInfo ResolveAdapter(int32_t selection) {
  g_resolved_selection = selection;
  return g_runtime_adapter;
}

// Gives each test an empty store, an empty folder, a 2560x1440 monitor and a 1280x720 window.
// Tests change these members or the globals above, then call Collect to see the new record.
class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_adapters = {{0, "Card A"}, {1, "Card B"}};
    g_runtime_adapter = {};
    pugil::SetGraphicsAdapterProbes({ListAdapters, ResolveAdapter});
  }
  void TearDown() override {
    // The probes and the expected game files are set through free functions and outlive the
    // fixture, so they are put back here to keep one test from affecting the next.
    pugil::SetGraphicsAdapterProbes({});
    pugil::ResetExpectedGameFiles();
  }
  // Gathers a new record on every call from the members as they are at that moment, so a test can
  // edit store_ or window_ between calls.
  pugil::StartupDiagnostics Collect(int32_t monitor_index = 0) const {
    return pugil::CollectStartupDiagnostics(store_, monitor_, monitor_index, folder_.path(), window_);
  }

  FlagValuesGuard flags_;
  TempFolder folder_;
  MapStore store_;
  // The 1.25 scale comes back as scale_percent 125 and the 144 as the refresh rate.
  pugil::MonitorInfo monitor_{0, 0, 2560, 1440, 2560, 1400, 1.25f, true, 144};
  // The leading -1 pair stands for sizes that were not given. The window size text then comes from
  // the 1280 and 720 after it.
  pugil::LaunchWindowInfo window_{-1, -1, 1280, 720, 1280, 720, false, ""};
};

// Pins the text for each setting the store does not hold. A changed default in the settings code
// shows up here.
TEST_F(DiagnosticsTest, LauncherChoicesFromAnEmptyStoreUseTheFallbacks) {
  const pugil::StartupDiagnostics d = Collect();
  EXPECT_EQ(d.display_mode, "Windowed");
  EXPECT_EQ(d.window_size, "1280x720");
  EXPECT_EQ(d.monitor_label, "Default (primary)");
  EXPECT_EQ(d.aspect_ratio, "16:9 Original");
  EXPECT_EQ(d.aspect_key, "16:9");
  EXPECT_EQ(d.presentation, "Letterbox");
  EXPECT_EQ(d.vsync, "Off");
  EXPECT_EQ(d.language, "English");
  EXPECT_EQ(d.skip_intro, "Off");
  EXPECT_EQ(d.show_fps, "On");
  EXPECT_EQ(d.show_render_resolution, "Off");
  EXPECT_EQ(d.frame_counter, "Hidden");
  EXPECT_EQ(d.graphics_card, "Card A");
  EXPECT_EQ(d.gpu_selected, "Card A");
  EXPECT_EQ(d.render_resolution, "Original (1280x720)");
  EXPECT_EQ(d.internal_render_resolution, "100% Native");
  EXPECT_EQ(d.anti_aliasing, "Off");
  // The launcher text and the renderer text for multisampling are worded differently: 2x MSAA
  // here, 2x native in d.msaa below.
  EXPECT_EQ(d.multisampling, "2x MSAA");
  EXPECT_EQ(d.texture_filtering, "4x");
  EXPECT_EQ(d.keyboard_mode, "On");
  EXPECT_EQ(d.msaa, "2x native");
  EXPECT_EQ(d.render_target, "default");
  EXPECT_EQ(d.simulation_timing, "60Hz");
  EXPECT_EQ(d.present_timing, "guest 60Hz | host Immediate (tearing allowed)");
  EXPECT_EQ(d.scale_percent, 125);
  EXPECT_EQ(d.refresh_rate, 144);
  // These values depend on the machine running the test, so it can ask no more than that they are
  // filled in.
  EXPECT_FALSE(d.os.empty());
  EXPECT_FALSE(d.cpu.empty());
  EXPECT_GT(d.logical_processors, 0);
  EXPECT_EQ(g_resolved_selection, -1) << "d3d12_adapter's default";
}

TEST_F(DiagnosticsTest, ChosenSettingsTexts) {
  // The switches are deliberately spelled in different ways (on, off, true, false, yes, 0), as all
  // of these must be understood. The tearing setting is the inverse of VSync: off here reads as
  // VSync On below.
  store_.values = {{"fullscreen", "on"},
                   {"d3d12_allow_variable_refresh_rate_and_tearing", "off"},
                   {"present_letterbox", "false"},
                   {"pugil_language", "pt-BR"},
                   {"pugil_skip_intro", "true"},
                   {"pugil_show_fps", "0"},
                   {"pugil_show_frame_counter", "yes"},
                   {"pugil_msaa_compatibility", "true"},
                   {"mnk_mode", "false"},
                   {"pugil_aspect_ratio", "32:9"}};
  const pugil::StartupDiagnostics d = Collect(2);
  EXPECT_EQ(d.display_mode, "Borderless Fullscreen");
  EXPECT_EQ(d.vsync, "On");
  EXPECT_EQ(d.presentation, "Stretch");
  // The bytes C3 AA are the UTF-8 form of the accented e. The escape ends before the s because s
  // is not a hex digit; a letter from a to f there would be taken into it.
  EXPECT_EQ(d.language, "Portugu\xC3\xAAs Brasil");
  EXPECT_EQ(d.skip_intro, "On");
  EXPECT_EQ(d.show_fps, "Off");
  EXPECT_EQ(d.frame_counter, "Shown");
  EXPECT_EQ(d.multisampling, "4x MSAA (Compatibility)");
  EXPECT_EQ(d.msaa, "4x compatibility");
  EXPECT_EQ(d.keyboard_mode, "Off");
  EXPECT_EQ(d.monitor_label, "Display 2");
  EXPECT_EQ(d.aspect_ratio, "32:9 Super Ultrawide");
  // The guest height stays 720, so 32:9 gives 720 * 32 / 9 = 2560.
  EXPECT_EQ(d.guest_width, 2560);

  // Assigning the map drops all the earlier choices. A language outside the supported list falls
  // back to English, and a negative monitor index reads as the primary one.
  store_.values = {{"pugil_language", "ja-JP"}};
  EXPECT_EQ(Collect(-4).language, "English");
  EXPECT_EQ(Collect(-4).monitor_label, "Default (primary)");
}

// The setting and the flag share a name but get opposite values, so a line that read the wrong
// source would show the wrong text.
TEST_F(DiagnosticsTest, VsyncFromTheSettingPresentTimingFromTheFlag) {
  store_.values = {{"d3d12_allow_variable_refresh_rate_and_tearing", "true"}};
  ASSERT_TRUE(SetFlagByName("d3d12_allow_variable_refresh_rate_and_tearing", "false"));
  const pugil::StartupDiagnostics d = Collect();
  // The stored true allows tearing, hence VSync Off, while the false flag gives the VBlank text.
  EXPECT_EQ(d.vsync, "Off");
  EXPECT_EQ(d.present_timing, "guest 60Hz | host VBlank (VSync On)");
}

// The choice is matched against a row's own index, not its place in the list. Text that is no
// valid index, or that matches no row, selects the first row.
TEST_F(DiagnosticsTest, GraphicsCardText) {
  struct Case {
    std::vector<pugil::GraphicsAdapterRow> rows;
    const char* choice;
    const char* text;
  };
  // The gap between 0 and 2 tells index from position: choice 1 matches nothing and gives Card A,
  // although Card B is the second row.
  const std::vector<pugil::GraphicsAdapterRow> two = {{0, "Card A"}, {2, "Card B"}};
  // Rows that share a name get their index appended, so the two cards can be told apart. The
  // unique name Other stays bare.
  const std::vector<pugil::GraphicsAdapterRow> twins = {{0, "Other"}, {1, "Card A"}, {2, "Card A"}};
  // 4294967298 is 2^32 + 2 and would become 2, Card B, if it were cut to 32 bits. The trailing
  // space in the fourth-to-last form of 2 is refused as well. Two empty names count as duplicates,
  // which gives the text " (4)", and an empty list gives Unavailable.
  for (const Case& c : {Case{two, "2", "Card B"}, Case{two, "abc", "Card A"}, Case{two, "-1", "Card A"},
                        Case{two, "", "Card A"}, Case{two, "1", "Card A"}, Case{two, "2 ", "Card A"},
                        Case{two, "4294967298", "Card A"}, Case{twins, "2", "Card A (2)"},
                        Case{twins, "1", "Card A (1)"}, Case{twins, "0", "Other"}, Case{twins, "x", "Other"},
                        Case{{{3, ""}, {4, ""}}, "4", " (4)"}, Case{{}, "0", "Unavailable"}}) {
    // ListAdapters returns this global, so the next Collect sees the rows of this case.
    g_adapters = c.rows;
    store_.values = {{"pugil_graphics_adapter", c.choice}};
    EXPECT_EQ(Collect().graphics_card, c.text) << "choice " << c.choice;
  }
}

// Checks how the aspect ratio, the resolution scale and the internal percentage combine. The
// resolution text shows the size before the percentage is applied; width and height show it
// afterwards.
TEST_F(DiagnosticsTest, RenderSizes) {
  struct Case {
    const char* aspect;
    const char* scale;
    const char* internal;
    const char* resolution_text;
    int32_t percent, width, height, host_targets, resolve;
    const char* internal_text;
  };
  // The base height is 720, so 21:9 is 1680x720 and 3x gives 5040x2160. In these rows host_targets
  // is 4 * scale * percent / 100: 2x at 50% gives 4 and 1x at 75% gives 3. The resolve scale does
  // not go below 1, even at 75%. A scale of 0 acts as 1, and 60, which is not an offered
  // percentage, acts as 100.
  for (const Case& c : {
           Case{"16:9", "1", "100", "Original (1280x720)", 100, 1280, 720, 4, 1, "100% Native"},
           Case{"16:9", "0", "100", "Original (1280x720)", 100, 1280, 720, 4, 1, "100% Native"},
           Case{"16:9", "2", "100", "2x (2560x1440)", 100, 2560, 1440, 8, 2, "100% Native"},
           Case{"21:9", "3", "100", "3x (5040x2160)", 100, 5040, 2160, 12, 3, "100% Native"},
           Case{"16:9", "1", "60", "Original (1280x720)", 100, 1280, 720, 4, 1, "100% Native"},
           Case{"16:9", "2", "50", "2x (2560x1440)", 50, 1280, 720, 4, 1, "50% Low-end"},
           Case{"4:3", "1", "75", "Original (960x720)", 75, 720, 540, 3, 1, "75% Performance"},
       }) {
    SCOPED_TRACE(std::string(c.aspect) + " x" + c.scale + " " + c.internal);
    // The aspect ratio is read from the store but both scales from flags, so each case sets both
    // places.
    store_.values = {{"pugil_aspect_ratio", c.aspect}};
    ASSERT_TRUE(SetFlagByName("resolution_scale", c.scale));
    ASSERT_TRUE(SetFlagByName("pugil_internal_render_scale", c.internal));
    const pugil::StartupDiagnostics d = Collect();
    EXPECT_EQ(d.render_resolution, c.resolution_text);
    EXPECT_EQ(d.render_scale_percent, c.percent);
    EXPECT_EQ(d.render_width, c.width);
    EXPECT_EQ(d.render_height, c.height);
    EXPECT_EQ(d.host_targets, c.host_targets);
    EXPECT_EQ(d.resolve_scale, c.resolve);
    EXPECT_EQ(d.internal_render_resolution, c.internal_text);
  }
}

TEST_F(DiagnosticsTest, WindowSizeAndFilteringTexts) {
  // The 900 in the second field appears in the text, not the 800 from the fourth. The -1 beside it
  // means no width was given, so 1600 is used.
  window_ = {-1, 900, 1600, 800, 1600, 900, true, "Xbox Controller"};
  EXPECT_EQ(Collect().window_size, "1600x900");
  // With no width left the text is Default, although the heights are still set.
  window_.window_width = 0;
  EXPECT_EQ(Collect().window_size, "Default");
  window_ = {1920, 1080, 0, 0, 0, 0, false, ""};
  EXPECT_EQ(Collect().window_size, "1920x1080");

  struct Case {
    const char* stored;
    const char* text;
  };
  // Stored values 2 to 5 are steps, not factors: 3 means 4x and 5 means 16x. Values without a
  // text, such as 1 and 16, are shown as stored.
  for (const Case& c : {Case{"0", "Off"}, Case{"2", "2x"}, Case{"3", "4x"}, Case{"4", "8x"}, Case{"5", "16x"},
                        Case{"-1", "Game"}, Case{"1", "1"}, Case{"16", "16"}}) {
    store_.values = {{"anisotropic_override", c.stored}};
    EXPECT_EQ(Collect().texture_filtering, c.text) << c.stored;
  }
  // The match is case-sensitive, and an unknown effect reads as Off.
  for (const Case& c : {Case{"none", "Off"}, Case{"fxaa", "FXAA"}, Case{"fxaa_extreme", "FXAA Extreme"},
                        Case{"FXAA", "Off"}, Case{"smaa", "Off"}}) {
    store_.values = {{"swap_post_effect", c.stored}};
    EXPECT_EQ(Collect().anti_aliasing, c.text) << c.stored;
  }
}

TEST_F(DiagnosticsTest, GameFilesStatusAndDigests) {
  EXPECT_EQ(Collect().game_status, "missing");
  EXPECT_EQ(Collect().game_size, 0u);
  EXPECT_EQ(Collect().title_id, 0u) << "no title ID is known without files or an expectation";

  // Small expected sizes let the test use files of 64, 16 and 80 bytes in place of full game
  // files. The sizes must agree with the files written below.
  pugil::ExpectedGameFiles small;
  small.title_id = 0x4D5307E6;
  small.xex_size = 64;
  small.fpg_size = 16;
  small.xexp_size = 80;
  pugil::SetExpectedGameFiles(small);
  const std::string xex = pugil::testing::MakeXex(0x00040006, 0x00000103, 64);
  TempFolder::Write(folder_.File("default.xex"), xex);
  TempFolder::Write(folder_.File("zido_x360.fpg"), std::string(16, 'f'));
  pugil::StartupDiagnostics d = Collect();
  EXPECT_EQ(d.game_status, "verified");
  EXPECT_EQ(d.game_version, "0.0.1.3");
  EXPECT_EQ(d.game_size, 64u);
  EXPECT_EQ(d.game_sha256, pugil::Sha256Hex(xex));
  EXPECT_EQ(d.title_id, 0x4D5307E6u);
  EXPECT_EQ(d.game_fingerprint.rfind("crc32:", 0), 0u);
  // The prefix crc32: takes 6 characters and the checksum 8 hex digits.
  EXPECT_EQ(d.game_fingerprint.size(), 14u);
  EXPECT_TRUE(d.update_sha256.empty()) << "no Title Update chosen";

  // This update has the expected 80 bytes, and its 0x203 reads as 0.0.2.3.
  const std::string patch = pugil::testing::MakeXex(0x000005FF, 0x00000203, 80);
  TempFolder::Write(folder_.File("default.xexp"), patch);
  d = Collect();
  EXPECT_EQ(d.game_status, "verified");
  EXPECT_EQ(d.update_version, "0.0.2.3");
  EXPECT_EQ(d.update_sha256, pugil::Sha256Hex(patch));

  TempFolder::Write(folder_.File("default.xexp"), pugil::testing::MakeXex(0x000005FF, 0x00000303, 80));
  d = Collect();
  EXPECT_EQ(d.game_status, "unsupported title update");
  EXPECT_TRUE(d.game_sha256.empty());
  EXPECT_TRUE(d.update_sha256.empty());
}

TEST_F(DiagnosticsTest, RuntimeAdapterAndTheCrashSummary) {
  // The 120-character name is longer than the summary keeps, to show that it is cut to 95
  // characters.
  g_runtime_adapter = {3, std::string(120, 'G'), 0x10DE, 0x2684, true};
  ASSERT_TRUE(SetFlagByName("d3d12_adapter", "3"));
  const pugil::StartupDiagnostics d = Collect();
  EXPECT_EQ(g_resolved_selection, 3);
  EXPECT_EQ(d.gpu_adapter_index, 3);
  pugil::RecordLastRuntimeState(d);
  EXPECT_EQ(std::string(pugil::LastRuntimeState.gpu), std::string(95, 'G'));
  EXPECT_EQ(std::string(pugil::LastRuntimeState.display), "2560x1440 | window=1280x720 | output=1280x720");
  EXPECT_EQ(std::string(pugil::LastRuntimeState.timing), "guest 60Hz | host Immediate (tearing allowed)");
  EXPECT_EQ(std::string(pugil::LastRuntimeState.renderer), "render=100% 1280x720 | msaa=2x native");

  // An unresolved adapter must overwrite the earlier name, so a crash report cannot show a stale
  // card.
  g_runtime_adapter = {};
  pugil::RecordLastRuntimeState(Collect());
  EXPECT_EQ(std::string(pugil::LastRuntimeState.gpu), "unknown");
}

// Fills the record by hand, so the expected lines depend on neither the machine nor the collecting
// code.
TEST(DiagnosticsFormatTest, EveryLineInOrder) {
  pugil::StartupDiagnostics d;
  d.display_mode = "Windowed";
  d.window_size = "1280x720";
  d.monitor_label = "Default (primary)";
  d.aspect_ratio = "16:9 Original";
  d.presentation = "Letterbox";
  d.vsync = "Off";
  d.language = "English";
  d.skip_intro = "Off";
  d.show_fps = "On";
  d.show_render_resolution = "Off";
  d.frame_counter = "Hidden";
  d.graphics_card = d.gpu_selected = "Card A";
  d.render_resolution = "Original (1280x720)";
  d.internal_render_resolution = "100% Native";
  d.anti_aliasing = d.renderer_anti_aliasing = "Off";
  d.multisampling = "2x MSAA";
  d.texture_filtering = d.renderer_texture_filtering = "4x";
  d.os = "Linux 64-bit";
  d.cpu = "Test CPU";
  d.logical_processors = 8;
  d.gpu_resolved = "Card A";
  d.gpu_resolved_found = true;
  d.gpu_adapter_index = 0;
  d.gpu_vendor_id = 0x10DE;
  // Vendor and device print as four hex digits, so 0xAB becomes 00AB. The title ID below prints as
  // eight.
  d.gpu_device_id = 0xAB;
  d.display_width = 2560;
  d.display_height = 1440;
  d.refresh_rate = 60;
  d.scale_percent = 100;
  d.monitor_index = 2;
  d.window_fullscreen = true;
  d.game_window_width = 1280;
  d.game_window_height = 720;
  d.output_width = 1280;
  d.output_height = 720;
  d.aspect_key = "16:9";
  d.title_id = 0x584113F5;
  d.game_file = "default.xex";
  d.game_version = "0.0.1.3";
  d.game_size = 3932160;
  d.game_fingerprint = "crc32:0000ABCD";
  d.game_status = "verified";
  d.game_sha256 = "ab12";
  d.update_version = "0.0.2.3";
  d.update_sha256 = "cd34";
  d.simulation_timing = "60Hz";
  d.present_timing = "guest 60Hz | host VBlank (VSync On)";
  d.render_width = 1280;
  d.render_height = 720;
  d.guest_width = 1280;
  d.guest_height = 720;
  d.host_targets = 4;
  d.resolve_scale = 1;
  d.msaa = "2x native";
  d.render_target = "default";
  d.keyboard_mode = "On";
  d.controllers = "Xbox Controller";
  // Comparing whole vectors also catches lines that are missing, added or out of order.
  const std::vector<std::string> expected = {
      "Runtime configuration:",
      "Launcher Display: Display mode=Windowed | Window size=1280x720 | Monitor=Default (primary) | "
      "Aspect Ratio=16:9 Original | Presentation=Letterbox | VSync=Off",
      "Launcher Gameplay: Language=English | Skip intro=Off | Frame rate in title=On | "
      "Render resolution in title=Off | Frame counter=Hidden",
      "Launcher Graphics: Graphics card=Card A | Render resolution=Original (1280x720) | "
      "Internal render resolution=100% Native | Anti-aliasing=Off | Multisampling=2x MSAA | Texture filtering=4x",
      "Runtime OS: Linux 64-bit",
      "Runtime CPU: Test CPU | logical processors=8",
      "Runtime GPU: selected=Card A | resolved=Card A | adapter=0 | vendor/device=10DE/00AB",
      "Runtime display: 2560x1440@60Hz | scale=100% | monitor=2 | fullscreen | window=1280x720 | "
      "output=1280x720 | aspect=16:9",
      "Runtime game: title_id=584113F5 | default.xex | version=0.0.1.3 | size=3932160 | "
      "fingerprint=crc32:0000ABCD | status=verified",
      "Runtime game sha256: ab12",
      "Runtime title update: default.xexp | version=0.0.2.3",
      "Runtime title update sha256: cd34",
      "Runtime timing: simulation=60Hz | present=guest 60Hz | host VBlank (VSync On)",
      "Runtime renderer: render=100% 1280x720 | guest=1280x720 | host_targets=4/4 | resolve=1x | msaa=2x native | "
      "anti-aliasing=Off | texture filtering=4x | target=default",
      "Runtime input: keyboard_mode=On | controller=Xbox Controller",
  };
  EXPECT_EQ(pugil::FormatStartupDiagnostics(d), expected);
}

TEST(DiagnosticsFormatTest, OptionalPartsAreLeftOut) {
  pugil::StartupDiagnostics d;  // as initialised
  const std::vector<std::string> lines = pugil::FormatStartupDiagnostics(d);
  // The full block has 15 lines. The game digest, the title update and its digest drop out,
  // leaving 12, so timing moves up to index 9 and the renderer to 10.
  ASSERT_EQ(lines.size(), 12u) << "no digest or title update lines";
  EXPECT_EQ(lines[6], "Runtime GPU: selected= | resolved=unknown");
  EXPECT_EQ(lines[7], "Runtime display: 0x0 | scale=100% | monitor=primary | windowed");
  EXPECT_EQ(lines[8], "Runtime game: title_id=00000000 | unknown");
  EXPECT_EQ(lines[10], "Runtime renderer: render=100% 0x0 | guest=0x0 | host_targets=0/4");
  EXPECT_EQ(lines[11], "Runtime input: keyboard_mode=");

  // gpu_resolved is ignored while gpu_resolved_found is false. One nonzero ID is enough to print
  // the vendor and device pair.
  d.gpu_resolved = "Found but not flagged";
  d.gpu_device_id = 1;
  // A fingerprint alone brings the title update line back. It follows the game line at index 8, so
  // it sits at 9.
  d.update_fingerprint = "crc32:00000001";
  const std::vector<std::string> more = pugil::FormatStartupDiagnostics(d);
  EXPECT_EQ(more[6], "Runtime GPU: selected= | resolved=unknown | vendor/device=0000/0001");
  EXPECT_EQ(more[9], "Runtime title update: default.xexp | fingerprint=crc32:00000001");
}

TEST_F(DiagnosticsTest, TheLogGetsOneBlockAndTheSummaryIsRecorded) {
  // Cleared first, so the renderer text checked at the end must come from the logging call.
  pugil::LastRuntimeState = {};
  LogLines log;
  // The source as the log files show it (the pattern's source flag before the text).
  auto sourced = std::make_shared<vela::LogCaptureSink>();
  sourced->set_formatter(vela::MakeLogFormatter("%*%v"));
  vela::AddSink(sourced);
  pugil::LogStartupDiagnostics(store_, monitor_, 0, folder_.path(), window_);
  vela::RemoveSink(sourced);
  // Collect passes the same store, monitor, folder and window with index 0, so its lines must
  // equal the logged ones. The sink is already removed, so nothing logged here joins the capture.
  const std::vector<std::string> expected = pugil::FormatStartupDiagnostics(Collect());
  std::vector<std::string> block;
  for (const auto& entry : sourced->Lines()) {
    // Keeps the entries that carry this source and strips the prefix, which leaves the bare lines
    // to compare.
    const std::string prefix = "src/settings pugil::LogStartupDiagnostics: ";
    if (entry.text.rfind(prefix, 0) == 0) block.push_back(entry.text.substr(prefix.size()));
  }
  EXPECT_EQ(block, expected) << log.All();
  EXPECT_EQ(log.Count("Runtime configuration:"), 1);
  // Consecutive: nothing else in between.
  const std::vector<std::string> all = log.Texts();
  size_t first = 0;
  while (first < all.size() && all[first].find("Runtime configuration:") == std::string::npos) ++first;
  // Stops here if the header was not found or the block is cut short; the loop below would
  // otherwise read past the end.
  ASSERT_LE(first + expected.size(), all.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NE(all[first + i].find(expected[i]), std::string::npos);
  EXPECT_EQ(std::string(pugil::LastRuntimeState.renderer), "render=100% 1280x720 | msaa=2x native");
}

TEST(GetFlagOrTest, EmptyTextGivesTheFallback) {
  // This test has no fixture, so it brings its own guard for the flag it sets.
  FlagValuesGuard flags;
  EXPECT_EQ(pugil::GetFlagOr("render_target_path_d3d12", "default"), "default");
  // An unknown name gives the fallback too, not an error.
  EXPECT_EQ(pugil::GetFlagOr("no_such_flag", "fallback"), "fallback");
  ASSERT_TRUE(SetFlagByName("render_target_path_d3d12", "rtv"));
  EXPECT_EQ(pugil::GetFlagOr("render_target_path_d3d12", "default"), "rtv");
}

}  // namespace
