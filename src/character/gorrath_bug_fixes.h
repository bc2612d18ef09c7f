// The hidden boss Gorrath's fixes (flag pugil_gorrath_bug_fixes): 21 bytes of his animation frames set to their
// fixed values, after a check that every one holds a known value, and put back when the fixes go off; and one move
// helper that answers "no" in one situation under a non-zero rule set. Never in online play or a developer role.
// Threads: both hooks run on the guest thread of the arcade program; the state is plain.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"

namespace pugil::character {

enum GorrathFixState : int32_t {
  kGorrathFixesOff = 1,
  kGorrathFixesInactive = 2,
  kGorrathFixesEnabled = 3,
  kGorrathFixesRejected = 4,
};

inline constexpr size_t kGorrathPatchCount = 21;

// One changed byte: the table (offset of its offset in the frames block), animation, frame, field kind (0 +12,
// 1 +8, 2 +9, 3 +10 of the 24-byte frame) and its two values.
struct GorrathPatch {
  uint8_t table_offset;
  uint8_t animation;
  uint8_t frame;
  uint8_t kind;
  uint8_t unfixed;
  uint8_t fixed;
};
const GorrathPatch* GorrathPatches();

// Writes the fixed (enable) or unfixed values when every byte holds the other set, or changes nothing when every
// byte already holds the wanted set; false when the block is missing, too small or in neither set.
bool ApplyGorrathFixes(uint8_t* base, uint32_t frames_block, bool enable);

// Logs the state once per change.
void ReportGorrathFixes(int32_t state);

struct GorrathFixRecord {
  bool active = false;
  int32_t last_reported = 0;
};
GorrathFixRecord& GorrathFixes();

struct GorrathFixImage {
  uint32_t player_start;
  uint32_t move_helper;
  uint32_t clear_d0;  // Arcade_ClearD0
  uint32_t frames_record;
  uint32_t game_mode;
  uint32_t rule_set;
  uint32_t work_ram_pointer;
};
struct Base013GorrathFixes {
  static constexpr GorrathFixImage kImage = {0x82389310u, 0x8238D028u, 0x821C4FF0u, 0x83A37290u,
                                             0x83CA294Fu, 0x83A3876Du, 0x83E09CC0u};
};
struct TitleUpdate023GorrathFixes {
  static constexpr GorrathFixImage kImage = {0x823893E0u, 0x8238D018u, 0x821C5110u, 0x83A37290u,
                                             0x83CA2E67u, 0x83A387E5u, 0x83E0A1D8u};
};

void GorrathBugFixesHook(vela::PPCContext& ctx, uint8_t* base, const GorrathFixImage& image, vela::PPCFunc* replaced);
void GorrathFixMoveHelperHook(vela::PPCContext& ctx, uint8_t* base, const GorrathFixImage& image,
                              vela::PPCFunc* replaced);

void RegisterGorrathFixHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
