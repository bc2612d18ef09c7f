/*
 * Gives the two extra fighters their own voices by adding sound records to the guest's tables and
 * swapping sound ids that pass through a hooked guest function. LoadSounds fills the tables and
 * sets `voices_ready`, without which a fighter keeps the ordinary ids. VezovSoundHookB notes which
 * side queued a name call, VezovSoundHookC marks a special voice as due, and VezovSoundHookA uses
 * up both notes when it picks an id. The notes live in the record returned by VezovAudio, where
 * fighter 0 is Dark Tavor and 1 is Savage Dask, while the pending arrays go by side.
 */
#include "src/character/vezov_audio_hook.h"

#include <cstring>
#include <span>

#include "guest/core/arc.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"
#include "src/port_flags.h"

namespace pugil::character {

namespace vezov_audio_detail {

constexpr const char* kSource = "src\\character\\vezov_audio_hook";
// The flag word of an id that is still free.
constexpr uint32_t kNoSound = 0xFFFFFFFFu;
constexpr uint32_t kRecordSize = 28;
constexpr uint32_t kPlayerOffset[2] = {0x700, 0xB00};

// Each row gives the new id, the ordinary id whose flag word it copies, and the clip number
// counted from 1. Ids 232 and 233 both use clip 4, one for each side.
constexpr VezovVoiceRow kDarkTavorRows[] = {
    {224, 96, 2},  {225, 97, 1},  {226, 98, 3},  {227, 97, 5},  {228, 310, 2}, {229, 311, 1},
    {230, 312, 3}, {231, 311, 5}, {232, 100, 4}, {233, 314, 4}, {234, 464, 6},
};
// Clips 6 and 7 are the alternatives that pending values 1 and 2 select in VezovSoundHookA: 212
// and 213 on side 0, 218 and 219 on side 1.
constexpr VezovVoiceRow kSavageDaskRows[] = {
    {208, 101, 2}, {209, 102, 1}, {210, 103, 3}, {211, 104, 4}, {212, 102, 6},
    {213, 102, 7}, {214, 315, 2}, {215, 316, 1}, {216, 317, 3}, {217, 318, 4},
    {218, 316, 6}, {219, 316, 7}, {220, 105, 5}, {221, 319, 5}, {222, 465, 8},
};

uint32_t Alloc(uint32_t size) {
  vela::system::KernelState* kernel = vela::system::kernel_state();
  if (kernel == nullptr || kernel->memory() == nullptr) return 0;
  return kernel->memory()->SystemHeapAlloc(size, 32, 1);
}

// One row's sound record; false when an id is taken or an allocation fails.
bool InstallRow(uint8_t* base, const VezovAudioImage& image, const VezovVoiceRow& row, const VoiceClip& clip,
                const char* name) {
  if (vela::Load32(base, image.flag_table + 4u * row.id) != kNoSound) return false;
  // An 18-byte WAVEFORMATEX for mono 16-bit PCM. At 22050 Hz the bytes per second are 44100.
  const uint32_t format = Alloc(18);
  if (format != 0) {
    vela::Store16(base, format, 1);
    vela::Store16(base, format + 2, 1);
    vela::Store32(base, format + 4, clip.sample_rate);
    vela::Store32(base, format + 8, 2 * clip.sample_rate);
    vela::Store16(base, format + 12, 2);
    vela::Store16(base, format + 14, 16);
    vela::Store16(base, format + 16, 0);
  }
  const uint32_t bytes = uint32_t(clip.samples.size()) * 2;
  const uint32_t samples = Alloc(bytes);
  if (samples != 0) {
    // Stored one by one because Store16 puts each sample into the guest's byte order, which a
    // block copy would not do.
    for (size_t i = 0; i < clip.samples.size(); ++i) vela::Store16(base, samples + 2 * uint32_t(i), uint16_t(clip.samples[i]));
  }
  const uint32_t text = Alloc(16);
  // All three blocks must exist before the tables are touched, so a failed row leaves its record
  // and flag as they were.
  if (format == 0 || samples == 0 || text == 0) return false;
  // The block has 16 bytes, so a name may have at most 15 characters; "DarkTavorSound" takes 15
  // bytes with its terminator.
  vela::GuestWrite(base, text, name, uint32_t(std::strlen(name) + 1));
  const uint32_t record = image.record_table + kRecordSize * row.id;
  vela::Store32(base, record, format);
  vela::Store32(base, record + 4, samples);
  vela::Store32(base, record + 8, bytes);
  vela::Store32(base, record + 12, 0);
  vela::Store32(base, record + 16, row.id);
  vela::Store32(base, record + 24, text);
  // Written last, so the id stops reading as free only once its record is filled in.
  vela::Store32(base, image.flag_table + 4u * row.id, vela::Load32(base, image.flag_table + 4u * row.carrier));
  return true;
}

void InstallFighter(uint8_t* base, const VezovAudioImage& image, int fighter, const VoiceBank* bank,
                    std::span<const VezovVoiceRow> rows, const char* name, const char* warning) {
  VezovAudioRecord& audio = VezovAudio();
  bool ok = bank != nullptr;
  // Stops at the first failed row; one failure keeps the whole fighter on the ordinary voices.
  // Clip numbers in the rows must not exceed the clip count the bank was parsed with.
  for (size_t i = 0; ok && i < rows.size(); ++i) {
    ok = InstallRow(base, image, rows[i], bank->clips[rows[i].clip - 1], name);
  }
  audio.voices_ready[fighter] = ok;
  if (ok) {
    // The last clip, 6 for Dark Tavor and 8 for Savage Dask, is the one behind ids 234 and 222.
    const VoiceClip& special = bank->clips.back();
    audio.special_length[fighter] = SpecialVoiceLength(uint32_t(special.samples.size()), special.sample_rate);
    return;
  }
  if (spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"))) {
    core->log(spdlog::source_loc{kSource, __LINE__, "pugil::character::LoadSounds"}, spdlog::level::warn, "{}",
              warning);
  }
}

}  // namespace vezov_audio_detail

VezovAudioRecord& VezovAudio() {
  static VezovAudioRecord record;
  return record;
}

uint8_t SpecialVoiceLength(uint32_t samples, uint32_t rate) {
  if (rate == 0) return 127;
  // Sixtieths of a second, rounded up. 66150 samples at 44100 Hz give 90 and a result of 94. A
  // ten-second clip gives 600, is cut to 123 and returns 127, the highest value of a signed byte.
  const uint64_t frames = (uint64_t(samples) * 60 + rate - 1) / rate;
  return uint8_t((frames < 123 ? frames : 123) + 4);
}

bool SidePlaysVariant(const uint8_t* base, uint32_t work_ram_pointer, int32_t side, uint8_t variant) {
  // The side is tested first because VezovSoundHookC can pass -1, and it indexes kPlayerOffset
  // below.
  if ((side != 0 && side != 1) || !cvars::pugil_enable_vezov_fighters || VezovVariantCode(side) != variant) return false;
  const uint32_t ram = vela::Load32(base, work_ram_pointer);
  if (ram < 0x10000 || ram >= 0xFFFF0000u) return false;
  const uint32_t player = ram + vezov_audio_detail::kPlayerOffset[side];
  // Dark Tavor is expected on carrier 0, another variant on 4. The selection alone is not enough:
  // the player's byte at 0x39D must agree.
  const uint8_t carrier = variant == kVariantDarkTavor ? 0 : 4;
  return vela::Load8(base, player) != 0 && vela::Load8(base, player + 0x39D) == carrier &&
         vela::Load8(base, player + 0x3C1) == 0;
}

void LoadSounds(vela::PPCContext& ctx, uint8_t* base, const VezovAudioImage& image, vela::PPCFunc* replaced) {
  namespace d = vezov_audio_detail;
  // Runs first, so that the test for free ids and the copied carrier flags see the tables as this
  // call leaves them.
  replaced(ctx, base);
  if (!cvars::pugil_enable_vezov_fighters) return;
  d::InstallFighter(base, image, 0, DarkTavorVoices(), d::kDarkTavorRows, "DarkTavorSound",
                    "Dark Tavor audio unavailable, Tavor voices are used");
  d::InstallFighter(base, image, 1, SavageDaskVoices(), d::kSavageDaskRows, "SavDaskSound",
                    "Savage Dask audio unavailable, Dask voices are used");
}

void VezovSoundHookA(vela::PPCContext& ctx, uint8_t* base, const VezovAudioImage& image, vela::PPCFunc* replaced) {
  VezovAudioRecord& audio = VezovAudio();
  if ((ctx.r3.u64 & 0xFFFF) != 1) {
    replaced(ctx, base);
    return;
  }
  const uint32_t id = uint32_t(ctx.r5.u64 & 0xFFFF);
  const int32_t read = vela::Load16(base, image.ring_read);
  // The noted side counts only for the ring entry now being read; -1 means the side is unknown.
  const int32_t matched = audio.name_call_index == read ? audio.name_call_side : -1;
  uint32_t next = id;
  if (audio.voices_ready[1]) {
    const bool d0 = SidePlaysVariant(base, image.work_ram_pointer, 0, kVariantSavageDask);
    const bool d1 = SidePlaysVariant(base, image.work_ram_pointer, 1, kVariantSavageDask);
    uint8_t& p0 = audio.savage_dask_pending[0];
    uint8_t& p1 = audio.savage_dask_pending[1];
    // Id 315 can belong to either side: side 0 leads to 208, side 1 or an unknown side to 214. Id
    // 105 below falls back to side 0 instead.
    if (id == 315) {
      if (matched == 0 && d0) next = 208;
      else if ((matched == 1 || matched == -1) && d1) next = 214;
    } else if ((id == 101 || id == 103 || id == 104) && d0) {
      // 101, 103 and 104 become 208, 210 and 211.
      next = id + 107;
    } else if (id == 102 && d0) {
      // Pending 1 gives 212 and 2 gives 213, and the value is then cleared, so the next 102 gives
      // 209 again.
      next = p0 == 1 ? 212 : p0 == 2 ? 213 : 209;
      if (p0 == 1 || p0 == 2) p0 = 0;
    } else if (id == 316 && d1) {
      next = p1 == 1 ? 218 : p1 == 2 ? 219 : 215;
      if (p1 == 1 || p1 == 2) p1 = 0;
    } else if ((id == 317 || id == 318) && d1) {
      next = id - 101;
    } else if (id == 319 && d1) {
      next = 221;
    } else if (id == 105) {
      if ((matched == 0 || matched == -1) && d0) next = 220;
      else if (matched == 1 && d1) next = 221;
    } else if (id == 465 && audio.super_voice[1]) {
      // The mark works once; a 465 without a fresh one from VezovSoundHookC keeps its id.
      next = 222;
      audio.super_voice[1] = false;
    }
  }
  // Both blocks test the original id and share none of the ids they look for, so this one cannot
  // undo a choice made above.
  if (audio.voices_ready[0]) {
    const bool t0 = SidePlaysVariant(base, image.work_ram_pointer, 0, kVariantDarkTavor);
    const bool t1 = SidePlaysVariant(base, image.work_ram_pointer, 1, kVariantDarkTavor);
    uint8_t& q0 = audio.dark_tavor_pending[0];
    uint8_t& q1 = audio.dark_tavor_pending[1];
    if ((id == 96 || id == 98) && t0) {
      next = id + 128;
    } else if (id == 97 && t0) {
      // Unlike Savage Dask's, this pending value only matters as zero or nonzero.
      next = q0 != 0 ? 227 : 225;
      q0 = 0;
    } else if ((id == 310 || id == 312) && t1) {
      next = id - 82;
    } else if (id == 311 && t1) {
      next = q1 != 0 ? 231 : 229;
      q1 = 0;
    } else if (id == 314 && t1) {
      next = 233;
    } else if (id == 100) {
      if ((matched == 0 || matched == -1) && t0) next = 232;
      else if (matched == 1 && t1) next = 233;
    } else if (id == 464 && audio.super_voice[0]) {
      next = 234;
      audio.super_voice[0] = false;
    }
  }
  // An unchanged id leaves the whole register alone, including the bits above the low 16.
  ctx.r5.u64 = next == id ? ctx.r5.u64 : next;
  // The note is used up even when the id was not replaced, so it cannot match a later sound in the
  // same ring entry.
  if ((id == 100 || id == 105 || id == 315) && audio.name_call_index == read && audio.name_call_side >= 0) {
    audio.name_call_index = -1;
  }
  replaced(ctx, base);
}

void VezovSoundHookB(vela::PPCContext& ctx, uint8_t* base, const VezovAudioImage& image, vela::PPCFunc* replaced) {
  const uint16_t before = vela::Load16(base, image.ring_write);
  replaced(ctx, base);
  const uint16_t after = vela::Load16(base, image.ring_write);
  const uint32_t a5 = guest::Arc(base).A(5);
  if (before == after || a5 < 0x10000) return;
  VezovAudioRecord& audio = VezovAudio();
  // Walks the entries added during the call, wrapping at 256: from 254 to 1 it visits 254, 255 and
  // 0. With several name calls the last one is kept.
  for (uint32_t i = before & 0xFF; i != (after & 0xFFu); i = (i + 1) & 0xFF) {
    const uint16_t id = vela::Load16(base, image.ring_records + 16 * i + 2);
    if (id == 100 || id == 105 || id == 315) {
      audio.name_call_index = int32_t(i);
      audio.name_call_side = vela::Load8(base, a5 + 0x54C);
    }
  }
}

void VezovSoundHookC(vela::PPCContext& ctx, uint8_t* base, const VezovAudioImage& image, vela::PPCFunc* replaced) {
  const guest::Arc arc(base);
  const uint32_t a5 = arc.A(5);
  const uint32_t a6 = arc.A(6);
  if (a5 < 0x10000 || a6 < 0x10000) {
    replaced(ctx, base);
    return;
  }
  VezovAudioRecord& audio = VezovAudio();
  // The byte counts sides from 1, so 0 becomes -1 and SidePlaysVariant refuses it.
  const int32_t side = int32_t(vela::Load8(base, a5 + 0x584)) - 1;
  const uint8_t kind = vela::Load8(base, a6 + 0x21);
  int fighter = -1;
  if (audio.voices_ready[0] && kind == 0 && SidePlaysVariant(base, image.work_ram_pointer, side, kVariantDarkTavor)) {
    fighter = 0;
  } else if (audio.voices_ready[1] && kind == 4 &&
             SidePlaysVariant(base, image.work_ram_pointer, side, kVariantSavageDask)) {
    fighter = 1;
  }
  if (fighter < 0) {
    replaced(ctx, base);
    return;
  }
  // Set before the call, so a VezovSoundHookA reached from inside it already finds the mark.
  audio.super_voice[fighter] = true;
  replaced(ctx, base);
  // Stored after the call, so that whatever it writes to this byte does not replace the clip's own
  // length.
  vela::Store8(base, a6 + 0x82, audio.special_length[fighter]);
}

namespace vezov_audio_detail {

template <class Image>
void PlaceVezovAudioHooks(uint8_t* base) {
  // Has to be constexpr because the addresses are used as template arguments below.
  constexpr const VezovAudioImage& i = Image::kImage;
  GuestHook<&WithRecord<Image::kImage, &LoadSounds>, i.load_sounds>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovSoundHookA>, i.sound_hook_a>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovSoundHookB>, i.sound_hook_b>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovSoundHookC>, i.sound_hook_c>::Place(base);
}

}  // namespace vezov_audio_detail

void RegisterVezovAudioHooks(uint8_t* base, guest::Image image) {
  // Any image other than TitleUpdate023 gets the Base013 addresses.
  if (image == guest::Image::TitleUpdate023) {
    vezov_audio_detail::PlaceVezovAudioHooks<TitleUpdate023VezovAudio>(base);
  } else {
    vezov_audio_detail::PlaceVezovAudioHooks<Base013VezovAudio>(base);
  }
}

}  // namespace pugil::character
