/*
 * Adds cells for a hidden boss and two extra fighters to the character select screen and carries
 * the choice into the versus flow. The input hook moves the cursor through these cells, the step
 * hooks confirm the boss and note activity, and the versus hooks check the picks again and draw
 * the extra cursor. An extra pick is kept on the host, while the game sees the carrier, fighter 0
 * or 4. Many hooks change guest bytes just for the length of the replaced call and then restore
 * them, so the order of save, call and restore matters.
 */
#include "src/character/vezov_select_hook.h"

#include <chrono>

#include "guest/core/arc.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/versus_cpu_hook.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"
#include "src/port_flags.h"

namespace pugil::character {

namespace vezov_select_detail {

// Cursor value for the boss cell, outside the slots 0 to 17 that the grids use.
constexpr uint32_t kBossSlot = 0x20;
// Where the blocks of player 0 and player 1 start, counted from the work RAM pointer.
constexpr uint32_t kPlayerOffset[2] = {0x700, 0xB00};

// The slots of the top and bottom row by column. Just the first length entries are valid: the
// six-column grid leaves two zeros at the end of each row, and 0 is a real slot, so a column must
// be checked against length first.
struct BossGrid {
  uint8_t top[8];
  uint8_t bottom[8];
  int32_t length;
  // The column used on leaving the boss when no usable column was remembered.
  int32_t default_column;
};
// Game mode 0, then any other game mode.
constexpr BossGrid kGrids[2] = {
    {{0, 1, 2, 3, 13, 14, 10, 9}, {4, 5, 6, 7, 12, 15, 11, 8}, 8, 3},
    {{16, 0, 1, 2, 3, 17}, {11, 13, 14, 15, 12, 8}, 6, 2},
};

struct HookState {
  // Two bits taken by VezovSelectStepHookA and used later when the versus flow checks the picks.
  uint8_t marked_bits = 0;
  int64_t activity_ms = 0;
  // Time of the last VezovVersusFlowHookB call outside online mode with the fighters enabled; 0
  // means there was none yet.
  int64_t versus_flow_ms = 0;
};
HookState& State() {
  static HookState state;
  return state;
}

// The steady clock does not jump when the system time is changed, so differences between two
// readings stay meaningful.
int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A range test that rejects the lowest and highest 64 KB, which catches null and small negative
// values.
bool ValidPointer(uint32_t value) { return value >= 0x10000 && value < 0xFFFF0000u; }
uint8_t GameMode(const uint8_t* base, const VezovSelectImage& image) { return vela::Load8(base, image.game_mode); }
bool RuleSetZero(const uint8_t* base, const VezovSelectImage& image) { return vela::Load8(base, image.rule_set) == 0; }
uint32_t CursorSlotAddress(const VezovSelectImage& image, int32_t side) { return image.cursor_slot + uint32_t(side); }
uint32_t OnBossAddress(const VezovSelectImage& image, int32_t side) { return image.on_boss + uint32_t(side); }

// The side of the player in A4, or -1 when A4 holds no valid address or the side is not 0 or 1.
int32_t PlayerSide(const uint8_t* base, uint32_t a4) {
  if (!ValidPointer(a4)) return -1;
  const uint8_t side = vela::Load8(base, a4 + 0x381);
  return side <= 1 ? int32_t(side) : -1;
}

// Records activity only in a game mode that offers at least one of the extra choices.
void Stamp(const uint8_t* base, const VezovSelectImage& image) {
  const VezovCapabilitySet caps = VezovCapabilities(GameMode(base, image));
  if (caps.hidden_boss || caps.dark_tavor || caps.savage_dask) State().activity_ms = NowMillis();
}

// Gathers what VezovSelectionFromPlayers needs from guest memory and the marked bits. With no
// valid work RAM pointer the record is returned as constructed.
VezovEligibility EligibilityOf(const uint8_t* base, const VezovSelectImage& image) {
  VezovEligibility record;
  const uint32_t ram = vela::Load32(base, image.work_ram_pointer);
  if (!ValidPointer(ram)) return record;
  const uint8_t mode = GameMode(base, image);
  const VezovCapabilitySet caps = VezovCapabilities(mode);
  record.eligible = mode == 0;
  record.dark_tavor = caps.dark_tavor;
  record.savage_dask = caps.savage_dask;
  record.marked_bit0 = (State().marked_bits & 1) != 0;
  record.marked_bit1 = (State().marked_bits & 2) != 0;
  for (int side = 0; side < 2; ++side) {
    const uint32_t player = ram + kPlayerOffset[side];
    record.players[side].version = vela::Load8(base, player + 0x382) != 0 || vela::Load8(base, player + 0x3AE) != 0;
    // Read as signed, so a byte of 0xFF becomes -1 and matches neither carrier.
    record.players[side].fighter = int8_t(vela::Load8(base, player + 0x39D));
    record.players[side].boss = vela::Load8(base, player + 0x3C1) != 0;
  }
  return record;
}

}  // namespace vezov_select_detail

// When several bits are set the first test wins, in the order up, down, left, right: 0x0A, up with
// left, gives 0. No direction gives -1.
int32_t DirectionIndex(uint8_t bits) {
  if (bits & 8) return 0;
  if (bits & 4) return 1;
  if (bits & 2) return 2;
  if (bits & 1) return 3;
  return -1;
}

// Moves one side between the normal grid and the two extra cells, which lie to the right of slots
// 9 and 8, one above the other. The result carries the slot the cursor should take; while an extra
// fighter is picked this is his carrier's slot, 0 or 4.
VezovToggleResult VezovSelectToggle(int32_t side, bool dark_tavor, bool savage_dask, int32_t cursor_slot,
                                    int32_t direction) {
  if (side != 0 && side != 1) return {};
  uint8_t pick = VezovVariantCode(side);
  // A pick the current mode no longer allows is dropped first, and the input is then handled as on
  // the normal grid.
  if ((pick == kVariantDarkTavor && !dark_tavor) || (pick == kVariantSavageDask && !savage_dask)) {
    ClearVezovSide(side);
    pick = kVariantNone;
  }
  constexpr int32_t kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
  if (pick == kVariantDarkTavor) {
    if (direction == kLeft) {
      ClearVezovSide(side);
      return {kToggleLeft, 9};
    }
    if (direction == kDown && savage_dask) {
      SetVezovSide(side, kVariantSavageDask);
      return {kToggleSwitched, 4};
    }
    // Any other direction keeps the pick, and the cursor stays on the carrier's slot.
    return {kToggleHeld, 0};
  }
  if (pick == kVariantSavageDask) {
    if (direction == kLeft) {
      ClearVezovSide(side);
      return {kToggleLeft, 8};
    }
    if (direction == kUp && dark_tavor) {
      SetVezovSide(side, kVariantDarkTavor);
      return {kToggleSwitched, 0};
    }
    return {kToggleHeld, 4};
  }
  // Entering needs the exact neighbouring slot: right from 9 leads to Dark Tavor, right from 8 to
  // Savage Dask.
  if (direction == kRight && cursor_slot == 9 && dark_tavor) {
    SetVezovSide(side, kVariantDarkTavor);
    return {kToggleEntered, 0};
  }
  if (direction == kRight && cursor_slot == 8 && savage_dask) {
    SetVezovSide(side, kVariantSavageDask);
    return {kToggleEntered, 4};
  }
  return {};
}

// Returns the part of side_bits that is still valid. Bits 0 and 1 stand for Dark Tavor on side 0
// and 1, bits 2 and 3 for Savage Dask. With side_bits 0x08, side 1 chosen and fighter 4 on that
// side, 4 << 1 = 8 is kept.
uint8_t VezovSelectionFromPlayers(uint8_t side_bits, const VezovEligibility& record) {
  if (!record.eligible) return 0;
  const auto keep = [&](int side) -> uint8_t {
    const VezovPlayerEligibility& player = record.players[side];
    // A side without the version mark, or one that holds the boss, loses its extra pick.
    if (!player.version || player.boss) return 0;
    if ((side_bits & (1u << side)) && player.fighter == 0 && record.dark_tavor) return uint8_t(1u << side);
    if ((side_bits & (4u << side)) && player.fighter == 4 && record.savage_dask) return uint8_t(4u << side);
    return 0;
  };
  // Exactly one marked bit must be set, and it keeps the opposite side: bit 1 keeps side 0, bit 0
  // keeps side 1. With both or neither, no pick survives.
  if (record.marked_bit1 && !record.marked_bit0) return keep(0);
  if (!record.marked_bit1 && record.marked_bit0) return keep(1);
  return 0;
}

// Steady-clock milliseconds, to be compared with other steady-clock readings; 0 until the first
// stamp.
int64_t VezovSelectActivityMillis() { return vezov_select_detail::State().activity_ms; }

void ResetVezovSelectHookState() { vezov_select_detail::State() = {}; }

// Handles the extra fighters' cells first, then lets the game move the cursor and corrects the
// result for the boss cell. Registers and the cursor are read before the replaced call, since it
// may change them.
void VezovSelectInputHook(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced) {
  namespace d = vezov_select_detail;
  guest::Arc arc(base);
  const uint8_t mode = d::GameMode(base, image);
  const VezovCapabilitySet caps = VezovCapabilities(mode);
  const bool plain_call = ctx.r3.u32 == 0;
  const int32_t direction = DirectionIndex(arc.DB(6));
  const int32_t side = d::PlayerSide(base, arc.A(4));

  if ((caps.dark_tavor || caps.savage_dask) && plain_call && direction >= 0 && side >= 0) {
    const uint32_t cursor = d::CursorSlotAddress(image, side);
    const VezovToggleResult result =
        VezovSelectToggle(side, caps.dark_tavor, caps.savage_dask, vela::Load8(base, cursor), direction);
    if (result.kind != kToggleNotHandled) {
      // Just the step into an extra cell runs the game's routine as well. The cursor is written
      // after it, so the carrier's slot wins over whatever the routine stored.
      if (result.kind == kToggleEntered) replaced(ctx, base);
      vela::Store8(base, cursor, uint8_t(result.slot));
      vela::Store8(base, d::OnBossAddress(image, side), 0);
      return;
    }
  }

  const bool vertical = caps.hidden_boss && plain_call && (direction == 0 || direction == 1) && side >= 0;
  const bool layout = mode != 0;
  const bool up = direction == 0;
  // The slot before the game's own move; the boss logic below works from this and not from the
  // moved cursor.
  const uint8_t before = side >= 0 ? vela::Load8(base, d::CursorSlotAddress(image, side)) : 0;
  const bool rule_zero = d::RuleSetZero(base, image);
  // Under rule set 0 a cursor on the boss must stay there when the input is not vertical.
  const bool hold = rule_zero && caps.hidden_boss && plain_call && side >= 0 && before == d::kBossSlot;

  replaced(ctx, base);

  if (side < 0) return;
  VezovSelectionState& selection = VezovSelection();
  const d::BossGrid& grid = d::kGrids[layout ? 1 : 0];
  const uint32_t cursor = d::CursorSlotAddress(image, side);
  if (vertical && before == d::kBossSlot) {
    const int32_t recorded = selection.selection[side];
    const bool same_layout = (selection.switches[side] != 0) == layout;
    // A remembered column counts only if it came from the same layout and lies inside the grid. In
    // game mode 0 with column 4 remembered, up leads to bottom slot 12 and down to top slot 13;
    // with nothing remembered, column 3 gives 7 and 3.
    const int32_t column = recorded >= 0 && same_layout && recorded < grid.length ? recorded : grid.default_column;
    const uint8_t slot = up ? grid.bottom[column] : grid.top[column];
    // The remembered column is used once; the next entry into the boss cell sets it again.
    selection.selection[side] = -1;
    vela::Store8(base, d::OnBossAddress(image, side), 0);
    vela::Store8(base, cursor, slot);
    // Under rule set 0 the slot is also placed in D0, so register and cursor byte agree.
    if (rule_zero) arc.SetDW(0, slot);
    return;
  }
  if (vertical && up) {
    // Up from the top row enters the boss cell. The column is remembered with its layout so that
    // leaving can return to it; a slot that is not in the top row falls through with the game's
    // move intact.
    for (int32_t column = 0; column < grid.length; ++column) {
      if (grid.top[column] != before) continue;
      selection.selection[side] = column;
      selection.switches[side] = layout ? 1 : 0;
      vela::Store8(base, d::OnBossAddress(image, side), 1);
      vela::Store8(base, cursor, uint8_t(d::kBossSlot));
      if (rule_zero) arc.SetDW(0, uint16_t(d::kBossSlot));
      return;
    }
  }
  // Undoes a move the replaced routine may have made away from the boss cell.
  if (hold) {
    vela::Store8(base, cursor, uint8_t(d::kBossSlot));
    arc.SetDW(0, uint16_t(d::kBossSlot));
  }
}

void VezovSelectStepHookA(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced) {
  namespace d = vezov_select_detail;
  const uint32_t a5 = guest::Arc(base).A(5);
  // Taken before the replaced step runs. An invalid address gives 0, which later makes
  // VezovSelectionFromPlayers drop both picks.
  d::State().marked_bits = d::ValidPointer(a5) ? uint8_t(vela::Load8(base, a5 + 0x490) & 3) : 0;
  replaced(ctx, base);
  d::Stamp(base, image);
}

void VezovSelectStepHookB(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced) {
  namespace d = vezov_select_detail;
  replaced(ctx, base);
  d::Stamp(base, image);
  guest::Arc arc(base);
  const uint32_t a4 = arc.A(4);
  const int32_t side = d::PlayerSide(base, a4);
  // Acts only on a cursor at the boss cell under rule set 0, in a mode that offers the boss, and
  // when the replaced step left FR nonzero.
  if (side < 0 || vela::Load8(base, d::CursorSlotAddress(image, side)) != d::kBossSlot ||
      !d::RuleSetZero(base, image) || !VezovCapabilities(d::GameMode(base, image)).hidden_boss || arc.FR() == 0) {
    return;
  }
  vela::Store8(base, a4 + 0x39D, 0);
  // The value 2 is what VezovSelectStepHookC tests for before it lets the boss be picked.
  vela::Store8(base, a4 + 0xA2, 2);
  vela::Store8(base, a4 + 0xA1, 0);
}

// Runs the game's step with the pick gate open and three input bits held, so that a confirmed boss
// cell leads to the boss. Other cases go straight to the game's step.
void VezovSelectStepHookC(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced) {
  namespace d = vezov_select_detail;
  const uint32_t a4 = guest::Arc(base).A(4);
  const int32_t side = d::PlayerSide(base, a4);
  if (side < 0 || vela::Load8(base, a4 + 0x3C1) != 0 || vela::Load8(base, a4 + 0xA2) != 2 ||
      !d::RuleSetZero(base, image) || vela::Load8(base, d::CursorSlotAddress(image, side)) != d::kBossSlot) {
    replaced(ctx, base);
    d::Stamp(base, image);
    return;
  }
  const uint32_t gate = vela::Load32(base, image.pick_gate);
  const uint16_t held = vela::Load16(base, a4 + 0x390);
  // Sets bits 4 to 6 on top of what is held: 0x0101 becomes 0x0171.
  vela::Store16(base, a4 + 0x390, uint16_t(held | 0x0070));
  vela::Store32(base, image.pick_gate, 1);
  replaced(ctx, base);
  d::Stamp(base, image);
  // Gate and held bits go back to their saved values, so the forced ones last for this one step.
  vela::Store32(base, image.pick_gate, gate);
  vela::Store16(base, a4 + 0x390, held);
  // The byte was 0 on entry, so a nonzero value means this step picked the boss and the cursor
  // mark is no longer needed.
  if (vela::Load8(base, a4 + 0x3C1) != 0) vela::Store8(base, d::OnBossAddress(image, side), 0);
}

void VezovSelectStepHookD(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced) {
  replaced(ctx, base);
  vezov_select_detail::Stamp(base, image);
}

// Sets the lobby byte to 0 for the length of the call when the side has an extra pick or is the
// active CPU side, then restores it.
void VezovVersusFlowHookA(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced) {
  const int32_t side = int32_t(ctx.r3.u32);
  const bool extra = (side == 0 || side == 1) && VezovVariantCode(side) != kVariantNone;
  if (!extra && side != ActiveCpuSide(vezov_select_detail::GameMode(base, image))) {
    replaced(ctx, base);
    return;
  }
  const uint8_t saved = vela::Load8(base, image.lobby_byte);
  vela::Store8(base, image.lobby_byte, 0);
  replaced(ctx, base);
  vela::Store8(base, image.lobby_byte, saved);
}

void VezovVersusFlowHookB(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced) {
  namespace d = vezov_select_detail;
  const bool flag = cvars::pugil_enable_vezov_fighters;
  if (d::GameMode(base, image) != kOnlineGameMode && flag) {
    const int64_t now = d::NowMillis();
    d::HookState& state = d::State();
    // The first call, or a pause of 3000 ms or more, counts as a new entry into the versus flow,
    // and the picks are checked once. A gap of 2999 ms still belongs to the same entry.
    if (state.versus_flow_ms == 0 || now - state.versus_flow_ms > 2999) {
      const uint8_t keep = VezovSelectionFromPlayers(VezovSelection().variant_flags.load(), d::EligibilityOf(base, image));
      // Each side reads its own two bits: keep = 4 gives side 0 Savage Dask and leaves side 1
      // without a pick.
      SetVezovSide(0, (keep & 1) ? kVariantDarkTavor : (keep & 4) ? kVariantSavageDask : kVariantNone);
      SetVezovSide(1, (keep & 2) ? kVariantDarkTavor : (keep & 8) ? kVariantSavageDask : kVariantNone);
      VezovSelection().per_side_block.fill(0);
    }
    // Renewed on every such call, so the pause is measured from the last call and a long stay on
    // the screen does not trigger another check.
    state.versus_flow_ms = now;
  }
  replaced(ctx, base);
  if (!flag) return;
  const uint32_t a4 = guest::Arc(base).A(4);
  const int32_t side = d::PlayerSide(base, a4);
  // Done after the replaced call, so a value that it has just written is cleared as well.
  if (side >= 0 && VezovVariantCode(side) != kVariantNone && vela::Load8(base, a4 + 0x3B6) != 0) {
    vela::Store8(base, a4 + 0x3B6, 0);
  }
}

// Draws the cursor on an extra fighter's cell by lending the game a slot number of its own for
// that cell.
void VezovVersusFlowHookC(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced) {
  namespace d = vezov_select_detail;
  const uint32_t a6 = guest::Arc(base).A(6);
  // 0xFF stands for no side and leads to the plain call below.
  const uint8_t side = d::ValidPointer(a6) ? vela::Load8(base, a6 + 0x21) : 0xFF;
  const uint8_t pick = side <= 1 ? VezovVariantCode(side) : kVariantNone;
  if (!cvars::pugil_enable_vezov_fighters || pick == kVariantNone) {
    replaced(ctx, base);
    return;
  }
  const bool dark = pick == kVariantDarkTavor;
  // The grids use slots up to 17, so 18 and 19 are free. An entry is two 16-bit values, 4 bytes,
  // which puts slot 18 at byte 72 of both tables.
  const uint32_t slot = dark ? 18 : 19;
  const uint16_t y = dark ? 0x30 : 0x10;
  vela::Store16(base, image.cursor_table_a + 4 * slot, 0x150);
  vela::Store16(base, image.cursor_table_a + 4 * slot + 2, y);
  vela::Store16(base, image.cursor_table_b + 4 * slot, 0x130);
  vela::Store16(base, image.cursor_table_b + 4 * slot + 2, y);
  const uint32_t cursor = d::CursorSlotAddress(image, side);
  // The borrowed slot must not outlast the call, because the input hook expects the carrier's slot
  // in this byte.
  const uint8_t saved = vela::Load8(base, cursor);
  vela::Store8(base, cursor, uint8_t(slot));
  replaced(ctx, base);
  vela::Store8(base, cursor, saved);
}

// For a player whose pick and fighter byte agree, the answer is set directly in the registers and
// the game's routine is skipped; everyone else gets the game's answer.
void VezovRosterValueHook(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced) {
  namespace d = vezov_select_detail;
  guest::Arc arc(base);
  const uint32_t a6 = arc.A(6);
  const uint32_t ram = vela::Load32(base, image.work_ram_pointer);
  if (cvars::pugil_enable_vezov_fighters && d::ValidPointer(ram)) {
    for (int side = 0; side < 2; ++side) {
      // A6 must point at one of the two player blocks, which also gives the side.
      if (a6 != ram + d::kPlayerOffset[side]) continue;
      const uint8_t pick = VezovVariantCode(side);
      const uint8_t fighter = vela::Load8(base, a6 + 0x39D);
      const bool carrier = (pick == kVariantDarkTavor && fighter == 0) || (pick == kVariantSavageDask && fighter == 4);
      // The block's first byte must be nonzero and the boss byte 0; a side that holds the boss
      // takes the normal path.
      if (vela::Load8(base, a6) != 0 && vela::Load8(base, a6 + 0x3C1) == 0 && carrier) {
        arc.SetFA(0);
        arc.SetDL(1, 1);
        arc.SetFR(1);
        return;
      }
    }
  }
  replaced(ctx, base);
}

namespace vezov_select_detail {

// Places all nine hooks at the addresses of one image, which are constants of the type and can
// therefore be template arguments.
template <class Image>
void PlaceVezovSelectHooks(uint8_t* base) {
  constexpr const VezovSelectImage& i = Image::kImage;
  GuestHook<&WithRecord<Image::kImage, &VezovSelectInputHook>, i.input_routine>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovSelectStepHookA>, i.step_a>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovSelectStepHookB>, i.step_b>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovSelectStepHookC>, i.step_c>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovSelectStepHookD>, i.step_d>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovVersusFlowHookA>, i.versus_flow_a>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovVersusFlowHookB>, i.versus_flow_b>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovVersusFlowHookC>, i.versus_flow_c>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovRosterValueHook>, i.roster_value>::Place(base);
}

}  // namespace vezov_select_detail

void RegisterVezovSelectHooks(uint8_t* base, guest::Image image) {
  // Every other image value falls back to the base addresses, so the caller must pass the image
  // that is actually loaded.
  if (image == guest::Image::TitleUpdate023) {
    vezov_select_detail::PlaceVezovSelectHooks<TitleUpdate023VezovSelect>(base);
  } else {
    vezov_select_detail::PlaceVezovSelectHooks<Base013VezovSelect>(base);
  }
}

}  // namespace pugil::character
