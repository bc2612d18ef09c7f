/*
 * Wraps seven functions of the running game so that two extra fighters, who play on the numbers of
 * fighters 0 and 4, show up under their own numbers, texts and statistics. The hooks share one set
 * of host counters: recording a match fills it, the grid and the fighter query of the results
 * screen read it, and clearing a side resets it. Where a screen or text has to know the extra
 * fighters, its hook first checks that the matching text patches took effect, and otherwise the
 * game's own answer stands. Strings and records handed to the game live in guest memory that is
 * allocated on first use and kept per image.
 */
#include "src/character/vezov_results_hook.h"

#include <array>
#include <map>
#include <string>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/character_moves_text.h"
#include "src/character/extra_fighter_moves.h"
#include "src/character/results_screen_patch.h"
#include "src/character/vezov_audio_hook.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"
#include "src/port_flags.h"

namespace pugil::character {

namespace vezov_results_detail {

// The string-table keys whose texts the moves text patch turned into the extra fighters' win quotes.
struct VezovQuoteSet {
  uint8_t select_value;
  // The carrier's fighter id, compared with the id the game asks for and also used as the row
  // number in the quote table.
  uint32_t base_fighter;
  const char* keys[5];
  // Loops must stop here and not at the array size: the second set has four keys and a null in the
  // fifth place.
  uint32_t key_count;
};
constexpr VezovQuoteSet kQuoteSets[2] = {
    {kVariantDarkTavor,
     0,
     {"Krasko_FastLariat", "Krasko_SlowLariat", "Krasko_SpinningPiledrive", "Krasko_RunningGrab",
      "Krasko_DoubleSuplex"},
     5},
    {kVariantSavageDask, 4, {"Mabu_SumoToss", "Mabu_Super", "Selka_Kiblast", "Selka_UpKick", nullptr}, 4},
};
// The winner banners' keys and the keys that carry the extra fighters' winner lines.
struct WinnerKey {
  // The key the game asks for when the carrier wins; compared as a whole string.
  const char* key;
  uint8_t variant;
  const char* replacement;
};
constexpr WinnerKey kWinnerKeys[2] = {{"WINS_TAVOR", kVariantDarkTavor, "Dask_CycloneHeel"},
                                      {"WINS_DASK", kVariantSavageDask, "Mabu_PalmFlurry"}};

// 19 pairs of two 4-byte pointers give 19 * 8 = 152, so this must change together with the row
// list in VezovResultsHookB.
constexpr uint32_t kRecordBytes = 152;  // 19 pairs of text pointers
// Fits any int32_t: the longest text, -2147483648, has 11 characters and needs one more byte for
// the terminator.
constexpr uint32_t kNumberBytes = 12;

// Guest addresses of one slot's replacement record and its four number texts, in the order Dark
// Tavor wins, losses, Savage Dask wins, losses. An address of 0 means not allocated yet.
struct SlotRecord {
  uint32_t record = 0;
  uint32_t texts[4] = {};
};
struct GuestCopies {
  std::map<std::string, uint32_t> keys;
  // One entry for each slot 0 to 7; VezovResultsHookB turns higher slots away before indexing.
  SlotRecord slots[8];
};
// The mask keeps the index at 0 or 1. The two images get separate copies, so an address made for
// one is not handed to the other.
GuestCopies& CopiesOf(int32_t image) {
  static GuestCopies copies[2];
  return copies[image & 1];
}

// Returns 0 when the kernel or its memory does not exist, which callers treat like a failed
// allocation.
uint32_t Alloc(uint32_t size) {
  vela::system::KernelState* kernel = vela::system::kernel_state();
  vela::memory::Memory* memory = kernel != nullptr ? kernel->memory() : nullptr;
  return memory != nullptr ? memory->SystemHeapAlloc(size, 32, 1) : 0;
}

// The guest copy of `key`, made once and kept; 0 when it cannot be allocated.
uint32_t KeyCopy(uint8_t* base, const VezovResultsImage& image, const std::string& key) {
  // A new key enters the map with address 0, so an allocation that fails is tried again on the
  // next call.
  uint32_t& copy = CopiesOf(image.index).keys[key];
  if (copy == 0) {
    copy = Alloc(uint32_t(key.size() + 1));
    if (copy != 0) vela::GuestWrite(base, copy, key.c_str(), uint32_t(key.size() + 1));
  }
  return copy;
}

// All three patches must be in: the hooks that ask this hand out fighter numbers 17 and 18 or keys
// whose texts were rewritten, which mean something only to the patched screen, scripts and texts.
bool MoveListPatched() {
  const MoveListPatchState& patched = MoveListPatch();
  return patched.screen_patched.load() && patched.scripts_patched.load() && patched.moves_text_patched.load();
}
// The record built in VezovResultsHookB follows the row order of the patched grid, so a partly
// patched screen must keep the game's record of 17 pairs.
bool ResultsPatched() {
  const ResultsPatchState& patched = ResultsPatch();
  return patched.screen.load() && patched.scripts.load() && patched.grid.load() && patched.animations.load();
}

// Takes one from the guest counter at `address` unless it is already 0.
void TakeOne(uint8_t* base, uint32_t address) {
  // Without the test a counter at 0 would wrap to 0xFFFFFFFF.
  if (const uint32_t value = vela::Load32(base, address); value != 0) vela::Store32(base, address, value - 1);
}
// Counters are 4-byte words indexed by fighter within a side's block. With a stride of 0x260, side
// 1 and fighter 4 lie 0x260 + 16 = 0x270 bytes past the start of the table.
uint32_t CounterAddress(const VezovResultsImage& image, int32_t side, uint32_t fighter, bool wins) {
  return (wins ? image.stats_wins : image.stats_losses) + uint32_t(side) * image.stats_stride + fighter * 4;
}

// Writes the terminator too, so an empty text still leaves a valid empty string. The caller's
// buffer holds kNumberBytes.
void WriteNumber(uint8_t* base, uint32_t address, const std::string& text) {
  vela::GuestWrite(base, address, text.c_str(), uint32_t(text.size() + 1));
}

}  // namespace vezov_results_detail

VezovResultsCounters& VezovResults() {
  static VezovResultsCounters counters;
  return counters;
}

// Zeroed addresses count as not allocated, so the next use of a key or slot makes a new guest
// copy.
void ForgetVezovResults() {
  VezovResults() = {};
  for (int32_t image = 0; image < 2; ++image) vezov_results_detail::CopiesOf(image) = {};
}

void VezovSlotStateHook(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image,
                        vela::PPCFunc* replaced) {
  // Must be read before the call, because r3 carries the argument in and the answer out.
  const int32_t side = int32_t(uint32_t(ctx.r3.u64));
  replaced(ctx, base);
  if (!vezov_results_detail::MoveListPatched() || !cvars::pugil_enable_vezov_fighters) return;
  const uint32_t answer = uint32_t(ctx.r3.u64);
  // The game's own ids end at 16, so 17 and 18 are free for the extra fighters. Both tests look at
  // the saved answer, so the first replacement cannot trigger the second.
  if (answer == 0 && SidePlaysVariant(base, image.work_ram_pointer, side, kVariantDarkTavor)) ctx.r3.u64 = 17;
  if (answer == 4 && SidePlaysVariant(base, image.work_ram_pointer, side, kVariantSavageDask)) ctx.r3.u64 = 18;
}

// Moves a finished match from the carrier's statistics to the extra fighter's host counters. If
// side 1 wins with Savage Dask against Dark Tavor on side 0, savage_dask_wins[1] and
// dark_tavor_losses[0] go up, and one is taken from side 1's wins of fighter 4 and side 0's losses
// of fighter 0.
void VezovResultsHookA(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image, vela::PPCFunc* replaced) {
  namespace d = vezov_results_detail;
  bool dt[2] = {};
  bool sd[2] = {};
  if (cvars::pugil_enable_vezov_fighters) {
    for (int32_t s = 0; s < 2; ++s) {
      const uint32_t fighter = vela::Load32(base, image.match_fighter[s]);
      // The pick alone is not enough: the match must also have been played with the carrier's id,
      // or a leftover pick would be counted for another fighter.
      dt[s] = VezovVariantCode(s) == kVariantDarkTavor && fighter == 0;
      sd[s] = VezovVariantCode(s) == kVariantSavageDask && fighter == 4;
    }
  }
  replaced(ctx, base);
  VezovResultsCounters& counters = VezovResults();
  for (int32_t s = 0; s < 2; ++s) {
    // Written on every call, also with 0, so that VezovResultsHookC does not carry an extra
    // fighter over from an earlier match.
    counters.last_dark_tavor[s] = dt[s] ? 1 : 0;
    counters.last_savage_dask[s] = sd[s] ? 1 : 0;
  }
  // Read after the replaced function has run. A value above 1 names neither side, so nothing is
  // counted and it is not used as an index.
  const uint32_t winner = vela::Load32(base, image.match_winner);
  if (!(dt[0] || dt[1] || sd[0] || sd[1]) || winner > 1) return;
  const int32_t w = int32_t(winner);
  const int32_t l = 1 - w;
  if (dt[w]) {
    ++counters.dark_tavor_wins[w];
    d::TakeOne(base, d::CounterAddress(image, w, 0, true));
  }
  if (dt[l]) {
    ++counters.dark_tavor_losses[l];
    d::TakeOne(base, d::CounterAddress(image, l, 0, false));
  }
  if (sd[w]) {
    ++counters.savage_dask_wins[w];
    d::TakeOne(base, d::CounterAddress(image, w, 4, true));
  }
  if (sd[l]) {
    ++counters.savage_dask_losses[l];
    d::TakeOne(base, d::CounterAddress(image, l, 4, false));
  }
}

// Answers with a wider record in place of the game's, with two more pairs for the extra fighters.
// The game's record is only read.
void VezovResultsHookB(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image, vela::PPCFunc* replaced) {
  namespace d = vezov_results_detail;
  const uint32_t slot = uint32_t(ctx.r3.u64);
  replaced(ctx, base);
  const uint32_t record = uint32_t(ctx.r3.u64);
  if (!d::ResultsPatched() || record == 0 || slot > 7) return;
  d::SlotRecord& own = d::CopiesOf(image.index).slots[slot];
  // Allocated once per slot and reused, so later calls rewrite the same texts and pointers.
  if (own.record == 0) own.record = d::Alloc(d::kRecordBytes);
  for (uint32_t& text : own.texts) {
    if (text == 0) text = d::Alloc(d::kNumberBytes);
  }
  // One missing block is enough to leave the game's record in r3. Blocks that were allocated stay,
  // and the next call asks just for the missing ones.
  if (own.record == 0 || own.texts[0] == 0 || own.texts[1] == 0 || own.texts[2] == 0 || own.texts[3] == 0) return;
  const VezovResultsCounters& counters = VezovResults();
  for (uint32_t i = 0; i < 4; ++i) {
    std::string number;
    // The host counts cover sides 0 and 1; for slots 2 to 7 the number stays empty and the cells
    // show no text.
    if (slot < 2) {
      const int32_t values[4] = {counters.dark_tavor_wins[slot], counters.dark_tavor_losses[slot],
                                 counters.savage_dask_wins[slot], counters.savage_dask_losses[slot]};
      number = std::to_string(values[i]);
    }
    d::WriteNumber(base, own.texts[i], number);
  }
  // Rows of the patched grid: Tavor, Dark Tavor, Dask, Savage Dask, then fighters 1, 2, 3, 5 ... 16.
  std::array<uint32_t, 19> rows{};
  uint32_t next = 0;
  rows[next++] = 0;
  // 0xFF and 0xFE mark the extra fighters' rows. They lie outside the ids 0 to 16 and so cannot be
  // taken for an index into the game's record.
  rows[next++] = 0xFFu;
  rows[next++] = 4;
  rows[next++] = 0xFEu;
  // Adds 15 fighters to the four rows above, which fills all 19.
  for (uint32_t fighter = 1; fighter < 17; ++fighter) {
    if (fighter != 4) rows[next++] = fighter;
  }
  for (uint32_t pair = 0; pair < 19; ++pair) {
    const uint32_t to = own.record + pair * 8;
    if (rows[pair] == 0xFFu || rows[pair] == 0xFEu) {
      const uint32_t first = rows[pair] == 0xFFu ? 0 : 2;
      vela::Store32(base, to, own.texts[first]);
      vela::Store32(base, to + 4, own.texts[first + 1]);
    } else {
      // Copies the pointers, not the texts. Fighter 5 stands in row 7, so his pair goes from byte
      // 40 of the game's record to byte 56 of this one.
      vela::Store32(base, to, vela::Load32(base, record + rows[pair] * 8));
      vela::Store32(base, to + 4, vela::Load32(base, record + rows[pair] * 8 + 4));
    }
  }
  ctx.r3.u64 = own.record;
}

// Uses the flags of the last recorded match and not the current pick, so the answer holds even if
// the pick has changed since.
void VezovResultsHookC(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage&, vela::PPCFunc* replaced) {
  const uint32_t side = uint32_t(ctx.r3.u64);
  replaced(ctx, base);
  if (!vezov_results_detail::ResultsPatched() || side > 1) return;
  const VezovResultsCounters& counters = VezovResults();
  const uint32_t answer = uint32_t(ctx.r3.u64);
  if (answer == 0 && counters.last_dark_tavor[side] == 1) ctx.r3.u64 = 17;
  if (answer == 4 && counters.last_savage_dask[side] != 0) ctx.r3.u64 = 18;
}

// Keeps the host counts in step when the game clears a side. This does not depend on the patches,
// and clearing the last-match flags also stops VezovResultsHookC from answering 17 or 18 until
// another match is recorded.
void VezovResultsHookD(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage&, vela::PPCFunc* replaced) {
  const uint32_t side = uint32_t(ctx.r3.u64);
  replaced(ctx, base);
  if (side > 1) return;
  VezovResultsCounters& counters = VezovResults();
  counters.dark_tavor_wins[side] = counters.dark_tavor_losses[side] = 0;
  counters.savage_dask_wins[side] = counters.savage_dask_losses[side] = 0;
  counters.last_dark_tavor[side] = counters.last_savage_dask[side] = 0;
}

// Swaps the carrier's row of the quote table for the extra fighter's texts during a single call,
// then puts the row back.
void VezovMoveListTextHook(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image,
                           vela::PPCFunc* replaced) {
  namespace d = vezov_results_detail;
  // The link register holds the return address, which tells the two win-quote calls apart and
  // gives the side. Calls from elsewhere pass through unchanged.
  const uint32_t site = uint32_t(ctx.lr);
  const int32_t side = site == image.quote_site[0] ? 0 : site == image.quote_site[1] ? 1 : -1;
  if (side < 0 || !d::MoveListPatched() || !cvars::pugil_enable_vezov_fighters) {
    replaced(ctx, base);
    return;
  }
  const uint32_t fighter = uint32_t(ctx.r3.u64);
  const d::VezovQuoteSet* set = nullptr;
  for (const d::VezovQuoteSet& candidate : d::kQuoteSets) {
    if (fighter == candidate.base_fighter && VezovVariantCode(side) == candidate.select_value) set = &candidate;
  }
  if (set == nullptr) {
    replaced(ctx, base);
    return;
  }
  uint32_t texts[5] = {};
  // Every text is looked up before the table is touched, so a failure at any key can fall back to
  // the game's quote with nothing to undo.
  for (uint32_t k = 0; k < set->key_count; ++k) {
    const uint32_t copy = d::KeyCopy(base, image, set->keys[k]);
    if (copy == 0) {
      replaced(ctx, base);
      return;
    }
    // The arguments in ctx are still needed for the replaced call below, so these lookups rely on
    // the registers being preserved.
    const uint32_t hash = uint32_t(CallGuestPreserving(ctx, base, image.hash_name, {copy}));
    const uint32_t id = uint32_t(CallGuestPreserving(ctx, base, image.find_id, {hash}));
    if (id == 0xFFFFFFFFu) {
      replaced(ctx, base);
      return;
    }
    texts[k] = uint32_t(CallGuestPreserving(ctx, base, image.get_text, {id}));
    if (texts[k] == 0) {
      replaced(ctx, base);
      return;
    }
  }
  // A row is six 4-byte pointers, 24 bytes, so fighter 4 starts at byte 96.
  const uint32_t entries = image.quote_table + set->base_fighter * 24;
  uint32_t saved[6];
  for (uint32_t k = 0; k < 6; ++k) {
    saved[k] = vela::Load32(base, entries + k * 4);
    // The modulo fills all six places from fewer texts: with five keys the last place repeats the
    // first text, with four the last two repeat the first and second.
    vela::Store32(base, entries + k * 4, texts[k % set->key_count]);
  }
  replaced(ctx, base);
  // Restored so that a player with the plain carrier still gets the carrier's own quotes.
  for (uint32_t k = 0; k < 6; ++k) vela::Store32(base, entries + k * 4, saved[k]);
}

void VezovMoveNameHook(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image, vela::PPCFunc* replaced) {
  namespace d = vezov_results_detail;
  const uint32_t key = uint32_t(ctx.r3.u64);
  // Values up to 0xFFFF are not read as the address of a key string.
  if (d::MoveListPatched() && key > 0xFFFFu) {
    const std::string text = vela::LoadCString(base, key, 64);
    const uint32_t a5 = vela::Load32(base, image.a5);
    for (const d::WinnerKey& winner : d::kWinnerKeys) {
      if (text != winner.key || a5 <= 0xFFFFu) continue;
      // Holds 1 or 2 for the side on show, so 1 is taken off to get the side number; other values
      // leave the key alone.
      const uint8_t shown = vela::Load8(base, a5 + 0x584);
      if (shown != 1 && shown != 2) continue;
      if (!SidePlaysVariant(base, image.work_ram_pointer, int32_t(shown) - 1, winner.variant)) continue;
      // If no copy can be made, the original key stays and the carrier's banner is shown.
      if (const uint32_t copy = d::KeyCopy(base, image, winner.replacement); copy != 0) ctx.r3.u64 = copy;
    }
  }
  replaced(ctx, base);
}

namespace vezov_results_detail {

// The image is a type so that its addresses are compile-time constants, as the template arguments
// of GuestHook require. WithRecord ties a hook to the image's record, which lets one hook body
// serve both images.
template <class Image>
void PlaceVezovResultsHooks(uint8_t* base) {
  constexpr const VezovResultsImage& kImage = Image::kImage;
  GuestHook<&WithRecord<Image::kImage, &VezovSlotStateHook>, kImage.slot_state>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovResultsHookA>, kImage.results_a>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovResultsHookB>, kImage.results_b>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovResultsHookC>, kImage.results_c>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovResultsHookD>, kImage.results_d>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovMoveListTextHook>, kImage.move_list_text>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovMoveNameHook>, kImage.move_name>::Place(base);
}

}  // namespace vezov_results_detail

void RegisterVezovResultsHooks(uint8_t* base, guest::Image image) {
  // Any image other than this one gets the base addresses, so the value passed must match the code
  // that is loaded.
  if (image == guest::Image::TitleUpdate023) {
    vezov_results_detail::PlaceVezovResultsHooks<TitleUpdate023VezovResults>(base);
  } else {
    vezov_results_detail::PlaceVezovResultsHooks<Base013VezovResults>(base);
  }
}

}  // namespace pugil::character
