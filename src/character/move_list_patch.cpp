/*
 * Inserts two fighters' move lists into the text of a UI screen and of its scripts. The screen
 * patch finds the one moves_gorrath group and writes a new group per table entry behind it, line
 * by line through XmlLineWriter, in the text's own indentation and line endings. The script patch
 * adds lines that hide the new groups and branches that show one by fighter number. Group names
 * built from an entry's key tie the two together, so they must change alike. Both patches return
 * false with the text unchanged when a check fails.
 */
#include "src/character/move_list_patch.h"

#include <cstdio>

#include "src/character/character_moves_text.h"

namespace pugil::character {

// A row gives the move's name key, then the command keys for the C and R columns; the same key
// twice shows the same command in both. The 17 and 18 are compared with the script's result
// register, and the last number is the zero-based row that gets a second name line, or -1 for
// none.
const std::array<VezovMoveListEntry, 2> kVezovMoveListEntries = {{
    {"darktavor",
     {{{"CMD_FLAREBOLT", "tid_Tavor_C_Flarebolt", "tid_Tavor_R_Flarebolt", 0},
       {"Tavor_RedFlarebolt", "Krasko_Greenhand", "Krasko_Greenhand", 0},
       {"CMD_RISEFIST", "tid_Tavor_C_Risefist", "tid_Tavor_R_Risefist", 0},
       {"Tavor_FakeFlarebolt", "tid_Tavor_C_CycloneHeel", "tid_Tavor_R_CycloneHeel", 0},
       {"Tavor_Risefist", "Dask_Flarebolt", "Dask_Flarebolt", 1},
       {"Tavor_CycloneHeel", "Dask_Risefist", "Dask_Risefist", 1},
       {"Tavor_Super", "tid_Gorrath_R_Super", "tid_Gorrath_R_Super", 1}}},
     "Tavor_Flarebolt",
     17,
     3},
    {"savagedask",
     {{{"CMD_FLAREBOLT", "tid_Dask_C_Flarebolt", "tid_Dask_R_Flarebolt", 0},
       {"CMD_RISEFIST", "tid_Dask_C_Risefist", "tid_Dask_R_Risefist", 0},
       {"Tavor_FakeFlarebolt", "tid_Dask_C_CycloneHeel", "tid_Dask_R_CycloneHeel", 0},
       {"Dask_SpecialKick2", "Mabu_Torpedo", "Mabu_Torpedo", 0},
       {"Dask_SpecialKick3", "tid_Wren_C_ThrustKick", "tid_Wren_C_ThrustKick", 1},
       {"Dask_OcerheadKick", "Mabu_FlyingButt", "Mabu_FlyingButt", 1},
       {"Dask_Super", "tid_Wren_C_Super", "tid_Wren_C_Super", 1}}},
     "Dask_SpecialKick1",
     18,
     -1},
}};

namespace move_list_detail {

struct RowLayout {
  float name_y, name_height, command_y, name_x;
  int32_t wrap;
};
// The last name starts at x 390 rather than 220, beside the super graphic that WriteGroup places
// at 220. The wrap values apply to the command texts; the names use a fixed 600.
constexpr RowLayout kRows[7] = {{270, 45, 273, 220, 600},  {330, 45, 330, 220, 600},  {383, 45, 383, 220, 600},
                                {425, 41, 440, 220, 600},  {493, 45, 494, 220, 1200}, {548, 45, 549, 220, 1200},
                                {601, 45, 604, 390, 1200}};

std::string G(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%g", double(value));
  return buffer;
}

// Counts without overlap and gives the first position, npos when there is none. The needle must
// not be empty, because the search moves on by its length.
size_t CountOf(const std::string& text, std::string_view needle, size_t& first) {
  size_t count = 0;
  first = text.find(needle);
  for (size_t at = first; at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

void WriteGroup(XmlLineWriter& w, const VezovMoveListEntry& entry) {
  const std::string k = entry.key;
  const std::string n = std::to_string(entry.fighter_number);
  w.Open("UIElementGroup");
  w.Field("name", "moves_" + k);
  w.Field("pos", "-30 0 0");
  // The fourth colour number is 0, the value the scripts' hide line sets; the show branch raises
  // it to 1.
  w.Field("color", "0.749020 0.749020 0.749020 0");
  for (int32_t r = 0; r < 7; ++r) {
    const RowLayout& row = kRows[r];
    UITextSpec spec{"move_" + k + std::to_string(r + 1), "HelveticaBoldItalic60", entry.moves[size_t(r)].name_key,
                    row.name_x, row.name_y, 40, row.name_height, 0.784314f, 600, 0};
    // Dark Tavor's air_move_row is 3, so its fourth name stays at y 425 with width 37 and a second
    // line follows at y 454. Savage Dask has -1, so its single line is narrowed to 33 and moved
    // down to 438.
    if (r == 3) {
      spec.width = entry.air_move_row >= 0 ? 37 : 33;
      if (entry.air_move_row < 0) spec.y = 438;
    }
    WriteUIText(w, spec);
    if (r == entry.air_move_row) {
      WriteUIText(w, {"move_" + k + "4b", "HelveticaBoldItalic60", "CMD_CYCLONEAIR", 240, 454, 32, 38, 0.784314f, 0, 0});
    }
  }
  WriteMoveCommandGroup(w, entry, "C", 0);
  WriteMoveCommandGroup(w, entry, "R", 1);
  w.Open("UIGraphic");
  w.Field("name", "moves_super_" + n);
  w.Field("descName", "HUD_supertext_art");
  w.Field("pos", FormatVector3(220, 589, 8));
  w.Field("size", "150 75 1");
  w.Field("fileName", "user_interface\\In_game\\GameScreen\\HUD_Super_Text_Hot1");
  w.Close("UIGraphic");
  w.Open("UIText");
  w.Field("name", "name_" + k);
  w.Field("descName", "default_text");
  w.Field("pos", "227 168 15");
  w.Field("size", "50 55 1");
  w.Field("color", "0.815686 0.815686 0.815686 1");
  w.Field("fontType", "Rf");
  w.Field("font", "HelveticaBoldItalic60");
  w.Field("textID", entry.name_text_key);
  w.Field("wrapLength", "600");
  w.Close("UIText");
  w.Open("UIElementGroup");
  w.Field("name", "rowLines_" + k);
  w.Field("pos", "30 10 0");
  const float ys[4] = {260, 370, 480, 590};
  for (int32_t i = 0; i < 4; ++i) {
    w.Open("UIGraphic");
    w.Field("name", "line0" + std::to_string(i + 1) + "_" + k);
    w.Field("descName", "null_graphic");
    w.Field("visible", "true");
    w.Field("pos", FormatVector3(175, ys[i], ys[i] == 260 ? 12.0f : 14.0f));
    w.Field("size", "1550 55 1");
    w.Field("color", "1 1 1 0.200000");
    w.Close("UIGraphic");
  }
  w.Close("UIElementGroup");
  w.Close("UIElementGroup");
}

}  // namespace move_list_detail

void XmlLineWriter::Line(std::string_view line) {
  // The newline goes before a line, not after it, so a finished block has no trailing one and the
  // caller adds the separator.
  if (!output.empty()) output += newline;
  output += indent;
  output.append(size_t(depth > 0 ? depth : 0), '\t');
  output += line;
}
void XmlLineWriter::Open(std::string_view tag) {
  Line("<" + std::string(tag) + ">");
  ++depth;
}
void XmlLineWriter::Close(std::string_view tag) {
  // The depth drops before the tag is written, so that it lines up with its opening tag.
  --depth;
  Line("</" + std::string(tag) + ">");
}
void XmlLineWriter::Field(std::string_view tag, std::string_view value) {
  // The value is written as it stands, with no XML escaping, so it must not hold markup
  // characters.
  Line("<" + std::string(tag) + ">" + std::string(value) + "</" + std::string(tag) + ">");
}

std::string FormatVector3(float x, float y, float z) {
  namespace d = move_list_detail;
  return d::G(x) + " " + d::G(y) + " " + d::G(z);
}

void WriteUIText(XmlLineWriter& writer, const UITextSpec& spec) {
  namespace d = move_list_detail;
  writer.Open("UIText");
  writer.Field("name", spec.name);
  writer.Field("descName", "default_text");
  writer.Field("pos", FormatVector3(spec.x, spec.y, 11));
  writer.Field("size", FormatVector3(spec.width, spec.height, 1));
  writer.Field("color", d::G(spec.grey) + " " + d::G(spec.grey) + " " + d::G(spec.grey) + " 1");
  writer.Field("fontType", "Rf");
  writer.Field("font", spec.font);
  writer.Field("textID", spec.text_key);
  if (spec.wrap_length != 0) writer.Field("wrapLength", std::to_string(spec.wrap_length));
  if (spec.centred == 1) writer.Field("hAlign", "Center");
  writer.Close("UIText");
}

void WriteMoveCommandGroup(XmlLineWriter& writer, const VezovMoveListEntry& entry, std::string_view suffix,
                           int32_t column) {
  namespace d = move_list_detail;
  const std::string k = entry.key;
  writer.Open("UIElementGroup");
  writer.Field("name", "moves_" + k + "_" + std::string(suffix));
  for (int32_t r = 0; r < 7; ++r) {
    const VezovMoveEntry& move = entry.moves[size_t(r)];
    // Column 0 takes the classic keys at x 838, any other the Neoform keys at x 1470. The suffix
    // keeps the names apart: Dark Tavor's first row is move_darktavor_1C in one group and
    // move_darktavor_1R in the other.
    WriteUIText(writer, {"move_" + k + "_" + std::to_string(r + 1) + std::string(suffix), "charactermoves",
                         column == 0 ? move.classic_key : move.neoform_key, column == 0 ? 838.0f : 1470.0f,
                         d::kRows[r].command_y, 45, 45, 1, d::kRows[r].wrap, 1});
  }
  writer.Close("UIElementGroup");
}

bool PatchMoveListScreen(std::string& text) {
  namespace d = move_list_detail;
  // The inserted text holds this name, so a second pass over the same text changes nothing.
  if (text.find("<name>moves_darktavor</name>") != std::string::npos) return false;
  constexpr std::string_view kAnchor = "<name>moves_gorrath</name>";
  size_t anchor = 0;
  if (d::CountOf(text, kAnchor, anchor) != 1) return false;
  constexpr std::string_view kOpen = "<UIElementGroup>", kClose = "</UIElementGroup>";
  const size_t group = text.rfind(kOpen, anchor);
  if (group == std::string::npos) return false;
  // Only white space may stand between the opening tag and the name; otherwise the name belongs to
  // some other element and the tag found is not its group.
  const size_t inside = text.find_first_not_of(" \t\r\n", group + kOpen.size());
  if (inside != anchor) return false;
  size_t indent_start = group;
  while (indent_start > 0 && (text[indent_start - 1] == ' ' || text[indent_start - 1] == '\t')) --indent_start;
  size_t at = group + kOpen.size();
  int32_t level = 1;
  size_t insertion = std::string::npos;
  // Finds the matching closing tag by counting levels. With one nested group the level goes 1, 2,
  // 1, and the next closing tag ends the search; stopping at the first one would put the new
  // groups inside this one.
  while (insertion == std::string::npos) {
    const size_t open = text.find(kOpen, at);
    const size_t close = text.find(kClose, at);
    if (close == std::string::npos) return false;
    if (open != std::string::npos && open < close) {
      ++level;
      at = open + kOpen.size();
    } else if (level == 1) {
      insertion = close + kClose.size();
    } else {
      --level;
      at = close + kClose.size();
    }
  }
  const std::string newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::string blocks;
  for (const VezovMoveListEntry& entry : kVezovMoveListEntries) {
    XmlLineWriter writer{"", newline, text.substr(indent_start, group - indent_start), 0};
    d::WriteGroup(writer, entry);
    blocks += newline + writer.output;
  }
  text.insert(insertion, blocks);
  MoveListPatch().screen_patched.store(true);
  return true;
}

bool PatchMoveListScripts(std::string& text) {
  namespace d = move_list_detail;
  constexpr std::string_view kHide = "UIElement_SetColor_FloatsA(moves_gorrath,0.0f);";
  constexpr std::string_view kShow = "UIElement_SetColor_FloatsA(moves_gorrath,1.0f);";
  if (text.find("moves_darktavor") != std::string::npos ||
      text.find("name=\"hide_moves_except\"") == std::string::npos) {
    return false;
  }
  size_t hide = 0, show = 0;
  if (d::CountOf(text, kHide, hide) != 1 || d::CountOf(text, kShow, show) != 1 || show < hide) return false;
  // The first closing brace after the show line is taken as the end of Gorrath's branch, and the
  // else-if branches go right behind it.
  const size_t brace = text.find('}', show + kShow.size());
  if (brace == std::string::npos) return false;
  const std::string nl = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::string branches, hides;
  for (const VezovMoveListEntry& entry : kVezovMoveListEntries) {
    const std::string group = "moves_" + std::string(entry.key);
    branches += nl + "    else if( GetResultRegister() eq " + std::to_string(entry.fighter_number) + " )" + nl +
                "    {" + nl + "      UIElement_SetColor_FloatsA(" + group + ",1.0f);" + nl + "    }";
    hides += nl + "    UIElement_SetColor_FloatsA(" + group + ",0.0f);";
  }
  // The later position is filled first, so the hide line's offset still holds for the second
  // insertion; the check that show does not come before hide guarantees this order.
  text.insert(brace + 1, branches);
  text.insert(hide + kHide.size(), hides);
  MoveListPatch().scripts_patched.store(true);
  return true;
}

}  // namespace pugil::character
