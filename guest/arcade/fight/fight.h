// What the fight control's routines share: the work RAM fields and guest globals they read and write, and
// the byte and word access on the work RAM that A5 addresses.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::fight {

// Work RAM fields (offsets from A5).
namespace ram {
// These are words four bytes apart, with other words between them. A long write at 0x08 therefore
// also changes kNoticeTimer, and one at 0x0C changes kCountdown0E.
inline constexpr uint32_t kMainState = 0x00, kPhase = 0x04, kSubState = 0x08, kSubSubState = 0x0C;
inline constexpr uint32_t kNoticeTimer = 0x0A, kCountdown0E = 0x0E, kStep = 0x10, kCountdown12 = 0x12;
inline constexpr uint32_t kState14 = 0x14;
inline constexpr uint32_t kLogicCounter = 0x1C, kFrameByte = 0x1D;
inline constexpr uint32_t kVideoWord4E = 0x4E, kVideoWord54 = 0x54, kVideoWord56 = 0x56, kVideoWord70 = 0x70;
// Arcade_LatchScrollA takes the pair at 0x7A and 0x7C as it stands. Arcade_LatchScrollB takes 0x76
// and 0x78 and adds kScrollOffset to the first.
inline constexpr uint32_t kScrollWord76 = 0x76, kScrollWord78 = 0x78, kScrollWord7A = 0x7A, kScrollWord7C = 0x7C;
inline constexpr uint32_t kDisplayWord34 = 0x34, kDisplayWord36 = 0x36, kSelectInput = 0x80;
inline constexpr uint32_t kVideoBaseB0 = 0xB0, kVideoBaseB4 = 0xB4, kVideoBaseB8 = 0xB8, kVideoBaseBC = 0xBC;
inline constexpr uint32_t kVideoBaseC0 = 0xC0;
inline constexpr uint32_t kSound64Countdown = 0x311;
// kRoundStartMode is a word in work RAM. The player field kTakesPartInStart has the same number
// but counts from the player record, so the two do not overlap.
inline constexpr uint32_t kTimerStarted = 0x31E, kDisplayFlags = 0x318, kRoundStartMode = 0x380;
inline constexpr uint32_t kLatchGuard391 = 0x391, kTimerStop393 = 0x393, kLatchGuard396 = 0x396;
inline constexpr uint32_t kControlMode = 0x397, kDemo = 0x398, kPhase5Reached = 0x39E, kTurbo = 0x39F;
inline constexpr uint32_t kFlowWait = 0x3A2, kRoundOver = 0x3A3, kFlowStart = 0x3A9, kExtraWinTest = 0x3AB;
// Round_Begin sets kRoundPhase to 1. Later steps wait for 4 or 5, one stores 6, and
// Round_CheckPhase4 takes 0 as the end of the round.
inline constexpr uint32_t kAnimateFight = 0x3A5, kRoundStarted = 0x3C3, kRoundPhase = 0x3C4, kTimerGateExempt = 0x3C9;
inline constexpr uint32_t kSideNumber = 0x3F0;
// The copy is taken once per latch pass, so the last base is chosen by the value the pass began
// with, even if kFixedBase changes meanwhile.
inline constexpr uint32_t kFixedBase = 0x404, kFixedBaseCopy = 0x405, kOneFrameFlag = 0x416;
inline constexpr uint32_t kFrameFlag43E = 0x43E, kFrameFlag43F = 0x43F;
inline constexpr uint32_t kSpawnList = 0x498, kBackground = 0x49A, kRoundByte6D9 = 0x6D9;
// kBackdropDirection and kHandedLoserSide are the same byte, 0x4B2. A write through either name
// changes what the other reads.
inline constexpr uint32_t kSideRequest = 0x490, kBackdropDirection = 0x4B2, kTotalsCleared = 0x4B8;
// kTaskDone is set to 1 before a task is requested, and the waiting steps go on once it is zero.
// kScreenEffect is a word with the opposite sense: nonzero lets the exits proceed.
inline constexpr uint32_t kTaskDone = 0x667, kScreenEffect = 0x680;
// Start of an object inside work RAM. Its words at +0x08 and +0x0C are set by the fight set-up and
// the exit, and kScrollOffset lies at +0xAA.
inline constexpr uint32_t kBackdrop = 0x1000;
inline constexpr uint32_t kStage = 0x480, kLatchGuard494 = 0x494, kStageFlag = 0x496, kReady = 0x497;
inline constexpr uint32_t kWinnerFighter = 0x49C, kKeptFighter = 0x49D;
inline constexpr uint32_t kFighterFlags = 0x49F;  // sixteen flags
inline constexpr uint32_t kHandedWinnerActive = 0x4AF, kHandedLoserActive = 0x4B0;
inline constexpr uint32_t kHandedWinnerSide = 0x4B1, kHandedLoserSide = 0x4B2;
inline constexpr uint32_t kWonMatches = 0x4B3, kProgress = 0x4D0, kInactiveWinner = 0x4D3;
inline constexpr uint32_t kKeptPalette = 0x4DA, kFighter8Counted = 0x4DB, kHandedWinnerExtra = 0x4FD;
inline constexpr uint32_t kSpeedEnable = 0x50B;
inline constexpr uint32_t kRoundsPlayed = 0x542;
inline constexpr uint32_t kResultWinner = 0x544, kResultLoser = 0x545, kLimitEnded = 0x546;
inline constexpr uint32_t kResultWinnerActive = 0x548, kResultLoserActive = 0x549;
inline constexpr uint32_t kResultWinnerSide = 0x54A, kResultLoserSide = 0x54B, kLimitSide1Inactive = 0x54C;
inline constexpr uint32_t kBannerChoice = 0x555, kWinTextCommand = 0x557;
inline constexpr uint32_t kResultLoserExtra = 0x55E, kResultWinnerExtra = 0x55F;
inline constexpr uint32_t kTimer = 0x580, kTimerFrames = 0x581, kTimerStop582 = 0x582;
inline constexpr uint32_t kRoundEnded = 0x583, kRoundResult = 0x584, kDrawKind = 0x586, kTimeOver = 0x587;
inline constexpr uint32_t kStageScore = 0x598, kRoundEndedByTime = 0x599;
inline constexpr uint32_t kLowTimeState = 0x59A, kLowTimeCountdown = 0x59B, kStepDone = 0x59C;
inline constexpr uint32_t kTimerUnits = 0x5A2;
inline constexpr uint32_t kRoundWinsBeforeLast = 0x6DB, kRoundLimit = 0x6DC;
inline constexpr uint32_t kScrollOffset = 0x10AA;
}  // namespace ram

// Player fields the fight control reads (offsets from the player record).
namespace player {
inline constexpr uint32_t kVitality = 0x2C;
inline constexpr uint32_t kStageScore = 0x154, kTimeOverVitality = 0x164;
inline constexpr uint32_t kFreeze = 0x1FA;
inline constexpr uint32_t kSideIndex = 0x381, kSideActive = 0x382;
inline constexpr uint32_t kRoundsWon = 0x39C, kFighter = 0x39D;
// Player offsets work only through Ram::Player and its byte helpers. Passed to U8 or Set8 they
// would address unrelated work RAM fields.
inline constexpr uint32_t kTakesPartInStart = 0x380, kStartPressed = 0x3AF;
inline constexpr uint32_t kButtons = 0x390, kButtonsPrevious = 0x392;
inline constexpr uint32_t kStageEndRequest = 0x3AE, kPalette = 0x3B1, kMatchCounter = 0x3BC, kExtraFighter = 0x3C1;
}  // namespace player

// Guest globals.
inline constexpr uint32_t kModeHandlerWord = 0x83C1A820u;
inline constexpr uint32_t kFightSceneFlagByte = 0x83C13390u;  // cleared when the fight control starts
inline constexpr uint32_t kFightFrameCounter = 0x83E37F78u;
inline constexpr uint32_t kGameModeByte = 0x83CA294Fu;
inline constexpr uint32_t kPadSideByte = 0x83CA294Eu;
inline constexpr uint32_t kRuleSetByte = 0x83A3876Du;
inline constexpr uint32_t kSidePorts[] = {0x83A37C08u, 0x83A37C0Cu};  // the user index of each side's user

// Game modes.
inline constexpr uint8_t kModeOneBoth = 1, kModeOnePad = 2, kModeOnline = 3;

// Reads memory on each use, so a mode changed by an intervening call is seen by the next test.
// Mode 0 has no name here but is a valid value, handled on its own in the match start.
inline uint8_t GameMode(const uint8_t* base) { return vela::Load8(base, GA(kGameModeByte)); }

// A byte of the game's globals, by its image A address.
inline uint8_t Byte(const uint8_t* base, uint32_t at) { return vela::Load8(base, GA(at)); }
// Takes an image address and translates it with GA. A work RAM offset does not belong here; those
// go through Ram.
inline void SetByte(uint8_t* base, uint32_t at, uint8_t v) { vela::Store8(base, GA(at), v); }

// The work RAM that A5 addresses.
class Ram {
 public:
  // A5 is read once, at construction. A later change to A5 is not followed, so a routine that
  // loads A5 itself must do so before it builds a Ram.
  Ram(const Arc& arc, uint8_t* base) : base_(base), at_(arc.A(5)) {}
  uint32_t at() const { return at_; }
  uint8_t U8(uint32_t off) const { return vela::Load8(base_, at_ + off); }
  uint16_t U16(uint32_t off) const { return vela::Load16(base_, at_ + off); }
  uint32_t U32(uint32_t off) const { return vela::Load32(base_, at_ + off); }
  // The setters are const because they change guest memory and not the Ram object, which lets the
  // routines hold it as a const local.
  void Set8(uint32_t off, uint8_t v) const { vela::Store8(base_, at_ + off, v); }
  void Set16(uint32_t off, uint16_t v) const { vela::Store16(base_, at_ + off, v); }
  void Set32(uint32_t off, uint32_t v) const { vela::Store32(base_, at_ + off, v); }
  // A player record: side 0 at +0x700, side 1 at +0xB00.
  uint32_t Player(int side) const {
    // Side 0 is tested for and every other value selects side 1, so a side number out of range is
    // not detected.
    return at_ + (side == 0 ? work_ram::kPlayerSide0 : work_ram::kPlayerSide1);
  }
  uint8_t Player8(int side, uint32_t off) const { return vela::Load8(base_, Player(side) + off); }
  void SetPlayer8(int side, uint32_t off, uint8_t v) const { vela::Store8(base_, Player(side) + off, v); }
  // Whether a side takes part: its stage-end request OR its side-active flag.
  uint8_t TakesPart(int side) const {
    // The OR is bitwise: 2 and 1 give 3. Callers should test the result for nonzero and not
    // compare it with 1.
    return uint8_t(Player8(side, player::kStageEndRequest) | Player8(side, player::kSideActive));
  }
  // The sum is cut to 16 bits, so 0xFFFF plus 2 stores 1. The read and the write are separate
  // accesses.
  void Add16(uint32_t off, int delta) const { Set16(off, uint16_t(U16(off) + delta)); }
  // A 16-bit countdown counted down by one (wrapping); returns what is left.
  uint16_t CountDown16(uint32_t off) const {
    // A count of 1 returns 0, which callers take as the end. A count of 0 wraps to 0xFFFF and runs
    // on, so the caller has to act on zero when it first appears.
    Add16(off, -1);
    return U16(off);
  }

 private:
  // Borrowed host pointer to the start of guest memory; at_ is the guest address added to it on
  // each access.
  uint8_t* base_;
  uint32_t at_;
};

}  // namespace guest::arcade::fight
