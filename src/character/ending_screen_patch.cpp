/*
 * Splices an extra fighter's ending into two markup texts: PatchEndingScreen adds a group with the
 * pictures and narration lines, and PatchEndingDescriptors adds the animation that fades them. The
 * two meet only through names, so an event such as end_darktavor_fm1fadein must be spelt alike in
 * both. Each checks its anchors before it inserts, and on false leaves the text as it was. A text
 * that already contains the key is refused, so patching twice adds nothing.
 */
#include "src/character/ending_screen_patch.h"

#include <cstdio>
#include <cstring>

namespace pugil::character {

// The picture starts rise and stay below the total time, and line_count matches the filled line
// keys; the patch loops read exactly that many, so the null entry of the first row is not reached.
const std::array<VezovEndingDescriptor, 2> kVezovEndingDescriptors = {{
    {2,
     0,
     "end_darktavor",
     "<name>EndTavor</name>",
     "<name>end_tavor</name>",
     "dark_tavor_ending.bin",
     {0, 20, 30, 40},
     45,
     9,
     {"Ashwen_Emberbreath", "Ashwen_Scorchveil", "Ashwen_UpwardScorchveil", "Ashwen_Drill", "Ashwen_HeadDrill",
      "Ashwen_Teleport", "Ashwen_Super", "Quillan_HawkUppercut", "Quillan_HawkDive", nullptr},
     {0x82009088u, 0x82009090u},
     35,
     "Dark Tavor"},
    {4,
     4,
     "end_savagedask",
     "<name>EndDask</name>",
     "<name>end_dask</name>",
     "savage_dask_ending.bin",
     {0, 20, 35, 40},
     50,
     10,
     {"Selka_Whirlheel", "Selka_AerialWhirlheel", "Selka_Sparklegs", "Selka_Super", "Vorgo_HorizontalRoll",
      "Vorgo_VerticalRoll", "Vorgo_RainbowRoll", "Vorgo_Electricity", "Vorgo_Hop", "Vorgo_Super"},
     {0x82009030u, 0x82009038u},
     33,
     "Savage Dask"},
}};

namespace ending_patch_detail {

// The buffer has room for the short times and depths used here; snprintf would cut anything
// longer.
std::string Fixed(const char* format, float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), format, double(value));
  return buffer;
}

}  // namespace ending_patch_detail

std::string MakeAnimEvent(std::string_view anim, std::string_view event) {
  return "<animEvent>\n<anim>" + std::string(anim) + "</anim>\n<event>" + std::string(event) +
         "</event>\n</animEvent>\n";
}

// The suffixes follow the stem directly, so the stem end_darktavor_tx2 listens for
// end_darktavor_tx2fadein and end_darktavor_tx2fadeout.
std::string MakeFadeAnimEvents(std::string_view stem) {
  return MakeAnimEvent("end_short_fadein", std::string(stem) + "fadein") +
         MakeAnimEvent("end_short_fadeout", std::string(stem) + "fadeout");
}

std::string MakeKeyFrameEvent(float time, std::string_view event) {
  return "<UIKeyFrame>\n<time>" + ending_patch_detail::Fixed("%.3f", time) + "</time>\n<eventName>" +
         std::string(event) + "</eventName>\n</UIKeyFrame>\n";
}

std::string MakeEndingElementName(const VezovEndingDescriptor& descriptor, std::string_view suffix) {
  return std::string(descriptor.key) + "_" + std::string(suffix);
}

// Takes an index from zero but names count from one: index 0 gives end_darktavor_frame1, as
// PatchEndingScreen writes it.
std::string MakeEndingFrameName(const VezovEndingDescriptor& descriptor, uint32_t index) {
  return MakeEndingElementName(descriptor, "frame" + std::to_string(index + 1));
}

bool ParseVezovEndingFile(const uint8_t* data, size_t size, std::vector<uint8_t>& pictures) {
  // The size is tested first, so the reads of the magic and the count stay inside the data. The
  // count is the little-endian value 4, and 12 + 4 * 0x80000 is the file size.
  if (size != kEndingFileSize || std::memcmp(data, "PUGLSDE1", 8) != 0 || data[8] != 4 || data[9] != 0 ||
      data[10] != 0 || data[11] != 0) {
    return false;
  }
  pictures.assign(data + 12, data + kEndingFileSize);
  return true;
}

bool PatchEndingScreen(std::string& text, const VezovEndingDescriptor& descriptor) {
  const size_t group = text.find(descriptor.carrier_group_anchor);
  if (group == std::string::npos || text.find(descriptor.carrier_name_anchor, group) == std::string::npos) return false;
  const std::string k = descriptor.key;
  if (text.find(k) != std::string::npos) return false;
  // The first closing tag after the carrier's group anchor is where the new group goes in.
  const size_t list_end = text.find("</uiElements>", group);
  if (list_end == std::string::npos) return false;
  std::string block = "<UIElementGroup>\n<name>" + k + "</name>\n" + MakeAnimEvent(k, k);
  for (uint32_t i = 1; i <= 4; ++i) {
    const std::string n = std::to_string(i);
    // The third coordinate rises by 0.1 per picture, from 2.1 to 2.4, so no two share a depth.
    block += "<UIGraphic>\n<name>" + k + "_frame" + n + "</name>\n<descName>endcinematic_pic</descName>\n<pos>380 290 " +
             ending_patch_detail::Fixed("%.1f", 2.0f + 0.1f * float(i)) + "</pos>\n<color>1 1 1 0</color>\n" +
             MakeFadeAnimEvents(k + "_fm" + n) + "</UIGraphic>\n";
  }
  for (uint32_t j = 1; j <= descriptor.line_count; ++j) {
    const std::string n = std::to_string(j);
    block += "<UIText>\n<name>" + k + "_text" + n +
             "</name>\n<descName>ending_text</descName>\n<pos>386 730 1.500000</pos>\n<size>45 50 1</size>\n"
             "<color>0.274510 0.349020 0.537255 0</color>\n" +
             MakeFadeAnimEvents(k + "_tx" + n) + "<fontType>Rf</fontType>\n<font>HelveticaBoldItalic60</font>\n<textID>" +
             descriptor.line_keys[j - 1] + "</textID>\n<wrapLength>1500</wrapLength>\n</UIText>\n";
  }
  block += "</UIElementGroup>\n";
  text.insert(list_end, block);
  return true;
}

bool PatchEndingDescriptors(std::string& text, const VezovEndingDescriptor& descriptor) {
  if (text.find(descriptor.carrier_name_anchor) == std::string::npos ||
      text.find("<name>end_short_fadein</name>") == std::string::npos) {
    return false;
  }
  const std::string k = descriptor.key;
  if (text.find(k) != std::string::npos) return false;
  // The last closing tag is taken, so the animation lands at the end of the descriptors.
  const size_t end = text.rfind("</UIElementDescriptors>");
  if (end == std::string::npos) return false;
  const float total = descriptor.total_time;
  std::string frames;
  for (uint32_t i = 0; i < 4; ++i) {
    const std::string stem = k + "_fm" + std::to_string(i + 1);
    // A picture fades out 0.4 after the next one starts, so they overlap: 20.4 against 20 for Dark
    // Tavor's first. The last has no successor and uses the end, 45 - 0.7 = 44.3.
    const float out = i < 3 ? descriptor.picture_starts[i + 1] + 0.4f : total - 0.6f - 0.1f;
    frames += MakeKeyFrameEvent(descriptor.picture_starts[i], stem + "fadein") + MakeKeyFrameEvent(out, stem + "fadeout");
  }
  for (uint32_t j = 1; j <= descriptor.line_count; ++j) {
    const std::string stem = k + "_tx" + std::to_string(j);
    // Each line has a slot of 5: the second fades in at 5.15 and out at 9.25. Nine lines end at
    // 44.25, within Dark Tavor's 45.
    const float start = 5.0f * float(j - 1);
    frames += MakeKeyFrameEvent(start + 0.15f, stem + "fadein") +
              MakeKeyFrameEvent(start + 5.0f - 0.6f - 0.15f, stem + "fadeout");
  }
  // The closing signal comes 0.1 before the total, at 44.9 for Dark Tavor, after the final fades
  // have been triggered.
  frames += "<UIKeyFrame>\n<time>" + ending_patch_detail::Fixed("%.3f", total - 0.1f) +
            "</time>\n<scriptName>GameFlowSignal(cinematic_done);</scriptName>\n</UIKeyFrame>\n";
  text.insert(end, "<UIAnim>\n<name>" + k + "</name>\n<totalTime>" + ending_patch_detail::Fixed("%.3f", total) +
                       "</totalTime>\n<defaultUIElement>" + k + "</defaultUIElement>\n<UIKeyFrames>\n" + frames +
                       "</UIKeyFrames>\n</UIAnim>\n");
  return true;
}

}  // namespace pugil::character
