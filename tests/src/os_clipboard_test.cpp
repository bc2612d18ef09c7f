#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "os/clipboard.h"

namespace {

// SDL's clipboard on the dummy video driver: SDL keeps the text itself, so no display is needed.
TEST(OsSdlClipboard, NeedsVideoAndKeepsUtf8Text) {
  pugil::os::SdlClipboard clipboard;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    EXPECT_FALSE(clipboard.Open());
    EXPECT_EQ(clipboard.LastError(), "the video subsystem is not running");
  }
  // The driver for this test alone: later tests that open a real window find SDL's choice as it was.
  struct DummyDriver {
    DummyDriver() {
      if (const char* old = SDL_GetHint(SDL_HINT_VIDEODRIVER)) kept = old;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    }
    ~DummyDriver() { SDL_SetHint(SDL_HINT_VIDEODRIVER, kept.empty() ? nullptr : kept.c_str()); }
    std::string kept;
  } driver;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_TRUE(clipboard.Open());
  EXPECT_TRUE(clipboard.SetText("c\xC3\xB3" "digo PUG-42"));
  EXPECT_TRUE(clipboard.HasText());
  std::string text;
  EXPECT_TRUE(clipboard.GetText(text));
  EXPECT_EQ(text, "c\xC3\xB3" "digo PUG-42");
  EXPECT_TRUE(clipboard.Close());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
