// Aspect-ratio choices and the video mode they give the game.
#include <gtest/gtest.h>

#include <string>

#include "runtime/vela/cvar.h"
#include "src/aspect_ratio.h"

namespace {

TEST(AspectRatioTest, KeysParseExactly) {
  struct Case {
    const char* key;
    int32_t id;
  };
  // Spaces around the key, an added zero, a tail or another separator all make it unknown, and an
  // unknown key gives 0. That is also the id of "16:9", so a caller can't tell the two apart.
  for (const Case& c : {Case{"16:9", 0}, Case{"16:10", 1}, Case{"21:9", 2}, Case{"32:9", 3}, Case{"4:3", 4},
                        Case{"5:4", 5}, Case{"16:10 ", 0}, Case{" 4:3", 0}, Case{"21:09", 0}, Case{"", 0},
                        Case{"5:4x", 0}, Case{"16/9", 0}}) {
    EXPECT_EQ(pugil::ParseAspectRatio(c.key), c.id) << '"' << c.key << '"';
  }
}

TEST(AspectRatioTest, RowsOutsideTheTableCountAsTheFirst) {
  // The ids run from 0 to 5, so 6 is the first past the end and -1 the last before the start.
  EXPECT_EQ(pugil::AspectRatioRowById(6).key, "16:9");
  EXPECT_EQ(pugil::AspectRatioRowById(-1).key, "16:9");
  EXPECT_EQ(pugil::AspectRatioRowById(3).label, "32:9 Super Ultrawide");
}

TEST(AspectRatioTest, VideoModeFollowsTheChoice) {
  struct Case {
    const char* key;
    const char* width;
  };
  for (const Case& c : {Case{"16:9", "1280"}, Case{"16:10", "1152"}, Case{"21:9", "1680"}, Case{"32:9", "2560"},
                        Case{"4:3", "960"}, Case{"5:4", "900"}, Case{"16:10 ", "1280"}, Case{"21:09", "1280"},
                        Case{"wide", "1280"}}) {
    // A height of "1" is planted before each case, so the 720 read below must come from this call
    // and not from the case before.
    ASSERT_TRUE(vela::cvar::SetFlagByName("video_mode_height", "1"));
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_aspect_ratio", c.key));
    pugil::ApplyAspectRatioVideoMode();
    EXPECT_EQ(vela::cvar::GetFlagByName("video_mode_width"), c.width) << c.key;
    EXPECT_EQ(vela::cvar::GetFlagByName("video_mode_height"), "720") << c.key;
  }
  // The flags outlive the test, so they go back to their defaults here.
  for (const char* name : {"pugil_aspect_ratio", "video_mode_width", "video_mode_height"}) {
    vela::cvar::ResetToDefault(name);
  }
}

}  // namespace
