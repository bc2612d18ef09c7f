// The extra fighters' endings: an extra fighter who clears the game plays his own ending group with the four
// pictures of his ending file, or his carrier's ending when his cannot be set up.
// Threads: the guest thread of the game's flow; the picture cache takes its own mutex.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "src/character/ending_screen_patch.h"

namespace pugil::character {

struct VezovEndingImage {
  int32_t index;  // 0 image A, 1 image B: each keeps its own guest copies
  uint32_t play_ending;  // Ending_Play
  uint32_t winner;       // the fighter number whose ending is played
  uint32_t shown_fighter[2];
  uint32_t hash_name;           // HashName
  uint32_t prepare_screen;      // Ending_PrepareScreen
  uint32_t find_element;        // UI_FindElementLogged
  uint32_t texture_create;      // Texture_Create
  uint32_t texture_from_image;  // Texture_CreateFromImage
  uint32_t set_scalar_vector;   // UIElement_SetScalarVector
  uint32_t broadcast;           // ScreenStack_Broadcast
  uint32_t switch_stream;       // SoundBank_SwitchStream
  uint32_t start_sound;         // SoundCmd_StartSound
  uint32_t finish;              // Ending_Finish
};
struct Base013VezovEnding {
  static constexpr VezovEndingImage kImage = {
      0,           0x823CBE80u, 0x83BE5904u, {0x83A21374u, 0x83A21378u}, 0x824308A0u, 0x823CBCE0u, 0x8243E780u,
      0x823FDF88u, 0x823F92E0u, 0x8243F158u, 0x82441828u, 0x82376740u, 0x82376908u, 0x823C66D0u};
};
struct TitleUpdate023VezovEnding {
  static constexpr VezovEndingImage kImage = {
      1,           0x823CC460u, 0x83BE5984u, {0x83A21374u, 0x83A21378u}, 0x82430FE0u, 0x823CC2C0u, 0x8243EF50u,
      0x823FE638u, 0x823F9A50u, 0x8243F928u, 0x82441FF8u, 0x82376810u, 0x823769D8u, 0x823C6CF8u};
};

// Where the ending files lie (the extra fighters' asset folder).
void SetVezovEndingFolder(const std::filesystem::path& folder);
// The four pictures of the fighter's ending file (read once), or null.
const std::vector<uint8_t>* LoadVezovEndingImages(const VezovEndingDescriptor& descriptor);
// Both fighters' pictures and every guest copy forgotten (tests).
void ForgetVezovEndings();

void PlayEnding(vela::PPCContext& ctx, uint8_t* base, const VezovEndingImage& image, vela::PPCFunc* replaced);

void RegisterVezovEndingHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
