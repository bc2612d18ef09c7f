// Small data pieces of the user interface's objects: the integer read of a 255-slot value table, the ease
// kind of a curve name hash, the stretch of a running value roll, the two resets of a slot pair, the in-place
// set-up of a screen-set image's objects and the handler run with an object's value word.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/values/routines.h"
#include "guest/ui_scripts/values/value_tables.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace value_tables_detail {

using namespace value_tables;

// A value table: the header word, then slots 0 to 254.
constexpr uint32_t kSlots = 4, kLastSlot = 254;
// The four curve name hashes, giving ease kinds 1 to 4.
constexpr uint32_t kEaseHashes[] = {0x2C12D76Eu, 0x94F23C39u, 0x4C2EB77Cu, 0x31D5B9B7u};
// The value roll's elapsed and run-duration fields, and the engine's 0.0 and 1.0.
constexpr uint32_t kRollElapsed = 540, kRollRunDuration = 544;
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;
// A slot pair: its word +4 and +8, its two 68-byte slots with five header words and two float triples.
constexpr uint32_t kPairWord4 = 4, kPairWord8 = 8, kHeaderWords = 5;
constexpr uint32_t kSlotFloats[] = {20, 24, 28, 36, 40, 44};
// The handler run with an object's value word: the word, the handler reference, the value type.
constexpr uint32_t kValueWord = 12, kValueHandler = 32, kTypeValue = 3;

}  // namespace value_tables_detail

namespace value_tables {

void ScreenSetImage_InitType4(uint8_t* base, uint32_t object) { vela::Store32(base, object, GA(kClassType4)); }
void ScreenSetImage_InitRecord48(uint8_t* base, uint32_t object) { vela::Store32(base, object, GA(kClassRecord48)); }

}  // namespace value_tables

// (table, index) -> the slot's word for indexes 0 to 254 (taken as unsigned), else 0.
PPC_FUNC(ValueTable_GetInt) {
  namespace d = value_tables_detail;
  const uint32_t index = ctx.r4.u32;
  ctx.r3.u64 = index <= d::kLastSlot ? uint64_t(int64_t(int32_t(vela::Load32(base, ctx.r3.u32 + d::kSlots + 4 * index)))) : 0;
}

// (name hash) -> the ease kind: 1 to 4 for the four curve names, 0 for any other hash.
PPC_FUNC(EaseKind_FromNameHash) {
  namespace d = value_tables_detail;
  uint32_t kind = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    if (ctx.r3.u32 == d::kEaseHashes[i]) kind = i + 1;
  }
  ctx.r3.u64 = kind;
}

// (text object; minimum remaining time L): when less than L remains of the running roll, its run duration and
// elapsed time are stretched so that L remains and the fraction done stays.
PPC_FUNC(UIText_ExtendValueRoll) {
  namespace d = value_tables_detail;
  const uint32_t text = ctx.r3.u32;
  const double wanted = ctx.f1.f64;
  const double elapsed = guest_values::FloatAt(base, text + d::kRollElapsed);
  const double run = guest_values::FloatAt(base, text + d::kRollRunDuration);
  if (!(wanted > SubS(run, elapsed))) return;
  const double done = DivS(elapsed, run);
  const double stretched = DivS(wanted, SubS(guest_values::Constant(base, d::kOne), done));
  guest_values::PutFloat(base, text + d::kRollRunDuration, stretched);
  guest_values::PutFloat(base, text + d::kRollElapsed, MulS(done, stretched));
}

// (pair, word) -> 0: both slots cleared (header words 0, float triples 0.0), word +4 cleared, +8 = word.
PPC_FUNC(SlotPair_Reset) {
  namespace d = value_tables_detail;
  Caller call(ctx, base, addr::SlotPair_Reset);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t pair = ctx.r3.u32;
  const uint32_t word = ctx.r4.u32;
  vela::Store32(base, pair + d::kPairWord4, 0);
  const uint32_t zero = guest_values::Word(base, d::kZero);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t slot = call(addr::SlotPair_Slot, {pair, i});
    for (uint32_t w = 0; w < d::kHeaderWords; ++w) vela::Store32(base, slot + 4 * w, 0);
    for (const uint32_t f : d::kSlotFloats) vela::Store32(base, slot + f, zero);
  }
  vela::Store32(base, pair + d::kPairWord8, word);
  ctx.r3.u64 = 0;
}

// (pair): the five header words of both slots become 0.
PPC_FUNC(SlotPair_ClearHeaders) {
  namespace d = value_tables_detail;
  Caller call(ctx, base, addr::SlotPair_ClearHeaders);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t pair = ctx.r3.u32;
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t slot = call(addr::SlotPair_Slot, {pair, i});
    for (uint32_t w = 0; w < d::kHeaderWords; ++w) vela::Store32(base, slot + 4 * w, 0);
  }
}

// (image): the objects the screen-set image holds as data get their class tables: the embedded object, the
// 48-byte records, and the elements by their type word (types 1 and others are left as they are).
PPC_FUNC(ScreenSetImage_InitObjects) {
  namespace d = value_tables_detail;
  using namespace value_tables;
  Caller call(ctx, base, addr::ScreenSetImage_InitObjects);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t image = ctx.r3.u32;
  call(addr::ScreenSetImage_InitType2, {image + kImageObject});
  for (int32_t i = 0; i < int32_t(vela::Load32(base, image + kImageRecordCount)); ++i) {
    ScreenSetImage_InitRecord48(base, vela::Load32(base, image + kImageRecords) + kRecordBytes * uint32_t(i));
  }
  for (int32_t i = 0; i < int32_t(vela::Load32(base, image + kImageElementCount)); ++i) {
    const uint32_t element = vela::Load32(base, vela::Load32(base, image + kImageElements) + 4 * uint32_t(i));
    if (element == 0) continue;
    switch (vela::Load32(base, element + kElementType)) {
      case 0:
        vela::Store32(base, element, GA(kClassBaseElement));
        break;
      case 2:
        call(addr::ScreenSetImage_InitType2, {element});
        break;
      case 3:
        call(addr::ScreenSetImage_InitType3, {element});
        break;
      case 4:
        ScreenSetImage_InitType4(base, element);
        break;
      default:
        break;
    }
  }
  // The game walks the 12-byte entries at +32 as well, changing none of them.
}

// (object) -> the result of running the handler reference at +32 with the value word +12 as two value
// arguments.
PPC_FUNC(ObjectHandler_FireWithValue) {
  namespace d = value_tables_detail;
  Caller call(ctx, base, addr::ObjectHandler_FireWithValue);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t object = ctx.r3.u32;
  const uint32_t args = frame.Local(0);
  const uint32_t word = vela::Load32(base, object + d::kValueWord);
  for (uint32_t i = 0; i < 2; ++i) {
    vela::Store32(base, args + 8 * i, word);
    vela::Store32(base, args + 8 * i + 4, d::kTypeValue);
  }
  call(addr::HandlerRef_Invoke, {object + d::kValueHandler, args});
}

}  // namespace guest
