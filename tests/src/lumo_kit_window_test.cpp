// The launcher kit on a real SDL window under X11, fed with SDL's own key and text events and drawn through ImGui
// with OpenGL: Space and Enter on the focused control, typing onto a focused field, the focus ring PLAY shows, the
// focus a question opens with, a control that keeps the focus when its label changes, where the ring goes when the
// focused control is gone, and Down to PLAY.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher_kit/launcher_kit.h"
#include "tests/src/lumo_kit_window_harness.h"
#include "tests/src/lumo_memory_store.h"

namespace {

using lumo_test::KitWindow;
using lumo_test::MemoryStore;

// One page: a name field, then a button that counts its presses.
struct NamePage {
  MemoryStore store{"on", "off"};
  ImGuiID field = 0;
  ImGuiID button = 0;
  int presses = 0;

  lumo::LauncherConfig Config() {
    lumo::LauncherConfig config;
    config.title = "TEST";
    config.settings = &store;
    config.pages.push_back({"Page", "", [this](lumo::Ui& ui) {
                              ui.TextRow("Player name", nullptr, "name", "Player");
                              field = ImGui::GetItemID();
                              if (ui.ButtonRow("Check", nullptr, "Check", false)) ++presses;
                              button = ImGui::GetItemID();
                            },
                            {}, {}});
    return config;
  }
};

// Down shows the focus on the page list, Right enters the page.
constexpr std::initializer_list<SDL_Keycode> kToThePage = {SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_RIGHT};

// Space on a focused field opens it for editing and types nothing: Enter then keeps the name it held, and so does
// the save. A Space typed while the field is open goes into it, never to the footer's PLAY.
TEST(LumoKitWindow, SpaceOpensAFocusedFieldAndASpaceTypedThereGoesIntoIt) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  struct Case {
    const char* name;
    const char* stored;
    std::function<void(KitWindow&)> type;
    const char* expected;
  };
  const Case cases[] = {
      {"Space alone", "Bob Lee", [](KitWindow& w) { w.Type(" "); }, "Bob Lee"},
      {"Space whose text comes a frame after its key (as from an input method)", "Bob Lee",
       [](KitWindow& w) {
         w.Frame({w.Key(SDLK_SPACE, true)});
         w.Frame({w.Text(" "), w.Key(SDLK_SPACE, false)});
         w.Frame();
       },
       "Bob Lee"},
      {"Space, then a name with a space and letters outside ASCII", "Bob Lee",
       [](KitWindow& w) {
         w.Type(" ");
         w.Frame({w.Text("\xC5\x81")});  // "Ł", from a keycode bound for the moment: text alone
         w.Type("ukasz ");
         w.Frame({w.Text("\xC3\x98")});  // "Ø"
         w.Type("rjan");
       },
       "\xC5\x81ukasz \xC3\x98rjan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NamePage page;
    page.store.values["name"] = c.stored;
    KitWindow w(page.Config());
    ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
    w.Frame();
    ASSERT_TRUE(w.Reach(page.field, kToThePage));
    c.type(w);
    EXPECT_EQ(w.imgui().ActiveId, page.field) << "the field is open";
    EXPECT_EQ(page.store.values["name"], c.expected);
    EXPECT_EQ(w.Tap(SDLK_RETURN), lumo::FrameResult::Running);
    EXPECT_NE(w.imgui().ActiveId, page.field) << "Enter closed the field";
    w.Frame({w.Key(SDLK_LCTRL, true)});
    w.Tap(SDLK_s);
    w.Frame({w.Key(SDLK_LCTRL, false)});
    EXPECT_EQ(page.store.saves, 1);
    EXPECT_EQ(page.store.values["name"], c.expected);
    EXPECT_EQ(page.presses, 0);
  }
}

// The first letter typed onto a focused field opens it and goes into it, whatever the order of SDL's events for it
// in the frame: a letter from a keycode bound for the moment comes as a key with the letter's code and its text,
// the text possibly first, or as text alone.
TEST(LumoKitWindow, TheFirstLetterTypedOntoAFocusedFieldWhateverTheOrderOfItsEvents) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  constexpr SDL_Keycode kLStroke = 0x142;  // "ł": SDL's key code of a letter is the letter
  struct Case {
    const char* name;
    std::function<void(KitWindow&)> type;
  };
  const Case cases[] = {
      {"text, then the key, in one frame",
       [](KitWindow& w) {
         w.Frame({w.Text("\xC5\x81"), w.Key(kLStroke, true, SDL_SCANCODE_L)});
         w.Frame({w.Key(kLStroke, false, SDL_SCANCODE_L)});
       }},
      {"the key, then text, in one frame",
       [](KitWindow& w) {
         w.Frame({w.Key(kLStroke, true, SDL_SCANCODE_L), w.Text("\xC5\x81")});
         w.Frame({w.Key(kLStroke, false, SDL_SCANCODE_L)});
       }},
      {"text, the key down and up, in one frame",
       [](KitWindow& w) {
         w.Frame({w.Text("\xC5\x81"), w.Key(kLStroke, true, SDL_SCANCODE_F13),
                  w.Key(kLStroke, false, SDL_SCANCODE_F13)});
       }},
      {"text in one frame, the key in the next",
       [](KitWindow& w) {
         w.Frame({w.Text("\xC5\x81")});
         w.Frame({w.Key(kLStroke, true, SDL_SCANCODE_L)});
         w.Frame({w.Key(kLStroke, false, SDL_SCANCODE_L)});
       }},
      {"the key in one frame, text in the next",
       [](KitWindow& w) {
         w.Frame({w.Key(kLStroke, true, SDL_SCANCODE_L)});
         w.Frame({w.Text("\xC5\x81")});
         w.Frame({w.Key(kLStroke, false, SDL_SCANCODE_L)});
       }},
      {"text alone", [](KitWindow& w) { w.Frame({w.Text("\xC5\x81")}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NamePage page;
    page.store.values["name"] = "Bob Lee";
    KitWindow w(page.Config());
    ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
    w.Frame();
    ASSERT_TRUE(w.Reach(page.field, kToThePage));
    c.type(w);
    w.Type("ukasz");
    EXPECT_EQ(page.store.values["name"], "\xC5\x81ukasz");
  }
}

// Enter on a focused button presses it and does not start the game; on the focused PLAY it does.
TEST(LumoKitWindow, EnterUsesTheFocusedButton) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  NamePage page;
  KitWindow w(page.Config());
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  w.Frame();
  ASSERT_TRUE(w.Reach(page.button, {SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN}));
  EXPECT_EQ(w.Tap(SDLK_RETURN), lumo::FrameResult::Running);
  EXPECT_EQ(page.presses, 1);
  EXPECT_EQ(w.Tap(SDLK_KP_ENTER), lumo::FrameResult::Running);
  EXPECT_EQ(page.presses, 2);
}

// PLAY with the keyboard's focus shows the ring every control shows: 2 pixels in the ring colour 3 to 5 pixels
// outside the button, over PLAY's own glow and pulse, in the frame drawn on the window.
TEST(LumoKitWindow, PlayShowsItsFocusRingOnTheWindow) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  constexpr uint64_t kShot = 40;
  NamePage page;
  KitWindow w(page.Config(), kShot);
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  w.Frame();
  ImGuiContext* outside = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(&w.imgui());
  const ImGuiID play = ImGui::FindWindowByName("##lumo_launcher")->GetID("##play");
  ImGui::SetCurrentContext(outside);
  // Down from the page's last control reaches the footer, Right goes along it to PLAY.
  ASSERT_TRUE(
      w.Reach(play, {SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_RIGHT}));
  ASSERT_LT(w.frames(), kShot);
  while (w.frames() < kShot) w.Frame();
  const std::optional<vela::ui::DecodedImage> shot = w.Screenshot();
  ASSERT_TRUE(shot) << "no frame was written";
  ASSERT_EQ(shot->width, 1280u);
  const ImVec4 ring = w.launcher().config.theme.text;
  // How far the pixel nearest the ring colour lies from it, over a short line of pixels across the ring.
  const auto nearest = [&](int x0, int y0, int dx, int dy) {
    int best = 255 * 3;
    for (int k = 0; k <= 8; ++k) {
      const size_t at = (size_t(y0 + k * dy) * shot->width + size_t(x0 + k * dx)) * 4;
      int distance = 0;
      for (int channel = 0; channel < 3; ++channel) {
        const float wanted = (&ring.x)[channel] * 255.0f;
        distance += std::abs(int(shot->rgba[at + channel]) - int(wanted + 0.5f));
      }
      best = std::min(best, distance);
    }
    return best;
  };
  // PLAY of a 1280 x 720 window spans x 1076 to 1266 and y 669 to 711.
  EXPECT_LE(nearest(1266, 690, 1, 0), 24) << "right of PLAY";
  EXPECT_LE(nearest(1171, 669, 0, -1), 24) << "above PLAY";
  EXPECT_LE(nearest(1076, 690, -1, 0), 24) << "left of PLAY";
}


// The identity of an item of a window (a popup by its name), from outside the frame.
ImGuiID ItemOf(KitWindow& w, const char* window, const char* item) {
  ImGuiContext* outside = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(&w.imgui());
  ImGuiWindow* found = ImGui::FindWindowByName(window);
  const ImGuiID id = found ? found->GetID(item) : 0;
  ImGui::SetCurrentContext(outside);
  return id;
}
ImGuiID PlayOf(KitWindow& w) { return ItemOf(w, "##lumo_launcher", "##play"); }

// A question that destroys opens with the focus on the choice that keeps, so Enter on the button that asks and
// Enter again keeps everything: "Reset all settings" opens on Cancel, and the confirmation stays one Left away.
TEST(LumoKitWindow, TheResetQuestionOpensOnTheChoiceThatKeeps) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  MemoryStore store{"on", "off"};
  store.values = {{"name", "Ann"}, {"language", "pt-BR"}};
  ImGuiID button = 0;
  lumo::LauncherConfig config;
  config.title = "TEST";
  config.settings = &store;
  config.pages.push_back({"Page", "", [&](lumo::Ui& ui) {
                            ui.ResetSettingsRow();
                            if (!ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) button = ImGui::GetItemID();
                          },
                          {}, {}});
  KitWindow w(std::move(config));
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  w.Frame();
  ASSERT_TRUE(w.Reach(button, kToThePage));
  EXPECT_EQ(w.Tap(SDLK_RETURN), lumo::FrameResult::Running);
  ASSERT_EQ(w.imgui().OpenPopupStack.Size, 1) << "the question is open";
  EXPECT_TRUE(w.FocusOn(ItemOf(w, "##confirm", "Cancel"))) << "the question opens on Cancel";
  EXPECT_EQ(w.Tap(SDLK_RETURN), lumo::FrameResult::Running);
  w.Frame();
  EXPECT_EQ(w.imgui().OpenPopupStack.Size, 0) << "Enter chose Cancel";
  EXPECT_EQ(store.resets, 0) << "Enter, Enter resets nothing";
  EXPECT_EQ(store.values["name"], "Ann");
  EXPECT_EQ(store.values["language"], "pt-BR");
  EXPECT_TRUE(w.FocusOn(button)) << "the focus is back on the button that asked";

  // The reset itself: the question again, Left to Reset, Enter.
  w.Tap(SDLK_RETURN);
  w.Tap(SDLK_LEFT);
  EXPECT_TRUE(w.FocusOn(ItemOf(w, "##confirm", "Reset")));
  w.Tap(SDLK_RETURN);
  EXPECT_EQ(store.resets, 1);
  EXPECT_TRUE(store.values.empty());
}

// A question of the launcher whose choices include one that destroys (it goes on towards the game, or leaves)
// opens on a choice that keeps: Enter, Enter, Enter (the first shows the hidden ring) keeps, and Escape keeps too.
TEST(LumoKitWindow, APromptThatCanDestroyOpensOnAChoiceThatKeeps) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  struct Case {
    const char* name;
    std::vector<lumo::PromptButton> buttons;
    SDL_Keycode answer;
  };
  int dropped = 0;
  const auto drop = [&dropped] { ++dropped; };
  const Case cases[] = {
      {"a choice that plays and drops, above Back",
       {{"Play without sending", false, true, drop, true}, {"Back", false, false, {}}},
       SDLK_RETURN},
      {"a choice that leaves and drops, before Back",
       {{"Quit without sending", false, false, drop, true}, {"Back", false, false, {}}},
       SDLK_RETURN},
      {"Escape, with the choice that drops first", {{"Quit without saving", false, false, drop, true},
                                                     {"Back", false, false, {}}}, SDLK_ESCAPE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dropped = 0;
    NamePage page;
    lumo::LauncherConfig config = page.Config();
    const std::vector<lumo::PromptButton> buttons = c.buttons;
    config.before_play = [buttons]() -> std::optional<lumo::Prompt> {
      return lumo::Prompt{"Play without sending your report?", {}, "", buttons};
    };
    KitWindow w(std::move(config));
    ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
    w.Frame();
    EXPECT_EQ(w.Tap(SDLK_RETURN), lumo::FrameResult::Running) << "Enter with no ring asks the question";
    ASSERT_TRUE(w.launcher().prompt.has_value());
    lumo::FrameResult result = lumo::FrameResult::Running;
    for (int i = 0; i < 3 && w.launcher().prompt.has_value(); ++i) {
      const lumo::FrameResult r = w.Tap(c.answer);
      if (result == lumo::FrameResult::Running) result = r;
    }
    w.Frame();
    EXPECT_FALSE(w.launcher().prompt.has_value()) << "the question was answered";
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(result, lumo::FrameResult::Running) << "nothing started the game";
  }
}

// A control whose label changes when it is used keeps its identity, so the focus ring stays on it and Enter uses
// it again: a button row (Open preview becomes Close preview) and a key binding (its key's name, "Press a key...",
// then the new key's name).
TEST(LumoKitWindow, AControlWhoseLabelChangesKeepsTheFocusAndEnterUsesItAgain) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  struct Case {
    const char* name;
    // Draws the control; its answer counts as a use.
    std::function<bool(lumo::Ui&, int uses)> draw;
    std::function<void(KitWindow&)> after_first_use;
  };
  std::string bound = "K";
  const Case cases[] = {
      {"a button row",
       [](lumo::Ui& ui, int uses) {
         return ui.ButtonRow("Preview", nullptr, uses % 2 ? "Close preview" : "Open preview", false);
       },
       {}},
      {"a key binding",
       [&bound](lumo::Ui& ui, int) {
         const std::optional<lumo::Key> key = ui.KeyCaptureRow("Jump", nullptr, bound.c_str());
         if (key) bound = *key == lumo::Key_J ? "J" : "?";
         return ui.capture_id == "Jump" || key.has_value();
       },
       [](KitWindow& w) {
         EXPECT_EQ(w.launcher().ui.capture_id, "Jump") << "Enter began the capture";
         w.Tap(SDLK_j);
         EXPECT_EQ(w.launcher().ui.capture_id, "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bound = "K";
    int uses = 0;
    bool was_used = false;
    ImGuiID control = 0;
    lumo::LauncherConfig config;
    config.title = "TEST";
    config.pages.push_back({"Page", "", [&](lumo::Ui& ui) {
                              const bool used = c.draw(ui, uses);
                              control = ImGui::GetItemID();
                              if (used && !was_used) ++uses;
                              was_used = used;
                            },
                            {}, {}});
    KitWindow w(std::move(config));
    ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
    w.Frame();
    ASSERT_TRUE(w.Reach(control, kToThePage));
    EXPECT_EQ(w.Tap(SDLK_RETURN), lumo::FrameResult::Running);
    EXPECT_EQ(uses, 1);
    if (c.after_first_use) c.after_first_use(w);
    w.Frame();
    EXPECT_TRUE(w.FocusOn(control)) << "the ring stays on the control with its new label";
    EXPECT_EQ(w.Tap(SDLK_RETURN), lumo::FrameResult::Running) << "Enter uses the control, it does not play";
    EXPECT_EQ(uses, 2);
  }
}

// Where the control that had the focus is no longer drawn, its ring would show nowhere: the open page's entry in
// the page list takes the focus and shows it, and neither Enter nor Space starts the game there. Space plays only
// from PLAY; Enter plays where no ring shows, as the footer says.
TEST(LumoKitWindow, WhereTheFocusedControlIsGoneTheRingGoesToThePageListAndNoKeyPlays) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  for (const SDL_Keycode key : {SDLK_RETURN, SDLK_SPACE}) {
    SCOPED_TRACE(key == SDLK_RETURN ? "Enter" : "Space");
    bool installed = false;
    ImGuiID install = 0;
    lumo::LauncherConfig config;
    config.title = "TEST";
    config.pages.push_back({"Page", "", [&](lumo::Ui& ui) {
                              if (installed) {
                                ui.Paragraph("Installed.");
                              } else if (ui.ButtonRow("Game", nullptr, "Install", true)) {
                                installed = true;
                              } else {
                                install = ImGui::GetItemID();
                              }
                            },
                            {}, {}});
    KitWindow w(std::move(config));
    ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
    w.Frame();
    ASSERT_TRUE(w.Reach(install, kToThePage));
    EXPECT_EQ(w.Tap(key), lumo::FrameResult::Running);
    ASSERT_TRUE(installed);
    // The frame after the one that last drew the button finds it gone; the next moves the ring, and the one after
    // draws it there.
    w.Frame();
    w.Frame();
    w.Frame();
    const ImGuiContext& g = w.imgui();
    EXPECT_TRUE(g.NavId != 0 && !g.NavDisableHighlight && g.NavIdIsAlive) << "a ring shows";
    ASSERT_NE(g.NavWindow, nullptr);
    EXPECT_NE(std::string_view(g.NavWindow->Name).find("/##sidebar"), std::string_view::npos)
        << "on the page list";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.Tap(key), lumo::FrameResult::Running) << "no key plays there";
    // PLAY itself, reached by the arrows, then the key.
    ASSERT_TRUE(w.Reach(PlayOf(w), {SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_RIGHT, SDLK_RIGHT}));
    EXPECT_EQ(w.Tap(key), lumo::FrameResult::Play);
  }
}

// Down from the open page's last control goes to PLAY, not into the page list beside the page (whose lower
// entries lie nearer below it) nor to Quit.
TEST(LumoKitWindow, DownFromThePagesLastControlGoesToPlay) {
  if (auto why = KitWindow::Unavailable()) GTEST_SKIP() << *why;
  MemoryStore store{"on", "off"};
  ImGuiID last = 0;
  lumo::LauncherConfig config;
  config.title = "TEST";
  config.settings = &store;
  for (const char* title :
       {"Play", "Display", "Graphics", "Gameplay", "Online", "Achievements", "Controls", "Bug Report", "About"}) {
    config.pages.push_back({title, "", {}, {}, {}});
  }
  config.pages[0].draw = [&](lumo::Ui& ui) {
    ui.ButtonRow("Game package", nullptr, "Install Game", true);
    ui.StartupRow("launcher");
    last = ImGui::GetItemID();
  };
  KitWindow w(std::move(config));
  ASSERT_TRUE(w.ready()) << "no OpenGL window on this display";
  w.Frame();
  ASSERT_TRUE(w.Reach(last, {SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_RIGHT}));
  w.Tap(SDLK_DOWN);
  EXPECT_TRUE(w.FocusOn(PlayOf(w))) << "Down from the page's last control";
  EXPECT_EQ(w.launcher().current_page, 0);
  EXPECT_EQ(w.Tap(SDLK_RETURN), lumo::FrameResult::Play);
}

}  // namespace
