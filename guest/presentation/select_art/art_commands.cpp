// The select and versus code's art commands: each command works out the selection of the art slots it
// concerns from the arcade program's state and calls the slots' art requests in a fixed order; and the
// three answers of the art preset.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/select_art/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_select_art {

// Player record fields.
constexpr uint32_t kPlayerSide = 0x381, kPlayerFighter = 0x39D, kPlayerVersion = 0x3B6, kPlayerExtra = 0x3C1;
constexpr int32_t kVersionStep = 17, kExtraFighter = 16;
// Work RAM: the word that holds its base, the two player records in it, and the values the commands read.
constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kPlayerOne = 0x700, kPlayerTwo = 0xB00;
constexpr uint32_t kRamSelection = 0x480, kRamStageKind = 0x496, kRamEntryBusy = 0x3CC, kRamEntryReady = 0x4D3;
// The art preset: its index, its 8-byte entries and its word table.
constexpr uint32_t kPresetIndex = 0x83BE9A88u, kPresetTable = 0x83A22828u, kPresetWords = 0x83A22818u;

// A player's selection: the fighter, its alternative version 17 further on (where the command counts it),
// and the extra fighter's art whatever came before.
int32_t PlayerSelection(const uint8_t* base, uint32_t player, bool with_version) {
  int32_t selection = int8_t(vela::Load8(base, player + kPlayerFighter));
  if (with_version && vela::Load8(base, player + kPlayerVersion) != 0) selection += kVersionStep;
  if (vela::Load8(base, player + kPlayerExtra) != 0) selection = kExtraFighter;
  return selection;
}

class ArtCommands {
 public:
  ArtCommands(Caller& call, uint8_t* base) : call_(call), base_(base), arc_(base) {}

  void Request(uint32_t member, int32_t selection) { call_(member, {uint64_t(int64_t(selection))}); }
  void Requests(uint32_t a, uint32_t b, int32_t selection) {
    Request(a, selection);
    Request(b, selection);
  }
  // A result register read as the signed value the service answers.
  int32_t Answer(uint32_t routine) { return int32_t(call_(routine)); }

  int32_t RegisterPlayer(int reg, bool with_version) const {
    return PlayerSelection(base_, arc_.A(reg), with_version);
  }
  // The player records through the work RAM word of the region table (A5 holds the same base while the
  // arcade program runs).
  int32_t RamPlayer(uint32_t offset) const {
    return PlayerSelection(base_, vela::Load32(base_, GA(kWorkRamWord)) + offset, false);
  }
  // Work RAM as the arcade program addresses it, through A5.
  uint32_t Ram(uint32_t offset) const { return arc_.A(5) + offset; }
  int32_t RamSelection() const { return int16_t(vela::Load16(base_, Ram(kRamSelection))); }
  uint8_t RamByte(uint32_t offset) const { return vela::Load8(base_, Ram(offset)); }

  // Commands 19 and 20: the slots invalidated, then the three values of the current select entry, each
  // fetched right before the requests that use it.
  void EntryForSides() {
    call_(addr::NativeObj_ResetSlotsHigh);
    const int32_t first = Answer(addr::Select_ReadTableByte);
    Requests(addr::FighterArt_QueueSlot3A, addr::FighterArt_QueueSlot3B, first);
    const int32_t second = Answer(addr::Select_ArtSlotByte);
    Requests(addr::FighterArt_QueueSlot4A, addr::FighterArt_QueueSlot4B, second);
    Request(addr::FighterArt_QueueSlot5A, Answer(addr::Select_ArtSlotWord));
  }
  void EntryForPreview() {
    call_(addr::NativeObj_ResetSlotsLow);
    const int32_t first = Answer(addr::Select_ReadTableByte);
    Requests(addr::FighterArt_QueueSlot0A, addr::FighterArt_QueueSlot0B, first);
    const int32_t second = Answer(addr::Select_ArtSlotByte);
    Requests(addr::FighterArt_QueueSlot1A, addr::FighterArt_QueueSlot1B, second);
    const int32_t word = Answer(addr::Select_ArtSlotWord);
    Requests(addr::FighterArt_QueueSlot2A, addr::FighterArt_QueueSlot2B, word);
  }

 private:
  Caller& call_;
  uint8_t* base_;
  Arc arc_;
};

// The guest address of a field of the preset's entry.
uint32_t PresetEntry(const uint8_t* base, uint32_t table, uint32_t size, uint32_t field) {
  const int32_t index = int16_t(vela::Load16(base, GA(kPresetIndex)));
  return GA(table) + size * uint32_t(index) + field;
}

}  // namespace presentation_select_art

// r3 = the command number (unsigned). Commands 12 to 15, and 22 and above, do nothing.
PPC_FUNC(FighterArt_PatchSelect) {
  using namespace presentation_select_art;
  Caller call(ctx, base, addr::FighterArt_PatchSelect);
  StackFrame<0x60> frame(ctx, base);
  ArtCommands art(call, base);
  const uint32_t command = ctx.r3.u32;
  switch (command) {
    case 0:
      art.Requests(addr::FighterArt_QueueSlot3A, addr::FighterArt_QueueSlot3B, art.RegisterPlayer(1, false));
      break;
    case 1:
      art.Requests(addr::FighterArt_QueueSlot4A, addr::FighterArt_QueueSlot4B, art.RegisterPlayer(1, false));
      break;
    case 2:
      art.Request(addr::FighterArt_QueueSlot3A, art.RegisterPlayer(4, false));
      break;
    case 3:
      art.Request(addr::FighterArt_QueueSlot4A, art.RegisterPlayer(4, false));
      break;
    case 4:
      art.Request(addr::FighterArt_QueueSlot3B, art.RegisterPlayer(4, true));
      break;
    case 5:
      art.Request(addr::FighterArt_QueueSlot4B, art.RegisterPlayer(4, true));
      break;
    case 6: {
      call(addr::NativeObj_ResetSlotsHigh);
      call(addr::NativeObj_ResetSlotsLow);
      const int32_t first = art.Answer(addr::FighterArt_PresetByte0);
      art.Requests(addr::FighterArt_QueueSlot3A, addr::FighterArt_QueueSlot3B, first);
      const int32_t second = art.Answer(addr::FighterArt_PresetByte4);
      art.Requests(addr::FighterArt_QueueSlot4A, addr::FighterArt_QueueSlot4B, second);
      art.Request(addr::FighterArt_QueueSlot5A, art.Answer(addr::FighterArt_PresetWord));
      break;
    }
    case 7: {
      const int32_t stage = art.RamSelection();
      art.Request(art.RamByte(kRamStageKind) == 0 ? addr::FighterArt_QueueSlot5A : addr::FighterArt_QueueSlot5B,
                  stage);
      break;
    }
    case 8:
    case 9: {
      int32_t selection = art.RamSelection();
      if (art.Answer(addr::Match_TestSubstituteId16) != 0) selection = kExtraFighter;
      if (command == 8) {
        art.Requests(addr::FighterArt_QueueSlot3A, addr::FighterArt_QueueSlot3B, selection);
      } else {
        art.Requests(addr::FighterArt_QueueSlot4A, addr::FighterArt_QueueSlot4B, selection);
      }
      break;
    }
    case 10:
      art.Requests(addr::FighterArt_QueueSlot3A, addr::FighterArt_QueueSlot3B, art.RamPlayer(kPlayerOne));
      break;
    case 11:
      art.Requests(addr::FighterArt_QueueSlot4A, addr::FighterArt_QueueSlot4B, art.RamPlayer(kPlayerTwo));
      break;
    case 16:
    case 17: {
      const uint32_t player = Arc(base).A(4);
      const int32_t selection = PlayerSelection(base, player, true);
      art.Request(vela::Load8(base, player + kPlayerSide) == 0 ? addr::FighterArt_QueueSlot3B
                                                                : addr::FighterArt_QueueSlot4B,
                  selection);
      break;
    }
    case 18: {
      const int32_t selection = art.Answer(addr::DimOverlay_GetWord132D8);
      art.Requests(addr::FighterArt_QueueSlot0A, addr::FighterArt_QueueSlot0B, selection);
      art.Requests(addr::FighterArt_QueueSlot2A, addr::FighterArt_QueueSlot2B, selection);
      break;
    }
    case 19:
      art.EntryForSides();
      break;
    case 20:
      art.EntryForPreview();
      break;
    case 21:
      if (art.RamByte(kRamEntryBusy) == 0 && art.RamByte(kRamEntryReady) != 0) {
        call(addr::Select_ClearArtSlot);
        art.EntryForPreview();
      }
      break;
    default:
      break;
  }
}

// The preset's answers, each read at the preset index (signed 16-bit): byte +0 and byte +4 of its 8-byte
// entry, and its 16-bit word; all signed, widened as the console's loads widen them.
PPC_FUNC(FighterArt_PresetByte0) {
  using namespace presentation_select_art;
  ctx.r3.s64 = int8_t(vela::Load8(base, PresetEntry(base, kPresetTable, 8, 0)));
}

PPC_FUNC(FighterArt_PresetByte4) {
  using namespace presentation_select_art;
  ctx.r3.s64 = int8_t(vela::Load8(base, PresetEntry(base, kPresetTable, 8, 4)));
}

PPC_FUNC(FighterArt_PresetWord) {
  using namespace presentation_select_art;
  ctx.r3.s64 = int16_t(vela::Load16(base, PresetEntry(base, kPresetWords, 2, 0)));
}

}  // namespace guest
