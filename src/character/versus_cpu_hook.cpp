/*
 * Hook bodies that run in front of guest routines and let a computer opponent take the free side
 * of a local versus game. They share one state record: the menu hook raises its level, the join
 * hook keeps its side in step with the controller words, and the slot, label and name hooks answer
 * for that side from it. Once a match is being picked or loaded, the later hooks write the CPU
 * side's data into guest memory before the replaced routine runs. Outside game mode 1, or at level
 * 0, ActiveCpuSide gives -1 and those routines run as the game wrote them.
 */
#include "src/character/versus_cpu_hook.h"

#include <cstring>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"
#include "src/settings.h"

namespace pugil::character {

namespace versus_cpu_detail {

constexpr const char* kSource = "src\\character\\versus_cpu_hook";
// The bounds WorkRam accepts: a pointer into the lowest or the highest 64 KiB of the guest address
// space counts as unset.
constexpr uint32_t kLowestPointer = 0x10000;
constexpr uint32_t kPointerEnd = 0xFFFF0000u;
// Offsets of the two player records in work RAM, indexed by side. They are 0x400 apart, so the
// record offsets used below, up to 0x3B6, stay inside one record.
constexpr uint32_t kPlayerOffset[2] = {0x700, 0xB00};

uint8_t GameMode(const uint8_t* base, const VersusCpuImage& image) { return vela::Load8(base, image.game_mode); }
int32_t Controller(const uint8_t* base, const VersusCpuImage& image, int side) {
  return int32_t(vela::Load32(base, image.side_controller + 4 * uint32_t(side)));
}
void SetController(uint8_t* base, const VersusCpuImage& image, int side, int32_t value) {
  vela::Store32(base, image.side_controller + 4 * uint32_t(side), uint32_t(value));
}
// The side whose controller word is negative when exactly one is; -1 otherwise.
int32_t OnlyFreeSide(const uint8_t* base, const VersusCpuImage& image) {
  const bool free0 = Controller(base, image, 0) < 0;
  const bool free1 = Controller(base, image, 1) < 0;
  if (free0 == free1) return -1;
  return free0 ? 0 : 1;
}
uint32_t WorkRam(const uint8_t* base, const VersusCpuImage& image) {
  const uint32_t pointer = vela::Load32(base, image.work_ram_pointer);
  // Zero stands for no usable work RAM; callers must test for it before adding a record offset.
  return pointer >= kLowestPointer && pointer < kPointerEnd ? pointer : 0;
}

// Runs the routine's own body with the guard set, then puts `text` into the kept block and answers with it.
void AnswerWithText(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced, const std::string& text) {
  VersusCpuStateRecord& state = VersusCpuState();
  // While the guard is set, the slot, label and name hooks pass straight through, so a call made
  // from inside this body gets the game's own answer and cannot come back here.
  state.name_guard = true;
  replaced(ctx, base);
  state.name_guard = false;
  // The guest block is allocated on the first answer and reused afterwards. If that fails, r3
  // keeps what the routine itself returned, and the next call tries again.
  if (state.text_block == 0) {
    vela::system::KernelState* kernel = vela::system::kernel_state();
    if (kernel != nullptr && kernel->memory() != nullptr) state.text_block = kernel->memory()->SystemHeapAlloc(32, 32, 1);
  }
  if (state.text_block == 0) return;
  // The copy is capped at 32 bytes with the terminator: "CPU Difficulty 8" has 16 characters and
  // copies 17. A longer text would lose its terminator, so byte 31 is zeroed in either case.
  const size_t size = text.size() + 1 < 32 ? text.size() + 1 : 32;
  vela::GuestWrite(base, state.text_block, text.c_str(), uint32_t(size));
  vela::Store8(base, state.text_block + 31, 0);
  ctx.r3.u64 = state.text_block;
}

}  // namespace versus_cpu_detail

VersusCpuStateRecord& VersusCpuState() {
  static VersusCpuStateRecord state;
  return state;
}

void ResetVersusCpu() {
  VersusCpuStateRecord& state = VersusCpuState();
  // The guard and the text block are left alone, so a reset does not give up the guest memory
  // already allocated.
  state.level = 0;
  state.cpu_side = -1;
  state.in_lobby = true;
}

int32_t ActiveCpuSide(uint8_t game_mode) {
  const VersusCpuStateRecord& state = VersusCpuState();
  return game_mode == 1 && state.level != 0 ? state.cpu_side : -1;
}

std::string MakeCpuLabel(int32_t level, bool in_lobby, bool portuguese) {
  if (!in_lobby) return "CPU";
  return (portuguese ? "Dificuldade CPU " : "CPU Difficulty ") + std::to_string(level);
}

void VersusCpuResetHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage&, vela::PPCFunc* replaced) {
  // The state is cleared first, so hooks reached from inside the routine already see no CPU.
  ResetVersusCpu();
  replaced(ctx, base);
}

void VersusCpuMenuHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced) {
  namespace d = versus_cpu_detail;
  // Commands 8 (add or step) and 9 (remove) are handled here without running the game's routine;
  // other commands go through to it.
  const uint32_t command = ctx.r3.u32;
  if (command == 9) {
    ResetVersusCpu();
    return;
  }
  if (command != 8) {
    replaced(ctx, base);
    return;
  }
  // The press is dropped with the state unchanged outside local versus, in a developer netplay
  // role, or when there is not exactly one free side.
  if (d::GameMode(base, image) != 1 || IsDeveloperNetplayRole()) return;
  const int32_t side = d::OnlyFreeSide(base, image);
  if (side < 0) return;
  VersusCpuStateRecord& state = VersusCpuState();
  state.cpu_side = side;
  // Cycles 1 to 8: level 0 gives 1, 7 gives 8, and 8 gives 1 again. Stepping therefore does not
  // lead back to 0; removing the CPU takes a reset.
  state.level = state.level % 8 + 1;
}

void VersusCpuSideHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced) {
  namespace d = versus_cpu_detail;
  VersusCpuStateRecord& state = VersusCpuState();
  if (state.level != 0) {
    const int32_t side = d::OnlyFreeSide(base, image);
    if (side >= 0) {
      state.cpu_side = side;
      if (d::GameMode(base, image) == 1) {
        // The free side's word reads -2 while the routine runs and -1 afterwards, whatever the
        // routine stored there. Both are negative, so OnlyFreeSide sees the side as free
        // throughout.
        d::SetController(base, image, side, -2);
        replaced(ctx, base);
        d::SetController(base, image, side, -1);
        // The level is read again because a hook reached from the routine may have reset it. This
        // side's word is -1 by now, so the second look fails just when the other side's word has
        // turned negative too, and then the CPU is dropped.
        if (state.level != 0) {
          const int32_t again = d::OnlyFreeSide(base, image);
          if (again >= 0) {
            state.cpu_side = again;
          } else {
            ResetVersusCpu();
          }
        }
        return;
      }
    } else {
      // Both sides are taken or both are free, so there is no single place for a CPU; it is
      // removed before the game handles the join.
      ResetVersusCpu();
    }
  }
  replaced(ctx, base);
}

void VersusCpuSideQueryHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image,
                            vela::PPCFunc* replaced) {
  const VersusCpuStateRecord& state = VersusCpuState();
  const uint8_t mode = versus_cpu_detail::GameMode(base, image);
  const int32_t slot = int32_t(ctx.r3.u32);
  // Slot 8 is not a side: it asks whether a CPU is present at all, and is answered without the
  // game's routine.
  if (slot == 8) {
    ctx.r3.u64 = mode == 1 && state.level != 0 && state.cpu_side >= 0 ? 1 : 0;
    return;
  }
  // The CPU's side is reported as occupied although its controller word is negative.
  if (!state.name_guard && slot == ActiveCpuSide(mode)) {
    ctx.r3.u64 = 1;
    return;
  }
  replaced(ctx, base);
}

void VersusCpuLabelHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced) {
  const VersusCpuStateRecord& state = VersusCpuState();
  // Passes through for the nested call under AnswerWithText's guard and for slots other than the
  // CPU's.
  if (state.name_guard || int32_t(ctx.r3.u32) != ActiveCpuSide(versus_cpu_detail::GameMode(base, image))) {
    replaced(ctx, base);
    return;
  }
  const std::string label =
      MakeCpuLabel(state.level, state.in_lobby, BrazilianPortugueseActive.load(std::memory_order_relaxed));
  versus_cpu_detail::AnswerWithText(ctx, base, replaced, label);
}

void VersusCpuNameHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced) {
  const VersusCpuStateRecord& state = VersusCpuState();
  if (state.name_guard || int32_t(ctx.r3.u32) != ActiveCpuSide(versus_cpu_detail::GameMode(base, image))) {
    replaced(ctx, base);
    return;
  }
  versus_cpu_detail::AnswerWithText(ctx, base, replaced, "CPU");
}

void VersusCpuStartHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced) {
  // Cleared before the routine runs, so a label asked for during the start already reads plain
  // "CPU". ResetVersusCpu sets the flag again.
  if (versus_cpu_detail::GameMode(base, image) == 1) VersusCpuState().in_lobby = false;
  replaced(ctx, base);
}

void VersusCpuControlHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image,
                          vela::PPCFunc* replaced) {
  namespace d = versus_cpu_detail;
  const int32_t c = ActiveCpuSide(d::GameMode(base, image));
  const uint32_t ram = d::WorkRam(base, image);
  // The CPU side is steered just until it has picked: its picked byte must be zero and its bit in
  // the select bits clear (side 1 tests mask 2).
  if (c >= 0 && ram != 0 && vela::Load8(base, image.side_picked + uint32_t(c)) == 0 &&
      (vela::Load8(base, image.side_select_bits) & (1u << c)) == 0) {
    const int h = 1 - c;
    d::SetController(base, image, c, -1);
    const uint32_t human = ram + d::kPlayerOffset[h];
    const uint32_t cpu = ram + d::kPlayerOffset[c];
    const uint8_t timer = vela::Load8(base, human + 0x3AC);
    // A human timer of 2 to 89 is cut to 1; 0, 1 and values from 90 up stay, as does any value
    // while byte 0xA2 is 2.
    if (timer >= 2 && timer <= 89 && vela::Load8(base, human + 0xA2) != 2) vela::Store8(base, human + 0x3AC, 1);
    // The human's words pass to the CPU side once the human has picked, by either sign, or while
    // selection is unlocked with a count above 2 and byte 0x383 set.
    const bool leads = vela::Load8(base, image.side_picked + uint32_t(h)) != 0 ||
                       (vela::Load8(base, image.side_select_bits) & (1u << h)) != 0 ||
                       (vela::Load8(base, image.select_lock) == 0 &&
                        vela::Load8(base, image.side_count + uint32_t(h)) > 2 && vela::Load8(base, human + 0x383) != 0);
    // Both words are written on each call, zero when the human does not lead, so no earlier value
    // lingers. They must be in place before the replaced routine runs.
    vela::Store16(base, cpu + 0x390, leads ? vela::Load16(base, human + 0x390) : 0);
    vela::Store16(base, cpu + 0x392, leads ? vela::Load16(base, human + 0x392) : 0);
  }
  replaced(ctx, base);
}

void LoadMatch(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced) {
  namespace d = versus_cpu_detail;
  const int32_t c = ActiveCpuSide(d::GameMode(base, image));
  const uint32_t ram = d::WorkRam(base, image);
  if (c >= 0 && ram != 0) {
    const VersusCpuStateRecord& state = VersusCpuState();
    d::SetController(base, image, c, -1);
    vela::Store8(base, image.side_byte_b + uint32_t(c), 0);
    const uint32_t cpu = ram + d::kPlayerOffset[c];
    vela::Store8(base, cpu + 0x382, 0);
    vela::Store8(base, cpu + 0x3B6, 0);
    // An active side implies a level of 1 to 8, so neither value wraps: level 3 stores 2 here and
    // 5 below, level 8 stores 7 and 15. Both offsets count from work RAM itself, not from a player
    // record.
    vela::Store8(base, ram + 0x385, uint8_t(state.level - 1));
    vela::Store16(base, ram + 0x4D0, uint16_t(2 * state.level - 1));
    spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"));
    if (core != nullptr && core->should_log(spdlog::level::info)) {
      // The source location takes a bare pointer to this text, so the string has to outlive the
      // log call.
      const std::string function = std::string(image.hooks_name) + "::LoadMatch";
      core->log(spdlog::source_loc{d::kSource, __LINE__, function.c_str()}, spdlog::level::info,
                "Versus CPU: side {} difficulty {}", c + 1, state.level);
    }
  }
  replaced(ctx, base);
}

namespace versus_cpu_detail {

template <class Image>
void PlaceVersusCpuHooks(uint8_t* base) {
  // The addresses are template arguments of GuestHook, so the image record must be a compile-time
  // constant.
  constexpr const VersusCpuImage& i = Image::kImage;
  GuestHook<&WithRecord<Image::kImage, &VersusCpuResetHook>, i.reset_routine>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VersusCpuMenuHook>, i.set_game_difficulty>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VersusCpuSideHook>, i.join_routine>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VersusCpuSideQueryHookA>, i.slot_query_a>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VersusCpuSideQueryHookB>, i.slot_query_b>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VersusCpuLabelHook>, i.label_routine>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VersusCpuNameHookA>, i.name_routine_a>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VersusCpuNameHookB>, i.name_routine_b>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VersusCpuStartHook>, i.match_start>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VersusCpuControlHook>, i.select_control>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &LoadMatch>, i.load_match>::Place(base);
}

}  // namespace versus_cpu_detail

void RegisterVersusCpuHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    versus_cpu_detail::PlaceVersusCpuHooks<TitleUpdate023VersusCpu>(base);
  } else {
    versus_cpu_detail::PlaceVersusCpuHooks<Base013VersusCpu>(base);
  }
}

}  // namespace pugil::character
