/*
 * Rewrites the results screen's layout, script, grid and animation texts to make room for two more
 * fighters among the 17 existing rows. The builders edit a copy of the text, or of the grid cut
 * out of it, and write back only after the last step has succeeded. PatchResultsScreen runs the
 * name, stripe and highlight steps for both players. The texts meet through shared names: the
 * script sends results1_row18, the screen ties that event to an animation, and the animation
 * builder adds the animation. ResultsPatch records each success separately.
 */
#include "src/character/results_screen_patch.h"

#include <cstdio>

#include "src/character/screen_set_text.h"
#include "src/online_menu_hook/xml_text_patch.h"

namespace pugil::character {

namespace results_patch_detail {

using online_menu::MakeXmlNameElement;
// Indexed in step with kVezovResultsEntries: result value 17 belongs to row 18 and value 18 to row
// 19. Reordering one table without the other breaks the pairing.
constexpr uint32_t kExtraRows[2] = {18, 19};

// Asked for again after edits, because a change of length inside the screen moves its closing tag.
size_t ScreenEnd(const std::string& text, size_t start) { return text.find("</UIScreen>", start); }

std::string Stripe(char letter, uint32_t player) { return "stripe" + std::string(1, letter) + std::to_string(player); }
// The step equals the stripe height, so neighbouring stripes touch: index 17 lies at 28.4 * 17 +
// 272.47 = 755.27 and index 18 at 783.67.
float StripeY(uint32_t i) { return 28.4f * float(i) + 272.47f; }

// Edits `text` in place and can stop halfway, so the caller must pass a scratch copy, as
// PatchResultsScreen does.
bool PatchStripes(std::string& text, size_t start, uint32_t player) {
  const float height = 28.4f;
  for (uint32_t i = 0; i < 17; ++i) {
    const std::string name = Stripe(char('A' + i), player);
    XmlElementRange range = FindXmlElementByName(text, name, "UIGraphic", start, ScreenEnd(text, start));
    if (!range.found() || !SetXmlPosY(text, range.start, StripeY(i))) return false;
    // Writing the position may change the text's length, so the range is searched again before the
    // size is written.
    range = FindXmlElementByName(text, name, "UIGraphic", start, ScreenEnd(text, start));
    if (!range.found() || !SetXmlSizeY(text, range.start, height)) return false;
  }
  // Continues the alternation of the two stripe looks: index 17 becomes R, copied from B and
  // placed after Q, and index 18 becomes S, copied from A. S goes after R, so R must already have
  // been inserted.
  for (uint32_t i = 17; i <= 18; ++i) {
    const std::string templ = Stripe(i == 17 ? 'B' : 'A', player);
    const std::string added = Stripe(char('A' + i), player);
    const std::string previous = Stripe(char('A' + i - 1), player);
    const XmlElementRange source = FindXmlElementByName(text, templ, "UIGraphic", start, ScreenEnd(text, start));
    const XmlElementRange after = FindXmlElementByName(text, previous, "UIGraphic", start, ScreenEnd(text, start));
    if (!source.found() || !after.found()) return false;
    std::string copy = text.substr(source.start, source.end - source.start);
    // The copy is renamed before insertion; otherwise two elements would answer to the template's
    // name.
    if (!ReplaceAllText(copy, MakeXmlNameElement(templ), MakeXmlNameElement(added)) ||
        !SetXmlPosY(copy, 0, StripeY(i))) {
      return false;
    }
    text.insert(after.end, "\n" + copy);
  }
  return true;
}

bool PatchHighlight(std::string& text, size_t start, uint32_t player) {
  const std::string group = MakeXmlNameElement("highlight_move_group" + std::to_string(player));
  size_t at = text.find(group, start);
  if (at == kNoOffset || at >= ScreenEnd(text, start)) return false;
  const size_t event = text.find("<animEvent>", at);
  if (event == kNoOffset || event >= ScreenEnd(text, start)) return false;
  // Both insertions use the same offset, so row 19's event ends up ahead of row 18's, and both
  // stand before the group's first existing event.
  for (uint32_t row : kExtraRows) {
    text.insert(event, "<animEvent>\n<anim>" + MakeHighlightAnimName(player, row) + "</anim>\n<event>results" +
                           std::to_string(player) + "_row" + std::to_string(row) + "</event>\n</animEvent>\n");
  }
  at = text.find(group, start);
  if (at == kNoOffset || at >= ScreenEnd(text, start)) return false;
  const std::string bar = "highlight" + std::to_string(player);
  // The search starts at the group, so an element with the bar's name earlier in the screen is not
  // picked up.
  XmlElementRange range = FindXmlElementByName(text, bar, "UIGraphic", at, ScreenEnd(text, start));
  if (!range.found() || !SetXmlPosY(text, range.start, 307.0f)) return false;
  range = FindXmlElementByName(text, bar, "UIGraphic", at, ScreenEnd(text, start));
  return range.found() && SetXmlSizeY(text, range.start, 31.0f);
}

// Sets every "<pos>" that begins inside [start, end) to `y`, keeping the end up to date.
bool SetEveryPos(std::string& text, size_t start, size_t end, float y) {
  size_t at = text.find("<pos>", start);
  while (at != kNoOffset && at < end) {
    const size_t before = text.size();
    if (!SetXmlPosY(text, at, y)) return false;
    // The unsigned sum wraps around, so this also holds when the new position makes the text
    // shorter.
    end += text.size() - before;
    // Steps over the five characters of the tag just handled; without that the loop would find the
    // same tag again.
    at = text.find("<pos>", at + 5);
  }
  return true;
}

// Maps a 1-based row to the y of its fighter's slot in kResultsRosterKeys, at 31 per slot, and
// must change with that table. Row 2 (mabu, slot 4) gives 124, row 5 (dask, slot 2) gives 62 and
// row 17 (gorrath, slot 18) gives 558. The values 31 and 93 are left free for the added fighters.
uint32_t HighlightTarget(uint32_t row) {
  if (row == 1) return 0;
  if (row == 5) return 62;
  return row < 5 ? (row + 2) * 31 : (row + 1) * 31;
}

}  // namespace results_patch_detail

ResultsPatchState& ResultsPatch() {
  static ResultsPatchState state;
  return state;
}

std::string MakeResultsElementName(std::string_view key, uint32_t number, bool highlight) {
  return std::string(key) + std::to_string(number) + (highlight ? "_highlight" : "");
}

std::string MakeHighlightAnimName(uint32_t player, uint32_t number) {
  return (player == 1 ? "results_highlight_position" : "results2_highlight_position") + std::to_string(number);
}

// Places the names relative to tavor, which fills slot 0 and is not moved. A failure can leave
// `text` half edited, so it must be a scratch copy.
bool PatchResultsNameTexts(std::string& text, size_t start, size_t& end, uint32_t player, bool highlight) {
  namespace d = results_patch_detail;
  const std::string first = MakeResultsElementName("tavor", player, highlight);
  XmlElementRange tavor = FindXmlElementByName(text, first, "UIText", start, end);
  if (!tavor.found()) return false;
  const size_t pos = text.find("<pos>", tavor.start);
  float x = 0, y0 = 0;
  // x is read only to reach the second number; a position without two readable numbers fails the
  // step.
  if (pos == kNoOffset || std::sscanf(text.c_str() + pos + 5, "%f %f", &x, &y0) != 2) return false;
  for (size_t i = 1; i < kResultsRosterKeys.size(); ++i) {
    const std::string name = MakeResultsElementName(kResultsRosterKeys[i].key, player, highlight);
    const XmlElementRange range = FindXmlElementByName(text, name, "UIText", start, end);
    if (!range.found() || !SetXmlPosY(text, range.start, y0 + 31.0f * float(kResultsRosterKeys[i].slot))) return false;
    // The new y can change the length, and a stale end could cut off elements near the close of
    // the screen.
    end = d::ScreenEnd(text, start);
  }
  const std::string mabu = MakeResultsElementName("mabu", player, highlight);
  for (const VezovResultsEntry& entry : kVezovResultsEntries) {
    const XmlElementRange source = FindXmlElementByName(text, mabu, "UIText", start, end);
    if (!source.found()) return false;
    std::string copy = text.substr(source.start, source.end - source.start);
    const std::string name = MakeResultsElementName(entry.element_key, player, highlight);
    if (!ReplaceAllText(copy, online_menu::MakeXmlNameElement(mabu), online_menu::MakeXmlNameElement(name)) ||
        !ReplaceAllText(copy, "<textID>CHAR_MABU</textID>", "<textID>" + std::string(entry.text_key) + "</textID>") ||
        !SetXmlPosY(copy, 0, y0 + 31.0f * float(entry.list_slot))) {
      return false;
    }
    // Each copy goes directly after tavor, so savagedask precedes darktavor in the text. Their
    // height on the screen comes from list_slot instead: y0 + 31 for darktavor and y0 + 93 for
    // savagedask.
    tavor = FindXmlElementByName(text, first, "UIText", start, end);
    if (!tavor.found()) return false;
    text.insert(tavor.end, "\n" + copy);
    end = d::ScreenEnd(text, start);
  }
  return end != kNoOffset;
}

bool PatchResultsScreen(std::string& text) {
  namespace d = results_patch_detail;
  if (text.find(online_menu::MakeXmlNameElement("results1_winslosses_grid")) == kNoOffset) return false;
  // An added name marks a text that is already patched; running again would insert the same
  // elements twice.
  if (text.find(online_menu::MakeXmlNameElement("darktavor1")) != kNoOffset) return false;
  std::string copy = text;
  const size_t name = copy.find(online_menu::MakeXmlNameElement("Results"));
  if (name == kNoOffset) return false;
  // All edits happen behind this offset, so `start` stays valid through every step for both
  // players.
  const size_t start = copy.rfind("<UIScreen>", name);
  if (start == kNoOffset || d::ScreenEnd(copy, name) == kNoOffset) return false;
  for (uint32_t player : {1u, 2u}) {
    for (bool highlight : {false, true}) {
      size_t end = d::ScreenEnd(copy, start);
      if (!PatchResultsNameTexts(copy, start, end, player, highlight)) return false;
    }
    if (!d::PatchStripes(copy, start, player) || !d::PatchHighlight(copy, start, player)) return false;
  }
  text = std::move(copy);
  ResultsPatch().screen.store(true);
  return true;
}

bool PatchResultsScripts(std::string& text) {
  if (text.size() <= 24 || text.find("name=\"InitResultsPlayer0\"") == kNoOffset) return false;
  if (text.find("darktavor1") != kNoOffset) return false;
  std::string copy = text;
  // Inserted lines take the line ending found in the script.
  const std::string nl = copy.find("\r\n") != kNoOffset ? "\r\n" : "\n";
  for (uint32_t player : {1u, 2u}) {
    const std::string p = std::to_string(player);
    for (size_t e = 0; e < kVezovResultsEntries.size(); ++e) {
      const VezovResultsEntry& entry = kVezovResultsEntries[e];
      const std::string name = entry.element_key + p;
      // Both fighters anchor on the same gorrath line, so the second one's lines land above the
      // first one's. The name is made visible, then hidden again in a lobby, and its highlighted
      // twin starts at 0.
      const size_t anchor = copy.find("UIElement_SetColor_FloatsA(gorrath" + p + "_highlight, 0.0f);");
      const size_t feed = anchor == kNoOffset ? kNoOffset : copy.find('\n', anchor);
      if (feed == kNoOffset) return false;
      copy.insert(feed + 1, "\t\tUIElement_SetVisibleFlag(" + name + ", true);" + nl +
                                "\t\tUIElement_SetColor_FloatsA(" + name + "_highlight, 0.0f);" + nl +
                                "\t\tif( InLobby() )" + nl + "\t\t{" + nl + "\t\t\tUIElement_SetVisibleFlag(" + name +
                                ", false);" + nl + "\t\t}" + nl);
      // The new branch goes in front of the else that leads to row 17. For the second fighter the
      // backward search meets that same else again, because the first added branch ends before it,
      // so the chain tests 17, then 18, then goes on as before.
      const size_t row17 = copy.find("UIEvent_SendToTopScreen(results" + p + "_row17);");
      const size_t branch = row17 == kNoOffset ? kNoOffset : copy.rfind("else", row17);
      if (branch == kNoOffset) return false;
      copy.insert(branch, "else if( GetResultRegister() eq " + std::to_string(entry.result_value) + " )" + nl +
                              "      {" + nl + "\t\t\t\tUIEvent_SendToTopScreen(results" + p + "_row" +
                              std::to_string(results_patch_detail::kExtraRows[e]) + ");" + nl +
                              "\t\t\t\tUIElement_SetVisibleFlag(" + name + ", false);" + nl +
                              "\t\t\t\tUIElement_SetColor_Floats(" + name + "_highlight, 1.0f, 1.0f, 1.0f, 1.0f);" +
                              nl + "      }" + nl + "      ");
    }
  }
  text = std::move(copy);
  ResultsPatch().scripts.store(true);
  return true;
}

// Works on the grid's text alone and puts it back in one piece at the end, so a failure on the way
// changes nothing.
bool PatchResultsGrid(std::string& text) {
  using online_menu::MakeXmlNameElement;
  const XmlElementRange range = FindXmlElementByName(text, "results_winslosses_grid", "UIGrid", 0, text.size());
  if (!range.found()) return false;
  std::string grid = text.substr(range.start, range.end - range.start);
  if (grid.find("grid_text_17_0") != kNoOffset) return false;
  if (!ReplaceAllText(grid, "<numRows>17</numRows>", "<numRows>19</numRows>") ||
      !ReplaceAllText(grid, "<numVisibleRows>17</numVisibleRows>", "<numVisibleRows>19</numVisibleRows>")) {
    return false;
  }
  const auto cell = [](uint32_t row, uint32_t column) {
    return MakeXmlNameElement("grid_text_" + std::to_string(row) + "_" + std::to_string(column));
  };
  // Spaces the rows by 31, the same step as the name texts: row 16 lies at 496, and the added rows
  // follow at 527 and 558.
  for (uint32_t r = 0; r < 17; ++r) {
    for (uint32_t column = 0; column < 2; ++column) {
      const size_t at = grid.find(cell(r, column));
      if (at == kNoOffset || !SetXmlPosY(grid, at, 31.0f * float(r))) return false;
    }
  }
  // Finds the last row of the item list by searching backwards from the list's closing tag. The 6
  // added to row_end is the length of the row's closing tag.
  const size_t list_end = grid.find("</UIGridItemList>");
  const size_t row_end = list_end == kNoOffset ? kNoOffset : grid.rfind("</row>", list_end);
  const size_t row_start = row_end == kNoOffset ? kNoOffset : grid.rfind("<row>", row_end);
  if (row_start == kNoOffset) return false;
  const std::string last_row = grid.substr(row_start, row_end + 6 - row_start);
  std::string collected;
  for (uint32_t row = 17; row <= 18; ++row) {
    std::string copy = last_row;
    for (uint32_t column = 0; column < 2; ++column) {
      // Each copy starts from row 16's text, so row 16's cell names are searched for, also when
      // row 18 is built.
      const size_t at = copy.find(cell(16, column));
      if (at == kNoOffset || !SetXmlPosY(copy, at, 31.0f * float(row))) return false;
      ReplaceAllText(copy, cell(16, column), cell(row, column));
    }
    collected += "\n" + copy;
  }
  // Both rows go in together, which keeps 17 ahead of 18.
  grid.insert(row_end + 6, collected);
  text.replace(range.start, range.end - range.start, grid);
  ResultsPatch().grid.store(true);
  return true;
}

bool PatchResultsHighlightAnims(std::string& text) {
  namespace d = results_patch_detail;
  using online_menu::MakeXmlNameElement;
  if (text.find(MakeXmlNameElement(MakeHighlightAnimName(1, 1))) == kNoOffset) return false;
  if (text.find(MakeXmlNameElement(MakeHighlightAnimName(1, 19))) != kNoOffset) return false;
  std::string copy = text;
  for (uint32_t player : {1u, 2u}) {
    for (uint32_t row = 1; row <= 17; ++row) {
      const XmlElementRange anim = FindXmlElementByName(copy, MakeHighlightAnimName(player, row), "UIAnim", 0,
                                                        copy.size());
      // Every position inside the animation gets the same y, so the highlight is held at that
      // height throughout it. The animation is searched for again on each pass because earlier
      // edits may have moved it.
      if (!anim.found() || !d::SetEveryPos(copy, anim.start, anim.end, float(d::HighlightTarget(row)))) return false;
    }
    for (size_t e = 0; e < kVezovResultsEntries.size(); ++e) {
      // Row 2's animation serves as the template for both fighters. Its own height does not
      // matter, since all positions are overwritten: row 18 gets 31 * 1 = 31 and row 19 gets 31 *
      // 3 = 93.
      const XmlElementRange source =
          FindXmlElementByName(copy, MakeHighlightAnimName(player, 2), "UIAnim", 0, copy.size());
      if (!source.found()) return false;
      std::string anim = copy.substr(source.start, source.end - source.start);
      if (!ReplaceAllText(anim, MakeXmlNameElement(MakeHighlightAnimName(player, 2)),
                          MakeXmlNameElement(MakeHighlightAnimName(player, d::kExtraRows[e]))) ||
          !d::SetEveryPos(anim, 0, anim.size(), 31.0f * float(kVezovResultsEntries[e].list_slot))) {
        return false;
      }
      copy.insert(source.end, "\n" + anim);
    }
  }
  text = std::move(copy);
  ResultsPatch().animations.store(true);
  return true;
}

}  // namespace pugil::character
