#include "launcher_kit/clipboard.h"

#include "os/clipboard.h"

namespace lumo {

const std::string kClipboardLogPrefix = "online clipboard ";

namespace {

void Log(const ClipboardLog& log, const std::string& message) {
  if (log) log(kClipboardLogPrefix + message);
}

// The length of a UTF-8 sequence starting with b, with its code point range, or 0 for a byte that starts none.
int SequenceLength(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 0;
}

// Walks the text as UTF-8, stopping before the code point that would pass max_units UTF-16 units. Returns
// false on invalid UTF-8; bytes and units give where it stopped.
bool MeasureUtf8(const std::string& text, size_t max_units, size_t& bytes, size_t& units) {
  bytes = 0;
  units = 0;
  while (bytes < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[bytes]);
    const int length = SequenceLength(b0);
    if (length == 0 || bytes + length > text.size()) return false;
    uint32_t cp = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[bytes + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    const size_t cp_units = cp >= 0x10000 ? 2 : 1;
    if (units + cp_units > max_units) break;
    units += cp_units;
    bytes += length;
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
      text.resize(bytes);
      Log(log, "utf8 len=" + std::to_string(text.size()));
      result.status = text.empty() ? ClipboardReadStatus::NoText : ClipboardReadStatus::Text;
      if (!text.empty()) result.text = std::move(text);
    }
  }
  CloseClipboardLogged(clipboard, log);
  return result;
}

bool WriteClipboardText(pugil::os::Clipboard& clipboard, const std::string& text, const ClipboardLog& log) {
  // The text itself (a friend code) stays out of the log; its length is enough to follow a copy.
  Log(log, "copy begin len=" + std::to_string(text.size()) + " backend=" + clipboard.name());
  size_t bytes = 0, units = 0;
  if (!MeasureUtf8(text, text.size() * 2 + 1, bytes, units)) {
    Log(log, "utf8 check failed");
    return false;
  }
  if (!OpenClipboardWithRetry(clipboard, log)) return false;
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
