// What the fight's object types share: the pool object's fields, the work RAM fields they read, and the few
// steps every one of them takes in the same way (a state byte moved on, an object taken from a free list, an
// owner found from its work-RAM offset).
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/objects/core/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects::fight {

// The 192-byte pool object.
namespace obj {
inline constexpr uint32_t kActive = 0x00, kOnScreen = 0x01, kRoutine = 0x02, kSub = 0x03, kSub2 = 0x04;
inline constexpr uint32_t kX = 0x08, kY = 0x0C, kAttribute = 0x10, kFacingIn = 0x11, kFacing = 0x12;
inline constexpr uint32_t kBlink = 0x13, kImage = 0x14, kCue = 0x15, kDisplayWord = 0x16, kTimer = 0x18;
inline constexpr uint32_t kCountdown = 0x1A, kFrame = 0x1C, kType = 0x20, kVariant = 0x21, kDisplay = 0x22;
inline constexpr uint32_t kPlane = 0x25, kOwner = 0x28, kVelocityX = 0x3C, kVelocityY = 0x3E;
inline constexpr uint32_t kAccelerationX = 0x40, kAccelerationY = 0x42, kOwn46 = 0x46, kWord50 = 0x50;
}  // namespace obj

// The fighters' records (0x400 bytes).
namespace fighter {
inline constexpr uint32_t kState = 0x03, kHitPoints = 0x2C, kSideIndex = 0x381, kVersionFlag = 0x382;
inline constexpr uint32_t kRoundsWon = 0x39C, kFighterId = 0x39D, kOpponent = 0x39E;
}  // namespace fighter

// Work RAM (from A5).
namespace ram {
inline constexpr uint32_t kStepCounter = 0x1C, kStage = 0x480, kFreeze = 0x496, kSceneStep = 0x497;
inline constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;
}  // namespace ram

inline constexpr uint32_t kWorkRamBase = 0x83E09CC0u;  // the long holding the work RAM's address
inline constexpr uint32_t kGameMode = 0x83CA294Fu;
inline constexpr uint32_t kHitPointX = 0x83C13298u, kHitPointY = 0x83C13294u;
inline constexpr uint32_t kNoAnimation = 0xDEADBEEFu;

inline uint8_t U8(const uint8_t* base, uint32_t a) { return vela::Load8(base, a); }
inline uint16_t U16(const uint8_t* base, uint32_t a) { return vela::Load16(base, a); }
inline int16_t S16(const uint8_t* base, uint32_t a) { return int16_t(vela::Load16(base, a)); }
inline uint32_t U32(const uint8_t* base, uint32_t a) { return vela::Load32(base, a); }
inline void Put8(uint8_t* base, uint32_t a, uint32_t v) { vela::Store8(base, a, uint8_t(v)); }
inline void Put16(uint8_t* base, uint32_t a, uint32_t v) { vela::Store16(base, a, uint16_t(v)); }
inline void Put32(uint8_t* base, uint32_t a, uint32_t v) { vela::Store32(base, a, v); }
inline void Add16(uint8_t* base, uint32_t a, int32_t d) { Put16(base, a, uint32_t(U16(base, a) + d)); }

// A state byte moved on by `step`.
inline void Advance(uint8_t* base, uint32_t field, uint8_t step = 2) { Put8(base, field, U8(base, field) + step); }

// A byte of guest data tables (image A address).
inline int16_t DataS16(const uint8_t* base, uint32_t image_a) { return S16(base, GA(image_a)); }
inline uint32_t DataU32(const uint8_t* base, uint32_t image_a) { return U32(base, GA(image_a)); }

// The object whose work-RAM offset the word at `link` holds.
inline uint32_t Linked(const uint8_t* base, const Arc& arc, uint32_t link) { return arc.A(5) + U16(base, link); }

// The result of an arcade test: FA = 0, FR = the value tested.
inline void Test(Arc& arc, int32_t value) { arcade::SetResultFlags(arc, uint32_t(value), arcade::Size::Long); }

// The alternate-step test: D0.b = bit 0 of (the logic-step counter + the runner's slot counter D7.b); true on
// the steps it is 0, so that objects in neighbouring slots take turns.
inline bool OnOwnStep(const uint8_t* base, Arc& arc) {
  arc.SetDB(0, uint8_t(U8(base, arc.A(5) + ram::kStepCounter) + arc.DB(7)) & 1);
  Test(arc, arc.DB(0));
  return arc.DB(0) == 0;
}

// The free-list call `allocator` (A4 = the object, FR = 1 when it gave one), and the new object marked active
// with its type. 0 when the list was empty.
inline uint32_t Take(Caller& call, uint8_t* base, Arc& arc, uint32_t allocator, uint8_t type) {
  return objects::TakeObject(call, base, arc, type, TakenWhen::FR, allocator);
}

}  // namespace guest::objects::fight
