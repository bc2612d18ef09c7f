/*
 * Carries text between the program and the system clipboard and reports its steps through a log
 * callback. Reading opens the clipboard, fetches the text, then checks and cuts it; writing checks
 * the text first, so a bad one is refused with the clipboard untouched. Both directions share the
 * retrying open and the logged close, and once the open has succeeded the close must follow.
 */
#include "launcher_kit/clipboard.h"

#include "launcher_kit/utf8.h"
#include "os/clipboard.h"

namespace lumo {

const std::string kClipboardLogPrefix = "online clipboard ";

namespace {

void Log(const ClipboardLog& log, const std::string& message) {
  if (log) log(kClipboardLogPrefix + message);
}

// Walks the text as UTF-8, stopping before the code point that would pass max_units UTF-16 units. Returns
// false on invalid UTF-8; bytes and units give where it stopped.
bool MeasureUtf8(const std::string& text, size_t max_units, size_t& bytes, size_t& units) {
  bytes = 0;
  units = 0;
  while (bytes < text.size()) {
    // Works on a copy, so that bytes moves on only once the code point is accepted and stays on a
    // boundary when the loop stops or fails.
    size_t next = bytes;
    const int32_t cp = NextCodePoint(text, next);
    if (cp < 0) return false;
    const size_t cp_units = cp >= 0x10000 ? 2 : 1;
    // With 65535 units counted and a limit of 65536, a code point from 0x10000 up needs 2 and
    // would make 65537, so the text ends at 65535.
    if (units + cp_units > max_units) break;
    units += cp_units;
    bytes = next;
  }
  return true;
}

}  // namespace

bool OpenClipboardWithRetry(pugil::os::Clipboard& clipboard, const ClipboardLog& log) {
  for (int attempt = 1; attempt <= 3; ++attempt) {
    if (clipboard.Open()) {
      Log(log, "open ok attempt=" + std::to_string(attempt));
      return true;
    }
    Log(log, "open failed attempt=" + std::to_string(attempt) + " error=" + clipboard.LastError());
    if (attempt < 3) clipboard.Sleep(5);
  }
  return false;
}

void CloseClipboardLogged(pugil::os::Clipboard& clipboard, const ClipboardLog& log) {
  if (clipboard.Close()) {
    Log(log, "close ok");
  } else {
    Log(log, "close failed error=" + clipboard.LastError());
  }
}

ClipboardReadResult ReadClipboardText(pugil::os::Clipboard& clipboard, const ClipboardLog& log) {
  Log(log, std::string("read begin backend=") + clipboard.name());
  ClipboardReadResult result;
  if (!OpenClipboardWithRetry(clipboard, log)) {
    result.status = ClipboardReadStatus::Failed;
    result.text = "open";
    return result;
  }
  const bool available = clipboard.HasText();
  Log(log, std::string("format text available=") + (available ? "1" : "0"));
  std::string text;
  if (!available) {
    result.status = ClipboardReadStatus::NoText;
  } else if (!clipboard.GetText(text)) {
    Log(log, "handle failed error=" + clipboard.LastError());
    result.status = ClipboardReadStatus::Failed;
    result.text = "handle";
  } else {
    Log(log, "handle ok");
    size_t bytes = 0, units = 0;
    if (!MeasureUtf8(text, kClipboardMaxUnits, bytes, units)) {
      Log(log, "utf8 conversion failed");
      result.status = ClipboardReadStatus::Failed;
      result.text = "utf8";
    } else {
      Log(log, "read chars=" + std::to_string(units));
      // bytes lies on a code point boundary, so the cut leaves valid UTF-8; text within the limit
      // keeps its full size.
      text.resize(bytes);
      Log(log, "utf8 len=" + std::to_string(text.size()));
      result.status = text.empty() ? ClipboardReadStatus::NoText : ClipboardReadStatus::Text;
      if (!text.empty()) result.text = std::move(text);
    }
  }
  // The branches above set a status instead of returning, because the opened clipboard has to be
  // closed after a failure too.
  CloseClipboardLogged(clipboard, log);
  return result;
}

bool WriteClipboardText(pugil::os::Clipboard& clipboard, const std::string& text, const ClipboardLog& log) {
  // The text itself (a friend code) stays out of the log; its length is enough to follow a copy.
  Log(log, "copy begin len=" + std::to_string(text.size()) + " backend=" + clipboard.name());
  size_t bytes = 0, units = 0;
  // UTF-8 spends at least one byte on each UTF-16 unit, so this limit is out of reach and the
  // whole text is checked: 3 ASCII bytes give 3 units against a limit of 7.
  if (!MeasureUtf8(text, text.size() * 2 + 1, bytes, units)) {
    Log(log, "utf8 check failed");
    return false;
  }
  if (!OpenClipboardWithRetry(clipboard, log)) return false;
  // Kept until after the close, whose own failure is logged but does not change the result.
  bool ok = clipboard.SetText(text);
  if (ok) {
    Log(log, "set ok format=text chars=" + std::to_string(units));
  } else {
    Log(log, "set failed error=" + clipboard.LastError());
  }
  CloseClipboardLogged(clipboard, log);
  return ok;
}

}  // namespace lumo
