// The arcade program's work RAM: the 0x8000-byte block that holds the fight's global variables, the two player
// records, the object pools and the control words of the object lists, with the list stacks just outside it.
//
// Arcade routines address the block through A5; native code through the base long. The base is a multiple of
// 0x10000, so the low half of any address inside the block is its work-RAM offset, and the object lists keep
// exactly those 16-bit offsets.
#pragma once

#include <array>
#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::work_ram {

// The block.
inline constexpr uint32_t kBaseWord = 0x83E09CC0u;  // the long holding the base
inline constexpr uint32_t kSize = 0x8000u;
inline constexpr uint32_t kAlignment = 0x10000u;

// Areas.
inline constexpr uint32_t kTaskRing = 0x100, kTaskRingEntries = 64;   // request word, parameter word
inline constexpr uint32_t kPlayerSide0 = 0x700, kPlayerSide1 = 0xB00, kPlayerSize = 0x400;
inline constexpr uint32_t kPlayerResetBytes = 0x380;                   // +0x380.. keeps the side's identity
inline constexpr uint32_t kScrollLayer0 = 0xF00, kCameraLayer = 0xF80, kScrollLayer4 = 0x1000;
inline constexpr uint32_t kCameraX = 0xF88, kCameraY = 0xF8C;
inline constexpr uint32_t kOrderArrayA = 0x5C20, kOrderArrayB = 0x5E20;  // 16 words each
inline constexpr uint32_t kOrderArrayWords = 16;

// Global fight variables.
namespace global {
inline constexpr uint32_t kStateRoutine = 0x00;       // w
inline constexpr uint32_t kSideAssignment = 0x08;     // w
inline constexpr uint32_t kRandomAdd = 0x1C;          // byte
inline constexpr uint32_t kTaskWriteIndex = 0x1E;     // w, steps of 4 wrapping at 256
inline constexpr uint32_t kTaskReadIndex = 0x20;      // w
inline constexpr uint32_t kDispatch10Off = 0x2E;      // byte
inline constexpr uint32_t kSystemInput = 0x80, kSystemInputPrevious = 0x81;
inline constexpr uint32_t kInputSide1 = 0x88, kInputSide1Previous = 0x8A;
inline constexpr uint32_t kInputSide2 = 0x8C, kInputSide2Previous = 0x8E;
inline constexpr uint32_t kRecordedInputPoll = 0x94;  // byte
inline constexpr uint32_t kRecordedReadSide1 = 0x9C, kRecordedReadSide2 = 0xA0;     // l
inline constexpr uint32_t kRecordedFramesSide1 = 0xA4, kRecordedFramesSide2 = 0xA6;  // w
inline constexpr uint32_t kDisplayFlags = 0x318;      // w
inline constexpr uint32_t kTimer = 0x31A;             // w
inline constexpr uint32_t kTimerRequested = 0x31D, kTimerStarted = 0x31E;
inline constexpr uint32_t kAnchorTable = 0x320;       // l
inline constexpr uint32_t kCpuScriptHalf = 0x380;     // w
inline constexpr uint32_t kSoundMute = 0x38F;         // byte
inline constexpr uint32_t kMatchKind = 0x397;         // byte
inline constexpr uint32_t kDemoPlay = 0x398;          // byte
inline constexpr uint32_t kAttackHeld = 0x39F;        // byte
inline constexpr uint32_t kParticipatingSides = 0x3A2;
inline constexpr uint32_t kFightFrameTest3A4 = 0x3A4, kFightFrameTest3A5 = 0x3A5;
inline constexpr uint32_t kSuperMoveTest = 0x3C9;
inline constexpr uint32_t kFinalOpponentRule = 0x3CC;
inline constexpr uint32_t kSideNumber = 0x3F0;
inline constexpr uint32_t kWaitFlag404 = 0x404;
inline constexpr uint32_t kStage = 0x480;             // w; +0x481 is the next computer opponent's fighter
inline constexpr uint32_t kNextOpponent = 0x481;
inline constexpr uint32_t kSinglePlayerProgress = 0x482;
inline constexpr uint32_t kGroundLevel = 0x48E;
inline constexpr uint32_t kFreeze = 0x496;
inline constexpr uint32_t kBgAnimGo = 0x497;
inline constexpr uint32_t kShuffleClear = 0x49F, kShuffleClearBytes = 16;
inline constexpr uint32_t kBgSelectorA = 0x4B1, kBgSelectorB = 0x4B2;
inline constexpr uint32_t kOrderCursor = 0x4DC;       // l
inline constexpr uint32_t kAlternativeFinalAllowed = 0x501;
inline constexpr uint32_t kFightFrameTest504 = 0x504, kOpponentRuleTest508 = 0x508;
inline constexpr uint32_t kExtraLogicSteps = 0x50C;   // w
inline constexpr uint32_t kRoundResult = 0x584;
inline constexpr uint32_t kCpuStateTest587 = 0x587, kCpuDistanceTest = 0x592, kCpuStateTest598 = 0x598;
inline constexpr uint32_t kRoundBlock = 0x480, kRoundBlockEnd = 0x5C0;  // cleared by the round-block clear
inline constexpr uint32_t kFightFrameClear666 = 0x666;
inline constexpr uint32_t kTaskRunning = 0x667;
inline constexpr uint32_t kFightFrameWord680 = 0x680;
inline constexpr uint32_t kCpuWalkEnd = 0x6D0;
inline constexpr uint32_t kCpuMatchPointRounds = 0x6DA;
}  // namespace global

// Fields every object record shares (players included).
namespace object {
inline constexpr uint32_t kActive = 0x00, kVisible = 0x01, kRoutine = 0x02;
inline constexpr uint32_t kState = 0x03, kSubState = 0x04, kSubSubState = 0x05;
inline constexpr uint32_t kAnchor = 0x06;                      // w
inline constexpr uint32_t kX = 0x08, kY = 0x0C;                // l, 16.16
inline constexpr uint32_t kSelector10 = 0x10, kDirection = 0x11, kFacing = 0x12;
inline constexpr uint32_t kImage = 0x14, kFramesLeft = 0x18;   // w
inline constexpr uint32_t kFrame = 0x1C;                       // l
inline constexpr uint32_t kType = 0x20, kOwner = 0x21, kRoutine22 = 0x22, kScrollLayer = 0x25;
inline constexpr uint32_t kOwnMoveTable = 0x30;                // l
inline constexpr uint32_t kVelocityX = 0x3C, kVelocityY = 0x3E;          // w, 8.8
inline constexpr uint32_t kAccelerationX = 0x40, kAccelerationY = 0x42;  // w, 8.8
inline constexpr uint32_t kDrawX = 0x44;
}  // namespace object

// Fields of the 0x400-byte player records.
namespace player {
inline constexpr uint32_t kReachWordA = 0x2C, kReachWordB = 0x2E;
inline constexpr uint32_t kAirPause = 0x47, kWallContact = 0x48, kBlockContact = 0x5B;
inline constexpr uint32_t kLevel = 0x58;
inline constexpr uint32_t kReachBox = 0x64, kCatchHalfWidth = 0x6C, kCatchY = 0x6E;
inline constexpr uint32_t kLandingA = 0x72, kLandingB = 0x73, kCountdown = 0x7C, kCountdownReload = 0x7E;
inline constexpr uint32_t kGuardInput = 0x127, kHitCount = 0x150;
inline constexpr uint32_t kAirborne = 0x181, kGap = 0x182, kButtonGroup = 0x186, kStrength = 0x187;
inline constexpr uint32_t kRoundWord1BC = 0x1BC, kOpponentSide = 0x1BE;
inline constexpr uint32_t kPreviousX = 0x1CC, kPreviousY = 0x1D0;
inline constexpr uint32_t kProjectileA = 0x1D4, kProjectileB = 0x2AE;  // w, work-RAM offsets, 0 = none
inline constexpr uint32_t kCpuBlock = 0x200, kCpuBlockEnd = 0x28F;
inline constexpr uint32_t kSuperMeter = 0x2B4;
inline constexpr uint32_t kSideIndex = 0x381, kPadControlled = 0x382;
inline constexpr uint32_t kFrameTimeIndex = 0x388;
inline constexpr uint32_t kButtons = 0x390, kButtonsPrevious = 0x392;
inline constexpr uint32_t kScore = 0x398, kRoundsWon = 0x39C, kFighter = 0x39D, kOpponent = 0x39E;
inline constexpr uint32_t kOwnButtons = 0x3A4, kOwnButtonsPrevious = 0x3A6;
inline constexpr uint32_t kNotCpuFlag = 0x3AE, kVariant = 0x3B1, kSecondControl = 0x3B6;
inline constexpr uint32_t kRoundLong3B8 = 0x3B8, kAlternativeFinal = 0x3BC, kExtraFighter = 0x3C1;
inline constexpr uint32_t kAlternativeFinalSet = 0x3C4;
}  // namespace player

// The fixed record pools.
struct Pool {
  uint32_t first;   // work-RAM offset of the first record
  uint32_t records;
  uint32_t size;    // bytes per record
};
inline constexpr Pool kCompanions{0x1100, 2, 0x100};
inline constexpr Pool kPool1300{0x1300, 8, 192};
inline constexpr Pool kPool1900{0x1900, 16, 192};
inline constexpr Pool kPool2500{0x2500, 60, 192};  // `Obj_Alloc`'s pool
inline constexpr Pool kRecords5200{0x5200, 20, 128};
inline constexpr Pool kPool5E60{0x5E60, 16, 192};

// The two 128-byte flash records outside the block, on no list.
inline constexpr uint32_t kFlashRecords[2] = {0x83C98428u, 0x83C984A8u};

// The list stacks: 16-bit offsets in guest memory below the tops.
inline constexpr uint32_t kListStorage = 0x83DE1170u, kListStorageEnd = 0x83DE1CB8u;

struct ObjectList {
  uint32_t count;     // work-RAM offset of the count byte
  uint32_t pointer;   // work-RAM offset of the stack pointer long
  uint32_t top;       // guest address (image A) of the empty stack's pointer
  uint32_t capacity;  // entries
  const Pool* free;   // the records of a free list; nullptr for a per-frame list
  uint8_t routine;    // routine byte +0x22 the rebuild gives a free list's records
};

inline constexpr uint32_t kPerFrameTop11 = 0x83DE1A50u;  // lists 11..18 lie 240 bytes apart below it

inline constexpr std::array<ObjectList, 22> kLists = {{
    {0x5C0, 0x5E0, 0x83DE1CB8u, 4, &kCompanions, 2},
    {0x5C1, 0x5E4, 0x83DE1B60u, 4, nullptr, 0},
    {0x5C2, 0x5E8, 0x83DE1B58u, 4, nullptr, 0},
    {0x5C3, 0x5EC, 0x83DE1CB0u, 16, &kPool1300, 4},
    {0x5C4, 0x5F0, 0x83DE1B50u, 16, nullptr, 0},
    {0x5C5, 0x5F4, 0x83DE1B30u, 16, nullptr, 0},
    {0x5C6, 0x600, 0x83DE1C90u, 32, &kPool1900, 6},
    {0x5C7, 0x604, 0x83DE1B10u, 32, nullptr, 0},
    {0x5C8, 0x608, 0x83DE1AD0u, 32, nullptr, 0},
    {0x5C9, 0x60C, 0x83DE1A90u, 32, nullptr, 0},
    {0x5CA, 0x61C, 0x83DE1C50u, 120, &kPool2500, 8},
    {0x5CB, 0x620, kPerFrameTop11 - 240 * 0, 120, nullptr, 0},
    {0x5CC, 0x624, kPerFrameTop11 - 240 * 1, 120, nullptr, 0},
    {0x5CD, 0x628, kPerFrameTop11 - 240 * 2, 120, nullptr, 0},
    {0x5CE, 0x62C, kPerFrameTop11 - 240 * 3, 120, nullptr, 0},
    {0x5CF, 0x630, kPerFrameTop11 - 240 * 4, 120, nullptr, 0},
    {0x5D0, 0x634, kPerFrameTop11 - 240 * 5, 120, nullptr, 0},
    {0x5D1, 0x638, kPerFrameTop11 - 240 * 6, 120, nullptr, 0},
    {0x5D2, 0x63C, kPerFrameTop11 - 240 * 7, 120, nullptr, 0},
    {0x6DF, 0x6E0, 0x83DE12D0u, 120, nullptr, 0},
    {0x664, 0x660, 0x83DE11E0u, 40, &kRecords5200, 10},   // `WorkRam_NextListEntry`'s list
    {0x6D8, 0x6D4, 0x83DE1190u, 16, &kPool5E60, 14},
}};

// The second bank of the per-frame lists, filled between two logic steps of one frame: list, count, pointer.
struct SecondBankEntry {
  uint8_t list;
  uint32_t count;
  uint32_t pointer;
};
inline constexpr std::array<SecondBankEntry, 13> kSecondBank = {{
    {4, 0x5D3, 0x5F8}, {5, 0x5D4, 0x5FC},
    {11, 0x5D5, 0x640}, {12, 0x5D6, 0x644}, {13, 0x5D7, 0x648}, {14, 0x5D8, 0x64C},
    {15, 0x5D9, 0x650}, {16, 0x5DA, 0x654}, {17, 0x5DB, 0x658}, {18, 0x5DC, 0x65C},
    {7, 0x5DD, 0x610}, {8, 0x5DE, 0x614}, {9, 0x5DF, 0x618},
}};

// Addresses.
inline uint32_t Base(const uint8_t* base) { return vela::Load32(base, GA(kBaseWord)); }
inline uint32_t Player(uint32_t ram, unsigned side_index) { return ram + (side_index ? kPlayerSide1 : kPlayerSide0); }
inline uint32_t AtOffset(uint32_t ram, uint16_t offset) { return ram + offset; }
inline uint16_t OffsetOf(uint32_t address) { return uint16_t(address); }
inline uint32_t Opponent(const uint8_t* base, uint32_t ram, uint32_t player) {
  return AtOffset(ram, vela::Load16(base, player + player::kOpponent));
}

// The lowest address a list's stack may reach (its pointer when it holds `capacity` entries).
inline uint32_t Floor(const ObjectList& list) { return GA(list.top) - 2 * list.capacity; }

// A push moves the pointer 2 bytes down and stores the offset there; the count goes up by one. A push onto a
// full list (or one whose pointer lies outside its own stack) is refused: it would overwrite the next list.
inline bool Push(uint8_t* base, uint32_t ram, const ObjectList& list, uint16_t offset) {
  const uint32_t pointer = vela::Load32(base, ram + list.pointer);
  if (pointer <= Floor(list) || pointer > GA(list.top)) return false;
  vela::Store16(base, pointer - 2, offset);
  vela::Store32(base, ram + list.pointer, pointer - 2);
  vela::Store8(base, ram + list.count, uint8_t(vela::Load8(base, ram + list.count) + 1));
  return true;
}

// A pop reads the offset at the pointer and moves the pointer 2 bytes up; the count goes down by one. An
// empty list (count 0) or a pointer outside its stack gives false and leaves everything as it was.
inline bool Pop(uint8_t* base, uint32_t ram, const ObjectList& list, uint16_t& offset) {
  const uint8_t count = vela::Load8(base, ram + list.count);
  const uint32_t pointer = vela::Load32(base, ram + list.pointer);
  if (count == 0 || pointer < Floor(list) || pointer >= GA(list.top)) return false;
  offset = vela::Load16(base, pointer);
  vela::Store32(base, ram + list.pointer, pointer + 2);
  vela::Store8(base, ram + list.count, uint8_t(count - 1));
  return true;
}

}  // namespace guest::arcade::work_ram
