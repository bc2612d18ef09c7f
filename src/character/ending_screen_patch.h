// The extra fighters' endings in the game's ending screen set and its element descriptors: a group with four
// pictures and the lines of narration, and its animation with the fades and the closing flow signal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pugil::character {

struct VezovEndingDescriptor {
  int32_t code;
  int32_t carrier;
  const char* key;
  const char* carrier_group_anchor;
  const char* carrier_name_anchor;
  const char* ending_file;
  float picture_starts[4];
  float total_time;
  uint32_t line_count;
  const char* line_keys[10];
  uint32_t carrier_texts[2];  // guest addresses of the carrier's two ending texts
  uint32_t music;
  const char* display_name;
};
extern const std::array<VezovEndingDescriptor, 2> kVezovEndingDescriptors;  // Dark Tavor, Savage Dask

std::string MakeAnimEvent(std::string_view anim, std::string_view event);
std::string MakeFadeAnimEvents(std::string_view stem);
std::string MakeKeyFrameEvent(float time, std::string_view event);
std::string MakeEndingElementName(const VezovEndingDescriptor& descriptor, std::string_view suffix);
std::string MakeEndingFrameName(const VezovEndingDescriptor& descriptor, uint32_t index);

bool PatchEndingScreen(std::string& text, const VezovEndingDescriptor& descriptor);
bool PatchEndingDescriptors(std::string& text, const VezovEndingDescriptor& descriptor);

}  // namespace pugil::character
