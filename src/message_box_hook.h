// The game's system message boxes (a title, a text and one to three buttons) as in-game dialogs. The hook on the
// game's message-box call hands the request to the UI thread and answers the guest at once with "pending"; a
// completion on a runtime thread waits for the player's choice, writes the pressed button into the guest's result
// record and completes the guest's overlapped record with 0, or with 1223 when the box was cancelled.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ui/drawers.h"
#include "src/modal_dialog.h"

namespace pugil {

inline constexpr uint32_t kMessageBoxPending = 997;
inline constexpr uint32_t kMessageBoxCancelled = 1223;

struct MessageBoxRequest {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;  // one to three
  int32_t focused = 0;               // already within the buttons
};

struct MessageBoxResult {
  uint32_t status = kMessageBoxCancelled;  // 0: a button was chosen
  std::optional<uint32_t> button;          // only with status 0
};

using MessageBoxReply = std::function<void(MessageBoxResult)>;

struct PendingMessageBox {
  MessageBoxRequest request;
  MessageBoxReply reply;
};

// Takes a request and the function that answers it exactly once. Empty until CreateMessageBoxUi runs.
using MessageBoxHandlerFunction = std::function<void(MessageBoxRequest, MessageBoxReply)>;
void SetMessageBoxHandler(MessageBoxHandlerFunction handler);
// The handler CreateMessageBoxUi installs: appends the request to the queue the UI thread shows them from.
void QueueMessageBox(MessageBoxRequest request, MessageBoxReply reply);

// Runs a closure later on the UI thread.
using UiPoster = std::function<void(std::function<void()>)>;

// A zero-terminated big-endian UTF-16 guest string (at most 1024 units) as UTF-8; address 0 gives "".
std::string GuestWideToUtf8(const uint8_t* base, uint32_t address);

// The hooked routine of one image.
struct MessageBoxImage {
  const char* label;
  uint32_t address;
};
inline constexpr MessageBoxImage Base013MessageBox = {"base013", 0x839C3D48u};
inline constexpr MessageBoxImage TitleUpdate023MessageBox = {"tu023", 0x839C44A8u};

// The routine's five prologue words as the supported executable holds them. The program does not carry them
// yet; with none known the check passes.
using MessageBoxPrologue = std::array<uint32_t, 5>;
void SetMessageBoxExpectedCode(const MessageBoxImage& image, std::optional<MessageBoxPrologue> words);
bool MessageBoxCodePasses(const uint8_t* base, const MessageBoxImage& image);

// The hook's work: r4 title, r5 text, r6 button count, r7 button array, r8 focused button, r10 result record,
// the word at r1+84 the overlapped record. `code_passed` is the image's kept code check.
void ShowMessageBox(vela::PPCContext& ctx, uint8_t* base, const MessageBoxImage& image, bool code_passed,
                    vela::PPCFunc* replaced);

// Places the hook in the running image's function table.
void RegisterMessageBoxHook(uint8_t* base, guest::Image image);

// Installs the queueing handler and the watcher that opens the queued boxes one at a time on `drawer`.
void CreateMessageBoxUi(vela::ui::ImGuiDrawer* drawer, UiPoster post);

// Draws nothing; each frame it posts the opener of the next queued box while no modal dialog is open.
class MessageBoxWatcher final : public vela::ui::ImGuiDialog {
 public:
  explicit MessageBoxWatcher(vela::ui::ImGuiDrawer* drawer) : ImGuiDialog(drawer) {}
  // Answers every box still queued as cancelled.
  ~MessageBoxWatcher() override;
  void OnDraw(ImGuiIO& io) override;
};

class GuestMessageBox final : public ModalDialog {
 public:
  GuestMessageBox(vela::ui::ImGuiDrawer* drawer, PendingMessageBox pending);
  // Answers the reply: the chosen button, or cancelled.
  ~GuestMessageBox() override;

 protected:
  void DrawContent(ImGuiIO& io) override;

 private:
  MessageBoxRequest request_;
  MessageBoxReply reply_;
  uint32_t result_status_ = kMessageBoxCancelled;
  uint32_t result_button_ = 0;
  bool result_has_button_ = false;
  bool answered_ = false;
  int32_t highlighted_ = 0;
  bool appeared_ = false;
  bool armed_ = false;
};

// The port's interface font for its dialogs (null: ImGui's default).
extern std::atomic<ImFont*> PortUiFont;

}  // namespace pugil
