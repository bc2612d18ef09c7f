/*
 * Carries a guest message box from the hooked call to the screen and its answer back.
 * ShowMessageBox copies the guest's arguments into a request and defers the completion, whose
 * thread waits in AwaitAnswer while the handler puts the request in the queue. On the UI thread
 * the watcher sees a waiting entry and posts OpenNext, which pops it and opens a dialog. The
 * dialog's destructor calls the reply, and that wakes the waiting completion. The queue is shared
 * between threads under its lock; the UiSlots state has no lock and must stay on the UI thread.
 */
#include "src/message_box_hook.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "launcher_kit/kit_imgui.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/memory.h"
#include "runtime/vela/ui/imgui_shim.h"
#include "src/guest_hooks.h"
#include "src/localization/ui_text.h"

namespace pugil {

std::atomic<ImFont*> PortUiFont{nullptr};

namespace message_box_hook {

namespace shim = vela::ui::imgui_shim;

constexpr const char* kSource = "src/message_box_hook";
constexpr uint32_t kSystemUiNotification = 9;
constexpr uint32_t kOverlappedArgument = 84;  // the ninth argument, in the caller's argument area
// Bounds the read of a guest string that has no terminator.
constexpr uint32_t kMaxUnits = 1024;

struct Shared {
  std::mutex lock;  // the queue only
  std::deque<PendingMessageBox> queue;
};

// A function-local static, built on first use, so a request can be queued whatever the order in
// which other static objects are initialised.
Shared& Queue() {
  static Shared shared;
  return shared;
}

MessageBoxHandlerFunction& Handler() {
  static MessageBoxHandlerFunction handler;
  return handler;
}

// UI-thread state: where new boxes are drawn, how the opener is posted, whether one is posted.
struct UiSlots {
  vela::ui::ImGuiDrawer* drawer = nullptr;
  UiPoster post;
  // True from the moment OpenNext is posted until it runs, so that the frames in between do not
  // post it again.
  bool opener_pending = false;
};

UiSlots& Ui() {
  static UiSlots slots;
  return slots;
}

struct ExpectedCode {
  std::mutex lock;
  // Indexed by ImageIndex: 0 for the base image, 1 for the title update. An empty entry means no
  // words are known.
  std::optional<MessageBoxPrologue> words[2];
};

ExpectedCode& Expected() {
  static ExpectedCode expected;
  return expected;
}

int ImageIndex(const MessageBoxImage& image) { return image.address == TitleUpdate023MessageBox.address ? 1 : 0; }

// Does nothing when the "core" category has no logger or drops info lines. The level is checked
// before the arguments are formatted.
template <typename... Args>
void CoreLog(const char* function, fmt::format_string<Args...> format, Args&&... args) {
  spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"));
  if (core == nullptr || !core->should_log(spdlog::level::info)) return;
  core->log(spdlog::source_loc{kSource, 0, function}, spdlog::level::info, format, std::forward<Args>(args)...);
}

// Writes one code point in one to four bytes, with six bits in each continuation byte. For example
// 0x20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

// Runs the completion of one box on the runtime's thread: hands the request to the handler, waits for the reply
// and writes the pressed button.
uint32_t AwaitAnswer(MessageBoxRequest request, uint8_t* base, uint32_t result_record) {
  // The promise is shared because std::function needs a copyable closure and a promise can only be
  // moved. This local pointer also keeps it alive during the wait, so a reply that is dropped
  // without being called would leave the thread waiting for good. A second call would throw, as a
  // promise takes one value.
  auto promise = std::make_shared<std::promise<MessageBoxResult>>();
  std::future<MessageBoxResult> answer = promise->get_future();
  MessageBoxReply reply = [promise](MessageBoxResult result) { promise->set_value(std::move(result)); };
  MessageBoxHandlerFunction handler = Handler();
  if (handler) {
    handler(std::move(request), std::move(reply));
  } else {
    // The handler may have been cleared since the hook checked it; answering as cancelled still
    // lets the guest's overlapped record complete.
    reply(MessageBoxResult{});
  }
  const MessageBoxResult result = answer.get();
  // A cancelled box has no button, and the guest's result record then keeps what it held.
  if (result.button) vela::Store32(base, result_record, *result.button);
  CoreLog("(anonymous namespace)::ShowMessageBox(PPCContext &, uint8_t *, PPCFunc *)::(lambda)::operator()",
          "message box closed status={} button={}", result.status,
          result.button ? int64_t(*result.button) : int64_t(-1));
  return result.status;
}

void Broadcast(uint32_t value) {
  if (vela::system::KernelState* kernel = vela::system::kernel_state()) {
    kernel->BroadcastNotification(kSystemUiNotification, value);
  }
}

template <const MessageBoxImage& Image>
bool KeptCodeCheck(const uint8_t* base) {
  // Checked on the first call for this image and kept from then on, so expected words set after
  // that call no longer change the outcome.
  static const bool passed = MessageBoxCodePasses(base, Image);
  return passed;
}

// The image is a template argument because the hook has to be a plain function with the fixed
// guest signature; each image thereby gets its own entry and its own kept check.
template <const MessageBoxImage& Image>
void HookEntry(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  ShowMessageBox(ctx, base, Image, KeptCodeCheck<Image>(base), replaced);
}

}  // namespace message_box_hook

void QueueMessageBox(MessageBoxRequest request, MessageBoxReply reply) {
  message_box_hook::Shared& shared = message_box_hook::Queue();
  std::lock_guard<std::mutex> hold(shared.lock);
  shared.queue.push_back(PendingMessageBox{std::move(request), std::move(reply)});
}

namespace message_box_hook {

bool ModalOpen() { return ActiveModalDialog.load(std::memory_order_acquire) != nullptr; }

// Posted by the watcher; opens the box at the front of the queue unless another modal dialog came first.
void OpenNext() {
  UiSlots& ui = Ui();
  // Cleared before the early returns, so that a post which opens nothing does not stop the watcher
  // from trying again in a later frame.
  ui.opener_pending = false;
  if (ModalOpen() || ui.drawer == nullptr) return;
  PendingMessageBox next;
  {
    Shared& shared = Queue();
    std::lock_guard<std::mutex> hold(shared.lock);
    if (shared.queue.empty()) return;
    next = std::move(shared.queue.front());
    shared.queue.pop_front();
  }
  // The lock is already released here. The ModalDialog constructor makes the box the active
  // dialog, which holds the watcher back until this one is gone.
  new GuestMessageBox(ui.drawer, std::move(next));
}

ImVec4 Colour(const vela::ui::StyleColor& c) { return ImVec4(c.r, c.g, c.b, c.a); }

}  // namespace message_box_hook

void SetMessageBoxHandler(MessageBoxHandlerFunction handler) { message_box_hook::Handler() = std::move(handler); }

// Decodes unit by unit and joins surrogate pairs; a surrogate without its partner becomes U+FFFD.
// The limit counts UTF-16 units, so the UTF-8 result can be longer than 1024 bytes.
std::string GuestWideToUtf8(const uint8_t* base, uint32_t address) {
  std::string out;
  if (address == 0) return out;
  for (uint32_t i = 0; i < message_box_hook::kMaxUnits; ++i) {
    const uint32_t unit = vela::Load16(base, address + 2 * i);
    if (unit == 0) break;
    uint32_t code = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // The partner is read only inside the limit, so a high surrogate in the last permitted unit
      // counts as unpaired.
      const uint32_t low = i + 1 < message_box_hook::kMaxUnits ? vela::Load16(base, address + 2 * (i + 1)) : 0;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment skips the
        // low half. When the pair is broken the next unit is not skipped, so D83D 0041 yields
        // U+FFFD and then "A".
        code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      } else {
        code = 0xFFFD;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      code = 0xFFFD;
    }
    message_box_hook::AppendUtf8(out, code);
  }
  return out;
}

void SetMessageBoxExpectedCode(const MessageBoxImage& image, std::optional<MessageBoxPrologue> words) {
  message_box_hook::ExpectedCode& all = message_box_hook::Expected();
  std::lock_guard<std::mutex> hold(all.lock);
  all.words[message_box_hook::ImageIndex(image)] = words;
}

// Compares the five words at address, address + 4 and so on up to address + 16; for the base image
// that is 839C3D48 to 839C3D58. One differing word fails the check, and the hook then leaves the
// call to the replaced routine.
bool MessageBoxCodePasses(const uint8_t* base, const MessageBoxImage& image) {
  message_box_hook::ExpectedCode& all = message_box_hook::Expected();
  std::lock_guard<std::mutex> hold(all.lock);
  const std::optional<MessageBoxPrologue>& expected = all.words[message_box_hook::ImageIndex(image)];
  if (!expected) return true;
  for (uint32_t i = 0; i < expected->size(); ++i) {
    if (vela::Load32(base, image.address + 4 * i) != (*expected)[i]) return false;
  }
  return true;
}

void ShowMessageBox(vela::PPCContext& ctx, uint8_t* base, const MessageBoxImage&, bool code_passed,
                    vela::PPCFunc* replaced) {
  const uint32_t count = ctx.r6.u32;
  const uint32_t result_record = ctx.r10.u32;
  const uint32_t overlapped = vela::Load32(base, ctx.r1.u32 + message_box_hook::kOverlappedArgument);
  vela::system::KernelState* kernel = vela::system::kernel_state();
  // Whatever this port cannot show or complete goes to the replaced routine with the context
  // unchanged: no handler yet, failed code check, a button count outside one to three, or no place
  // for the result or the completion.
  if (!message_box_hook::Handler() || !code_passed || count < 1 || count > 3 || result_record == 0 ||
      overlapped == 0 || kernel == nullptr) {
    replaced(ctx, base);
    return;
  }
  MessageBoxRequest request;
  request.title = GuestWideToUtf8(base, ctx.r4.u32);
  request.text = GuestWideToUtf8(base, ctx.r5.u32);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t label = vela::Load32(base, ctx.r7.u32 + 4 * i);
    // An empty label still takes its place in the list, because the index of the pressed button is
    // the value the guest receives.
    request.buttons.push_back(label == 0 ? std::string() : GuestWideToUtf8(base, label));
  }
  // The comparison is unsigned, so 0xFFFFFFFF, like any other index past the last button, falls
  // back to the first one.
  request.focused = ctx.r8.u32 < count ? int32_t(ctx.r8.u32) : 0;
  // Logged before the request is moved into the completion below; afterwards its title would no
  // longer be there to print.
  message_box_hook::CoreLog("(anonymous namespace)::ShowMessageBox",
                            "message box shown title=\"{}\" buttons={} focused={} caller={:08X}", request.title, count,
                            request.focused, uint32_t(ctx.lr));
  // The completion captures its values instead of references, since this function returns while
  // the box is still open. It is mutable because it moves the request out, so it is good for one
  // run. One callback broadcasts 1; the other waits 100 ms and broadcasts 0.
  kernel->CompleteOverlappedDeferred(
      [request = std::move(request), base, result_record]() mutable {
        return message_box_hook::AwaitAnswer(std::move(request), base, result_record);
      },
      overlapped, [] { message_box_hook::Broadcast(1); },
      [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        message_box_hook::Broadcast(0);
      });
  ctx.r3.u64 = kMessageBoxPending;
}

void RegisterMessageBoxHook(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    GuestHook<&message_box_hook::HookEntry<TitleUpdate023MessageBox>, TitleUpdate023MessageBox.address>::Place(base);
  } else {
    GuestHook<&message_box_hook::HookEntry<Base013MessageBox>, Base013MessageBox.address>::Place(base);
  }
}

// The order matters: drawer and poster are stored before the watcher can use them, and the handler
// comes last. Until it is set ShowMessageBox passes calls on, so no request enters the queue
// before something is there to open it.
void CreateMessageBoxUi(vela::ui::ImGuiDrawer* drawer, UiPoster post) {
  message_box_hook::UiSlots& ui = message_box_hook::Ui();
  ui.drawer = drawer;
  ui.post = std::move(post);
  new MessageBoxWatcher(drawer);
  SetMessageBoxHandler(&QueueMessageBox);
}

// The queue is emptied under the lock but answered outside it, so no reply runs while the lock is
// held. Without these answers the completion threads of the queued boxes would wait forever.
MessageBoxWatcher::~MessageBoxWatcher() {
  std::deque<PendingMessageBox> left;
  {
    message_box_hook::Shared& shared = message_box_hook::Queue();
    std::lock_guard<std::mutex> hold(shared.lock);
    left.swap(shared.queue);
  }
  for (PendingMessageBox& pending : left) {
    if (pending.reply) pending.reply(MessageBoxResult{});
  }
}

void MessageBoxWatcher::OnDraw(ImGuiIO&) {
  message_box_hook::UiSlots& ui = message_box_hook::Ui();
  // A box leaves the queue in OpenNext and not here; this only looks whether there is one.
  if (ui.opener_pending || message_box_hook::ModalOpen() || !ui.post) return;
  {
    message_box_hook::Shared& shared = message_box_hook::Queue();
    std::lock_guard<std::mutex> hold(shared.lock);
    if (shared.queue.empty()) return;
  }
  // Set before posting, because OpenNext clears it: a poster that ran the closure at once would
  // otherwise leave the flag stuck on true.
  ui.opener_pending = true;
  ui.post(std::function<void()>(&message_box_hook::OpenNext));
}

GuestMessageBox::GuestMessageBox(vela::ui::ImGuiDrawer* drawer, PendingMessageBox pending)
    : ModalDialog(drawer), request_(std::move(pending.request)), reply_(std::move(pending.reply)) {
  highlighted_ = request_.focused;
}

// Replying here covers every way the dialog can end, including one where no button was pressed. In
// that case the result keeps its default, the cancelled status without a button.
GuestMessageBox::~GuestMessageBox() {
  if (reply_) {
    MessageBoxResult result;
    if (answered_) {
      result.status = result_status_;
      if (result_has_button_) result.button = result_button_;
    }
    // The reply is moved out and the member cleared before the call, so it cannot be called a
    // second time through this object.
    MessageBoxReply reply = std::move(reply_);
    reply_ = nullptr;
    reply(result);
  }
}

void GuestMessageBox::DrawContent(ImGuiIO& io) {
  namespace shim = message_box_hook::shim;
  using vela::ui::Style;
  const Style& theme = drawer()->style();
  const float display_w = io.DisplaySize.x, display_h = io.DisplaySize.y;
  // Seventy percent of the display, held between 420 and 640, then cut to leave 16 on each side. A
  // width of 1280 gives 896 and so 640; a width of 400 gives 280, raised to 420 and cut to 368.
  // The last step keeps a tiny display from producing a negative width.
  float w = std::clamp(0.7f * display_w, 420.0f, 640.0f);
  w = std::max(std::min(w, display_w - 32.0f), 0.0f);

  // Loaded once per frame, so that the push here and the pop at the end agree even if the font is
  // changed in between.
  ImFont* font = PortUiFont.load(std::memory_order_acquire);
  if (font) ImGui::PushFont(font);
  ImGui::SetNextWindowPos(ImVec2(0.5f * display_w, 0.5f * display_h), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(w, 0.0f), ImVec2(w, FLT_MAX));
  ImGui::SetNextWindowBgAlpha(0.94f);
  if (!appeared_) ImGui::SetNextWindowFocus();
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(theme.window_padding[0], theme.window_padding[1]));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(theme.item_spacing[0], theme.item_spacing[1]));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings;
  ImGui::Begin("##guest_message_box", nullptr, flags);
  // A key still held from before the box opened must not choose a button. Choices count only after
  // a frame in which all of these keys were up.
  if (!armed_ && !shim::IsKeyDown(shim::Key_GamepadFaceDown) && !shim::IsKeyDown(shim::Key_Enter) &&
      !shim::IsKeyDown(shim::Key_KeypadEnter) && !shim::IsKeyDown(shim::Key_Space)) {
    armed_ = true;
  }
  const ImVec4 accent = message_box_hook::Colour(theme.colors[Style::kAccent]);
  if (!request_.title.empty()) {
    // The title is passed as an argument and not as the format, so a percent sign in the game's
    // text is printed as it is.
    ImGui::TextColored(accent, "%s", request_.title.c_str());
    ImGui::Separator();
  }
  ImGui::Spacing();
  lumo::kit::TextWrapped(request_.text.c_str());
  ImGui::Spacing();
  ImGui::Spacing();
  for (size_t i = 0; i < request_.buttons.size(); ++i) {
    // Labels may be equal or empty; the index keeps the ImGui IDs of the buttons apart.
    ImGui::PushID(int(i));
    const bool highlighted = int32_t(i) == highlighted_;
    if (highlighted) {
      const ImVec4 highlight = message_box_hook::Colour(theme.colors[Style::kHighlight]);
      ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(highlight.x, highlight.y, highlight.z, 0.85f));
      ImGui::PushStyleColor(ImGuiCol_ButtonHovered, highlight);
      ImGui::PushStyleColor(ImGuiCol_ButtonActive, highlight);
    }
    // Must stand before the button, since it focuses the next widget. It runs in the first frame
    // only; later the player moves the focus.
    if (!appeared_ && int32_t(i) == request_.focused) ImGui::SetKeyboardFocusHere();
    const bool activated =
        ImGui::Button(request_.buttons[i].c_str(), ImVec2(-FLT_MIN, 1.8f * ImGui::GetFontSize()));
    if (highlighted) ImGui::PopStyleColor(3);
    // Read after the button is drawn, so a newly focused button gets its highlight colours from
    // the next frame.
    if (ImGui::IsItemFocused()) highlighted_ = int32_t(i);
    // The first accepted press wins, even if another button reports one in the same frame.
    // RequestClose only marks the dialog; the reply goes out when it is destroyed.
    if (activated && armed_ && !answered_) {
      result_status_ = 0;
      result_button_ = uint32_t(i);
      result_has_button_ = true;
      answered_ = true;
      RequestClose();
    }
    ImGui::PopID();
  }
  ImGui::Spacing();
  shim::PushFontSize(1.2f * ImGui::GetFontSize());
  ImGui::TextColored(accent, "%s", LocalizeUiText("A  Select     B  Cancel"));
  shim::PopFontSize();
  ImGui::End();
  ImGui::PopStyleVar(2);
  if (font) ImGui::PopFont();
  // Set at the end so that the first-frame steps above, window focus and button focus, both see it
  // unset.
  appeared_ = true;
}

}  // namespace pugil
