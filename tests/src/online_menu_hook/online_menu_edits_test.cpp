/*
 * Builds synthetic screen sets, runs them through ApplyOnlineMenuEdits and checks the flags and
 * the text of the result. The six builders from Multiplayer to PauseTraining fill Screen values in
 * the shape the edits expect, and Set joins them under the root element. Tests change a Screen
 * before it is built, or the finished text, to see when a screen is left alone. Positions are
 * compared as text, so the third coordinate that Build adds is part of what is searched for.
 */
#include "src/online_menu_hook/online_menu_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace om = pugil::online_menu;

// pos holds the first two coordinates; Build adds the third, so "0 0" is written as "0 0 5".
struct Text {
  std::string name;
  std::string pos = "0 0";
  bool desc = false;  // carries a <descName> child after its name
};

// One UIScreen element laid out as the game's screen sets lay out theirs: one child element per line.
struct Screen {
  std::string name;
  std::vector<std::string> rows, graphics, grids;
  std::vector<Text> texts;
  std::vector<std::string> anims;  // one animation event each

  // Every line, the last one too, ends in nl, so a set can be built wholly with LF or with CR LF.
  std::string Build(const std::string& nl) const {
    std::string s = "<UIScreen>" + nl + "\t<name>" + name + "</name>" + nl;
    for (const auto& r : rows) s += "\t<row><name>" + r + "</name><col>1</col></row>" + nl;
    for (const auto& g : graphics) s += "\t<UIGraphic><name>" + g + "</name></UIGraphic>" + nl;
    for (const auto& g : grids) s += "\t<UIGrid><name>" + g + "</name></UIGrid>" + nl;
    for (const auto& t : texts) {
      s += "\t<UIText>" + nl + "\t\t<name>" + t.name + "</name>" + nl;
      // Stands between name and pos, so a visibility line has to go after it and not straight
      // after the name.
      if (t.desc) s += "\t\t<descName>d</descName>" + nl;
      s += "\t\t<pos>" + t.pos + " 5</pos>" + nl + "\t</UIText>" + nl;
    }
    for (const auto& a : anims) s += "\t<animEvent><time>0</time><anim>" + a + "</anim></animEvent>" + nl;
    return s + "</UIScreen>" + nl;
  }
};

// Counts from 1: three names for the stem playermatchItem end in 1, 2 and 3.
std::vector<std::string> Numbered(const std::string& stem, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

std::vector<Text> Texts(std::initializer_list<std::string> names, const std::string& pos = "0 0") {
  std::vector<Text> texts;
  for (const auto& n : names) texts.push_back({n, pos});
  return texts;
}

template <typename T>
void Append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

Screen Multiplayer() {
  Screen s{"MultiplayerGame", Numbered("multiplayerItem", 4), Numbered("multiplayerItem", 4), {}, {}, {}};
  s.texts = Texts({"RankedMatch_hilight", "TournamentMatch_hilight", "RankedMatch", "RankedMatch_Trial",
                   "TournamentMatch", "TournamentMatch_Trial"});
  // These three texts start at -120 483 and are expected at -150 423 after the edit, 30 to the
  // left and 60 up.
  Append(s.texts, Texts({"PlayerMatch_hilight", "PlayerMatch", "PlayerMatch_Trial"}, "-120 483"));
  s.anims = Numbered("Highlight_PositionAnim_L", 4);
  return s;
}

Screen PlayerMatch() {
  Screen s{"PlayerMatch", Numbered("playermatchItem", 3), Numbered("playermatchItem", 3), {}, {}, {}};
  s.texts = Texts({"custommatch_hilight", "custommatch"});
  Append(s.texts, Texts({"creatematch_hilight", "creatematch"}, "-120 483"));
  s.anims = Numbered("Highlight_PositionAnim_L", 3);
  return s;
}

Screen CreatePlayerMatch() {
  Screen s{"CreatePlayerMatch", {"numprivateslots_values", "numplayers_values", "voicechat_values"}, {},
           {"numprivateslots_values", "numplayers_values"}, {}, {}};
  // These four texts and the four NumberofPlayers ones are expected to be hidden, not removed. One
  // of the eight carries a descName, so both layouts of a text are covered.
  s.texts = Texts({"PrivateSlots_hilight", "PrivateSlotsvalue_hilight", "PrivateSlots", "PrivateSlotsvalue",
                   "NumberofPlayers_hilight", "NumberofPlayersvalue_hilight", "NumberofPlayers"});
  s.texts.push_back({"NumberofPlayersvalue", "0 0", true});
  Append(s.texts, Texts({"VoiceChat_hilight", "VoiceChat"}, "-40 740"));
  // The value texts are expected to go from 560 745 to 520 645, 40 to the left and 100 up.
  Append(s.texts, Texts({"VoiceChatvalue_hilight", "VoiceChatvalue"}, "560 745"));
  s.anims = {"Highlight_CreateMatch_L7", "Highlight_CreateMatch_L8", "Highlight_CreateMatch_L9"};
  return s;
}

Screen MainMenu() {
  Screen s{"MainMenu", Numbered("mainmenuItem", 6), Numbered("mainmenuItem", 6), {}, {}, {}};
  s.texts = Texts({"leaderboards_hilight", "leaderboards", "leaderboards_OpenBeta"});
  // Entries lie 30 to the left and 60 down from one another: 1260 503, 1230 563, 1200 623.
  // Achievements therefore has to come to 1290 443 once the entry above it is gone.
  Append(s.texts, Texts({"achievements_hilight", "achievements", "achievements_OpenBeta"}, "1260 503"));
  Append(s.texts, Texts({"helpandoptions_hilight", "helpAndOptions"}, "1230 563"));
  Append(s.texts, Texts({"returntoarcade_hilight", "returnToArcade"}, "1200 623"));
  s.anims = Numbered("Highlight_PositionAnim_R", 6);
  return s;
}

// Its names differ from those of the training pause menu: achievements__hilight against
// achievements_hilight, leaderboard against leaderboards. One builder could not serve for both
// screens.
Screen PauseRegular() {
  Screen s{"PauseMenu_Regular", Numbered("pauseItem", 6), Numbered("pauseItem", 6), {}, {}, {}};
  s.texts = Texts({"leaderboard_hilight", "leaderboard", "leaderboard_OpenBeta"});
  Append(s.texts, Texts({"achievements__hilight", "achievements_", "achievements__OpenBeta"}, "1300 516"));
  Append(s.texts, Texts({"exitgame_hilight", "exitgame"}, "1300 576"));
  s.anims = Numbered("Highlight_PositionAnim_", 6);
  return s;
}

Screen PauseTraining() {
  Screen s{"PauseMenu_Training", Numbered("pauseItem", 8), Numbered("pauseItem", 8), {}, {}, {}};
  s.texts = Texts({"leaderboard_hilight", "leaderboards"});
  Append(s.texts, Texts({"achievements_hilight", "achievements"}, "1300 616"));
  Append(s.texts, Texts({"exitgame_hilight", "exitgame"}, "1300 671"));
  s.anims = Numbered("highlight_pausetrain_", 8);
  return s;
}

// lead goes in front of the root tag, which lets a test push that tag away from the start.
std::string Set(const std::vector<Screen>& screens, const std::string& nl = "\n", const std::string& lead = "") {
  std::string s = lead + "<UIScreenSet>" + nl;
  for (const auto& screen : screens) s += screen.Build(nl);
  return s + "</UIScreenSet>" + nl;
}

// The order is that of kAllScreens, and the expected vectors in the tests rely on it.
std::vector<bool> Flags(const om::OnlineMenuEdits& e) {
  return {e.multiplayer, e.player_match, e.create_player_match, e.main_menu, e.pause_regular, e.pause_training};
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

const std::vector<Screen> kAllScreens = {Multiplayer(),  PlayerMatch(),  CreatePlayerMatch(),
                                         MainMenu(),     PauseRegular(), PauseTraining()};

// Runs all six screens through one call, then feeds the output back in. The second pass must find
// nothing to edit, so that a set already edited is not cut or shifted again.
TEST(OnlineMenuEdits, EveryScreenOfTheSetIsEditedOnceAndNotAgain) {
  const om::OnlineMenuEdits edits = om::ApplyOnlineMenuEdits(Set(kAllScreens));
  ASSERT_TRUE(edits.present());
  EXPECT_EQ(Flags(edits), std::vector<bool>(6, true));
  const std::string& out = *edits.text;
  for (const char* gone : {"<name>multiplayerItem2</name>", "<name>RankedMatch</name>", "<name>custommatch</name>",
                           "<name>numplayers_values</name>", "<name>leaderboards_OpenBeta</name>",
                           "<name>leaderboard</name>", "Highlight_PositionAnim_L4", "Highlight_CreateMatch_L9",
                           "Highlight_PositionAnim_R6", "Highlight_PositionAnim_6", "highlight_pausetrain_8"}) {
    EXPECT_EQ(out.find(gone), std::string::npos) << gone;
  }
  EXPECT_EQ(Count(out, "<pos>-150 423 5</pos>"), 5u);  // three Player Match texts, two Create Match texts
  EXPECT_EQ(Count(out, "<pos>1290 443 5</pos>"), 3u);
  EXPECT_EQ(Count(out, "<visible>false</visible>"), 8u);
  EXPECT_EQ(Count(out, "<name>PrivateSlots</name>\n\t\t<visible>false</visible>\n"), 1u);
  EXPECT_EQ(Count(out, "<descName>d</descName>\n\t\t<visible>false</visible>\n"), 1u);

  const om::OnlineMenuEdits again = om::ApplyOnlineMenuEdits(out);
  EXPECT_FALSE(again.present());
  EXPECT_EQ(Flags(again), std::vector<bool>(6, false));
}

TEST(OnlineMenuEdits, PlayerMatchScreenComesOutAsIfBuiltWithoutCustomMatch) {
  const om::OnlineMenuEdits edits = om::ApplyOnlineMenuEdits(Set({PlayerMatch()}));
  ASSERT_TRUE(edits.present());
  EXPECT_EQ(Flags(edits), (std::vector<bool>{false, true, false, false, false, false}));
  // Item 2 is cut and item 3 keeps its name, but of the animations it is number 3 that goes, so
  // numbers 1 and 2 remain for the two items left. Comparing the whole text also shows that no
  // blank lines stay behind.
  EXPECT_EQ(*edits.text,
            "<UIScreenSet>\n<UIScreen>\n\t<name>PlayerMatch</name>\n"
            "\t<row><name>playermatchItem1</name><col>1</col></row>\n"
            "\t<row><name>playermatchItem3</name><col>1</col></row>\n"
            "\t<UIGraphic><name>playermatchItem1</name></UIGraphic>\n"
            "\t<UIGraphic><name>playermatchItem3</name></UIGraphic>\n"
            "\t<UIText>\n\t\t<name>creatematch_hilight</name>\n\t\t<pos>-150 423 5</pos>\n\t</UIText>\n"
            "\t<UIText>\n\t\t<name>creatematch</name>\n\t\t<pos>-150 423 5</pos>\n\t</UIText>\n"
            "\t<animEvent><time>0</time><anim>Highlight_PositionAnim_L1</anim></animEvent>\n"
            "\t<animEvent><time>0</time><anim>Highlight_PositionAnim_L2</anim></animEvent>\n"
            "</UIScreen>\n</UIScreenSet>\n");
}

TEST(OnlineMenuEdits, HiddenTextsGetTheLineEndingOfTheSet) {
  const om::OnlineMenuEdits crlf = om::ApplyOnlineMenuEdits(Set({CreatePlayerMatch()}, "\r\n"));
  ASSERT_TRUE(crlf.create_player_match);
  // The pattern has CR LF on both sides, so a line put in with a bare LF would not be counted.
  EXPECT_EQ(Count(*crlf.text, "\r\n\t\t<visible>false</visible>\r\n"), 8u);
  EXPECT_EQ(Count(*crlf.text, "<pos>520 645 5</pos>"), 2u);
  const om::OnlineMenuEdits lf = om::ApplyOnlineMenuEdits(Set({CreatePlayerMatch()}, "\n"));
  ASSERT_TRUE(lf.create_player_match);
  EXPECT_EQ(Count(*lf.text, "\r"), 0u);
  EXPECT_EQ(Count(*lf.text, "\n\t\t<visible>false</visible>\n"), 8u);
}

TEST(OnlineMenuEdits, AScreenOfAnotherShapeIsLeftAsLoadedAndTheOthersAreStillEdited) {
  Screen no_open_beta = MainMenu();
  no_open_beta.texts.erase(no_open_beta.texts.begin() + 2);  // leaderboards_OpenBeta
  Screen already_visible = CreatePlayerMatch();
  Screen two_main = MainMenu();

  struct Case {
    const char* label;
    std::vector<Screen> screens;
    std::vector<bool> flags;
  };
  // Editing is all or nothing for a screen: a missing text or a second screen of the same name
  // leaves the main menu unedited, while PlayerMatch or PauseTraining beside it still gets its
  // edit.
  const Case cases[] = {
      {"main menu without leaderboards_OpenBeta", {no_open_beta, PlayerMatch()},
       {false, true, false, false, false, false}},
      {"two main menus", {MainMenu(), two_main, PauseTraining()}, {false, false, false, false, false, true}},
      {"no menu screens", {Screen{"Other", {"r"}, {}, {}, {}, {}}}, {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    const std::string set = Set(c.screens);
    const om::OnlineMenuEdits edits = om::ApplyOnlineMenuEdits(set);
    EXPECT_EQ(Flags(edits), c.flags) << c.label;
  }
  const om::OnlineMenuEdits kept = om::ApplyOnlineMenuEdits(Set({no_open_beta, PlayerMatch()}));
  ASSERT_TRUE(kept.present());
  EXPECT_EQ(Count(*kept.text, "<pos>1260 503 5</pos>"), 3u);  // achievements stayed where it was

  // A Private Slots text that already has a visibility child stops the whole screen.
  std::string set = Set({already_visible});
  // Text has no field for visibility, so the line is added to the finished set. The closing tag in
  // the search string keeps it from hitting PrivateSlots_hilight or PrivateSlotsvalue.
  const std::string at = "<name>PrivateSlots</name>\n";
  set.insert(set.find(at) + at.size(), "\t\t<visible>true</visible>\n");
  EXPECT_FALSE(om::ApplyOnlineMenuEdits(set).present());
}

TEST(OnlineMenuEdits, OnlyATextThatOpensWithTheScreenSetTagIsEdited) {
  // The byte order mark is three bytes and eight spaces still pass, while nine do not. The seven
  // characters of the XML declaration are refused although they are fewer than eight, so it
  // matters what stands before the tag, not just how much.
  const struct {
    std::string lead;
    bool edited;
  } cases[] = {{"", true}, {"\xEF\xBB\xBF", true}, {"        ", true}, {"         ", false}, {"<?xml?>", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(om::ApplyOnlineMenuEdits(Set({PlayerMatch()}, "\n", c.lead)).present(), c.edited)
        << c.lead.size() << " characters before";
  }
  EXPECT_FALSE(om::ApplyOnlineMenuEdits("").present());
}

}  // namespace
