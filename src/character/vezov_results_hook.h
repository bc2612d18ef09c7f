// The screens after a match for the extra fighters: the move list and the results screen are told the extra
// fighter's own number, the winner banner and win quote take his lines, and the host counts his wins and losses
// in place of the carrier fighter's statistics.
// Threads: the guest thread of the game's user interface and match flow.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"

namespace pugil::character {

struct VezovResultsImage {
  int32_t index;  // 0 image A, 1 image B: each keeps its own guest copies
  uint32_t slot_state;      // the move list's fighter query
  uint32_t results_a;       // records a finished match
  uint32_t results_b;       // the results grid's record of a player slot
  uint32_t results_c;       // the results screen's fighter query
  uint32_t results_d;       // clears a side's statistics
  uint32_t move_list_text;  // shows a win quote
  uint32_t move_name;       // looks a display text up by its key
  uint32_t match_fighter[2];
  uint32_t match_winner;
  uint32_t stats_wins;  // 17 words per side
  uint32_t stats_losses;
  uint32_t stats_stride;
  uint32_t quote_table;  // six text pointers per fighter id
  uint32_t work_ram_pointer;
  uint32_t a5;
  uint32_t quote_site[2];  // return addresses of the two sides' win-quote calls
  uint32_t hash_name;      // HashName
  uint32_t find_id;        // StringTable_FindId
  uint32_t get_text;       // StringTable_GetText
};
struct Base013VezovResults {
  static constexpr VezovResultsImage kImage = {
      0,           0x823C8E80u, 0x823C33C8u, 0x823C8468u, 0x823C85E0u, 0x823C8540u, 0x823CE430u,
      0x823CDBF8u, {0x83C133F0u, 0x83C133ECu}, 0x83C133F4u, 0x83C235E4u, 0x83C23628u, 0x260u,
      0x83C27380u, 0x83E09CC0u, 0x83CD52DCu, {0x82238920u, 0x82238C28u}, 0x824308A0u, 0x82439990u,
      0x823C2158u};
};
struct TitleUpdate023VezovResults {
  static constexpr VezovResultsImage kImage = {
      1,           0x823C9478u, 0x823C3970u, 0x823C8A60u, 0x823C8BD8u, 0x823C8B38u, 0x823CEA10u,
      0x823CE1D8u, {0x83C13470u, 0x83C1346Cu}, 0x83C13474u, 0x83C236A4u, 0x83C236E8u, 0x268u,
      0x83C276F8u, 0x83E0A1D8u, 0x83CD57F4u, {0x82238A48u, 0x82238D50u}, 0x82430FE0u, 0x8243A100u,
      0x823C2700u};
};

// The host's own counts of the extra fighters' matches, per side.
struct VezovResultsCounters {
  int32_t dark_tavor_wins[2] = {};
  int32_t dark_tavor_losses[2] = {};
  int32_t savage_dask_wins[2] = {};
  int32_t savage_dask_losses[2] = {};
  uint8_t last_dark_tavor[2] = {};
  uint8_t last_savage_dask[2] = {};
};
VezovResultsCounters& VezovResults();
// Counters cleared and every guest copy and results record forgotten (tests).
void ForgetVezovResults();

void VezovSlotStateHook(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image, vela::PPCFunc* replaced);
void VezovResultsHookA(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image, vela::PPCFunc* replaced);
void VezovResultsHookB(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image, vela::PPCFunc* replaced);
void VezovResultsHookC(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image, vela::PPCFunc* replaced);
void VezovResultsHookD(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image, vela::PPCFunc* replaced);
void VezovMoveListTextHook(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image,
                           vela::PPCFunc* replaced);
void VezovMoveNameHook(vela::PPCContext& ctx, uint8_t* base, const VezovResultsImage& image, vela::PPCFunc* replaced);

void RegisterVezovResultsHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
