// The game's table of timed jobs: 64 slots of 288 bytes, each a short-lived value (fade, pulse, oscillation,
// random signal) or a ripple impulse that a caller starts with a kind, an argument and a parameter block and
// that then advances every frame until it finishes; a free list; the ripple field that ripple impulses
// disturb; and, right behind it, the parameter table of ripple sources. Served on the game's main thread only.
//
// The routines with known addresses are in routines.def; the table's other operations, the two dispatchers
// and the kinds' handlers are the helpers below, called directly.
#pragma once

#include <cstdint>

#include "guest/core/guest_values.h"
#include "guest/assets/vectors/lanes.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/engine/jobs/routines.h"
#include "runtime/vela/ppc/context.h"

namespace guest::jobs {

// The one job table of the game, and its parameter table right behind it.
inline constexpr uint32_t kGlobalQueue = 0x847CBFB0u;

// JobQueue layout.
inline constexpr uint32_t kSlotCount = 64;
inline constexpr uint32_t kSlotSize = 288;
inline constexpr uint32_t kFreeHead = 18432;
inline constexpr uint32_t kUnreadWord0 = 18436;  // zeroed at initialisation, read by nothing here
inline constexpr uint32_t kUnreadWord1 = 18440;
inline constexpr uint32_t kUnreadWord2 = 18444;
inline constexpr uint32_t kUnreadWord3 = 18448;
inline constexpr uint32_t kFieldTouched = 18452;
inline constexpr uint32_t kRipplePages = 18456;
inline constexpr uint32_t kRipplePagesSize = 2720;
inline constexpr uint32_t kCurrentPage = 21176;
inline constexpr uint32_t kStillFlag = 21180;
inline constexpr uint32_t kAccumulator = 21184;
inline constexpr uint32_t kParamTableOffset = 21296;

// JobSlot layout.
inline constexpr uint32_t kSlotHandle = 256;
inline constexpr uint32_t kSlotKind = 260;
inline constexpr uint32_t kSlotLink = 264;
inline constexpr uint32_t kSlotArgument = 268;
inline constexpr uint32_t kSlotState = 272;
inline constexpr uint32_t kSlotCancel = 276;

// Slot states.
inline constexpr int32_t kStateFree = 0;
inline constexpr int32_t kStateSubmitted = 1;
inline constexpr int32_t kStateHolding = 2;
inline constexpr int32_t kStateFalling = 3;
inline constexpr int32_t kStateFinished = 4;

inline constexpr uint32_t kKindCount = 21;
inline constexpr uint32_t kRippleImpulseKind = 9;

// The ripple field: two pages of 20 rows by 34 columns of signed 16-bit heights.
inline constexpr uint32_t kFieldColumns = 34;
inline constexpr uint32_t kFieldRows = 20;
inline constexpr uint32_t kFieldPageSize = 2 * kFieldColumns * kFieldRows;  // 1,360

// Constants of the game's data the job code reads.
inline constexpr uint32_t kC0 = 0x82000AA0u;         // level floor, budget floor
inline constexpr uint32_t kC1 = 0x82000A30u;         // level cap, the most field time per frame
inline constexpr uint32_t kWaveStepTime = 0x8201EBA8u;  // C2: one wave step
inline constexpr uint32_t kDamping = 0x82004B1Cu;      // D

// ParamTable layout.
inline constexpr uint32_t kParamEntryCount = 32;
inline constexpr uint32_t kParamEntrySize = 32;
inline constexpr uint32_t kParamFreeHead = 1024;
inline constexpr uint32_t kParamFrameCounter = 1028;
inline constexpr uint32_t kParamCallback = 1032;
// ParamEntry layout.
inline constexpr uint32_t kEntryKey = 0;
inline constexpr uint32_t kEntryType = 4;
inline constexpr uint32_t kEntryNextFree = 6;
inline constexpr uint32_t kEntryIntensity = 8;
inline constexpr uint32_t kEntryActive = 12;
inline constexpr uint32_t kEntryPosition = 16;
// Entry types.
inline constexpr uint16_t kEntryFree = 0;
inline constexpr uint16_t kEntryPersistent = 1;
inline constexpr uint16_t kEntryOneShot = 2;

// Floats of the game's data, and float fields of guest records.
using guest_values::FloatAt;
using guest_values::PutFloat;
using vectors::Constant;
using vectors::CopyVector;

// The table's operations (all on the main thread).
// The table's own initialiser and shut-down; the routines JobQueue_InitGlobal and JobQueue_ShutdownGlobal
// run them on the global table.
void JobQueue_Init(uint8_t* base, uint32_t queue);
void JobQueue_Shutdown(uint8_t* base, uint32_t queue);
void JobQueue_CancelAll(uint8_t* base, uint32_t queue);
uint32_t JobQueue_AllocSlot(uint8_t* base, uint32_t queue);
void JobQueue_FreeSlot(uint8_t* base, uint32_t queue, uint32_t slot);

// The two dispatchers, by the kind alone. The start dispatcher builds the kind's default parameter block in
// its own frame when `params` is 0; it returns 0 for a kind outside 0..20 (compared unsigned), else 1.
uint32_t JobQueue_StartJob(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t queue, uint32_t kind,
                           uint32_t slot, uint32_t params, uint32_t link_address);
void JobQueue_StepJob(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t queue, uint32_t kind,
                      uint32_t slot, uint32_t state_address, uint32_t budget_address, uint32_t cancel);

// The per-frame run's wave step of the ripple field.
void RippleField_Step(uint8_t* base, uint32_t queue);

// What a start handler and a step handler of a kind are given.
struct StartArgs {
  uint32_t queue, slot, params, link_address;
};
struct StepArgs {
  uint32_t queue, slot, state_address, budget_address, cancel;
};
using StartHandler = void (*)(Caller& call, vela::PPCContext& ctx, uint8_t* base, const StartArgs& a);
using StepHandler = void (*)(Caller& call, vela::PPCContext& ctx, uint8_t* base, const StepArgs& a);
struct KindHandlers {
  StartHandler start;
  StepHandler step;
};

// The handlers of the level and fade kinds, of the random-signal kinds and of the ripple impulse, by kind
// (an entry of null handlers for the kinds the table does not give).
KindHandlers LevelKindHandlers(uint32_t kind);
KindHandlers RandomKindHandlers(uint32_t kind);
KindHandlers RippleKindHandlers(uint32_t kind);

// The level machine most kinds run on their level L: rising in state 1 up to a cap, holding in state 2,
// falling in state 3 to the floor C0, then finished. A kind gives its rules.
enum class Rise : uint8_t {
  kRate,         // L +/- rate x t, fused; the rate at +8
  kTime,         // L +/- t
  kPerDuration,  // L + t / (the rise duration at +0), L - t / (the fall duration at +4)
  kJump,         // L := C1 at once, and C0 at once when falling
};
enum class Cap : uint8_t { kC1, kRiseTime };  // C1, or the rise time at +0
enum class Hold : uint8_t {
  kUntilCancelled,  // the time passes (the budget drops to C0) until the cancel flag is set
  kNone,            // state 2 becomes 3 at once
};
// Runs once in every call that lets time pass, with that call's time, and not on the cancel transitions.
using TimeHook = void (*)(Caller& call, uint8_t* base, uint32_t slot, double t);
struct LevelRules {
  uint32_t level;
  Rise rise;
  Cap cap;
  Hold hold;
  int32_t copy = -1;              // a copy of the level kept after every rising and falling step, or -1
  bool cancel_sets_copy = false;  // a cancel while holding sets the level and the copy to C1, and ends the turn
  TimeHook on_time = nullptr;
  bool releases_textures = false;  // the textured ramp's two texture records, when it finishes
};
void LevelMachineStep(Caller& call, uint8_t* base, const StepArgs& a, const LevelRules& rules);

// The game's shared random generator, one word.
uint32_t RandomWord(Caller& call);

// The parameter table of ripple sources (`table` is its address).
void ParamTable_Init(uint8_t* base, uint32_t table);
uint32_t ParamTable_AllocEntry(uint8_t* base, uint32_t table);
void ParamTable_FreeEntry(uint8_t* base, uint32_t table, uint32_t entry);
uint32_t ParamTable_Find(const uint8_t* base, uint32_t table, uint32_t key);
void ParamTable_Clear(uint8_t* base, uint32_t table);
void ParamTable_Shutdown(uint8_t* base, uint32_t table);
void ParamTable_ProcessEntry(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t entry);
void ParamTable_Update(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t table);
// The lane compare of Vec3_Equal, on two vector addresses.
bool Vec3EqualAt(const uint8_t* base, uint32_t a, uint32_t b);

}  // namespace guest::jobs
