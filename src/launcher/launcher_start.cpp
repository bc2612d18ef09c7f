/*
 * Decides whether the launcher is shown, prepares the game window for it, and carries word of a
 * failed run from one process to the next. That word travels in a note file in the user-data
 * folder: NoteFailedGameRun writes it, HasFailedGameRunNote looks without touching it, and
 * TakeFailedGameRunNote reads and deletes it. NoteCrashedGameRun writes the same note from what it
 * finds in the session logs, so it has to run before ShouldShowLauncher if a crash is to bring the
 * launcher up. The window is prepared through flags, so PrepareLauncherWindow has to run before
 * the window is created.
 */
#include "src/launcher/launcher_start.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "launcher_kit/pickers.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
#include "src/launcher/launcher_dialog.h"
#include "src/log_policy.h"
#include "src/reports/session_logs.h"
#include "src/settings.h"

namespace pugil {

namespace {

constexpr const char* kSource = "src/launcher";

}  // namespace

// The skip beats the setting and Shift but not missing files: with ready files, setting on and
// skip given the answer is false; with files not ready and the same skip it is true.
bool DecideShowLauncher(bool files_ready, bool launcher_setting, bool shift_held, bool skip_once) {
  if (!files_ready) return true;
  return (launcher_setting || shift_held) && !skip_once;
}

bool ShouldShowLauncher(const std::filesystem::path& game_folder) {
  // The skip is meant for the one start that follows a restart from the launcher; it must not outlive it.
  const bool skip = vela::cvar::ParseBool(vela::cvar::GetFlagByName("pugil_skip_launcher"));
  // Has to follow the read above: once the default is back, the skip given for this start can no
  // longer be seen.
  vela::cvar::ResetToDefault("pugil_skip_launcher");
  const bool setting = vela::cvar::ParseBool(vela::cvar::GetFlagByName("pugil_launcher"));
  const bool shift = lumo::IsShiftHeld();
  // Runs even when the flags alone would settle the answer, so a wrong executable or Title Update
  // is logged at each start that asks.
  const GameFilesStatus status = CheckAndLogGameFiles(game_folder);
  return DecideShowLauncher(status.state == Ready, setting, shift, skip);
}

// The shorter overload runs first in every case, so the one-time skip is used up and the files are
// checked even when a note waits. A waiting note then overrides both the skip and a launcher
// setting that is off. The log line appears only when the note changed the answer.
bool ShouldShowLauncher(const std::filesystem::path& game_folder, const std::filesystem::path& user_data_folder) {
  const bool shown = ShouldShowLauncher(game_folder);
  if (shown || !HasFailedGameRunNote(user_data_folder)) return shown;
  vela::LogFrom("core", spdlog::level::info, kSource, "pugil::ShouldShowLauncher",
                "The last run failed: the launcher is shown to tell of it");
  return true;
}

GameFilesStatus CheckAndLogGameFiles(const std::filesystem::path& game_folder) {
  GameFilesStatus status = CheckGameFiles(game_folder);
  if (status.state == ExecutableWrong || status.state == UnsupportedTitleUpdate) {
    vela::LogFrom("core", spdlog::level::warn, kSource, "pugil::CheckAndLogGameFiles", "{}",
                  DescribeGameFiles(status));
  }
  return status;
}

std::pair<int32_t, int32_t> LauncherWindowSize(const std::vector<MonitorInfo>& monitors) {
  // A first monitor of width 0 counts as no monitor, since there is no work area to measure
  // against.
  if (monitors.empty() || monitors.front().width == 0) return {1280, 720};
  const MonitorInfo& m = monitors.front();
  // A scale of zero or less is taken as 1, which keeps the divisions below valid.
  const double scale = m.scale > 0.0f ? double(m.scale) : 1.0;
  // A work area of 1920 x 1040 at scale 1.5 gives 1152 x 624. At scale 1 it gives 1728 x 936,
  // which the limits below bring down to 1280 x 720.
  const int32_t width = int32_t(double(m.work_width) * 0.9 / scale);
  const int32_t height = int32_t(double(m.work_height) * 0.9 / scale);
  return {std::min(width, 1280), std::min(height, 720)};
}

bool IsSavedPlacementUsable(const LauncherPlacement& placement, const std::vector<ScreenRect>& monitors) {
  return IsPlacementOnScreen(placement, monitors);
}

std::vector<ScreenRect> MonitorRectangles(const std::vector<MonitorInfo>& monitors) {
  std::vector<ScreenRect> rects;
  rects.reserve(monitors.size());
  // Turns position and size into edges, over the whole monitor and not its work area. A monitor at
  // left -1920 with width 1920 gets the right edge 0.
  for (const MonitorInfo& m : monitors) rects.push_back({m.left, m.top, m.left + m.width, m.top + m.height});
  return rects;
}

LauncherSize LauncherWindowSize(const std::vector<MonitorInfo>& monitors,
                                std::optional<std::pair<int32_t, int32_t>> chosen) {
  LauncherSize size;
  if (!chosen) {
    std::tie(size.width, size.height) = LauncherWindowSize(monitors);
    return size;
  }
  // From here on neither the 90% margin nor the 1280 x 720 limit applies; a chosen size may fill
  // the whole work area.
  size.chosen = true;
  std::tie(size.width, size.height) = *chosen;
  if (monitors.empty() || monitors.front().width == 0) return size;
  const MonitorInfo& m = monitors.front();
  const double scale = m.scale > 0.0f ? double(m.scale) : 1.0;
  // At least 1, so that an empty work area cannot produce a window of size 0.
  const int32_t width = std::max(int32_t(double(m.work_width) / scale), 1);
  const int32_t height = std::max(int32_t(double(m.work_height) / scale), 1);
  // Compared before the sizes are cut, because afterwards neither could exceed its limit. Each
  // side is cut alone, so the proportions may change: 2560 x 1440 on a work area of 1920 x 1040 at
  // scale 1 becomes 1920 x 1040.
  size.limited = size.width > width || size.height > height;
  size.width = std::min(size.width, width);
  size.height = std::min(size.height, height);
  return size;
}

std::optional<std::pair<int32_t, int32_t>> ChosenWindowSize() {
  const auto chosen = [](const char* flag) -> std::optional<int32_t> {
    const std::string value = vela::cvar::GetFlagByName(flag);
    const std::optional<vela::cvar::FlagEntry> info = vela::cvar::GetFlagInfo(flag);
    // The comparison is by text, so a player who sets exactly the default value counts as having
    // chosen nothing.
    if (info && value == info->default_value) return std::nullopt;
    const std::optional<int32_t> number = vela::cvar::ParseInt32(value);
    if (!number || *number < 1) return std::nullopt;
    return number;
  };
  const std::optional<int32_t> width = chosen("window_width");
  const std::optional<int32_t> height = chosen("window_height");
  if (!width && !height) return std::nullopt;
  // One of the two left at its default still belongs to the size chosen.
  const auto value = [](const char* flag, std::optional<int32_t> chosen_value) {
    // An unreadable value becomes 0 here and is turned away by the check for sizes below 1.
    return chosen_value ? *chosen_value : vela::cvar::ParseInt32(vela::cvar::GetFlagByName(flag)).value_or(0);
  };
  const int32_t w = value("window_width", width);
  const int32_t h = value("window_height", height);
  if (w < 1 || h < 1) return std::nullopt;
  return std::make_pair(w, h);
}

void PrepareLauncherWindow() {
  const std::vector<MonitorInfo> monitors = ListMonitors();
  // Has to be read before the flags are set below, because ChosenWindowSize reads the same
  // window_width and window_height that this function overwrites.
  const std::optional<std::pair<int32_t, int32_t>> chosen = ChosenWindowSize();
  const LauncherSize size = LauncherWindowSize(monitors, chosen);
  const char* fn = "pugil::PrepareLauncherWindow";
  // Only a chosen size can be limited, so `chosen` holds a value wherever this branch reads it.
  if (size.limited) {
    vela::LogFrom("core", spdlog::level::info, kSource, fn,
                  "Launcher window: {}x{}, the window size chosen ({}x{}) made to fit the screen", size.width,
                  size.height, chosen->first, chosen->second);
  } else {
    vela::LogFrom("core", spdlog::level::info, kSource, fn, "Launcher window: {}x{}, {}", size.width, size.height,
                  size.chosen ? "the window size chosen" : "the launcher's own size (no window size chosen)");
  }
  vela::cvar::SetFlagByName("fullscreen", "false");
  vela::cvar::SetFlagByName("window_width", std::to_string(size.width));
  vela::cvar::SetFlagByName("window_height", std::to_string(size.height));
  vela::cvar::SetFlagByName("monitor", "0");
  const LauncherPlacement saved = ReadLauncherPlacement();
  // A maximized placement is armed even when its rectangle is too small or off the screens.
  if (IsSavedPlacementUsable(saved, MonitorRectangles(monitors)) || saved.maximized) {
    ArmFirstShowPlacement(saved);  // does nothing while armed
  }
}

namespace {

constexpr const char* kFailedRunNote = "failed_game_run.txt";
// The crashed session log last told of, so that each crash is told once.
constexpr const char* kToldCrash = "told_crash.txt";

// The reason a note keeps: the whole of it up to this many bytes, a longer one cut at a word with "..." after it.
constexpr size_t kNoteReasonBytes = 2000;
// What a note file can hold: the first line, the reason and its line break.
constexpr size_t kNoteFileBytes = kNoteReasonBytes + 64;

// Returns at most `limit` bytes. A file that is missing or cannot be opened reads as an empty
// string, which callers treat as no content.
std::string ReadSmallFile(const std::filesystem::path& file, size_t limit = 512) {
  std::ifstream in(file, std::ios::binary);
  std::string text(limit, '\0');
  in.read(text.data(), std::streamsize(limit));
  text.resize(size_t(in.gcount()));
  return text;
}

}  // namespace

bool NoteCrashedGameRun(const std::filesystem::path& logs_folder, const std::filesystem::path& current_log,
                        const std::filesystem::path& user_data_folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Made canonical so that two spellings of the same path compare equal when the running session's
  // log is left out.
  const fs::path current = fs::weakly_canonical(current_log, ec);
  fs::path newest;
  fs::file_time_type newest_time{};
  // A folder that cannot be opened sets the error, the loop body never runs, and the function
  // answers false.
  for (fs::directory_iterator it(logs_folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entry_error;
    if (!IsSessionLogFileName(it->path().filename().string()) || !it->is_regular_file(entry_error)) continue;
    // The log of the running session would otherwise tend to be the newest and hide the one before
    // it.
    if (!current_log.empty() && fs::weakly_canonical(it->path(), entry_error) == current) continue;
    const fs::file_time_type written = it->last_write_time(entry_error);
    if (entry_error) continue;
    if (newest.empty() || written > newest_time) {
      newest = it->path();
      newest_time = written;
    }
  }
  // Only the newest log is examined: a crash followed by a later session without one is not told.
  if (newest.empty() || !LogContainsCrashReport(newest)) return false;
  // The write time is part of the key, so a file name used again for a later session counts as a
  // new crash.
  const std::string key =
      newest.filename().string() + " " + std::to_string(newest_time.time_since_epoch().count());
  if (ReadSmallFile(user_data_folder / kToldCrash) == key) return false;
  // A session that never mapped the game's memory crashed in the launcher.
  NoteFailedGameRun(user_data_folder, "the program crashed; the crash report is in " + newest.filename().string(),
                    SessionLogStartedGame(newest) ? FailedRun::Game : FailedRun::Launcher);
  // Written after the note: if the program ends between the two, the crash is told again rather
  // than lost.
  std::ofstream(user_data_folder / kToldCrash, std::ios::binary | std::ios::trunc) << key;
  return true;
}

namespace {

// The note's first line names what stopped; a note of one line is a game run's.
constexpr std::pair<FailedRun, const char*> kFailedRunWords[] = {{FailedRun::Game, "game"},
                                                                  {FailedRun::Launcher, "launcher"},
                                                                  {FailedRun::GameFiles, "game files"},
                                                                  {FailedRun::TitleUpdate, "title update"}};

constexpr const char* kLogKept = "The log of that session is kept, and the Bug Report page can send it.";

}  // namespace

// The result never exceeds `limit` bytes. With limit 16, "bad header, wrong size" has its last
// usable blank at index 11; the comma before it is dropped and "bad header..." remains. A limit of
// 3 or less returns only that many dots.
std::string ShortenReason(const std::string& reason, size_t limit) {
  if (reason.size() <= limit) return reason;
  constexpr std::string_view kCut = "...";
  if (limit <= kCut.size()) return std::string(kCut.substr(0, limit));
  // At the last blank that leaves room for the dots, without the blanks and the punctuation before it; a reason
  // with no blank in its second half is cut where it must.
  size_t end = reason.rfind(' ', limit - kCut.size());
  if (end == std::string::npos || end < limit / 2) end = limit - kCut.size();
  while (end > 0 && std::string_view(" ,;:([{-").find(reason[end - 1]) != std::string_view::npos) --end;
  return reason.substr(0, end) + std::string(kCut);
}

std::string RefusedTitleUpdateText(const std::string& why) {
  std::string text = "its Title Update file default.xexp was refused";
  if (!why.empty()) text += " (" + why + ")";
  return text;
}

// Replaces any note still waiting, so only the latest failure is told. Errors while creating the
// folder or writing the file are not reported to the caller.
void NoteFailedGameRun(const std::filesystem::path& user_data_folder, const std::string& reason, FailedRun what) {
  if (user_data_folder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(user_data_folder, ec);
  const char* word = "game";
  for (const auto& [run, name] : kFailedRunWords) {
    if (run == what) word = name;
  }
  // The kind stands alone on the first line, where TakeFailedGameRunNote looks for it. The longest
  // kind, its line break and a full reason come to 2013 bytes, within the 2064 that are read back.
  std::ofstream(user_data_folder / kFailedRunNote, std::ios::binary | std::ios::trunc)
      << word << '\n'
      << ShortenReason(reason, kNoteReasonBytes);
}

bool HasFailedGameRunNote(const std::filesystem::path& user_data_folder) {
  std::error_code ec;
  return !user_data_folder.empty() && std::filesystem::is_regular_file(user_data_folder / kFailedRunNote, ec);
}

std::string RefusedTitleUpdateNote(const std::string& why, bool still_installed) {
  const std::string start = "The game could not start the last time: " + RefusedTitleUpdateText(why) + ". ";
  if (still_installed) return start + "On the Play page, " + kRefusedTitleUpdateHelp + ". " + kLogKept;
  return start + "That Title Update is removed now, so Play starts game version " + kReleaseGameVersion +
         "; Install Title Update installs it again from its own package. " + kLogKept;
}

std::string TakeFailedGameRunNote(const std::filesystem::path& user_data_folder, std::string* footer,
                                  const std::string& install_button,
                                  std::optional<std::string>* refused_title_update) {
  // Both outputs are cleared before the early return, so a caller never keeps a value from an
  // earlier call.
  if (footer) footer->clear();
  if (refused_title_update) refused_title_update->reset();
  if (!HasFailedGameRunNote(user_data_folder)) return {};
  const std::filesystem::path note = user_data_folder / kFailedRunNote;
  std::error_code ec;
  std::string reason = ReadSmallFile(note, kNoteFileBytes);
  // Removed as soon as it is read, before its content is judged, so even a note with unexpected
  // content is not met again.
  std::filesystem::remove(note, ec);
  FailedRun what = FailedRun::Game;
  const size_t first_end = reason.find('\n');
  if (first_end != std::string::npos) {
    for (const auto& [run, name] : kFailedRunWords) {
      // The whole first line has to match, so "game files" is not taken for "game". A first line
      // that matches no kind stays in place and is treated as a game run's reason.
      if (std::string_view(reason).substr(0, first_end) != name) continue;
      what = run;
      reason.erase(0, first_end + 1);
      // The loop has to end here, since `first_end` no longer fits the text once the first line is
      // erased.
      break;
    }
  }
  // One line of the program's own words; anything else in the file is not shown.
  reason = reason.substr(0, reason.find_first_of("\r\n"));
  // Works byte by byte: a letter stored as two UTF-8 bytes appears as two question marks.
  for (char& c : reason) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  }
  if (what == FailedRun::TitleUpdate) {
    // Reinstall Game would leave the same file in place: the player is sent to the Title Update's own buttons.
    if (footer) *footer = "The game could not start the last time: see the Play page.";
    // The bare reason is handed back as well, from which RefusedTitleUpdateNote can build the
    // other wording once the file is removed.
    if (refused_title_update) *refused_title_update = reason;
    return RefusedTitleUpdateNote(reason, true);
  }
  if (what == FailedRun::GameFiles) {
    // The loader's reason is in the log; the player is told what it means and what to do.
    if (footer) *footer = "The game could not start the last time: see the Play page.";
    return "The game could not start the last time: its files are damaged or not a supported release of the game. "
           "Reinstall them from your game package with " +
           install_button + ". " + kLogKept;
  }
  // A note of "launcher" followed by "disk full" reads: The launcher stopped with an error the
  // last time it ran (disk full). An empty reason leaves the parentheses out.
  const std::string stopped = what == FailedRun::Launcher ? "The launcher stopped with an error the last time it ran"
                                                          : "The game stopped with an error the last time it ran";
  if (footer) *footer = stopped + ": see the Play page.";
  std::string text = stopped;
  if (!reason.empty()) text += " (" + reason + ")";
  return text + ". " + kLogKept;
}

void OpenLauncher(vela::ui::ImGuiDrawer* drawer, LauncherPaths paths, GameSettings& settings,
                  LauncherCallbacks callbacks) {
  // The drawer owns its dialogs and deletes this one after it closes.
  new LauncherDialog(drawer, std::move(paths), settings, std::move(callbacks));
}

}  // namespace pugil
