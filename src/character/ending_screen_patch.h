// The extra fighters' endings in the game's ending screen set and its element descriptors: a group with four
// pictures and the lines of narration, and its animation with the fades and the closing flow signal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// An ending file: "PUGLSDE1", the count 4 and four 512 x 256 pictures of 4 bytes, 0x20000C bytes in all.
inline constexpr size_t kEndingFileSize = 0x20000C;
inline constexpr size_t kEndingPictureBytes = 0x80000;
// The four pictures of an ending file's bytes; false when the size, magic or count differs.
bool ParseVezovEndingFile(const uint8_t* data, size_t size, std::vector<uint8_t>& pictures);

bool PatchEndingScreen(std::string& text, const VezovEndingDescriptor& descriptor);
bool PatchEndingDescriptors(std::string& text, const VezovEndingDescriptor& descriptor);

}  // namespace pugil::character
