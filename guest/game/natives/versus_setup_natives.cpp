// The versus and fight menus' natives: the game mode byte, the versus menu command handed to the arcade
// program, the player's preferred difficulty from the console profile, and the two sides' player objects set
// up just before a fight starts.
#include <cstdint>

#include "guest/console/live/routines.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_versus_setup_detail {

constexpr int32_t kLastMode = 3;
// The profile read: the gamer difficulty setting, the size word and the result record.
constexpr uint32_t kDifficultySetting = 0x10040015u;
constexpr uint32_t kProfileSize = 0x83C275F8u, kProfileResult = 0x83C27600u;
constexpr uint32_t kResultSettings = 4, kSettingType = 24, kSettingValue = 32, kTypeInt32 = 1;
// The arcade program's global work area and the versus menu command.
constexpr uint32_t kWorkAreaWord = 0x83CD52DCu, kMenuCommand = 0x385, kMenuCommandCopy = 0x83CD5168u;
// The sides as the fight HUD numbers them: fighter ids, choice bytes, player objects and fighter words.
struct Side {
  // The player member is an offset from the arcade work RAM pointer; the others are fixed guest
  // addresses. Mixing the two kinds would write to the wrong place.
  uint32_t fighter_id, player, choice382, choice3B6, choice3B1, fighter_word;
};
constexpr Side kSides[2] = {{0x83C133A0u, 0x700, 0x83C13398u, 0x83C13396u, 0x83C13392u, 0x83A21374u},
                            {0x83C1339Cu, 0xB00, 0x83C13397u, 0x83C13393u, 0x83C13391u, 0x83A21378u}};
constexpr uint32_t kLastFighter = 16;
constexpr uint32_t kSideMatchStats[] = {0x83E09DD0u, 0x83E09DC0u, 0x83E09DB8u, 0x83E09DC8u};

void PrepareSide(uint8_t* base, const Side& side) {
  const uint32_t player = guest_values::Word(base, game_natives::kArcadeWorkRamWord) + side.player;
  const uint32_t fighter = guest_values::Word(base, side.fighter_id);
  // Fighter 16 is carried by a flag: byte 0x3C1 becomes 1 and the fighter byte 0. Fighter 5 gives
  // 0 and 5.
  vela::Store8(base, player + 0x3C1, fighter == kLastFighter ? 1 : 0);
  vela::Store8(base, player + 0x39D, fighter == kLastFighter ? 0 : uint8_t(fighter));
  vela::Store8(base, player + 0x382, guest_values::Byte(base, side.choice382));
  vela::Store8(base, player + 0x3B6, guest_values::Byte(base, side.choice3B6));
  vela::Store8(base, player + 0x3B1, guest_values::Byte(base, side.choice3B1));
  vela::Store8(base, player + 0x39C, 0);
  // The fighter word gets the id unchanged, so 16 remains visible here although the player object
  // holds 0.
  guest_values::SetWord(base, side.fighter_word, fighter);
}

}  // namespace game_versus_setup_detail

PPC_FUNC(GameNative_GetMode) {
  // The byte is sign-extended to 32 bits and then zero-extended: 0xFF returns 0xFFFFFFFF, which a
  // script reads as -1.
  ctx.r3.u64 = uint32_t(int32_t(int8_t(guest_values::Byte(base, game_natives::kGameMode))));
}

PPC_FUNC(GameNative_SetMode) {
  // Modes above 3 are ignored and the old mode stays. The comparison is signed, so -1 passes and
  // is stored as 0xFF, which GameNative_GetMode turns back into -1.
  if (ctx.r3.s32 <= game_versus_setup_detail::kLastMode) vela::Store8(base, GA(game_natives::kGameMode), ctx.r3.u8);
}

PPC_FUNC(VersusNative_GetProfileDifficulty) {
  namespace d = game_versus_setup_detail;
  Caller call(ctx, base, addr::VersusNative_GetProfileDifficulty);
  StackFrame<0x60> frame(ctx, base, 8);
  // The setting id has to lie in guest memory because the system call takes a pointer to it, hence
  // the eight bytes of locals in the frame.
  const uint32_t ids = frame.Local(0);
  vela::Store32(base, ids, d::kDifficultySetting);
  const auto read = [&] {
    call(addr::XamUserReadProfileSettings, {0, guest_values::Word(base, game_natives::kActiveUser), 1, ids,
                                            GA(d::kProfileSize), GA(d::kProfileResult), 0});  // no overlapped record
  };
  // A zero size makes the first call a size query that fills the size word; the second then reads
  // the settings. Once the size is known, later calls read just once.
  if (guest_values::Word(base, d::kProfileSize) == 0) read();
  read();
  // This default stands when there is no setting, when its type is not a 32-bit integer, or when
  // its value is outside 0 to 2.
  uint32_t difficulty = 1;
  const uint32_t setting = guest_values::Word(base, d::kProfileResult + d::kResultSettings);
  if (setting != 0 && vela::Load8(base, setting + d::kSettingType) == d::kTypeInt32) {
    const int32_t value = int32_t(vela::Load32(base, setting + d::kSettingValue));
    // The console's numbering differs from the game's: 0 and 1 change places and 2 stays 2.
    if (value == 0) difficulty = 1;
    if (value == 1) difficulty = 0;
    if (value == 2) difficulty = 2;
  }
  ctx.r3.u64 = difficulty;
}

PPC_FUNC(VersusNative_SetMenuCommand) {
  namespace d = game_versus_setup_detail;
  Caller call(ctx, base, addr::VersusNative_SetMenuCommand);
  StackFrame<0x60> frame(ctx, base);
  // The command must be saved before the difficulty call, which puts its own result in r3.
  const uint8_t command = ctx.r3.u8;
  call(addr::VersusNative_GetProfileDifficulty);
  // The work area is reached through a pointer and the copy has a fixed address; both bytes must
  // carry the same command.
  vela::Store8(base, guest_values::Word(base, d::kWorkAreaWord) + d::kMenuCommand, command);
  vela::Store8(base, GA(d::kMenuCommandCopy), command);
}

// Fills both player objects from the menu choices and clears the match statistics and work area
// fields before the round state is reset, so the reset runs with the new fighters in place.
PPC_FUNC(VersusNative_PrepareFight) {
  namespace d = game_versus_setup_detail;
  Caller call(ctx, base, addr::VersusNative_PrepareFight);
  StackFrame<0x60> frame(ctx, base);
  d::PrepareSide(base, d::kSides[0]);
  for (const uint32_t word : d::kSideMatchStats) guest_values::SetWord(base, word, 0);
  d::PrepareSide(base, d::kSides[1]);
  const uint32_t area = guest_values::Word(base, d::kWorkAreaWord);
  constexpr uint16_t kHalves[] = {0x0200, 0, 0x0400, 0, 0x1000, 0};
  // The six halfwords fill bytes 0 to 11 of the work area and the three words after them clear
  // bytes 12 to 23, so the first 24 bytes are all rewritten.
  for (uint32_t i = 0; i < 6; ++i) vela::Store16(base, area + 2 * i, kHalves[i]);
  for (const uint32_t at : {12u, 16u, 20u}) vela::Store32(base, area + at, 0);
  vela::Store8(base, area + 0x50B, 0);
  vela::Store16(base, area + 0x542, 0);
  vela::Store8(base, area + 0x2E, 0);
  vela::Store8(base, area + 0x557, 0);
  call(addr::SoundCmd_ReleaseHeldVoices);
  call(addr::SoundCmd_StopMusic);
  call(addr::Match_ResetRoundState);
}

}  // namespace guest
