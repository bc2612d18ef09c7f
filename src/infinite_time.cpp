#include "src/infinite_time.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

#include "runtime/vela/cvar.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/window.h"
#include "src/install/game_files.h"
#include "src/localization/ui_text.h"
#include "src/ping_overlay.h"
#include "src/settings.h"
#include "os/sha256.h"
#include "src/window_host.h"

namespace pugil {

InfiniteTimeNoticeRecord InfiniteTimeNotice;
std::atomic<bool> ExactGameBuild{false};

namespace {

constexpr const char* kNoticeOn = "Infinite Time: On";
constexpr const char* kNoticeOff = "Infinite Time: Off";
constexpr const char* kNoticeOnline = "Infinite Time is disabled while Online play is enabled.";

bool FlagOn(const char* name) { return vela::cvar::ParseBool(vela::cvar::GetFlagByName(name)); }

std::function<double()>& TestClock() {
  static std::function<double()> clock;
  return clock;
}

bool& LaunchNoticeDone() {
  static bool done = false;
  return done;
}

// --- The key ----------------------------------------------------------------------------------------------------

class InfiniteTimeKey final : public vela::ui::WindowInputListener {
 public:
  InfiniteTimeKey(vela::ui::Window* window, std::function<void()> toggle)
      : window_(window), toggle_(std::move(toggle)) {}
  vela::ui::Window* window() const { return window_; }

  void OnKeyDown(vela::ui::KeyEvent& event) override {
    // The event stays unhandled: other listeners (the binds) still see F10.
    if (event.window != window_ || !window_->IsOpen() || !window_->HasFocus() ||
        event.virtual_key != vela::ui::vk::kF10 || event.repeat) {
      return;
    }
    toggle_();
  }

 private:
  vela::ui::Window* window_;
  std::function<void()> toggle_;
};

// Destroyed with the process; by then the window it listened to is gone as well.
std::unique_ptr<InfiniteTimeKey>& InstalledKey() {
  static std::unique_ptr<InfiniteTimeKey> key;
  return key;
}

// --- Build digests ----------------------------------------------------------------------------------------------

std::mutex& DigestMutex() {
  static std::mutex mutex;
  return mutex;
}
ExpectedBuildDigests& Digests() {
  static ExpectedBuildDigests digests;  // none known: the program does not carry them
  return digests;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// A file matches a known digest only when it can be read and hashes to exactly that digest.
bool FileMatchesDigest(const std::filesystem::path& file, const std::string& expected) {
  std::string error;
  const std::string digest = HashFileSha256(file, error);
  return digest.size() == 64 && digest == Lower(expected);
}

}  // namespace

// --- The notice -------------------------------------------------------------------------------------------------

double NoticeClockSeconds() {
  if (TestClock()) return TestClock()();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SetNoticeClockForTesting(std::function<double()> clock) { TestClock() = std::move(clock); }

void SetInfiniteTimeNotice(std::string text, double duration, double start_time, int32_t state) {
  InfiniteTimeNotice.text = std::move(text);
  InfiniteTimeNotice.duration = duration;
  InfiniteTimeNotice.start_time = start_time;
  InfiniteTimeNotice.state = state;
}

void ToggleInfiniteTimeFromKey(GameSettings& settings) {
  const char* text = kNoticeOnline;
  if (!FlagOn("pugil_online_enabled")) {
    text = ToggleInfiniteTime(settings) ? kNoticeOn : kNoticeOff;
  }
  SetInfiniteTimeNotice(text, 2.0, NoticeClockSeconds(), kNoticeStarted);
}

bool ShowInfiniteTimeLaunchNotice() {
  if (LaunchNoticeDone()) return false;
  LaunchNoticeDone() = true;
  if (FlagOn("pugil_online_enabled") || !FlagOn("pugil_infinite_time")) return false;
  // The start time is the overlay's to set.
  SetInfiniteTimeNotice(kNoticeOn, 5.0, InfiniteTimeNotice.start_time, kNoticeStartAtFirstDraw);
  return true;
}

void InfiniteTimeNoticeOverlay::OnDraw(ImGuiIO& io) {
  (void)io;
  const GuestFrameStats stats = ReadGuestFrameStats();
  const bool counter_on = FlagOn("pugil_show_frame_counter");
  const double now = NoticeClockSeconds();
  InfiniteTimeNoticeRecord& notice = InfiniteTimeNotice;
  if (notice.state == kNoticeStartAtFirstDraw && (stats.presented_frames != 0 || !counter_on)) {
    notice.start_time = now;
    notice.state = kNoticeStarted;
  }
  const double shown = now - notice.start_time;
  if (notice.state != kNoticeStarted || shown < 0.0 || shown >= notice.duration) return;

  // Below the corner badges (the frame counter and the ping).
  DrawCornerBadgeAt(LocalizeUiText(notice.text.c_str()), 3.0f * ImGui::GetFontSize());
}

// --- The F10 key ------------------------------------------------------------------------------------------------

void InstallInfiniteTimeKey(vela::ui::Window* window, std::function<void()> toggle) {
  RemoveInfiniteTimeKey();
  if (!window || !toggle) return;
  InstalledKey() = std::make_unique<InfiniteTimeKey>(window, std::move(toggle));
  window->AddInputListener(InstalledKey().get(), 1000);
}

void RemoveInfiniteTimeKey() {
  std::unique_ptr<InfiniteTimeKey>& key = InstalledKey();
  if (key) {
    key->window()->RemoveInputListener(key.get());
    key.reset();
  }
}

// --- The exact game build ---------------------------------------------------------------------------------------

ExpectedBuildDigests GetExpectedBuildDigests() {
  std::lock_guard lock(DigestMutex());
  return Digests();
}

void SetExpectedBuildDigests(const ExpectedBuildDigests& digests) {
  std::lock_guard lock(DigestMutex());
  Digests() = digests;
}

void ResetExpectedBuildDigests() { SetExpectedBuildDigests({}); }

// The rule: the folder must be ready to run (CheckGameFiles, which already checks the files' sizes and versions
// and their CRC-32 where one is known). Where the SHA-256 digest of the release executable is known, default.xex
// must hash to it; where the Title Update is in use (image 1) and its digest is known, default.xexp must hash to
// that one. A digest that is not known leaves the decision to the ready state alone. A file that cannot be read
// never matches a known digest.
bool CheckGameBuildMatch(const std::filesystem::path& game_folder) {
  const GameFilesStatus status = CheckGameFiles(game_folder);
  if (status.state != Ready) return false;
  const ExpectedBuildDigests digests = GetExpectedBuildDigests();
  if (digests.xex_sha256 && !FileMatchesDigest(game_folder / "default.xex", *digests.xex_sha256)) return false;
  if (status.image == 1 && digests.xexp_sha256 &&
      !FileMatchesDigest(game_folder / "default.xexp", *digests.xexp_sha256)) {
    return false;
  }
  return true;
}

void ResetInfiniteTimeForTesting() {
  RemoveInfiniteTimeKey();
  InfiniteTimeNotice = {};
  LaunchNoticeDone() = false;
  TestClock() = {};
}

}  // namespace pugil
