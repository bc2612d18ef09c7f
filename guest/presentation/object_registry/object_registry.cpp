// Registered objects started by kind for the engine classes, the slot-3 forwarder, and the ratio of an
// element's float to a 16-bit size in the record it points to.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/object_registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_object_registry {

constexpr uint32_t kArrayWord = 0x84BD21CCu, kCountWord = 0x84BD21D0u;
constexpr uint32_t kPendingKind = 0x84BD20A8u, kPendingName = 0x84BD20C0u, kPendingWords = 0x84BD21D4u,
                   kPendingFlag = 0x84BD21E4u, kPendingContext = 0x84BD21E8u, kPendingRoutine = 0x84BD21ECu,
                   kPendingFloat = 0x83B73948u;
// The pending name's room: up to the registry's array pointer.
constexpr uint32_t kNameRoom = kArrayWord - kPendingName;
constexpr uint32_t kState = 4, kKind = 8, kCompletion = 548, kContext = 552;
constexpr int32_t kIdle = 0, kFinished = 11;
constexpr uint32_t kSlotStart = 1, kSlotStop = 3;

bool IsFree(const uint8_t* base, uint32_t object) {
  const int32_t state = int32_t(vela::Load32(base, object + kState));
  return state == kIdle || state == kFinished;
}

uint32_t Entry(const uint8_t* base, uint32_t index) {
  return vela::Load32(base, vela::Load32(base, GA(kArrayWord)) + 4 * index);
}
int32_t Count(const uint8_t* base) { return int32_t(vela::Load32(base, GA(kCountWord))); }

double Ratio(const uint8_t* base, uint32_t element, uint32_t field, uint32_t size_offset) {
  const double value = double(vela::LoadFloat(base, element + field));
  const double size = double(vela::Load16(base, vela::Load32(base, element + 544) + size_offset));
  return double(ConsoleNaN(float(ConsoleNaN(value / size))));
}

}  // namespace presentation_object_registry

PPC_FUNC(Object_InvokeSlot3) {
  Caller call(ctx, base, addr::Object_InvokeSlot3);
  call.TailAt(SlotTarget(base, ctx.r3.u32, presentation_object_registry::kSlotStop));
}

PPC_FUNC(Element_WidthRatio) { ctx.f1.f64 = presentation_object_registry::Ratio(base, ctx.r3.u32, 536, 8); }

PPC_FUNC(Element_HeightRatio) { ctx.f1.f64 = presentation_object_registry::Ratio(base, ctx.r3.u32, 540, 10); }

PPC_FUNC(ObjectRegistry_StartByKind) {
  using namespace presentation_object_registry;
  Caller call(ctx, base, addr::ObjectRegistry_StartByKind);
  StackFrame<0x80> frame(ctx, base);
  const uint32_t context = ctx.r3.u32, routine = ctx.r4.u32, kind = ctx.r5.u32, name = ctx.r6.u32;
  const uint32_t words[4] = {ctx.r7.u32, ctx.r8.u32, ctx.r9.u32, ctx.r10.u32};
  const double argument = ctx.f1.f64;
  for (int32_t i = 0; i < Count(base); ++i) {
    const uint32_t object = Entry(base, uint32_t(i));
    if (vela::Load32(base, object + kKind) != kind || !IsFree(base, object)) continue;
    vela::Store32(base, object + kCompletion, routine);
    vela::Store32(base, object + kContext, context);
    ctx.f1.f64 = argument;
    call.Virtual(object, kSlotStart, {name, words[0], words[1], words[2], words[3]});
    ctx.r3.u64 = int32_t(vela::Load32(base, object + kState)) == kIdle ? 0 : object;
    return;
  }
  // Every object of the kind is busy (or there is none): the busy ones are stopped, the array and count read
  // again after every call, and the request waits.
  for (int32_t i = 0; i < Count(base); ++i) {
    const uint32_t object = Entry(base, uint32_t(i));
    if (vela::Load32(base, object + kKind) == kind && !IsFree(base, object)) call.Virtual(object, kSlotStop);
  }
  // A name longer than the pending buffer's room is cut there, its last byte the terminator.
  const uint32_t to = GA(kPendingName);
  for (uint32_t i = 0; i < kNameRoom; ++i) {
    const uint8_t c = i + 1 < kNameRoom ? vela::Load8(base, name + i) : 0;
    vela::Store8(base, to + i, c);
    if (c == 0) break;
  }
  vela::StoreFloat(base, GA(kPendingFloat), float(argument));
  for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, GA(kPendingWords) + 4 * i, words[i]);
  vela::Store8(base, GA(kPendingFlag), 1);
  vela::Store32(base, GA(kPendingKind), kind);
  vela::Store32(base, GA(kPendingContext), context);
  vela::Store32(base, GA(kPendingRoutine), routine);
  ctx.r3.u64 = 0;
}

}  // namespace guest
