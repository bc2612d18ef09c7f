/*
 * Moves clipboard text through SDL or through plain fields in memory, reporting failure as false
 * with the reason left for LastError. The SDL side keeps no open state of its own, while the
 * in-memory one allows a transfer only between Open and Close.
 */
#include "os/clipboard.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace pugil::os {

bool SdlClipboard::Open() {
  // Setting SDL's own error text here lets LastError report this refusal like any SDL failure.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    SDL_SetError("the video subsystem is not running");
    return false;
  }
  return true;
}

bool SdlClipboard::HasText() { return SDL_HasClipboardText() == SDL_TRUE; }

// Empty text counts as success only if HasText also finds nothing; otherwise it is a failed read.
bool SdlClipboard::GetText(std::string& text) {
  text.clear();
  char* data = SDL_GetClipboardText();
  if (!data) return false;
  text = data;
  SDL_free(data);
  // SDL answers an error with an empty text and an error message.
  return !text.empty() || !HasText();
}

bool SdlClipboard::SetText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

std::string SdlClipboard::LastError() { return SDL_GetError(); }

void SdlClipboard::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool MemoryClipboard::Open() {
  // Refused attempts count too: with refuse_opens at 2, the third call opens and opens is 3.
  ++opens;
  if (refuse_opens > 0) {
    --refuse_opens;
    last_error = "the clipboard is held by another program";
    return false;
  }
  if (is_open) {
    last_error = "the clipboard is already open";
    return false;
  }
  is_open = true;
  return true;
}

bool MemoryClipboard::Close() {
  ++closes;
  if (!is_open) {
    last_error = "the clipboard is not open";
    return false;
  }
  is_open = false;
  return true;
}

bool MemoryClipboard::GetText(std::string& out) {
  if (!is_open || refuse_get) {
    last_error = is_open ? "the text cannot be read" : "the clipboard is not open";
    return false;
  }
  // An empty clipboard is a successful read of an empty string.
  out = has_text ? text : std::string();
  return true;
}

bool MemoryClipboard::SetText(const std::string& value) {
  if (!is_open || refuse_set) {
    last_error = is_open ? "the text cannot be stored" : "the clipboard is not open";
    return false;
  }
  text = value;
  has_text = true;
  return true;
}

}  // namespace pugil::os
