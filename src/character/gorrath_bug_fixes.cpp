/*
 * Sets 21 bytes of guest animation data to their fixed values or back, and overrides one guest
 * move helper while the fixes are on. The start hook decides whether the fixes are wanted, finds
 * the frames block in guest memory, has the bytes written, reports the outcome and then runs the
 * routine it replaces. It leaves its verdict in the shared record's active flag; the move helper
 * hook reads that flag and passes straight to the guest routine while it is false.
 */
#include "src/character/gorrath_bug_fixes.h"

#include <array>

#include "guest/core/arc.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"
#include "src/port_flags.h"

namespace pugil::character {

namespace gorrath_fix_detail {

constexpr const char* kSource = "src\\character\\gorrath_bug_fixes";
constexpr const char* kFunction = "pugil::character::(anonymous namespace)::Report";
constexpr uint16_t kLowestFirstValue = 79;
constexpr uint32_t kFieldOffset[4] = {12, 8, 9, 10};

// Three animations by two frames by three kinds give 18 entries, and the three written out below
// make 21, which must equal kGorrathPatchCount: one more would fail at compile time, one fewer
// would leave an all-zero patch at the end.
constexpr std::array<GorrathPatch, kGorrathPatchCount> MakePatches() {
  std::array<GorrathPatch, kGorrathPatchCount> patches{};
  size_t n = 0;
  for (uint8_t animation = 3; animation <= 5; ++animation) {
    for (uint8_t frame = 0; frame <= 1; ++frame) {
      for (uint8_t kind = 1; kind <= 3; ++kind) patches[n++] = {0x4C, animation, frame, kind, 0, 1};
    }
  }
  patches[n++] = {0x4E, 0, 1, 0, 54, 0};
  patches[n++] = {0x4E, 1, 1, 0, 55, 0};
  patches[n++] = {0x4E, 2, 1, 0, 56, 0};
  return patches;
}
constexpr std::array<GorrathPatch, kGorrathPatchCount> kPatches = MakePatches();

// Follows two 16-bit offsets, the table's from the block's start and the animation's from the
// table's start. For {0x4E, 2, 1, 0} the animation's offset is read at table + 4, and the byte
// lies at frames + 24 + 12, or frames + 36.
uint32_t ByteAddress(const uint8_t* base, uint32_t block, const GorrathPatch& patch) {
  const uint32_t table = block + vela::Load16(base, block + patch.table_offset);
  const uint32_t frames = table + vela::Load16(base, table + 2u * patch.animation);
  return frames + 24u * patch.frame + kFieldOffset[patch.kind];
}

}  // namespace gorrath_fix_detail

const GorrathPatch* GorrathPatches() { return gorrath_fix_detail::kPatches.data(); }

GorrathFixRecord& GorrathFixes() {
  static GorrathFixRecord record;
  return record;
}

bool ApplyGorrathFixes(uint8_t* base, uint32_t block, bool enable) {
  namespace d = gorrath_fix_detail;
  // The highest table offset used is 0x4E, or 78; a first halfword under 79 turns the block away
  // before any offset is followed.
  if (block == 0 || vela::Load16(base, block) < d::kLowestFirstValue) return false;
  size_t unfixed = 0;
  size_t fixed = 0;
  // Reads all 21 bytes before writing one. A patch's two values differ, so a byte counts for one
  // set at most; 20 unfixed and 1 fixed match neither total, and the block is left untouched.
  for (const GorrathPatch& patch : d::kPatches) {
    const uint8_t value = vela::Load8(base, d::ByteAddress(base, block, patch));
    unfixed += value == patch.unfixed;
    fixed += value == patch.fixed;
  }
  const bool all_unfixed = unfixed == kGorrathPatchCount;
  const bool all_fixed = fixed == kGorrathPatchCount;
  if (!all_unfixed && !all_fixed) return false;
  if (enable && all_unfixed) {
    for (const GorrathPatch& patch : d::kPatches) vela::Store8(base, d::ByteAddress(base, block, patch), patch.fixed);
  } else if (!enable && all_fixed) {
    for (const GorrathPatch& patch : d::kPatches) {
      vela::Store8(base, d::ByteAddress(base, block, patch), patch.unfixed);
    }
  }
  return true;
}

void ReportGorrathFixes(int32_t state) {
  GorrathFixRecord& record = GorrathFixes();
  // The record starts at 0, which is no state's value, so the first call gets past this test.
  if (state == record.last_reported) return;
  record.last_reported = state;
  spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"));
  if (core == nullptr) return;
  const spdlog::source_loc where{gorrath_fix_detail::kSource, __LINE__, gorrath_fix_detail::kFunction};
  switch (state) {
    case kGorrathFixesOff: core->log(where, spdlog::level::info, "Gorrath bug fixes: Off"); break;
    case kGorrathFixesInactive:
      core->log(where, spdlog::level::info, "Gorrath bug fixes: On, inactive for online play");
      break;
    case kGorrathFixesEnabled:
      core->log(where, spdlog::level::info,
                "Gorrath bug fixes enabled doom_rush={} red_fireball={} rise_fist={} air_fireball={}", true, true,
                true, false);
      break;
    default:
      core->log(where, spdlog::level::warn,
                "Gorrath bug fixes rejected: Neoform Gorrath frames are not the expected bytes");
  }
}

void GorrathBugFixesHook(vela::PPCContext& ctx, uint8_t* base, const GorrathFixImage& image,
                         vela::PPCFunc* replaced) {
  GorrathFixRecord& record = GorrathFixes();
  const bool asked = cvars::pugil_gorrath_bug_fixes;
  int32_t state = kGorrathFixesOff;
  // An active record keeps this path open after the flag is turned off, so that the next start
  // puts the bytes back.
  if (asked || record.active) {
    const bool wanted = asked && !IsDeveloperNetplayRole() && vela::Load8(base, image.game_mode) != kOnlineGameMode;
    const uint32_t pointer = vela::Load32(base, image.frames_record);
    const uint32_t block = pointer == 0 ? 0 : vela::Load32(base, pointer + 12);
    if (ApplyGorrathFixes(base, block, wanted)) {
      record.active = wanted;
      state = wanted ? kGorrathFixesEnabled : asked ? kGorrathFixesInactive : kGorrathFixesOff;
    } else {
      record.active = false;
      state = kGorrathFixesRejected;
    }
  }
  ReportGorrathFixes(state);
  replaced(ctx, base);
}

void GorrathFixMoveHelperHook(vela::PPCContext& ctx, uint8_t* base, const GorrathFixImage& image,
                              vela::PPCFunc* replaced) {
  const guest::Arc arc(base);
  const uint32_t a6 = arc.A(6);
  bool answer_no = GorrathFixes().active && vela::Load8(base, image.rule_set) != 0 &&
                   vela::Load8(base, a6 + 0x3C1) != 0 && vela::Load8(base, a6 + 3) == 12 &&
                   vela::Load8(base, a6 + 0x88) == 10 && vela::Load8(base, a6 + 4) == 6;
  if (answer_no) {
    // The opponent's object is the work RAM base plus the 16-bit offset at +0x39E; it is read
    // after the player's own bytes have matched.
    const uint32_t opponent = vela::Load32(base, image.work_ram_pointer) + vela::Load16(base, a6 + 0x39E);
    answer_no = vela::Load8(base, opponent + 3) == 8 && vela::Load8(base, opponent + 0x1AD) == 0 &&
                (vela::Load16(base, opponent + 0x390) & 8) != 0;
  }
  if (!answer_no) {
    replaced(ctx, base);
    return;
  }
  // The link register is put back after the extra guest call, so the hook returns with the one it
  // was entered with.
  const uint64_t lr = ctx.lr;
  vela::Call(ctx, base, image.clear_d0, image.move_helper + 4);
  ctx.lr = lr;
}

namespace gorrath_fix_detail {

template <class Image>
void PlaceGorrathFixHooks(uint8_t* base) {
  GuestHook<&WithRecord<Image::kImage, &GorrathBugFixesHook>, Image::kImage.player_start>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &GorrathFixMoveHelperHook>, Image::kImage.move_helper>::Place(base);
}

}  // namespace gorrath_fix_detail

void RegisterGorrathFixHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    gorrath_fix_detail::PlaceGorrathFixHooks<TitleUpdate023GorrathFixes>(base);
  } else {
    // Any image other than title update 023 gets the base 013 addresses.
    gorrath_fix_detail::PlaceGorrathFixHooks<Base013GorrathFixes>(base);
  }
}

}  // namespace pugil::character
