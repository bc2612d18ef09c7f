/*
 * Checks the text helpers that edit XML screen definitions as plain strings: replacing text,
 * rewriting the second number of a position or size, and finding an element by its name. The
 * setters and ReplaceAllText edit the string in place and report through a bool, so the tests
 * check both the answer and the text left behind. A refused edit has to leave the text as it was.
 */
#include "src/character/screen_set_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace character_screen_set_text_test {

namespace c = pugil::character;

TEST(ScreenSetText, ReplacingAllNeverMatchesInsideAReplacement) {
  std::string text = "aXbXc";
  // Here the replacement contains the searched text. A scan that resumed at the start of the
  // inserted XX would match again without end, so it has to continue behind the insertion.
  EXPECT_TRUE(c::ReplaceAllText(text, "X", "XX"));
  EXPECT_EQ(text, "aXXbXXc");
  std::string none = "abc";
  EXPECT_FALSE(c::ReplaceAllText(none, "X", "Y"));
  EXPECT_FALSE(c::ReplaceAllText(none, "abcd", "Y"));
  EXPECT_EQ(none, "abc");
  std::string tail = "abab";
  EXPECT_TRUE(c::ReplaceAllText(tail, "ab", "c"));
  EXPECT_EQ(tail, "cc");
}

TEST(ScreenSetText, ThePositionsAndSizesSecondValueIsRewrittenWithTwoDecimals) {
  struct Case {
    const char* text;
    bool size;
    size_t from;
    bool ok;
    const char* result;
  };
  // A second value counts only when a third follows it inside the same element; the space after a
  // closing size tag does not end it. The search starts at the given offset: 6 lies past the first
  // opening tag, so the second pos is edited, and 13 leaves no opening tag to find.
  const std::vector<Case> cases = {
      {"<pos>10 20 30</pos>", false, 0, true, "<pos>10 300.87 30</pos>"},
      {"<pos>10 20</pos>", false, 0, false, "<pos>10 20</pos>"},
      {"<pos>1 2 3</pos><pos>4 5 6</pos>", false, 6, true, "<pos>1 2 3</pos><pos>4 300.87 6</pos>"},
      {"<pos>1 2 3</pos>", false, 13, false, "<pos>1 2 3</pos>"},
      {"<size>64 32 0</size>", true, 0, true, "<size>64 300.87 0</size>"},
      {"<size>64 32</size> x", true, 0, false, "<size>64 32</size> x"},
      {"<size>", true, 0, false, "<size>"},
  };
  for (const Case& test : cases) {
    std::string text = test.text;
    const bool ok = test.size ? c::SetXmlSizeY(text, test.from, 300.87f) : c::SetXmlPosY(text, test.from, 300.87f);
    EXPECT_EQ(ok, test.ok) << test.text;
    EXPECT_EQ(text, test.result);
  }
  EXPECT_EQ(c::FormatXmlValue(28.4f), "28.40");
  EXPECT_EQ(c::FormatXmlValue(307.0f), "307.00");
}

TEST(ScreenSetText, AnElementIsFoundByItsNameWithinItsBounds) {
  const std::string one = "<UIText><name>a</name><pos>1 2 3</pos></UIText>";
  const c::XmlElementRange whole = c::FindXmlElementByName(one, "a", "UIText", 0, one.size());
  EXPECT_EQ(whole.start, 0u);
  EXPECT_EQ(whole.end, one.size());
  EXPECT_FALSE(c::FindXmlElementByName(one, "a", "UIText", 1, one.size()).found());
  // The closing tag is 9 characters long, so this limit ends the range right before it.
  EXPECT_FALSE(c::FindXmlElementByName(one, "a", "UIText", 0, one.size() - 9).found()) << "closing tag past limit";
  EXPECT_FALSE(c::FindXmlElementByName(one, "b", "UIText", 0, one.size()).found());
  EXPECT_FALSE(c::FindXmlElementByName(one, "a", "UIGraphic", 0, one.size()).found());
  const std::string two = "<UIText><name>b</name></UIText><UIText><name>a</name></UIText>";
  const c::XmlElementRange second = c::FindXmlElementByName(two, "a", "UIText", 0, two.size());
  EXPECT_EQ(two.substr(second.start, second.end - second.start), "<UIText><name>a</name></UIText>");
  EXPECT_FALSE(c::FindXmlElementByName("<n>", "a", "UIText", 0, 3).found());
}

}  // namespace character_screen_set_text_test
