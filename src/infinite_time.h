// The Infinite Time option's host side: the F10 key on the game window, the short notice that confirms a change
// (and the option at launch), and the check that the installed game is the exact build the fight-timer hook was
// written for.
//
// Threads: the key, the notice and its overlay belong to the UI thread. ExactGameBuild is written at launch,
// before the guest starts, and read by the fight-timer hook on guest threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "runtime/vela/ui/drawers.h"

namespace vela::ui {
class Window;
}

namespace pugil {

class GameSettings;

// --- The notice -------------------------------------------------------------------------------------------------

enum InfiniteTimeNoticeState : int32_t {
  kNoticeIdle = 0,              // nothing to show
  kNoticeStartAtFirstDraw = 1,  // the overlay starts the timing when it first can
  kNoticeStarted = 2,           // showing from start_time for duration seconds
};

struct InfiniteTimeNoticeRecord {
  std::string text;         // English; the overlay translates it when it draws
  double duration = 0.0;    // seconds
  double start_time = 0.0;  // seconds on the steady clock
  int32_t state = kNoticeIdle;
};
// The notice the overlay draws. UI thread only.
extern InfiniteTimeNoticeRecord InfiniteTimeNotice;

// Seconds on the steady clock (the notice's clock; tests may replace it).
double NoticeClockSeconds();
void SetNoticeClockForTesting(std::function<double()> clock);

// Writes the notice, its state last.
void SetInfiniteTimeNotice(std::string text, double duration, double start_time, int32_t state);

// The F10 action the application hands to the key: online play only gets the "disabled" notice; otherwise the
// option flips (and is saved) and the new state shows for two seconds.
void ToggleInfiniteTimeFromKey(GameSettings& settings);

// At launch, once per process: with Infinite Time on and online play off, "Infinite Time: On" for five seconds,
// timed from the overlay's first showing. True when the notice was set by this call.
bool ShowInfiniteTimeLaunchNotice();

// Draws the notice in a framed box in the top-right corner. A launch notice starts once the frame counter's first
// rate is measured (at once while the frame counter is off), so that it is not used up before the game shows.
class InfiniteTimeNoticeOverlay final : public vela::ui::ImGuiDialog {
 public:
  explicit InfiniteTimeNoticeOverlay(vela::ui::ImGuiDrawer* drawer) : vela::ui::ImGuiDialog(drawer) {}
  void OnDraw(ImGuiIO& io) override;
};

// --- The F10 key ------------------------------------------------------------------------------------------------

// Replaces the Infinite Time key (at most one in the process): the previous one leaves its window, and a new one
// on `window` calls `toggle` when F10 goes down (not a repeat) on that window while it is open and focused. A
// missing window or an empty toggle installs nothing.
void InstallInfiniteTimeKey(vela::ui::Window* window, std::function<void()> toggle);
// Takes the key off its window (shutdown).
void RemoveInfiniteTimeKey();

// --- The exact game build ---------------------------------------------------------------------------------------

// Set at launch with CheckGameBuildMatch: the fight-timer hook acts only on the exact build.
extern std::atomic<bool> ExactGameBuild;

// SHA-256 digests (64 lower-case hex characters) of the supported release executable and Title Update patch.
// The program does not carry them yet; tests set their own.
struct ExpectedBuildDigests {
  std::optional<std::string> xex_sha256;
  std::optional<std::string> xexp_sha256;
};
ExpectedBuildDigests GetExpectedBuildDigests();
void SetExpectedBuildDigests(const ExpectedBuildDigests& digests);
void ResetExpectedBuildDigests();

// True when the game folder is ready to run and, where a digest is known, default.xex (and, with the Title Update
// in use, default.xexp) hash to it.
bool CheckGameBuildMatch(const std::filesystem::path& game_folder);
inline bool IsExactGameBuild(const std::filesystem::path& game_folder) { return CheckGameBuildMatch(game_folder); }

// Forgets the notice, the launch-notice guard, the key and the test clock.
void ResetInfiniteTimeForTesting();

}  // namespace pugil
