/*
 * Checks that key binds run, get replaced and go away as asked, and that key names and SDL key
 * codes turn into Windows virtual keys. A bind test registers actions that append a word to a
 * shared list, sends a key event to ProcessKeyEvent, directly or through a headless window's
 * listener, and compares the list with what should have run. Where it matters, the return value
 * and the event's handled flag are checked too. The key tests are plain tables and need no binds.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/binds.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/window.h"

namespace vela::ui {
namespace {

// The binds are process-wide: every test removes the ones it made.
class BindsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& name : registered_) {
      UnregisterBind(name);
    }
  }

  // Notes the name before trying to register it, so TearDown also unregisters names that were
  // refused, replaced or already removed. UnregisterBind therefore has to accept names it does not
  // know.
  bool Register(const std::string& name, const std::string& key, std::function<void()> action) {
    registered_.push_back(name);
    return RegisterBind(name, key, "test bind", std::move(action));
  }

  static KeyEvent Press(uint16_t key, bool repeat = false) {
    KeyEvent event;
    event.virtual_key = key;
    event.repeat = repeat;
    return event;
  }

  std::vector<std::string> registered_;
  // Actions reach this list through the fixture, so a bind left registered after its test would
  // write to a destroyed object.
  std::vector<std::string> ran_;
};

TEST_F(BindsTest, ABindRunsOnItsKeyAndOnNoOther) {
  ASSERT_TRUE(Register("bind_pugil_frame_counter", "F2", [&] { ran_.push_back("frame counter"); }));
  ASSERT_TRUE(Register("bind_console", "Backtick", [&] { ran_.push_back("console"); }));
  ASSERT_TRUE(Register("bind_achievements", "F7", [&] { ran_.push_back("achievements"); }));

  struct Case {
    uint16_t key;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {vk::kF2, {"frame counter"}}, {vk::kBacktick, {"console"}}, {vk::kF7, {"achievements"}},
      {vk::kF3, {}},                {vk::kF10, {}},               {vk::kEscape, {}},
  };
  for (const Case& c : cases) {
    ran_.clear();
    // A named event, not a temporary, because ProcessKeyEvent reports back through its handled
    // flag.
    KeyEvent event = Press(c.key);
    bool ran = ProcessKeyEvent(event);
    EXPECT_EQ(ran_, c.expected) << "key 0x" << std::hex << c.key;
    EXPECT_EQ(ran, !c.expected.empty());
    EXPECT_EQ(event.handled, !c.expected.empty());
  }
}

// Two binds share F3, so removing one by name must leave the other in place on the same key.
TEST_F(BindsTest, UnregisteredBindsDoNotRun) {
  ASSERT_TRUE(Register("bind_debug_overlay", "F3", [&] { ran_.push_back("debug"); }));
  ASSERT_TRUE(Register("bind_pugil_ping_display", "F3", [&] { ran_.push_back("ping"); }));
  UnregisterBind("bind_debug_overlay");
  UnregisterBind("bind_never_registered");
  KeyEvent event = Press(vk::kF3);
  EXPECT_TRUE(ProcessKeyEvent(event));
  EXPECT_EQ(ran_, (std::vector<std::string>{"ping"}));

  ran_.clear();
  UnregisterBind("bind_pugil_ping_display");
  // A fresh event is needed: the first press left handled set, and that alone would keep any bind
  // from running.
  event = Press(vk::kF3);
  EXPECT_FALSE(ProcessKeyEvent(event));
  EXPECT_FALSE(event.handled);
  EXPECT_TRUE(ran_.empty());
}

// The key matches the bind in both presses, so only the repeat flag, then the handled flag, can be
// what stops the action.
TEST_F(BindsTest, RepeatsAndHandledEventsRunNothing) {
  ASSERT_TRUE(Register("bind_test_repeat", "F4", [&] { ran_.push_back("settings"); }));
  KeyEvent repeat = Press(vk::kF4, /*repeat=*/true);
  EXPECT_FALSE(ProcessKeyEvent(repeat));
  KeyEvent handled = Press(vk::kF4);
  handled.handled = true;
  EXPECT_FALSE(ProcessKeyEvent(handled));
  EXPECT_TRUE(ran_.empty());
}

// The name is what identifies a bind: the second call moves it from F2 to F11, so F2 must find
// nothing, not the old action.
TEST_F(BindsTest, RegisteringANameAgainReplacesTheBind) {
  ASSERT_TRUE(Register("bind_test_replace", "F2", [&] { ran_.push_back("old"); }));
  ASSERT_TRUE(Register("bind_test_replace", "F11", [&] { ran_.push_back("new"); }));
  KeyEvent f2 = Press(vk::kF2);
  EXPECT_FALSE(ProcessKeyEvent(f2));
  KeyEvent f11 = Press(vk::kF11);
  EXPECT_TRUE(ProcessKeyEvent(f11));
  EXPECT_EQ(ran_, (std::vector<std::string>{"new"}));
}

TEST_F(BindsTest, BadNamesAndKeysAreRefused) {
  EXPECT_FALSE(Register("", "F2", [] {}));
  EXPECT_FALSE(Register("bind_test_bad_key", "NoSuchKey", [&] { ran_.push_back("bad"); }));
  // Key names are case-sensitive. The F2 press below would run this action if "f2" were taken as
  // "F2".
  EXPECT_FALSE(Register("bind_test_lower", "f2", [&] { ran_.push_back("lower"); }));
  KeyEvent event = Press(vk::kF2);
  EXPECT_FALSE(ProcessKeyEvent(event));
  EXPECT_TRUE(ran_.empty());
}

TEST_F(BindsTest, AnActionMayChangeTheBinds) {
  ASSERT_TRUE(Register("bind_test_first", "F2", [&] {
    ran_.push_back("first");
    UnregisterBind("bind_test_second");  // removed before its turn: it does not run
    UnregisterBind("bind_test_first");   // its own bind: the running action is not destroyed
    // Runs after the action has unregistered itself, yet still uses what the lambda captured, so
    // the callable must outlive its own removal. The new bind shares F2 but must wait for the next
    // press: the first gives only "first", the second only "added".
    Register("bind_test_added", "F2", [&] { ran_.push_back("added"); });
  }));
  ASSERT_TRUE(Register("bind_test_second", "F2", [&] { ran_.push_back("second"); }));
  KeyEvent event = Press(vk::kF2);
  EXPECT_TRUE(ProcessKeyEvent(event));
  EXPECT_EQ(ran_, (std::vector<std::string>{"first"}));
  ran_.clear();
  event = Press(vk::kF2);
  EXPECT_TRUE(ProcessKeyEvent(event));
  EXPECT_EQ(ran_, (std::vector<std::string>{"added"}));
}

TEST_F(BindsTest, AWindowListenerRunsTheBindsOfItsWindowsKeys) {
  HeadlessAppContext context;
  HeadlessWindow window(&context, "Pugilon", 1280, 720);
  struct Shell : WindowInputListener {
    void OnKeyDown(KeyEvent& e) override { ProcessKeyEvent(e); }
  } shell;
  struct Escape : WindowInputListener {
    void OnKeyDown(KeyEvent& e) override {
      if (e.virtual_key == vk::kEscape) e.handled = true;
    }
  } escape;
  window.AddInputListener(&shell, 0);
  // The listener at 1000 gets the key before the one at 0. It marks Escape handled, so the Escape
  // bind stays silent although it is registered; F7 passes it untouched and reaches the binds.
  window.AddInputListener(&escape, 1000);
  ASSERT_TRUE(Register("bind_test_escape", "Escape", [&] { ran_.push_back("escape bind"); }));
  ASSERT_TRUE(Register("bind_test_f7", "F7", [&] { ran_.push_back("achievements"); }));
  EXPECT_TRUE(window.InjectKeyDown(vk::kEscape).handled);
  EXPECT_TRUE(window.InjectKeyDown(vk::kF7).handled);
  // Nothing marks a repeat as handled: the Escape listener ignores F7 and ProcessKeyEvent refuses
  // repeats.
  EXPECT_FALSE(window.InjectKeyDown(vk::kF7, /*repeat=*/true).handled);
  EXPECT_EQ(ran_, (std::vector<std::string>{"achievements"}));
}

// Function keys count up from 0x70, so F24 is 0x70 + 23 = 0x87; F0, F25 and the zero-padded F01
// are refused. Letters and digits have their ASCII codes, but only capital letters are names. Two
// names may share a key, as Return and NumpadEnter do with 0x0D.
TEST(KeyNamesTest, NamesGiveWindowsVirtualKeys) {
  struct Case {
    const char* name;
    std::optional<uint16_t> key;
  };
  const Case cases[] = {
      {"F1", 0x70},        {"F2", 0x71},         {"F3", 0x72},        {"F4", 0x73},      {"F7", 0x76},
      {"F10", 0x79},       {"F11", 0x7A},        {"F12", 0x7B},       {"F24", 0x87},     {"Escape", 0x1B},
      {"Esc", 0x1B},       {"Backtick", 0xC0},   {"Tab", 0x09},       {"Space", 0x20},   {"Return", 0x0D},
      {"Backspace", 0x08}, {"A", 0x41},          {"Z", 0x5A},         {"0", 0x30},       {"9", 0x39},
      {"Left", 0x25},      {"Up", 0x26},         {"Right", 0x27},     {"Down", 0x28},    {"PageUp", 0x21},
      {"Quote", 0xDE},     {"Semicolon", 0xBA},  {"Plus", 0xBB},      {"LBracket", 0xDB}, {"RBracket", 0xDD},
      {"Numpad0", 0x60},   {"Numpad9", 0x69},    {"NumpadStar", 0x6A}, {"NumpadEnter", 0x0D},
      {"F0", std::nullopt}, {"F25", std::nullopt}, {"F01", std::nullopt}, {"f2", std::nullopt},
      {"a", std::nullopt}, {"", std::nullopt},   {"Numpad10", std::nullopt}, {"Shift", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromName(c.name), c.key) << c.name;
  }
}

// Letters arrive from SDL in lower case and come out as capitals: SDLK_a is 0x61, its virtual key
// 0x41. Left and right modifiers keep separate codes.
TEST(KeyNamesTest, SdlKeysMapToWindowsVirtualKeys) {
  struct Case {
    SDL_Keycode keycode;
    SDL_Scancode scancode;
    // Here 0 means no virtual key, where VirtualKeyFromName returns an empty optional.
    uint16_t key;
  };
  const Case cases[] = {
      {SDLK_F2, SDL_SCANCODE_F2, 0x71},
      {SDLK_F3, SDL_SCANCODE_F3, 0x72},
      {SDLK_F7, SDL_SCANCODE_F7, 0x76},
      {SDLK_F10, SDL_SCANCODE_F10, 0x79},
      {SDLK_F11, SDL_SCANCODE_F11, 0x7A},
      {SDLK_F13, SDL_SCANCODE_F13, 0x7C},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 0xC0},
      {SDLK_a, SDL_SCANCODE_A, 0x41},
      {SDLK_z, SDL_SCANCODE_Z, 0x5A},
      {SDLK_1, SDL_SCANCODE_1, 0x31},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, 0x65},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0xA0},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0xA3},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20},
      // Layouts where the key has no ASCII code: its US position decides (a German key left of 1, the French
      // digit row).
      {'^', SDL_SCANCODE_GRAVE, 0xC0},
      {'&', SDL_SCANCODE_1, 0x31},
      {0xE9, SDL_SCANCODE_2, 0x32},
      // Keys without a virtual key.
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
      {SDLK_KP_EQUALS, SDL_SCANCODE_KP_EQUALS, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromSDL(c.keycode, c.scancode), c.key) << "keycode " << c.keycode;
  }
}

}  // namespace
}  // namespace vela::ui
