// The extra fighters' voices: their clips installed into the game's sound tables as new sound ids when the game
// builds them, and a request of a side that plays an extra fighter turned into his own clip when it is played.
// Threads: the hooks run on the game's guest threads (start-up, arcade program, sound processor); the state is
// plain process-wide bytes, written and read in the order the game runs these routines.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"

namespace pugil::character {

// One new sound id: the carrier id whose flag word it copies and the voice bank's clip number.
struct VezovVoiceRow {
  uint16_t id;
  uint16_t carrier;
  uint8_t clip;
};

// Index 0 Dark Tavor, 1 Savage Dask.
struct VezovAudioRecord {
  bool voices_ready[2] = {};
  uint8_t dark_tavor_pending[2] = {};   // per side: 1 = the special move's voice is pending
  uint8_t savage_dask_pending[2] = {};  // per side: 1 or 2 = which of two special voices is pending
  bool super_voice[2] = {};
  uint8_t special_length[2] = {};  // frames, 4 to 127
  int32_t name_call_index = -1;    // the remembered name-call ring record; -1 none
  int32_t name_call_side = 0;
};
VezovAudioRecord& VezovAudio();

// The special voice length of a clip of `samples` at `rate`: min(ceil(60 x samples / rate), 123) + 4.
uint8_t SpecialVoiceLength(uint32_t samples, uint32_t rate);

struct VezovAudioImage {
  uint32_t load_sounds;
  uint32_t sound_hook_a;
  uint32_t sound_hook_b;
  uint32_t sound_hook_c;
  uint32_t flag_table;    // one word per sound id 0 to 511; 0xFFFFFFFF none
  uint32_t record_table;  // one 28-byte record per sound id
  uint32_t ring_write;    // 16-bit
  uint32_t ring_records;  // 256 records of 16 bytes
  uint32_t ring_read;     // 16-bit
  uint32_t work_ram_pointer;
};
struct Base013VezovAudio {
  static constexpr VezovAudioImage kImage = {0x823D5D18u, 0x82375C60u, 0x8223CDD0u, 0x82342148u, 0x83A37DB0u,
                                             0x83C2AEE8u, 0x83CD4050u, 0x83CD4058u, 0x83CD204Cu, 0x83E09CC0u};
};
struct TitleUpdate023VezovAudio {
  static constexpr VezovAudioImage kImage = {0x823D63D8u, 0x82375D30u, 0x8223CEF8u, 0x82342048u, 0x83A37E28u,
                                             0x83C2B260u, 0x83CD4568u, 0x83CD4570u, 0x83CD2564u, 0x83E0A1D8u};
};

// Whether side `side` plays the extra fighter `variant` (flag on, its selection, an active non-boss player on the
// carrier's fighter number).
bool SidePlaysVariant(const uint8_t* base, uint32_t work_ram_pointer, int32_t side, uint8_t variant);

void LoadSounds(vela::PPCContext& ctx, uint8_t* base, const VezovAudioImage& image, vela::PPCFunc* replaced);
void VezovSoundHookA(vela::PPCContext& ctx, uint8_t* base, const VezovAudioImage& image, vela::PPCFunc* replaced);
void VezovSoundHookB(vela::PPCContext& ctx, uint8_t* base, const VezovAudioImage& image, vela::PPCFunc* replaced);
void VezovSoundHookC(vela::PPCContext& ctx, uint8_t* base, const VezovAudioImage& image, vela::PPCFunc* replaced);

void RegisterVezovAudioHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
