/*
 * Exercises the two text patches that add ending cinematics for the extra fighters: one inserts a
 * screen group, the other the animation that drives it. Each test builds a small UI text in
 * memory, patches it in place and searches the result for exact fragments. The patches find their
 * place by names that belong to the fighter's carrier, so the texts here hold those names, drop
 * one or swap their order. A false result stands for a refused patch.
 */
#include "src/character/ending_screen_patch.h"

#include <gtest/gtest.h>

#include <string>

namespace character_ending_screen_patch_test {

namespace c = pugil::character;

// These are references into the descriptor table, so its order matters: entry 0 must use the key
// end_darktavor and entry 1 end_savagedask, or the searches below look for the wrong names.
const c::VezovEndingDescriptor& kDarkTavor = c::kVezovEndingDescriptors[0];
const c::VezovEndingDescriptor& kSavageDask = c::kVezovEndingDescriptors[1];

// Two element lists with one carrier group apiece let a test tell which list received a new group.
// The first carrier's inner name sits one element deeper than the second's, so both nestings must
// be accepted.
std::string EndingScreens() {
  return "<UIScreenSet>\r\n<uiElements>\r\n<UIElementGroup><name>EndTavor</name><x><name>end_tavor</name></x>"
         "</UIElementGroup>\r\n</uiElements>\r\n<uiElements>\r\n<UIElementGroup><name>EndDask</name>"
         "<name>end_dask</name></UIElementGroup>\r\n</uiElements>\r\n</UIScreenSet>\r\n";
}

TEST(EndingScreenPatch, EachFightersGroupGoesBeforeTheElementListEndAfterItsCarriers) {
  std::string text = EndingScreens();
  ASSERT_TRUE(c::PatchEndingScreen(text, kDarkTavor));
  ASSERT_TRUE(c::PatchEndingScreen(text, kSavageDask));
  // The inserted block is expected with bare \n although the surrounding text uses \r\n, so its
  // line ends do not follow the input.
  const size_t dark = text.find("<UIElementGroup>\n<name>end_darktavor</name>\n<animEvent>\n<anim>end_darktavor</anim>\n"
                                "<event>end_darktavor</event>\n</animEvent>\n<UIGraphic>\n<name>end_darktavor_frame1"
                                "</name>\n<descName>endcinematic_pic</descName>\n<pos>380 290 2.1</pos>\n"
                                "<color>1 1 1 0</color>\n<animEvent>\n<anim>end_short_fadein</anim>\n"
                                "<event>end_darktavor_fm1fadein</event>\n</animEvent>\n");
  ASSERT_NE(dark, std::string::npos);
  // The first list end separates the carriers: Dark Tavor's group must come before it, in Tavor's
  // list, and Savage Dask's after it, in Dask's list.
  EXPECT_LT(dark, text.find("</uiElements>"));
  EXPECT_GT(text.find("<name>end_savagedask</name>"), text.find("</uiElements>"));
  EXPECT_NE(text.find("<pos>380 290 2.4</pos>"), std::string::npos);
  EXPECT_NE(text.find("<name>end_savagedask_text10</name>"), std::string::npos);
  // No blank or \r\n may stand between the last inserted line and the list end, which shows that
  // the insertion point is the closing tag itself.
  EXPECT_NE(text.find("<textID>Quillan_HawkDive</textID>\n<wrapLength>1500</wrapLength>\n</UIText>\n"
                      "</UIElementGroup>\n</uiElements>"),
            std::string::npos);
  // Savage Dask has a tenth text and Dark Tavor has none, so the number of texts must come from
  // the descriptor.
  EXPECT_EQ(text.find("<name>end_darktavor_text10</name>"), std::string::npos);
  EXPECT_FALSE(c::PatchEndingScreen(text, kDarkTavor)) << "already added";
}

TEST(EndingScreenPatch, ATextWithoutItsAnchorsInOrderOrWithTheKeyAlreadyIsLeft) {
  // Both anchors are present but reversed: the inner name comes before the group's name, so their
  // presence alone is not enough.
  std::string before_anchor = "<name>end_tavor</name><name>EndTavor</name></uiElements>";
  // The key counts as present even inside a longer name. It blocks just its own fighter, as the
  // Savage Dask patch still succeeds on the same text.
  std::string with_key = EndingScreens() + "<name>xend_darktavorx</name>";
  for (std::string* text : {&before_anchor}) {
    const std::string kept = *text;
    EXPECT_FALSE(c::PatchEndingScreen(*text, kDarkTavor));
    EXPECT_EQ(*text, kept);
  }
  EXPECT_FALSE(c::PatchEndingScreen(with_key, kDarkTavor));
  EXPECT_TRUE(c::PatchEndingScreen(with_key, kSavageDask));
}

TEST(EndingScreenPatch, TheAnimationRaisesTheFadesAtTheirTimesAndSignalsTheEnd) {
  const std::string descriptors = "<UIElementDescriptors><name>end_tavor</name><name>end_short_fadein</name>"
                                  "</UIElementDescriptors>\n<UIElementDescriptors></UIElementDescriptors>";
  std::string text = descriptors;
  ASSERT_TRUE(c::PatchEndingDescriptors(text, kDarkTavor));
  const size_t anim = text.find("<UIAnim>\n<name>end_darktavor</name>\n<totalTime>45.000</totalTime>\n"
                                "<defaultUIElement>end_darktavor</defaultUIElement>\n<UIKeyFrames>\n"
                                "<UIKeyFrame>\n<time>0.000</time>\n<eventName>end_darktavor_fm1fadein</eventName>\n"
                                "</UIKeyFrame>\n<UIKeyFrame>\n<time>20.400</time>\n");
  ASSERT_NE(anim, std::string::npos);
  // The newline in the input follows the first descriptor block, so a position beyond it means the
  // animation went into the last block, although the anchors stand in the first.
  EXPECT_GT(anim, descriptors.find("\n"));
  EXPECT_NE(text.find("<time>44.300</time>\n<eventName>end_darktavor_fm4fadeout"), std::string::npos);
  EXPECT_NE(text.find("<time>40.150</time>\n<eventName>end_darktavor_tx9fadein"), std::string::npos);
  EXPECT_NE(text.find("<time>44.250</time>\n<eventName>end_darktavor_tx9fadeout"), std::string::npos);
  // The end signal is the last key frame, at 44.900, a tenth of a second before the total time of
  // 45.000.
  EXPECT_NE(text.find("<time>44.900</time>\n<scriptName>GameFlowSignal(cinematic_done);</scriptName>\n</UIKeyFrame>\n"
                      "</UIKeyFrames>\n</UIAnim>\n</UIElementDescriptors>"),
            std::string::npos);
  std::string dask = "<name>end_dask</name><name>end_short_fadein</name></UIElementDescriptors>";
  ASSERT_TRUE(c::PatchEndingDescriptors(dask, kSavageDask));
  // Dask's times run 5 seconds later here: frame 4 fades out at 49.300 against 44.300 and the
  // signal comes at 49.900 against 44.900.
  EXPECT_NE(dask.find("<time>49.300</time>\n<eventName>end_savagedask_fm4fadeout"), std::string::npos);
  EXPECT_NE(dask.find("<time>35.400</time>\n<eventName>end_savagedask_fm2fadeout"), std::string::npos);
  EXPECT_NE(dask.find("<time>49.900</time>"), std::string::npos);
  // The shared fade animation is a required anchor too, since the new frames refer to it by name.
  std::string no_fade = "<name>end_tavor</name></UIElementDescriptors>";
  EXPECT_FALSE(c::PatchEndingDescriptors(no_fade, kDarkTavor));
  // The index counts from zero while names count from one, so 3 gives frame4.
  EXPECT_EQ(c::MakeEndingFrameName(kSavageDask, 3), "end_savagedask_frame4");
}

}  // namespace character_ending_screen_patch_test
