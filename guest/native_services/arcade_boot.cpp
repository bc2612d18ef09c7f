// The arcade machine's boot step and resets, the display mode, the copy of the chosen options into the arcade
// program's memory, and the small entries to sound and service routines.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_boot_detail {

// ArcadeBoot_Run works only while this word holds its own address; ArcadeBoot_ResetMachine sets it
// to 0 as its last step.
constexpr uint32_t kContinuation = 0x83C1A820u;
constexpr uint32_t kDisplayMode = 0x8480BA80u;
constexpr uint32_t kDevice = 0x83E5DA18u;
// While the first byte is zero, ArcadeBoot_ResetMachine clears the second one, applies display
// mode 1 and goes back to the front end.
constexpr uint32_t kFirstStart = 0x83E37F57u, kFirstStartClears = 0x83A2130Cu;
constexpr uint32_t kRandomSeed = 0x83C33938u;
constexpr uint32_t kSettings = 0x83CD5158u;  // ArcadeSettingsBlock
// Both are words that hold an address, not the data itself: the region to fill and the source of
// the cells.
constexpr uint32_t kVideoRegion1 = 0x83E09CE8u, kInitialCells = 0x83B3C90Cu;
constexpr uint32_t kInitialCellsAt = 0x400, kCellLongsPerPass = 8;
constexpr uint16_t kCellPasses = 1024;  // counted down to -1: one pass more

// Display codes of the console's presentation interval.
constexpr uint32_t kIntervalImmediate = 0x80000000u, kIntervalOne = 1, kIntervalTwo = 2, kIntervalFour = 4;

// Work RAM fields.
constexpr uint32_t kBootCounter = 0x00, kResetWords = 10;
constexpr uint32_t kBootFlag = 0x398, kTimerA = 0x314, kTimerB = 0x316;
constexpr uint16_t kTimerStart = 500;
constexpr uint32_t kClearedByte1 = 0x39F, kClearedByte2 = 0x3C5, kModeWord = 0x380;
constexpr uint16_t kBootMode = 2;

// Sound service.
constexpr uint32_t kSound215 = 215;

// Where each option byte goes: work RAM offset (A5) or settings offset (S), from the option record's offset.
struct OptionByte {
  // The destination comes first: the pair {0x45A, 0x1E} copies option byte +0x1E to work RAM
  // +0x45A.
  uint32_t to, from;
};
constexpr OptionByte kWorkRamOptions[] = {{0x45A, 0x1E}, {0x385, 0x20}, {0x38F, 0x23}, {0x3F3, 0x25},
                                          {0x390, 0x22}, {0x3F6, 0x26}};
constexpr uint32_t kWorkRamCleared[] = {0x3FB, 0x3FC, 0x391, 0x392};
constexpr uint32_t kWorkRamFromD0 = 0x3F4, kOptionD0 = 0x1F, kOptionLast = 0x24, kWorkRamLast = 0x38C;
constexpr uint32_t kOptionLongA = 0x30, kOptionLongB = 0x34;
constexpr uint32_t kSettingsLongsA[] = {0x00, 0x08}, kSettingsLongsB[] = {0x04, 0x0C};
constexpr OptionByte kSettingsOptions[] = {{0x10, 0x20}, {0x13, 0x1E}, {0x26, 0x23}, {0x12, 0x21}, {0x14, 0x38}};
// Applied by ArcadeOptions_ApplyToSettings only. Two of its targets, +0x1F and +0x23, are the
// sources of the mirrors below.
constexpr OptionByte kLaterSettingsOptions[] = {{0x15, 0x39}, {0x1F, 0x3A}, {0x20, 0x3B}, {0x21, 0x3C},
                                                {0x23, 0x3D}, {0x27, 0x3E}, {0x28, 0x3F}, {0x29, 0x40}};
constexpr OptionByte kSettingsMirrors[] = {{0x1E, 0x1F}, {0x22, 0x23}};  // settings byte from settings byte

// The remapped moves: work RAM word +0x380 and bytes +0x49C, +0x49D.
constexpr uint32_t kRemapOff = 0x380, kRemapA = 0x49C, kRemapB = 0x49D;

// For routines that don't take the work RAM address from A5: it is read from its word on each
// call.
uint32_t WorkRam(const uint8_t* base) { return guest_values::Word(base, arcade::work_ram::kBaseWord); }

// Pairs are copied one at a time in list order, so when both records are the same block, as with
// the mirrors, a later pair sees what an earlier one wrote.
void CopyBytes(uint8_t* base, uint32_t to, uint32_t from, const OptionByte* list, size_t n) {
  for (size_t i = 0; i < n; ++i) vela::Store8(base, to + list[i].to, vela::Load8(base, from + list[i].from));
}

}  // namespace arcade_boot_detail

PPC_FUNC(NativeSvc_PlaySound215) {
  Caller call(ctx, base, addr::NativeSvc_PlaySound215);
  StackFrame<0x60> frame(ctx, base);
  call(addr::SoundCmd_Request, {0, arcade_boot_detail::kSound215, 0, 0});
}

PPC_FUNC(NativeSvc_CallTranslated) {
  Caller call(ctx, base, addr::NativeSvc_CallTranslated);
  StackFrame<0x60> frame(ctx, base);
  call(addr::SoundCmd_SendFF05);
}

PPC_FUNC(NativeSvc_Call1EB8) {
  Caller call(ctx, base, addr::NativeSvc_Call1EB8);
  StackFrame<0x60> frame(ctx, base);
  call(addr::NativeSvc_EmptyStub);
}

// Expects the work RAM address in A5 and the option record in A0. It fills both the work RAM
// fields and the first part of the settings block.
PPC_FUNC(ArcadeOptions_ApplyToWorkRam) {
  namespace d = arcade_boot_detail;
  Arc arc(base);
  const uint32_t ram = arc.A(5), option = arc.A(0), settings = GA(d::kSettings);
  vela::Store8(base, ram + d::kWorkRamCleared[0], 0);
  d::CopyBytes(base, ram, option, d::kWorkRamOptions, std::size(d::kWorkRamOptions));
  vela::Store8(base, ram + d::kWorkRamCleared[1], 0);
  vela::Store8(base, ram + d::kWorkRamLast, vela::Load8(base, option + d::kOptionLast));
  vela::Store8(base, ram + d::kWorkRamCleared[2], 0);
  // This byte travels through D0, so the register's low byte still holds option +0x1F when the
  // routine returns.
  arc.SetDB(0, vela::Load8(base, option + d::kOptionD0));
  vela::Store8(base, ram + d::kWorkRamFromD0, arc.DB(0));
  vela::Store8(base, ram + d::kWorkRamCleared[3], 0);
  // The two option longs are stored twice, as A, B, A, B over settings +0x00 to +0x0F.
  for (const uint32_t at : d::kSettingsLongsA) vela::Store32(base, settings + at, vela::Load32(base, option + d::kOptionLongA));
  for (const uint32_t at : d::kSettingsLongsB) vela::Store32(base, settings + at, vela::Load32(base, option + d::kOptionLongB));
  d::CopyBytes(base, settings, option, d::kSettingsOptions, std::size(d::kSettingsOptions));
}

PPC_FUNC(ArcadeOptions_ApplyToSettings) {
  namespace d = arcade_boot_detail;
  Caller call(ctx, base, addr::ArcadeOptions_ApplyToSettings);
  StackFrame<0x60> frame(ctx, base);
  // A0 is read before the call, so the copies below use the caller's record whatever the call
  // leaves in the register.
  const uint32_t option = Arc(base).A(0), settings = GA(d::kSettings);
  call(addr::ArcadeOptions_ApplyTable);
  d::CopyBytes(base, settings, option, d::kLaterSettingsOptions, std::size(d::kLaterSettingsOptions));
  // The mirrors must follow the copy above, which fills their sources: option +0x3A goes to
  // settings +0x1F and from there to +0x1E, and option +0x3D reaches +0x22 through +0x23.
  d::CopyBytes(base, settings, settings, d::kSettingsMirrors, std::size(d::kSettingsMirrors));
}

PPC_FUNC(VideoRam_LoadInitialCells) {
  namespace d = arcade_boot_detail;
  Arc arc(base);
  // The low byte of the region word is dropped before the offset is added: 0x12345678 would give
  // 0x12345600 + 0x400 = 0x12345A00.
  uint32_t to = (guest_values::Word(base, d::kVideoRegion1) & 0xFFFFFF00u) + d::kInitialCellsAt;
  uint32_t from = guest_values::Word(base, d::kInitialCells);
  uint16_t count = d::kCellPasses;
  for (;;) {
    for (uint32_t i = 0; i < d::kCellLongsPerPass; ++i, to += 4, from += 4) {
      vela::Store32(base, to, vela::Load32(base, from));
    }
    // The test sees the count before the decrement, so passes run for 1024 down to 0. That makes
    // 1,025 passes of 32 bytes, 32,800 bytes in all, and the count wraps to 0xFFFF on the way out.
    if (count-- == 0) break;
  }
  // The registers are left as a 68000 DBF loop would leave them: A0 and A1 just past the last long
  // written and read, D1.w at 0xFFFF.
  arc.SetA(0, to);
  arc.SetA(1, from);
  arc.SetDW(1, count);
}

// The display mode is kept in its word and passed on, as a tail call, to the presentation-interval setter.
PPC_FUNC(Render_ApplyDisplayMode) {
  namespace d = arcade_boot_detail;
  Caller call(ctx, base, addr::Render_ApplyDisplayMode);
  guest_values::SetWord(base, d::kDisplayMode, ctx.r3.u32);
  call(addr::PresentInterval_Set, {ctx.r3.u32});
}

// A mode below 1 presents at once; 1 and 2 wait for as many vertical blanks; 3 and above wait for three
// (code 4).
PPC_FUNC(PresentInterval_Set) {
  namespace d = arcade_boot_detail;
  Caller call(ctx, base, addr::PresentInterval_Set);
  // The mode is read as signed, so 0xFFFFFFFF is -1 and falls in the immediate case rather than in
  // the last one.
  const int32_t mode = ctx.r3.s32;
  const uint32_t code = mode < 1    ? d::kIntervalImmediate
                        : mode == 1 ? d::kIntervalOne
                        : mode == 2 ? d::kIntervalTwo
                                    : d::kIntervalFour;
  call(addr::D3D_SetPresentInterval, {guest_values::Word(base, d::kDevice), code});
}

PPC_FUNC(ArcadeBoot_ResetState) {
  namespace d = arcade_boot_detail;
  Caller call(ctx, base, addr::ArcadeBoot_ResetState);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t ram = d::WorkRam(base);
  // The counter is a 16-bit word and wraps: 0xFFFF becomes 1. In the boot sequence
  // ArcadeBoot_ResetMachine runs next and clears it along with the other leading words.
  vela::Store16(base, ram + d::kBootCounter, uint16_t(vela::Load16(base, ram + d::kBootCounter) + 2));
  vela::Store8(base, ram + d::kBootFlag, 1);
  vela::Store16(base, ram + d::kTimerA, d::kTimerStart);
  vela::Store16(base, ram + d::kTimerB, d::kTimerStart);
  // Besides filling video memory, this call changes A0, A1 and D1.w.
  call(addr::VideoRam_LoadInitialCells);
}

PPC_FUNC(ArcadeBoot_ResetMachine) {
  namespace d = arcade_boot_detail;
  Caller call(ctx, base, addr::ArcadeBoot_ResetMachine);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(0, 0);
  const uint32_t ram = d::WorkRam(base);
  // Ten words are the first 20 bytes of work RAM, the boot counter at +0x00 included. They are
  // cleared before Arcade_ResetAll runs.
  for (uint32_t i = 0; i < d::kResetWords; ++i) vela::Store16(base, ram + 2 * i, 0);
  call(addr::Arcade_ResetAll);
  call(addr::DiskFile_SetWaitCallback, {0});
  if (vela::Load8(base, GA(d::kFirstStart)) == 0) {
    vela::Store8(base, GA(d::kFirstStartClears), 0);
    call(addr::Render_ApplyDisplayMode, {1});
    call(addr::Game_ReturnToFrontEnd);
  }
  // This ends the loop in ArcadeBoot_Run. It comes after the calls above, so a value they might
  // put in the word does not survive.
  guest_values::SetWord(base, d::kContinuation, 0);
}

PPC_FUNC(ArcadeBoot_Run) {
  namespace d = arcade_boot_detail;
  Caller call(ctx, base, addr::ArcadeBoot_Run);
  StackFrame<0x60> frame(ctx, base);
  // If the word holds anything else on entry, nothing is done. Once ArcadeBoot_ResetMachine has
  // returned, the word is 0 and the loop stops after that pass.
  while (guest_values::Word(base, d::kContinuation) == GA(addr::ArcadeBoot_Run)) {
    // Only the low 16 bits of the word serve as the seed: 0x12345678 gives 0x5678.
    call(addr::ArcadeRandom_Seed, {guest_values::Word(base, d::kRandomSeed) & 0xFFFF});
    const uint32_t ram = d::WorkRam(base);
    vela::Store8(base, ram + d::kClearedByte1, 0);
    vela::Store8(base, ram + d::kClearedByte2, 0);
    // This is the same word that NativeSvc_RemapD1 tests: while it holds 2, that routine leaves D1
    // unchanged.
    vela::Store16(base, ram + d::kModeWord, d::kBootMode);
    call(addr::ArcadeBoot_ResetState);
    call(addr::ArcadeBoot_ResetMachine);
  }
}

// Works as a translated routine of the arcade program: D1.w in and out, the comparisons in FA and FR.
PPC_FUNC(NativeSvc_RemapD1) {
  namespace d = arcade_boot_detail;
  using arcade::Size;
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  // Each comparison rewrites the arcade flags, and the last one made is what the caller finds. The
  // order of the tests and their short-circuiting are therefore part of the result.
  const auto compare = [&](uint32_t value, uint32_t with, Size size) {
    arcade::SetCompareFlags(arc, value, with, size, true);
    return arcade::Equal(arc);
  };
  arcade::SetResultFlags(arc, vela::Load16(base, ram + d::kRemapOff), Size::Word);
  // A nonzero word turns the remapping off; the flags then describe that word.
  if (!arcade::Equal(arc)) return;
  const uint8_t a = vela::Load8(base, ram + d::kRemapA), b = vela::Load8(base, ram + d::kRemapB);
  if (compare(a, 8, Size::Byte)) {
    if (!compare(arc.DW(1), 46, Size::Word)) return;
    // With +0x49C at 8, D1 46 becomes 42 unless +0x49D is 12 or 5: a 3 there gives 42, a 12 keeps
    // 46.
    if (compare(b, 12, Size::Byte) || compare(b, 5, Size::Byte)) return;
    arc.SetDW(1, 42);
    return;
  }
  if (!compare(a, 5, Size::Byte)) return;
  // For +0x49C at 5 the condition is reversed: +0x49D must be 12 or 5. Then 94 becomes 118 and 93
  // becomes 117, and other values stay.
  if (!compare(b, 12, Size::Byte) && !compare(b, 5, Size::Byte)) return;
  if (compare(arc.DW(1), 94, Size::Word)) {
    arc.SetDW(1, 118);
  } else if (compare(arc.DW(1), 93, Size::Word)) {
    arc.SetDW(1, 117);
  }
}

}  // namespace guest
