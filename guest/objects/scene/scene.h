// What the scene and stage objects share: the current object's fields through A6, the work RAM through A5,
// the flag rules of their tests and countdowns, and the few calls every one of them makes the same way.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/scene/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects::scene {

// Work RAM bytes the scene objects read (offsets from A5).
namespace wram {
inline constexpr uint32_t kStepCounter = 0x1C;     // byte
inline constexpr uint32_t kSceneEventFlag = 0x593;  // byte, raised by fighter move programs
inline constexpr uint32_t kCameraX = 0xF88, kCameraY = 0xF8C;  // words of the main scroll record
}  // namespace wram

// The long holding video memory region 1 (palette lines of 32 bytes); its low 8 bits are not address bits.
inline constexpr uint32_t kVideoRegion1 = 0x83E09CE8u;

// A record in guest memory: the current object (A6), an allocated one (A4) or the work RAM (A5).
class Record {
 public:
  Record(uint8_t* base, uint32_t at) : base_(base), at_(at) {}
  uint32_t at() const { return at_; }
  uint8_t B(uint32_t off) const { return vela::Load8(base_, at_ + off); }
  int8_t Bs(uint32_t off) const { return int8_t(B(off)); }
  uint16_t W(uint32_t off) const { return vela::Load16(base_, at_ + off); }
  int16_t Ws(uint32_t off) const { return int16_t(W(off)); }
  uint32_t L(uint32_t off) const { return vela::Load32(base_, at_ + off); }
  void SetB(uint32_t off, uint8_t v) const { vela::Store8(base_, at_ + off, v); }
  void SetW(uint32_t off, uint16_t v) const { vela::Store16(base_, at_ + off, v); }
  void SetL(uint32_t off, uint32_t v) const { vela::Store32(base_, at_ + off, v); }
  void AddB(uint32_t off, uint8_t v) const { SetB(off, uint8_t(B(off) + v)); }
  void AddW(uint32_t off, uint16_t v) const { SetW(off, uint16_t(W(off) + v)); }

 private:
  uint8_t* base_;
  uint32_t at_;
};

inline Record Self(uint8_t* base) { return Record(base, Arc(base).A(6)); }
inline Record WorkRam(uint8_t* base) { return Record(base, Arc(base).A(5)); }

// A test of a value: FA = 0, FR = the value sign-extended. True when it is non-zero.
inline bool TestByte(Arc& arc, uint8_t v) {
  arcade::SetResultFlags(arc, v, arcade::Size::Byte);
  return v != 0;
}
inline bool TestWord(Arc& arc, uint16_t v) {
  arcade::SetResultFlags(arc, v, arcade::Size::Word);
  return v != 0;
}

// A countdown of a byte or word field: FA = the old value, FR = the new one. True when it reached 0.
inline bool CountDownByte(Arc& arc, const Record& r, uint32_t off) {
  return objects::CountDown(arc, arc.base(), r.at() + off, arcade::Size::Byte, CountFlags::Subtract) == 0;
}
inline bool CountDownWord(Arc& arc, const Record& r, uint32_t off) {
  return objects::CountDown(arc, arc.base(), r.at() + off, arcade::Size::Word, CountFlags::Subtract) == 0;
}

// The scene event flag, tested as the waiting objects test it.
inline bool SceneEventRaised(Arc& arc, uint8_t* base) { return TestByte(arc, WorkRam(base).B(wram::kSceneEventFlag)); }

// The frame at `frame` made current: A0 = frame, then the frame start.
inline void StartFrame(Caller& call, Arc& arc, uint32_t frame) {
  arc.SetA(0, frame);
  call(addr::CurObj_StartFrame);
}

// A sound request bracketed by the register save and restore, as every object makes it.
inline void RequestSound(Caller& call, Arc& arc, uint16_t sound, uint32_t d2, uint16_t d3) {
  objects::RequestSound(call, arc, {sound, false}, {d2}, SoundRegister{d3, false});
}
inline constexpr uint32_t kSoundCentre = 0x00071020u;

// A pool record from the allocator: true with A4 = the record, false when the pool is empty (FR = 0).
inline bool Allocate(Caller& call, Arc& arc) {
  call(addr::Obj_Alloc);
  return arc.FR() != 0;
}

// A random byte with D0.w masked: the masked value, left in D0.w as the arcade program leaves it.
inline uint16_t RandomMasked(Caller& call, Arc& arc, uint16_t mask) {
  call(addr::Arcade_RandomByte);
  const uint16_t v = uint16_t(arc.DW(0) & mask);
  arc.SetDW(0, v);
  return v;
}

// A chance: a random byte masked into D0.w, then bit (D0 & 31) of data register `reg` once its word holds
// `odds` (its whole long, with `whole`); FA = 0 and FR = that bit in its place. True when the bit is set.
inline bool RandomChance(Caller& call, Arc& arc, uint16_t mask, int reg, uint32_t odds, bool whole = false) {
  const uint16_t draw = RandomMasked(call, arc, mask);
  if (whole)
    arc.SetDL(reg, odds);
  else
    arc.SetDW(reg, uint16_t(odds));
  const uint32_t bit = arc.DL(reg) & (1u << (draw & 31u));
  arc.SetFA(0);
  arc.SetFR(int32_t(bit));
  return bit != 0;
}

// A 16.16 position moved by an 8.8 speed.
inline void MoveBy(const Record& r, uint32_t position, uint16_t speed) {
  r.SetL(position, r.L(position) + (uint32_t(int32_t(int16_t(speed))) << 8));
}

// Entry (variant) of the offset list named by the long at `list_long`, started by `starter`: D0.b = the
// variant, A0 = the list.
inline void StartVariantEntry(Caller& call, Arc& arc, uint8_t* base, uint32_t list_long, uint32_t starter) {
  arc.SetDB(0, Self(base).B(0x21));
  arc.SetA(0, vela::Load32(base, GA(list_long)));
  call(starter);
}

// A starter state: the state byte advanced, then entry (variant) of the list at `list_long` by `starter`.
inline void AdvanceAndStartVariantEntry(Caller& call, uint8_t* base, uint32_t list_long, uint32_t starter) {
  Arc arc(base);
  Self(base).AddB(0x02, 2);
  StartVariantEntry(call, arc, base, list_long, starter);
}

// Up to `last` + 1 records from the allocator, D2.w counting down from `last` as the arcade program counts
// it; `fill` sets up each record (A4) it gets. The first empty allocation ends the run.
template <class Fill>
inline void AllocateEach(Caller& call, Arc& arc, uint16_t last, Fill fill) {
  arc.SetDW(2, last);
  do {
    if (!Allocate(call, arc)) return;
    fill(Record(arc.base(), arc.A(4)));
    arc.SetDW(2, uint16_t(arc.DW(2) - 1));
  } while (arc.DWs(2) >= 0);
}

// A new object made active with its type and scroll plane; the rest is the creator's to set.
inline void Activate(const Record& r, uint8_t type, uint8_t plane) {
  r.SetB(0x00, 1);
  r.SetB(0x20, type);
  r.SetB(0x25, plane);
}

}  // namespace guest::objects::scene
