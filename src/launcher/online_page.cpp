/*
 * Runs the friend code field with its paste and copy, and chooses what draws the online page. On
 * Ctrl+V, Draw calls Paste, which leaves the text in pending_text; the input callback puts it into
 * the field in the same frame, and Draw then logs the result. Codes are logged by shape through
 * MaskForLog. Each LauncherPageContext has one OnlinePage, made on first use and kept until
 * ReleaseOnlinePage, while a body set with SetOnlinePageBody takes over the drawing for all of
 * them.
 */
#include "src/launcher/online_page.h"

#include <imgui.h>

#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/launcher_kit.h"
#include "os/clipboard.h"
#include "runtime/vela/logging.h"
#include "src/online/online_names.h"
#include "src/settings.h"

namespace pugil {

namespace {

constexpr int kLeftControlKey = 0xA2;
constexpr int kRightControlKey = 0xA3;

bool KeyDown(int key) {
  const ImGuiIO& io = ImGui::GetIO();
  // The range is checked first because the key is used directly as an index into ImGui's array.
  return key >= 0 && key < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)) && io.KeysDown[key];
}

int InputCallback(ImGuiInputTextCallbackData* data) {
  auto* field = static_cast<FriendCodeField*>(data->UserData);
  // ImGui calls this on every frame while the field is active; the flag makes one paste replace
  // the text once.
  if (!field->paste_pending) return 0;
  field->paste_pending = false;
  field->paste_applied = true;
  // The text is changed through the callback because ImGui edits its own copy while the field is
  // active, and a direct write to the caller's buffer would be overwritten.
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, field->pending_text.c_str());
  data->CursorPos = data->BufTextLen;
  // Clears the selection, which could otherwise point into the text just deleted.
  data->SelectionStart = data->SelectionEnd = data->CursorPos;
  return 0;
}

std::mutex& BodyMutex() {
  static std::mutex mutex;
  return mutex;
}
OnlinePageBody& BodySlot() {
  static OnlinePageBody body;
  return body;
}

}  // namespace

// Shows the form of a text without its letters and digits: "AB12-CD34" becomes "len=9
// shape=****-****". The shape stops after 64 bytes, but the length is the full one.
std::string MaskForLog(std::string_view text) {
  std::string shape;
  for (size_t i = 0; i < text.size() && i < 64; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      shape += "\\t";
    } else if (c == '\n') {
      shape += "\\n";
    } else if (c == '\r') {
      shape += "\\r";
    } else if (c < 0x20) {
      shape += '?';
    } else if (std::isalnum(c) || c >= 0x80) {
      shape += '*';
    } else {
      shape += static_cast<char>(c);
    }
  }
  return "len=" + std::to_string(text.size()) + " shape=" + shape;
}

void FriendCodeField::Paste(const FriendLog& log) {
  log(std::string("online friend ctrl-v detected left_ctrl=") + (KeyDown(kLeftControlKey) ? "1" : "0") +
      " right_ctrl=" + (KeyDown(kRightControlKey) ? "1" : "0"));
  ClipboardRead read;
  if (clipboard_reader) read = clipboard_reader(log);
  if (read.status == lumo::ClipboardReadStatus::Failed) {
    log("online friend paste failed step=" + read.text);
    return;
  }
  if (read.status != lumo::ClipboardReadStatus::Text) {
    log("online friend paste empty");
    return;
  }
  log("online friend paste raw " + MaskForLog(read.text));
  const std::string code = online::NormalizeFriendCode(read.text);
  if (!code.empty()) {
    pending_text = code;
    log("online friend paste normalized " + MaskForLog(pending_text));
  } else {
    // Text that is no friend code is still shown, so the player sees what was pasted: "hello
    // world" becomes "HELLOWORLD". It is put in upper case here because the field's own filter
    // does not treat text inserted by the callback.
    pending_text.clear();
    for (char c : read.text) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x21 || b > 0x7E) continue;
      pending_text.push_back(static_cast<char>(std::toupper(b)));
      if (pending_text.size() == 32) break;
    }
    log("online friend paste normalized=<not a friend code> shown " + MaskForLog(pending_text));
  }
  // With nothing usable in the clipboard text, the field keeps what it holds.
  paste_pending = !pending_text.empty();
}

void FriendCodeField::Draw(char* buffer, size_t size, const FriendLog& given_log, float width, float scale) {
  static const FriendLog kSilent = [](const std::string&) {};
  const FriendLog& log = given_log ? given_log : kSilent;
  const ImGuiIO& io = ImGui::GetIO();
  const bool ctrl = io.KeyCtrl || KeyDown(kLeftControlKey) || KeyDown(kRightControlKey);
  // Uses the previous frame's focus, as this frame's is known only after the field is drawn. The
  // paste has to come before the field so that its callback finds it; the final false ignores key
  // repeat, so holding V pastes once.
  if (was_active && ctrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_V), false)) Paste(log);

  ImGui::SetNextItemWidth(width > 0.0f ? width : 0.6f * ImGui::GetContentRegionAvail().x);
  const bool open = lumo::kit::BeginTextField("##add_code", scale);
  const bool changed = ImGui::InputTextWithHint(
      "##add_code", "XXXX-XXXX", buffer, size, ImGuiInputTextFlags_CharsUppercase | ImGuiInputTextFlags_CallbackAlways,
      InputCallback, this);
  lumo::kit::EndTextField(open);
  const bool active = ImGui::IsItemActive();
  if (active != was_active) log(std::string("online friend field ") + (active ? "focused" : "unfocused"));
  if (paste_applied) {
    paste_applied = false;
    log("online friend field value " + MaskForLog(buffer));
  } else if (changed) {
    log("online friend input changed value " + MaskForLog(buffer));
  }
  // A paste not delivered before the field lost focus is dropped; otherwise it would replace the
  // text at the next focus.
  if (!active) paste_pending = false;
  was_active = active;
}

bool CopyFriendCode(const std::string& code,
                    const std::function<bool(const std::string& code, const FriendLog& log)>& copier,
                    const FriendLog& log) {
  log("online friend copy clicked code " + MaskForLog(code));
  const bool ok = copier ? copier(code, log) : false;
  log(std::string(ok ? "online friend copy success code " : "online friend copy failed code ") + MaskForLog(code));
  return ok;
}

ClipboardRead ReadSystemClipboard(const FriendLog& log) {
  os::SdlClipboard clipboard;
  return lumo::ReadClipboardText(clipboard, log);
}

bool CopyToSystemClipboard(const std::string& code, const FriendLog& log) {
  os::SdlClipboard clipboard;
  return CopyToClipboard(clipboard, code, log);
}

bool CopyToClipboard(os::Clipboard& clipboard, const std::string& code, const FriendLog& log) {
  // The clipboard's own lines name what they copy: the code is masked before they reach the log.
  const std::string masked = MaskForLog(code);
  const FriendLog masking = [&](const std::string& line) {
    if (!log) return;
    std::string out = line;
    // An empty code would match at every position and the loop would never end.
    if (!code.empty()) {
      // The search goes on behind the inserted mask, so the replacement itself is not searched
      // again.
      for (size_t at = out.find(code); at != std::string::npos; at = out.find(code, at + masked.size())) {
        out.replace(at, code.size(), masked);
      }
    }
    log(out);
  };
  return lumo::WriteClipboardText(clipboard, code, masking);
}

void SetOnlinePageBody(OnlinePageBody body) {
  std::lock_guard lock(BodyMutex());
  BodySlot() = std::move(body);
}

namespace {

// Keyed by address and without a lock: use it from one thread, and release a page before its
// context goes away, or a new context at the same address would inherit the old state.
std::map<const LauncherPageContext*, std::unique_ptr<OnlinePage>>& States() {
  static std::map<const LauncherPageContext*, std::unique_ptr<OnlinePage>> states;
  return states;
}

}  // namespace

OnlinePage& OnlinePageFor(LauncherPageContext& page) {
  std::unique_ptr<OnlinePage>& state = States()[&page];
  if (!state) {
    state = std::make_unique<OnlinePage>();
    if (page.settings) {
      GameSettings* settings = page.settings;
      // Keeps the settings pointer, not the page, so the settings have to outlive this state.
      state->persist_setting_ = [settings](std::string_view key, const std::string& value) {
        return settings->SaveNow({{std::string(key), value}});
      };
    }
  }
  return *state;
}

// References obtained from OnlinePageFor for this page are invalid afterwards.
void ReleaseOnlinePage(const LauncherPageContext& page) { States().erase(&page); }

void DrawOnlinePage(LauncherPageContext& page, lumo::Ui& ui) {
  OnlinePage& state = OnlinePageFor(page);
  OnlinePageBody body;
  {
    // The body is copied under the lock and called after its release, so a body may itself call
    // SetOnlinePageBody without blocking on the mutex.
    std::lock_guard lock(BodyMutex());
    body = BodySlot();
  }
  if (body) {
    body(state, ui);
  } else {
    state.Draw(ui);
  }
}

}  // namespace pugil
