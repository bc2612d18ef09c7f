// The launcher's Online page: the state the launcher keeps for it, the friend-code input with its clipboard paste
// clean-up, and the action behind the "Copy" button of the player's own friend code. The page body itself belongs
// to the online match glue, which installs it with SetOnlinePageBody.
//
// The widgets write diagnostic lines, each beginning "online friend ", through a log callback of their caller.
// Clipboard contents and friend codes are never written as they are: lines carry their length and their shape
// with every letter and digit masked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "launcher_kit/clipboard.h"
#include "src/launcher/page_context.h"

namespace lumo {
class Ui;
}

namespace pugil {

using ClipboardRead = lumo::ClipboardReadResult;
using FriendLog = std::function<void(const std::string&)>;

// "len=N shape=..." for a text that must not reach the log: the first 64 bytes with tab, line feed and carriage
// return escaped, other control bytes as "?", letters and digits as "*", everything else as it is.
std::string MaskForLog(std::string_view text);

class FriendCodeField {
 public:
  // One frame of the input over the caller's zero-terminated buffer; width 0 or less is 60 % of the row.
  void Draw(char* buffer, size_t size, const FriendLog& log, float width);

  std::function<ClipboardRead(const FriendLog& log)> clipboard_reader;
  bool was_active = false;
  bool paste_pending = false;
  bool paste_applied = false;
  std::string pending_text;

 private:
  void Paste(const FriendLog& log);
};

// Puts the code on the clipboard through the copier; false without a copier.
bool CopyFriendCode(const std::string& code,
                    const std::function<bool(const std::string& code, const FriendLog& log)>& copier,
                    const FriendLog& log);

// The launcher's Online page state.
struct OnlinePage {
  void* window_handle = nullptr;
  std::function<bool(const std::string& key, const std::string& value)> settings_saver;
  int32_t section = 0;
  bool highlight_request = false;
  double highlight_time = -1.0;
  FriendCodeField friend_field;
  char add_code[64] = {};
  std::string copy_notice;
  double copy_notice_until = 0.0;
};

// The page body; the online match glue installs it. Without one the page shows the friend-code input only.
using OnlinePageBody = std::function<void(OnlinePage& state, lumo::Ui& ui)>;
void SetOnlinePageBody(OnlinePageBody body);

// The sidebar badge of the page: a friend request waits for this player's answer.
bool HasIncomingFriendRequests();

// The page as the launcher dialog wires it; its state lives with the page context until released.
void DrawOnlinePage(LauncherPageContext& page, lumo::Ui& ui);
OnlinePage& OnlinePageFor(LauncherPageContext& page);
void ReleaseOnlinePage(const LauncherPageContext& page);

// The clipboard actions the page uses by default: the system clipboard, with every line masked.
ClipboardRead ReadSystemClipboard(const FriendLog& log);
bool CopyToSystemClipboard(const std::string& code, const FriendLog& log);
// Copies through the given clipboard; the clipboard's own lines reach the log with the code masked.
bool CopyToClipboard(os::Clipboard& clipboard, const std::string& code, const FriendLog& log);

}  // namespace pugil
