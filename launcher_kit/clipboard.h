// Copying text to and pasting text from the system clipboard (friend codes on the online pages). Every step
// writes one log message that begins with kClipboardLogPrefix and names the step, with the system's error on a
// failure. Opening is tried three times, 5 ms apart.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pugil::os {
class Clipboard;
}

namespace lumo {

extern const std::string kClipboardLogPrefix;  // "online clipboard "

using ClipboardLog = std::function<void(const std::string& message)>;

enum class ClipboardReadStatus : int32_t {
  Text = 0,
  NoText = 1,  // no text on the clipboard, or an empty one
  Failed = 2,
};

struct ClipboardReadResult {
  ClipboardReadStatus status = ClipboardReadStatus::NoText;
  // Text: the clipboard text (UTF-8). Failed: the step that failed: "open", "handle" (getting the text) or
  // "utf8" (the text is not valid UTF-8). NoText: empty.
  std::string text;
};

// At most this many UTF-16 units of clipboard text are taken.
constexpr int kClipboardMaxUnits = 65536;

bool OpenClipboardWithRetry(pugil::os::Clipboard& clipboard, const ClipboardLog& log);
void CloseClipboardLogged(pugil::os::Clipboard& clipboard, const ClipboardLog& log);
ClipboardReadResult ReadClipboardText(pugil::os::Clipboard& clipboard, const ClipboardLog& log);
// True when the text is on the clipboard. Text that is not valid UTF-8 is refused before the clipboard is opened.
bool WriteClipboardText(pugil::os::Clipboard& clipboard, const std::string& text, const ClipboardLog& log);

}  // namespace lumo
