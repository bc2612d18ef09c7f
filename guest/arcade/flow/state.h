// The arcade program's state words and the guest globals its flow routines share: the four-level game-state
// machine in work RAM (A5), the presentation phase the native presentation reads, and the state dispatch
// through the game's jump tables.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::flow {

// State words of the work RAM (16-bit, even values stepping by 2) and their timers.
namespace state {
inline constexpr uint32_t kGame = 0x00, kMode = 0x04, kStage = 0x08, kTimer0A = 0x0A;
inline constexpr uint32_t kSub = 0x0C, kTimer0E = 0x0E, kSub2 = 0x10, kTimer12 = 0x12, kWord14 = 0x14;
}  // namespace state

// Guest globals of the flow.
inline constexpr uint32_t kPresentationPhase = 0x83A2130Cu;  // l, read by the native presentation
inline constexpr uint32_t kGameMode = 0x83CA294Fu;           // 0..3, 3 = online match
inline constexpr uint32_t kRuleSet = 0x83A3876Du;            // 0 = the first rule set
inline constexpr uint32_t kFightSceneFlag = 0x83C13390u;
inline constexpr uint8_t kOnlineMode = 3;

// The work RAM through A5, as every arcade routine finds it.
class WorkRam {
 public:
  explicit WorkRam(uint8_t* base) : base_(base), ram_(Arc(base).A(5)) {}
  uint32_t at(uint32_t offset) const { return ram_ + offset; }
  uint8_t U8(uint32_t offset) const { return vela::Load8(base_, ram_ + offset); }
  uint16_t U16(uint32_t offset) const { return vela::Load16(base_, ram_ + offset); }
  uint32_t U32(uint32_t offset) const { return vela::Load32(base_, ram_ + offset); }
  void Set8(uint32_t offset, uint8_t v) const { vela::Store8(base_, ram_ + offset, v); }
  void Set16(uint32_t offset, uint16_t v) const { vela::Store16(base_, ram_ + offset, v); }
  void Set32(uint32_t offset, uint32_t v) const { vela::Store32(base_, ram_ + offset, v); }
  // A state routine moves its own level on by 2.
  void Advance(uint32_t word) const { Set16(word, uint16_t(U16(word) + 2)); }
  // A timer step: the word goes down by one; true when it has reached 0.
  bool CountDown(uint32_t word) const {
    Set16(word, uint16_t(U16(word) - 1));
    return U16(word) == 0;
  }

 private:
  uint8_t* base_;
  uint32_t ram_;
};

// Guest globals (image A addresses).
inline uint8_t Global8(const uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)); }
inline uint32_t Global32(const uint8_t* base, uint32_t address) { return vela::Load32(base, GA(address)); }
inline void SetGlobal8(uint8_t* base, uint32_t address, uint8_t v) { vela::Store8(base, GA(address), v); }
inline void SetGlobal16(uint8_t* base, uint32_t address, uint16_t v) { vela::Store16(base, GA(address), v); }
inline void SetGlobal32(uint8_t* base, uint32_t address, uint32_t v) { vela::Store32(base, GA(address), v); }
inline uint8_t GameMode(const uint8_t* base) { return Global8(base, kGameMode); }
inline void SetPhase(uint8_t* base, uint32_t phase) { SetGlobal32(base, kPresentationPhase, phase); }

// A state or sub-state dispatcher: the key (a work RAM word through A5, or a byte of the object in A6) picks
// an entry of a jump table of the game's data.
enum class Key : uint8_t {
  Word,         // D0.w = the word; entry at table + 2 x D0.w (signed)
  WordHalved,   // D0 untouched; entry at table + 4 x (word >> 1, arithmetic)
  ObjectByte,   // D0.b = the byte of the object in A6 (D0 bits 8..15 as the caller left them); table + 2 x D0.w
};

struct Dispatcher {
  uint32_t self;    // the dispatcher's own address
  Key key;
  uint32_t field;   // work RAM or object offset of the key
  uint32_t table;   // image A data address of the jump table
  uint32_t room;    // entries before the next table (the layout's; the dispatch does not stop there)
};

// Loads the key as the dispatcher does and calls the chosen entry, wherever it lies: a key past the table's
// room (or negative, or odd) takes its code address out of the data there, as the arcade program does.
void Dispatch(vela::PPCContext& ctx, uint8_t* base, const Dispatcher& d);

}  // namespace guest::arcade::flow
