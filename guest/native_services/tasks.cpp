// The native task pool's common entry and the starters of the select and versus screens' tasks (the pool's
// own routines, its reset, allocator, insert routines, freeing and list runner, stand with the effect records).
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/tasks.h"

namespace guest {

namespace tasks_detail {

namespace field = native_tasks::field;

// A record from the common entry with no anchor, or 0.
uint32_t TakeRecord(Caller& call, uint32_t list) { return call(addr::NativeSvc_Dispatch, {0, list, 0}); }

// The handler and index every display starter stores, with the two parameter words when it has them.
void FillDisplay(uint8_t* base, uint32_t record, uint32_t handler, uint8_t index, const uint32_t* params) {
  // The record starts hidden, and its handler decides later whether to show it. With null params
  // the two parameter words are left untouched.
  vela::Store8(base, record + field::kVisible, 0);
  vela::Store32(base, record + field::kHandler, GA(handler));
  vela::Store8(base, record + field::kIndex, index);
  if (params) {
    vela::Store32(base, record + field::kParamA, params[0]);
    vela::Store32(base, record + field::kParamB, params[1]);
  }
}

// The versus set-up's display groups: how many records of each, the handlers of one index and whether the
// records keep the two parameter words.
struct DisplayGroup {
  uint8_t count;
  // Only the first handler_count entries are read, so the 0 in a one-handler group is never stored
  // in a record.
  uint32_t handlers[2];
  uint8_t handler_count;
  bool params;
};
// A full set takes 18 records: 4, 8 and 2 from the first three groups, and 2 indexes times 2
// handlers from the last.
constexpr DisplayGroup kVersusGroups[] = {
    {4, {addr::VersusDisplayTask_RunA, 0}, 1, false},
    {8, {addr::VersusDisplayTask_RunB, 0}, 1, true},
    {2, {addr::VersusDisplayTask_RunC, 0}, 1, true},
    {2, {addr::VersusDisplayTask_RunD, addr::VersusDisplayTask_RunE}, 2, true},
};

// Game data of the state display.
constexpr uint32_t kTextLists = 0x83A36410u, kTextListSize = 16, kListOfState = 0x83A36958u;
constexpr uint32_t kMarkerPositions = 0x83A36938u, kTextDepth = 0x82007CE0u;
constexpr uint32_t kMarkerZero = 0x82000AA0u, kMarkerDepth = 0x82007CD8u, kMarkerDepthVariant = 0x82007CDCu;
constexpr uint32_t kMarkerWidth = 0x8200353Cu, kMarkerHeight = 0x82000C14u;
constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kModeWord = 0x12;
constexpr uint8_t kListFirstOfState0 = 0, kListFirstOfState0Mode = 16, kListOfState10 = 5, kListOfState10Mode = 17;
constexpr uint8_t kListOfVariant = 25, kTextAttribute = 7, kMarkerFlags = 8;
constexpr int8_t kMarkerStateA = 10, kMarkerStateB = 11;
constexpr int kVariantPositionShift = 4;
// Text-list record fields.
constexpr uint32_t kTextX = 0, kTextY = 4, kTextString = 8, kTextEnd = 12;

// Picks a list number and queues that list's texts. A record with variant 0 follows the state
// byte; any other variant shows list 25 whatever the state is, even a negative one.
void RunTextList(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t record, int8_t state) {
  uint8_t list;
  if (vela::Load8(base, record + field::kVariant) == 0) {
    if (vela::Load8(base, record + field::kStep) == 0) {
      vela::Store8(base, record + field::kStep, 1);
      vela::Store16(base, record + field::kWord62, 0x00FF);
      vela::Store8(base, record + field::kVisible, 0);
    }
    // A negative state shows no text. Leaving here also keeps it from being used as an index into
    // kListOfState, where the cast would turn it into a huge offset.
    if (state < 0) return;
    const uint32_t work_ram = vela::Load32(base, GA(kWorkRamWord));
    const bool mode = vela::Load16(base, work_ram + kModeWord) != 0;
    // States 0 and 10 have a second list for when the mode halfword is nonzero, so they are
    // settled here and not through the table. State 10, for instance, gives list 5 or, with the
    // mode set, list 17.
    if (state == 0) {
      list = mode ? kListFirstOfState0Mode : kListFirstOfState0;
    } else if (state == kMarkerStateA) {
      list = mode ? kListOfState10Mode : kListOfState10;
    } else {
      list = vela::Load8(base, GA(kListOfState) + uint32_t(state));
    }
  } else {
    vela::Store8(base, record + field::kVisible, 0);
    list = kListOfVariant;
  }
  call(addr::ArcadeFloatTable_Get, {1});
  const double depth = guest_values::Constant(base, kTextDepth);
  // The list number counts 16-byte records from the start of one flat array, so list 5 starts at
  // byte 80 and list 25 at byte 400. A list runs until a record whose end word is nonzero. That
  // word is tested after the text is queued, so the last record is shown too.
  for (uint32_t text = GA(kTextLists) + kTextListSize * list;; text += kTextListSize) {
    // The argument registers are filled again for each text, because the call before may have
    // changed them; the depth is kept in a local for the same reason.
    ctx.f1.f64 = guest_values::FloatAt(base, text + kTextX);
    ctx.f2.f64 = guest_values::FloatAt(base, text + kTextY);
    ctx.f3.f64 = depth;
    ctx.r6.u64 = kTextAttribute;
    ctx.r7.u64 = vela::Load32(base, text + kTextString);
    call(addr::GlyphText_QueueString);
    if (vela::Load32(base, text + kTextEnd) != 0) break;
  }
  call(addr::ArcadeFloatTable_Get, {0});
}

void RunMarker(uint8_t* base, uint32_t record, int8_t state) {
  const bool variant = vela::Load8(base, record + field::kVariant) != 0;
  // This set-up runs on the first call even if the state hides the marker, so a later change to
  // state 10 or 11 only has to store visibility and position.
  if (vela::Load8(base, record + field::kStep) == 0) {
    vela::Store8(base, record + field::kStep, 1);
    const float zero = vela::LoadFloat(base, GA(kMarkerZero));
    for (const uint32_t f : {field::kX, field::kY, field::kRectX, field::kRectY}) vela::StoreFloat(base, record + f, zero);
    vela::StoreFloat(base, record + field::kDepth,
                     vela::LoadFloat(base, GA(variant ? kMarkerDepthVariant : kMarkerDepth)));
    vela::StoreFloat(base, record + field::kRectWidth, vela::LoadFloat(base, GA(kMarkerWidth)));
    vela::StoreFloat(base, record + field::kRectHeight, vela::LoadFloat(base, GA(kMarkerHeight)));
    vela::Store8(base, record + field::kDrawFlags, kMarkerFlags);
    const float unit = vela::LoadFloat(base, GA(native_tasks::kUnitFloat));
    for (uint32_t i = 0; i < field::kCornerCount; ++i) vela::StoreFloat(base, record + field::kCorners + 4 * i, unit);
  }
  // Hiding is not final: the state is looked at on each call, and the marker returns when it is 10
  // or 11 again.
  if (state != kMarkerStateA && state != kMarkerStateB) {
    vela::Store8(base, record + field::kVisible, 0);
    return;
  }
  vela::Store8(base, record + field::kVisible, 1);
  // kParamB holds the address of a signed position byte, read afresh each call, so the marker
  // follows changes to it.
  const int8_t position = int8_t(vela::Load8(base, vela::Load32(base, record + field::kParamB)));
  // p counts floats, two to a position, and the variant's positions start four floats in. Position
  // 1 with a variant gives 2 + 4 = 6, so x is read at byte 24 and y at byte 28.
  const int32_t p = 2 * position + (variant ? kVariantPositionShift : 0);
  const uint32_t entry = GA(kMarkerPositions) + uint32_t(4 * p);
  vela::StoreFloat(base, record + field::kX, vela::LoadFloat(base, entry));
  vela::StoreFloat(base, record + field::kY, vela::LoadFloat(base, entry + 4));
}

}  // namespace tasks_detail

PPC_FUNC(StateDisplayTask_Run) {
  Caller call(ctx, base, addr::StateDisplayTask_Run);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  // The state byte is read through kParamA before the index is looked at, so the word must hold a
  // valid guest address for both kinds of record. The cast to signed is what makes 0x80 and above
  // count as negative in RunTextList.
  const int8_t state = int8_t(vela::Load8(base, vela::Load32(base, record + native_tasks::field::kParamA)));
  switch (vela::Load8(base, record + native_tasks::field::kIndex)) {
    case 0: tasks_detail::RunTextList(ctx, call, base, record, state); break;
    case 1: tasks_detail::RunMarker(base, record, state); break;
    default: break;
  }
}

PPC_FUNC(NativeTask_StartEffect88) {
  namespace field = native_tasks::field;
  Caller call(ctx, base, addr::NativeTask_StartEffect88);
  StackFrame<0x60> frame(ctx, base);
  // This starter asks for list 1, while the other starters here ask for list 0.
  const uint32_t record = tasks_detail::TakeRecord(call, 1);
  if (record == 0) return;
  vela::Store8(base, record + field::kVisible, 1);
  vela::Store32(base, record + field::kHandler, GA(addr::Stub_Args1));
  vela::Store16(base, record + field::kPicture, 0x0088);
}

PPC_FUNC(NativeTask_StartStateDisplay) {
  Caller call(ctx, base, addr::NativeTask_StartStateDisplay);
  StackFrame<0x60> frame(ctx, base);
  // Both addresses are saved before the first call, since taking a record reuses r3 and r4.
  // StateDisplayTask_Run later reads the state through the first and the marker position through
  // the second.
  const uint32_t params[2] = {ctx.r3.u32, ctx.r4.u32};
  // Index 0 becomes the text record and index 1 the marker. Each is taken on its own, so if one
  // cannot be had the other may still start.
  for (uint8_t index = 0; index < 2; ++index) {
    const uint32_t record = tasks_detail::TakeRecord(call, 0);
    if (record) tasks_detail::FillDisplay(base, record, addr::StateDisplayTask_Run, index, params);
  }
}

PPC_FUNC(NativeTask_StartVersusDisplays) {
  Caller call(ctx, base, addr::NativeTask_StartVersusDisplays);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t params[2] = {ctx.r3.u32, ctx.r4.u32};
  for (const tasks_detail::DisplayGroup& group : tasks_detail::kVersusGroups) {
    for (uint8_t index = 0; index < group.count; ++index) {
      // Handlers vary fastest, so the last group takes its records in the order D0, E0, D1, E1. A
      // record that cannot be had is skipped and the loop goes on.
      for (uint8_t h = 0; h < group.handler_count; ++h) {
        const uint32_t record = tasks_detail::TakeRecord(call, 0);
        if (record) tasks_detail::FillDisplay(base, record, group.handlers[h], index, group.params ? params : nullptr);
      }
    }
  }
}

PPC_FUNC(NativeSvc_RegisterCallback) {
  namespace field = native_tasks::field;
  Caller call(ctx, base, addr::NativeSvc_RegisterCallback);
  StackFrame<0x60> frame(ctx, base);
  // f1 to f3 may be overwritten by the call that takes the record, so the three values are saved
  // first. They end up as the horizontal scale, the vertical scale and the alpha.
  const double x = ctx.f1.f64, y = ctx.f2.f64, z = ctx.f3.f64;
  const uint32_t record = tasks_detail::TakeRecord(call, 0);
  if (record) {
    vela::Store8(base, record + field::kVisible, 0);
    vela::Store32(base, record + field::kHandler, GA(addr::SelectScreen_PictureHandler));
    guest_values::PutFloat(base, record + field::kScaleX, x);
    guest_values::PutFloat(base, record + field::kScaleY, y);
    guest_values::PutFloat(base, record + field::kAlpha, z);
    vela::StoreFloat(base, record + field::kDepth, vela::LoadFloat(base, GA(native_tasks::kPictureDepth)));
  }
  // The caller gets the record's address, or 0 when none was given, and has to check for 0 before
  // storing into it.
  ctx.r3.u64 = record;
}

PPC_FUNC(NativeSvc_Dispatch) {
  Caller call(ctx, base, addr::NativeSvc_Dispatch);
  StackFrame<0x60> frame(ctx, base);
  // The budget is compared as signed, so a count below zero refuses just as zero does. It is only
  // tested here, not lowered, and callers see a refusal as a record of 0.
  if (int16_t(vela::Load16(base, GA(native_tasks::kBudget))) <= 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // The second and third arguments are cut to their low bytes; the second is the list number
  // TakeRecord passes. The allocator's r3 is left in place as this routine's own result.
  call(addr::NativeTask_Alloc, {ctx.r3.u32, ctx.r4.u32 & 0xFF, ctx.r5.u32 & 0xFF});
}

}  // namespace guest
