/*
 * Turns the record of a starting session into log lines of fixed order and wording. The launcher
 * lines print the player's choices as they stand, while many parts of the runtime lines are
 * appended only when their value is known, with zero, an empty text or a negative index standing
 * for unknown. A reader can therefore tell a missing fact from a real one. The functions read
 * nothing but their arguments, so the caller has to fill the record first.
 */
#include "src/reports/startup_summary.h"

#include <fmt/format.h>

namespace pugil {

// Works without the platform's path type, so both kinds of slash count as separators on each
// system and a path from elsewhere is still cut to its last part.
std::string DiagnosticsFileName(std::string_view path) {
  if (path.empty()) return "unknown";
  size_t end = path.size();
  while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\')) --end;
  // Searching from the last kept character skips the trailing separators: "/games/disc/" has its
  // end moved to 11, the slash is found at 6, and 4 characters from 7 give "disc".
  const size_t separator = path.find_last_of("/\\", end == 0 ? 0 : end - 1);
  // A path of nothing but separators leaves an end of 0 and gives an empty text, not "unknown"; a
  // bare name without separators comes back whole.
  if (end == 0 || separator == std::string_view::npos) return std::string(path.substr(0, end));
  return std::string(path.substr(separator + 1, end - separator - 1));
}

std::vector<std::string> FormatStartupDiagnostics(const StartupDiagnostics& d) {
  std::vector<std::string> lines;
  lines.emplace_back("Runtime configuration:");
  lines.push_back(fmt::format(
      "Launcher Display: Display mode={} | Window size={} | Monitor={} | Aspect Ratio={} | Presentation={} | VSync={}",
      d.display_mode, d.window_size, d.monitor_label, d.aspect_ratio, d.presentation, d.vsync));
  lines.push_back(fmt::format(
      "Launcher Gameplay: Language={} | Skip intro={} | Frame rate in title={} | Render resolution in title={} | "
      "Frame counter={}",
      d.language, d.skip_intro, d.show_fps, d.show_render_resolution, d.frame_counter));
  lines.push_back(fmt::format(
      "Launcher Graphics: Graphics card={} | Render resolution={} | Internal render resolution={} | "
      "Anti-aliasing={} | Multisampling={} | Texture filtering={}",
      d.graphics_card, d.render_resolution, d.internal_render_resolution, d.anti_aliasing, d.multisampling,
      d.texture_filtering));
  lines.push_back("Runtime OS: " + d.os);
  lines.push_back(fmt::format("Runtime CPU: {} | logical processors={}", d.cpu, d.logical_processors));

  // The resolved name counts only when the lookup succeeded and gave a name; a text left in the
  // field without the flag is shown as "unknown".
  std::string gpu = fmt::format("Runtime GPU: selected={} | resolved={}", d.gpu_selected,
                                d.gpu_resolved_found && !d.gpu_resolved.empty() ? d.gpu_resolved : "unknown");
  // 0 is a real adapter index, so only a negative one means that none is known.
  if (d.gpu_adapter_index >= 0) gpu += fmt::format(" | adapter={}", d.gpu_adapter_index);
  // One known number is enough to print the pair; the other then shows as 0000. Both are padded to
  // four hexadecimal digits, so 0x1AB reads 01AB.
  if (d.gpu_vendor_id != 0 || d.gpu_device_id != 0) {
    gpu += fmt::format(" | vendor/device={:04X}/{:04X}", d.gpu_vendor_id, d.gpu_device_id);
  }
  lines.push_back(std::move(gpu));

  std::string display = fmt::format("Runtime display: {}x{}", d.display_width, d.display_height);
  if (d.refresh_rate > 0) display += fmt::format("@{}Hz", d.refresh_rate);
  display += fmt::format(" | scale={}%", d.scale_percent);
  // Monitor numbers start at 1 here; 0 and below mean that no particular monitor was chosen.
  display += d.monitor_index < 1 ? std::string(" | monitor=primary") : fmt::format(" | monitor={}", d.monitor_index);
  display += d.window_fullscreen ? " | fullscreen" : " | windowed";
  // A size needs both sides: with one of them 0 the whole part is left out, so no "1920x0"
  // appears. The output size below follows the same rule.
  if (d.game_window_width > 0 && d.game_window_height > 0) {
    display += fmt::format(" | window={}x{}", d.game_window_width, d.game_window_height);
  }
  if (d.output_width > 0 && d.output_height > 0) {
    display += fmt::format(" | output={}x{}", d.output_width, d.output_height);
  }
  if (!d.aspect_key.empty()) display += " | aspect=" + d.aspect_key;
  lines.push_back(std::move(display));

  // Only the last part of the game's path goes into the line, which keeps the player's folder
  // names out of the log.
  std::string game = fmt::format("Runtime game: title_id={:08X} | {}", d.title_id, DiagnosticsFileName(d.game_file));
  if (!d.game_version.empty()) game += " | version=" + d.game_version;
  if (d.game_size != 0) game += fmt::format(" | size={}", d.game_size);
  if (!d.game_fingerprint.empty()) game += " | fingerprint=" + d.game_fingerprint;
  if (!d.game_status.empty()) game += " | status=" + d.game_status;
  lines.push_back(std::move(game));
  if (!d.game_sha256.empty()) lines.push_back("Runtime game sha256: " + d.game_sha256);
  // The version or the fingerprint alone is enough for this line, and each is added only if
  // present. The hash has its own line and its own test, so it can appear without this one.
  if (!d.update_version.empty() || !d.update_fingerprint.empty()) {
    std::string update = "Runtime title update: default.xexp";
    if (!d.update_version.empty()) update += " | version=" + d.update_version;
    if (!d.update_fingerprint.empty()) update += " | fingerprint=" + d.update_fingerprint;
    lines.push_back(std::move(update));
  }
  if (!d.update_sha256.empty()) lines.push_back("Runtime title update sha256: " + d.update_sha256);

  lines.push_back(fmt::format("Runtime timing: simulation={} | present={}", d.simulation_timing, d.present_timing));

  // The scale, both sizes and the target count are always printed, even as 0; the parts after them
  // depend on their values.
  std::string renderer = fmt::format("Runtime renderer: render={}% {}x{} | guest={}x{} | host_targets={}/4",
                                     d.render_scale_percent, d.render_width, d.render_height, d.guest_width,
                                     d.guest_height, d.host_targets);
  if (d.resolve_scale > 0) renderer += fmt::format(" | resolve={}x", d.resolve_scale);
  if (!d.msaa.empty()) renderer += " | msaa=" + d.msaa;
  if (!d.renderer_anti_aliasing.empty()) renderer += " | anti-aliasing=" + d.renderer_anti_aliasing;
  if (!d.renderer_texture_filtering.empty()) renderer += " | texture filtering=" + d.renderer_texture_filtering;
  if (!d.render_target.empty()) renderer += " | target=" + d.render_target;
  lines.push_back(std::move(renderer));

  std::string input = "Runtime input: keyboard_mode=" + d.keyboard_mode;
  if (!d.controllers.empty()) input += " | controller=" + d.controllers;
  lines.push_back(std::move(input));
  return lines;
}

}  // namespace pugil
