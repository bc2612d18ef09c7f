/*
 * Gathers one snapshot of settings, flags, window, hardware and game files and turns it into texts
 * and numbers for the log. LogStartupDiagnostics drives the run: it collects the record, logs its
 * formatted lines and passes the same record to RecordLastRuntimeState, which fills the fixed
 * buffers for the crash report. Reads from the settings store give what is saved there, reads of
 * flags what the runtime holds, and the record shows both for the graphics adapter and for
 * tearing. The small helpers ahead of the collector map raw values to wording and turn failed
 * look-ups into neutral values.
 */
#include "src/startup_diagnostics.h"

#include "runtime/vela/xex/xex.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

#include "launcher_kit/settings_store.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
#include "src/aspect_ratio.h"
#include "src/install/game_files.h"
#include "src/install/host_description.h"
#include "src/reports/crash_report.h"
#include "src/settings.h"
#include "os/sha256.h"

namespace pugil {

namespace fs = std::filesystem;

// Static storage keeps the addresses of the four texts valid for the whole run, whenever the crash
// report reads them.
RuntimeStateSummary LastRuntimeState = {};

namespace {

const char* OnOff(bool on) { return on ? "On" : "Off"; }

// An optional "-", one or more digits and nothing else, within the signed 32-bit range.
std::optional<int32_t> ParseWholeInt32(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  // Catches both an empty text and a lone "-".
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Stopping here keeps a long digit string from overflowing the 64-bit value. One more than
    // INT32_MAX is let through because "-2147483648" needs it; the range test after the sign is
    // applied then rejects the positive 2147483648.
    if (value > int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string GraphicsCardText(const std::vector<GraphicsAdapterRow>& adapters, std::string_view choice) {
  if (adapters.empty()) return "Unavailable";
  // The first adapter stands in when the choice is empty, not a number, negative or no longer in
  // the list.
  const GraphicsAdapterRow* chosen = &adapters.front();
  if (std::optional<int32_t> index = ParseWholeInt32(choice); index && *index >= 0) {
    for (const GraphicsAdapterRow& row : adapters) {
      // The choice is compared with the row's own index, not with its position in the list, so
      // gaps or another order in the list do no harm.
      if (row.index == static_cast<uint32_t>(*index)) {
        chosen = &row;
        break;
      }
    }
  }
  // The chosen row counts itself, so 2 or more means that another card has the same name. Only
  // then is the index added: two cards named "X" with the second one chosen at index 1 give "X
  // (1)".
  int same_name = 0;
  for (const GraphicsAdapterRow& row : adapters) same_name += row.name == chosen->name ? 1 : 0;
  if (same_name >= 2) return fmt::format("{} ({})", chosen->name, chosen->index);
  return chosen->name;
}

std::string AntiAliasingText(std::string_view effect) {
  if (effect == "fxaa") return "FXAA";
  if (effect == "fxaa_extreme") return "FXAA Extreme";
  return "Off";
}

std::string TextureFilteringText(const std::string& value) {
  // From "2" to "5" each step doubles the factor, so "3" means 4x and not 3x. A value outside the
  // table is shown as it is stored, which keeps it visible in the log.
  if (value == "0") return "Off";
  if (value == "2") return "2x";
  if (value == "3") return "4x";
  if (value == "4") return "8x";
  if (value == "5") return "16x";
  if (value == "-1") return "Game";
  return value;
}

const char* GameStatusText(int32_t state) {
  switch (state) {
    case Ready: return "verified";
    case PackageIncomplete: return "missing";
    case ExecutableWrong: return "unsupported version";
    case UnsupportedTitleUpdate: return "unsupported title update";
    case TitleUpdateOnly: return "title update installed, game missing";
    default: return "unknown";
  }
}

// A checksum of zero counts as "none" and leaves the text empty. Others are padded to eight
// digits: 0x1A2B becomes "crc32:00001A2B".
std::string Fingerprint(uint32_t crc) { return crc == 0 ? std::string() : fmt::format("crc32:{:08X}", crc); }

int32_t LogicalProcessors() {
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf answers -1 on failure; the fallback may itself answer 0 when the count cannot be
  // found.
  if (online > 0) return static_cast<int32_t>(online);
  return static_cast<int32_t>(std::thread::hardware_concurrency());
}

uint64_t FileSize(const fs::path& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  // A missing or unreadable file is logged with size 0 instead of stopping the launch with an
  // exception.
  return ec ? 0 : static_cast<uint64_t>(size);
}

// Copies up to the text's first zero byte or the field size less one, and terminates the field.
template <size_t N>
void CopyField(char (&field)[N], std::string_view text) {
  // One byte is kept for the terminator: the 96-byte gpu field takes at most 95 bytes of a longer
  // name.
  size_t n = 0;
  while (n < N - 1 && n < text.size() && text[n] != '\0') ++n;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

std::string GetFlagOr(std::string_view name, std::string_view fallback) {
  std::string value = vela::cvar::GetFlagByName(name);
  return value.empty() ? std::string(fallback) : value;
}

StartupDiagnostics CollectStartupDiagnostics(const lumo::SettingsStore& settings, const MonitorInfo& monitor,
                                             int32_t monitor_index, const fs::path& game_data_root,
                                             const LaunchWindowInfo& window) {
  // The reads, in order.
  const std::string aspect_setting = settings.Get("pugil_aspect_ratio", "16:9");
  // atoi gives 0 for empty or non-numeric text; further down that falls back to scale 1 and, for
  // the internal scale, to 100 percent.
  const int resolution_scale = std::atoi(vela::cvar::GetFlagByName("resolution_scale").c_str());
  const int internal_scale = std::atoi(vela::cvar::GetFlagByName("pugil_internal_render_scale").c_str());
  const std::string adapter_choice = settings.Get("pugil_graphics_adapter", "");
  const bool fullscreen = settings.GetBool("fullscreen", false);
  const bool tearing_setting = settings.GetBool("d3d12_allow_variable_refresh_rate_and_tearing", true);
  // This is the runtime's side of the setting read just before. It feeds the timing line, while
  // the stored setting feeds the VSync line. An empty flag counts as on, and any text other than
  // exactly "true" as off.
  const bool tearing_flag = GetFlagOr("d3d12_allow_variable_refresh_rate_and_tearing", "true") == "true";
  const bool letterbox = settings.GetBool("present_letterbox", true);
  const std::string language = settings.Get("pugil_language", "en-US");
  const bool skip_intro = settings.GetBool("pugil_skip_intro", false);
  const bool show_fps = settings.GetBool("pugil_show_fps", true);
  const bool show_render_resolution = settings.GetBool("pugil_show_render_resolution", false);
  const bool show_frame_counter = settings.GetBool("pugil_show_frame_counter", false);
  const int internal_scale_text = std::atoi(vela::cvar::GetFlagByName("pugil_internal_render_scale").c_str());
  const std::string post_effect = settings.Get("swap_post_effect", "none");
  const bool msaa_compatibility = settings.GetBool("pugil_msaa_compatibility", false);
  const std::string anisotropic = settings.Get("anisotropic_override", "3");
  const int runtime_adapter = std::atoi(GetFlagOr("d3d12_adapter", "-1").c_str());
  const bool msaa_compatibility_renderer = settings.GetBool("pugil_msaa_compatibility", false);
  const std::string target = GetFlagOr("render_target_path_d3d12", "default");
  const bool keyboard = settings.GetBool("mnk_mode", true);

  const AspectRatioRow& aspect = AspectRatioRowById(ParseAspectRatio(aspect_setting));
  const int32_t guest_width = AspectRatioGuestWidth(aspect);
  const int32_t scale = resolution_scale < 2 ? 1 : resolution_scale;
  // Only 50 and 75 are accepted as reduced scales; 60, for example, is treated as 100.
  const int32_t percent = internal_scale == 50 || internal_scale == 75 ? internal_scale : 100;
  // The same percentage in quarters (50 is 2, 75 is 3, 100 is 4), so that the target count further
  // down stays in whole numbers.
  const int32_t targets_per_scale = internal_scale == 50 ? 2 : internal_scale == 75 ? 3 : 4;

  StartupDiagnostics d;
  d.display_mode = fullscreen ? "Borderless Fullscreen" : "Windowed";
  // Width and height fall back separately: a stored width of 1280 with an unset height is paired
  // with the window's current height. A stored zero is not replaced and leads to "Default".
  const int32_t w = window.window_width < 0 ? window.current_width : window.window_width;
  const int32_t h = window.window_height < 0 ? window.current_height : window.window_height;
  d.window_size = w > 0 && h > 0 ? fmt::format("{}x{}", w, h) : "Default";
  d.monitor_label = monitor_index >= 1 ? fmt::format("Display {}", monitor_index) : "Default (primary)";
  d.aspect_ratio = std::string(aspect.label);
  d.presentation = letterbox ? "Letterbox" : "Stretch";
  // Allowed tearing and VSync exclude each other, so one setting gives the other with its sense
  // reversed.
  d.vsync = tearing_setting ? "Off" : "On";
  d.language = std::string(FindLanguage(language).display_name);
  d.skip_intro = OnOff(skip_intro);
  d.show_fps = OnOff(show_fps);
  d.show_render_resolution = OnOff(show_render_resolution);
  d.frame_counter = show_frame_counter ? "Shown" : "Hidden";

  d.graphics_card = GraphicsCardText(ListUsableGraphicsAdapters(), adapter_choice);
  // The size before the internal percentage is applied: a guest width of 1280 at scale 2 reads "2x
  // (2560x1440)". Scales of 1 and less read "Original", matching the clamped scale used for the
  // numbers.
  d.render_resolution = fmt::format("{} ({}x{})", resolution_scale <= 1 ? std::string("Original")
                                                                         : fmt::format("{}x", resolution_scale),
                                    guest_width * scale, 720 * scale);
  d.internal_render_resolution = internal_scale_text == 75   ? "75% Performance"
                                 : internal_scale_text == 50 ? "50% Low-end"
                                                             : "100% Native";
  d.anti_aliasing = AntiAliasingText(post_effect);
  d.multisampling = msaa_compatibility ? "4x MSAA (Compatibility)" : "2x MSAA";
  d.texture_filtering = TextureFilteringText(anisotropic);

  d.os = DescribeOperatingSystem();
  d.cpu = DescribeProcessor();
  d.logical_processors = LogicalProcessors();

  d.gpu_selected = d.graphics_card;
  // Looked up from the runtime's own flag and not from the player's choice, so the log shows when
  // the two name different cards.
  const RuntimeAdapterInfo resolved = ResolveRuntimeAdapterFor(runtime_adapter);
  d.gpu_resolved = resolved.name;
  d.gpu_adapter_index = resolved.index;
  d.gpu_vendor_id = resolved.vendor_id;
  d.gpu_device_id = resolved.device_id;
  d.gpu_resolved_found = resolved.found;

  d.monitor_index = monitor_index;
  d.display_width = monitor.width;
  d.display_height = monitor.height;
  d.refresh_rate = static_cast<int32_t>(monitor.refresh_rate);
  // Rounded because a product such as 1.15 * 100 can fall just below 115, which a plain cast would
  // cut to 114.
  d.scale_percent = static_cast<int32_t>(std::lround(monitor.scale * 100.0));
  d.window_fullscreen = window.fullscreen;
  d.game_window_width = window.current_width;
  d.game_window_height = window.current_height;
  d.output_width = window.output_width;
  d.output_height = window.output_height;
  d.aspect_key = std::string(aspect.key);

  const GameFilesStatus files = CheckGameFiles(game_data_root);
  d.title_id = GameTitleId(game_data_root);
  d.game_file = kGameExecutableFile;
  d.game_version = files.xex_version;
  d.game_size = FileSize(game_data_root / kGameExecutableFile);
  // Hashing reads the whole executable, so it is done only for files that passed the check; in
  // other states the hash fields stay empty. The update file is hashed only when the check reports
  // image 1.
  if (files.state == Ready) {
    std::string error;
    d.game_sha256 = HashFileSha256(game_data_root / kGameExecutableFile, error);
    if (files.image == 1) d.update_sha256 = HashFileSha256(game_data_root / "default.xexp", error);
  }
  d.game_fingerprint = Fingerprint(files.xex_crc32);
  d.game_status = GameStatusText(files.state);
  d.update_version = files.xexp_version;
  d.update_fingerprint = Fingerprint(files.xexp_crc32);

  d.simulation_timing = "60Hz";
  d.present_timing = tearing_flag ? "guest 60Hz | host Immediate (tearing allowed)" : "guest 60Hz | host VBlank (VSync On)";
  d.render_scale_percent = percent;
  // The division comes last so that whole numbers lose nothing too early: scale 1, 75 percent and
  // a guest width of 1280 give 96000 / 100 = 960, and the height below becomes 540.
  d.render_width = (scale * percent * guest_width) / 100;
  d.render_height = (percent * scale * 720) / 100;
  d.guest_width = guest_width;
  d.guest_height = 720;
  d.host_targets = scale * targets_per_scale;
  // Quarters rounded up to a whole scale: scale 1 at 50 percent has 2 targets and gives (2 + 3) /
  // 4 = 1, while scale 3 at 75 percent has 9 and gives 3.
  d.resolve_scale = (d.host_targets + 3) / 4;
  d.msaa = msaa_compatibility_renderer ? "4x compatibility" : "2x native";
  d.renderer_anti_aliasing = d.anti_aliasing;
  d.renderer_texture_filtering = d.texture_filtering;
  d.render_target = target;
  d.keyboard_mode = OnOff(keyboard);
  d.controllers = window.controllers;
  return d;
}

void RecordLastRuntimeState(const StartupDiagnostics& d) {
  // An adapter that was not found is recorded as "unknown", whatever name the look-up returned.
  CopyField(LastRuntimeState.gpu, d.gpu_resolved_found ? d.gpu_resolved : std::string("unknown"));
  // The formatted text is a temporary that lives until the call has ended, so the view CopyField
  // reads from stays valid during the copy.
  CopyField(LastRuntimeState.display,
            fmt::format("{}x{} | window={}x{} | output={}x{}", d.display_width, d.display_height, d.game_window_width,
                        d.game_window_height, d.output_width, d.output_height));
  CopyField(LastRuntimeState.timing, d.present_timing);
  CopyField(LastRuntimeState.renderer, fmt::format("render={}% {}x{} | msaa={}", d.render_scale_percent, d.render_width,
                                                   d.render_height, d.msaa));
  // Comes last, when all four buffers hold the values of this launch.
  SetCrashRuntimeState(LastRuntimeState.gpu, LastRuntimeState.display, LastRuntimeState.timing,
                       LastRuntimeState.renderer);
}

void LogStartupDiagnostics(const lumo::SettingsStore& settings, const MonitorInfo& monitor,
                           int32_t monitor_index, const fs::path& game_data_root, const LaunchWindowInfo& window) {
  const StartupDiagnostics record =
      CollectStartupDiagnostics(settings, monitor, monitor_index, game_data_root, window);
  static const vela::LogCategoryId core = vela::RegisterLogCategory("core");
  for (const std::string& line : FormatStartupDiagnostics(record)) {
    // Fetched anew for each line, so a logger that is absent or set to a higher level just skips
    // that line.
    spdlog::logger* logger = vela::GetLoggerRaw(core);
    if (!logger || !logger->should_log(spdlog::level::info)) continue;
    // The line is passed as an argument and not as the format, so braces in a card or controller
    // name are printed as they are.
    logger->log(spdlog::source_loc{"src/settings", 0, "pugil::LogStartupDiagnostics"}, spdlog::level::info, "{}", line);
  }
  // Runs even when nothing was logged, so the crash report has its summary at any log level.
  RecordLastRuntimeState(record);
}

}  // namespace pugil
