// The move-list screen of the extra fighters: a complete move-list group for Dark Tavor and one for Savage Dask,
// written from fixed data after the hidden boss's group, and the script lines that hide and show them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pugil::character {

struct VezovMoveEntry {
  const char* name_key;
  const char* classic_key;
  const char* neoform_key;
  uint64_t flag;
};
struct VezovMoveListEntry {
  const char* key;
  std::array<VezovMoveEntry, 7> moves;
  const char* name_text_key;
  int32_t fighter_number;
  int32_t air_move_row;  // 0-based, -1 none
};
extern const std::array<VezovMoveListEntry, 2> kVezovMoveListEntries;

// The inserted screen-set text, line by line.
struct XmlLineWriter {
  std::string output;
  std::string newline;
  std::string indent;
  int32_t depth = 0;
  void Line(std::string_view line);
  void Open(std::string_view tag);
  void Close(std::string_view tag);
  void Field(std::string_view tag, std::string_view value);
};

struct UITextSpec {
  std::string name;
  std::string font;
  std::string text_key;
  float x = 0, y = 0, width = 0, height = 0;
  float grey = 0;
  int32_t wrap_length = 0;
  uint8_t centred = 0;
};

// "%g" of each value, joined by single blanks.
std::string FormatVector3(float x, float y, float z);
void WriteUIText(XmlLineWriter& writer, const UITextSpec& spec);
void WriteMoveCommandGroup(XmlLineWriter& writer, const VezovMoveListEntry& entry, std::string_view suffix,
                           int32_t column);

bool PatchMoveListScreen(std::string& text);
bool PatchMoveListScripts(std::string& text);

}  // namespace pugil::character
