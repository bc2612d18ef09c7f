// The character select screen for the extra fighters and the hidden boss: the cursor moves past a row's right end
// onto Dark Tavor or Savage Dask and up from the top row onto Gorrath, the boss is picked without the game's
// secret input, the cursor is drawn at the extra fighters' places, and the pick survives into the fight.
// Threads: every hook runs on the guest thread of the arcade program.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"

namespace pugil::character {

// The result kinds of a select press on the extra fighters.
enum VezovToggleKind : int32_t {
  kToggleNotHandled = 0,
  kToggleEntered = 1,
  kToggleLeft = 2,
  kToggleSwitched = 3,
  kToggleHeld = 4,
};
struct VezovToggleResult {
  int32_t kind = kToggleNotHandled;
  int32_t slot = 0;
};

// Direction indices: 0 up, 1 down, 2 left, 3 right; -1 none. The first of up, down, left, right counts.
int32_t DirectionIndex(uint8_t direction_bits);

// One press on side `side` with the cursor on `cursor_slot`; updates the side's pick.
VezovToggleResult VezovSelectToggle(int32_t side, bool dark_tavor, bool savage_dask, int32_t cursor_slot,
                                    int32_t direction);

struct VezovPlayerEligibility {
  bool version = false;  // +0x382 or +0x3AE set
  int32_t fighter = 0;
  bool boss = false;
};
struct VezovEligibility {
  bool eligible = false;  // game mode 0
  bool dark_tavor = false;
  bool savage_dask = false;
  bool marked_bit0 = false;  // side 1 marked
  bool marked_bit1 = false;  // side 0 marked
  VezovPlayerEligibility players[2];
};
// The side bits to keep of `side_bits`: at most the marked side's pick, when it still holds.
uint8_t VezovSelectionFromPlayers(uint8_t side_bits, const VezovEligibility& record);

// Milliseconds of the steady clock when a select-screen step last ran with a capability on; 0 none.
int64_t VezovSelectActivityMillis();

struct VezovSelectImage {
  uint32_t input_routine;
  uint32_t step_a;
  uint32_t step_b;
  uint32_t step_c;
  uint32_t step_d;
  uint32_t versus_flow_a;
  uint32_t versus_flow_b;
  uint32_t versus_flow_c;  // SelectCursorObj_Run
  uint32_t roster_value;
  uint32_t game_mode;
  uint32_t rule_set;
  uint32_t cursor_slot;  // two bytes
  uint32_t on_boss;      // two bytes
  uint32_t pick_gate;
  uint32_t lobby_byte;
  uint32_t cursor_table_a;
  uint32_t cursor_table_b;
  uint32_t work_ram_pointer;
};

struct Base013VezovSelect {
  static constexpr VezovSelectImage kImage = {
      0x82243D78u, 0x8223DF78u, 0x82240F78u, 0x82240870u, 0x82245310u, 0x82246820u,
      0x82246D38u, 0x8232DF78u, 0x8238D3A8u, 0x83CA294Fu, 0x83A3876Du, 0x83CA6C9Cu,
      0x83C133A8u, 0x83C24DB0u, 0x83CA6C76u, 0x83A330B8u, 0x83A33140u, 0x83E09CC0u};
};
struct TitleUpdate023VezovSelect {
  static constexpr VezovSelectImage kImage = {
      0x82243DE0u, 0x8223E0A8u, 0x822410A8u, 0x822409A0u, 0x82245378u, 0x82246868u,
      0x82246D80u, 0x8232DE58u, 0x8238D398u, 0x83CA2E67u, 0x83A387E5u, 0x83CA71B4u,
      0x83C13428u, 0x83C25128u, 0x83CA718Eu, 0x83A330B8u, 0x83A33140u, 0x83E0A1D8u};
};

void VezovSelectInputHook(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced);
void VezovSelectStepHookA(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced);
void VezovSelectStepHookB(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced);
void VezovSelectStepHookC(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced);
void VezovSelectStepHookD(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced);
void VezovVersusFlowHookA(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced);
void VezovVersusFlowHookB(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced);
void VezovVersusFlowHookC(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced);
void VezovRosterValueHook(vela::PPCContext& ctx, uint8_t* base, const VezovSelectImage& image,
                          vela::PPCFunc* replaced);

// Forgets the marked-side bits and both times (tests).
void ResetVezovSelectHookState();

// Places the nine hooks in the running image's function table.
void RegisterVezovSelectHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
