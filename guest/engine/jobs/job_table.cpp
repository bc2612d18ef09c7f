// The job table: initialisation and shut-down, slots taken from and returned to the free list, submission,
// cancelling by kind or all at once, and the two dispatchers that pick a kind's start and step handlers.
#include <initializer_list>

#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/engine/jobs/job_queue.h"

namespace guest::jobs {

namespace table_detail {

// One field of a kind's default parameter block: a word or a vector of the game's data, a literal word, or
// a vector made of four copies of the first word of a vector of the game's data.
struct DefaultField {
  enum Source : uint8_t { kWord, kVector, kLiteral, kSplat } source;
  uint32_t offset;
  uint32_t value;  // the game-data address, or the literal
};
struct DefaultBlock {
  bool present;
  std::initializer_list<DefaultField> fields;
};

using F = DefaultField;
constexpr uint32_t kRoundingTerm = 0x82000AD8u;

// The default parameter blocks of the 21 kinds (kinds 7 and 10 have none: their start handler gets the
// caller's address as it stands).
const DefaultBlock kDefaults[kKindCount] = {
    {true, {{F::kLiteral, 0, 1}, {F::kWord, 4, kRoundingTerm}, {F::kWord, 8, 0x82000CF4u}}},
    {true, {{F::kLiteral, 0, 2}, {F::kWord, 4, kRoundingTerm}, {F::kWord, 8, 0x82000CF4u}}},
    {true, {{F::kLiteral, 0, 3}, {F::kWord, 4, 0x8201ED10u}, {F::kWord, 8, 0x82004B1Cu}}},
    {true, {{F::kWord, 0, 0x82004E80u}, {F::kWord, 4, 0x82004A58u}, {F::kWord, 8, 0x82004B84u}}},
    {true, {{F::kVector, 0, 0x8201ED00u}, {F::kWord, 16, kRoundingTerm}, {F::kWord, 20, 0x82004A48u},
            {F::kWord, 24, 0x82000E1Cu}}},
    {true, {{F::kVector, 0, 0x8201ECF0u}, {F::kVector, 16, 0x8201ECE0u}, {F::kWord, 32, kC1}}},
    {true, {{F::kVector, 0, 0x8201ECD0u}, {F::kVector, 16, 0x8201ECC0u}, {F::kWord, 32, kC1}}},
    {false, {}},
    {true, {{F::kWord, 0, 0x8200D9C8u}, {F::kWord, 4, 0x8201ECB4u}, {F::kWord, 8, 0x8201ECB0u}}},
    {true, {{F::kWord, 0, kRoundingTerm}, {F::kWord, 4, kRoundingTerm}, {F::kWord, 8, kC1}}},
    {false, {}},
    {true, {{F::kVector, 0, 0x8201ECA0u}, {F::kWord, 16, kRoundingTerm}, {F::kLiteral, 20, 0}}},
    {true, {{F::kWord, 0, 0x82000D08u}, {F::kWord, 4, kC1}, {F::kWord, 8, 0x8201EC90u}, {F::kWord, 12, 0x82000E08u},
            {F::kLiteral, 16, 2}}},
    {true, {{F::kWord, 0, 0x82000D08u}, {F::kWord, 4, kRoundingTerm}, {F::kWord, 8, 0x8201EC8Cu},
            {F::kWord, 12, 0x82005328u}, {F::kWord, 16, 0x8201EC88u}, {F::kLiteral, 20, 1}}},
    {true, {{F::kWord, 0, 0x8200D9C8u}, {F::kWord, 4, kC1}, {F::kWord, 8, 0x8201EC88u}, {F::kWord, 12, 0x82007CE0u},
            {F::kWord, 16, 0x8201EC84u}, {F::kWord, 20, 0x8201EC80u}, {F::kLiteral, 24, 2}}},
    {true, {{F::kWord, 0, 0x82004B84u}, {F::kWord, 4, kC1}, {F::kSplat, 16, 0x8201EC70u}}},
    {true, {{F::kWord, 0, kC1}, {F::kWord, 4, 0x8201EC5Cu}, {F::kVector, 16, 0x8201EC60u}}},
    {true, {{F::kWord, 0, kC1}, {F::kLiteral, 4, 30}, {F::kWord, 8, 0x8201EC58u}, {F::kWord, 12, 0x8201EC5Cu}}},
    {true, {{F::kWord, 0, kC1}, {F::kWord, 4, 0x82004B84u}, {F::kWord, 8, 0x8201EC54u}, {F::kWord, 12, 0x8201EC5Cu}}},
    {true, {{F::kWord, 0, kC1}, {F::kWord, 4, 0x8201EC50u}, {F::kWord, 8, 0x82000D08u}, {F::kWord, 12, kC1},
            {F::kWord, 16, 0x82004A58u}, {F::kWord, 20, 0x82004B14u}}},
    {true, {{F::kVector, 0, 0x8201EC40u}, {F::kVector, 16, 0x8201EC30u}}},
};

// The largest default block (kinds 5 and 6) is 36 bytes; the frame keeps its vectors 16-byte aligned.
constexpr uint32_t kDefaultBlockBytes = 48;

void BuildDefaults(uint8_t* base, const DefaultBlock& block, uint32_t to) {
  for (const DefaultField& f : block.fields) {
    switch (f.source) {
      case DefaultField::kWord:
        vela::Store32(base, to + f.offset, vela::Load32(base, GA(f.value)));
        break;
      case DefaultField::kVector:
        CopyVector(base, to + f.offset, GA(f.value));
        break;
      case DefaultField::kLiteral:
        vela::Store32(base, to + f.offset, f.value);
        break;
      case DefaultField::kSplat: {
        const uint32_t word = vela::Load32(base, VectorAddress(GA(f.value)));
        for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, to + f.offset + 4 * i, word);
        break;
      }
    }
  }
}

// Every kind's handlers, from the three families.
KindHandlers HandlersOf(uint32_t kind) {
  if (KindHandlers h = LevelKindHandlers(kind); h.start) return h;
  if (KindHandlers h = RandomKindHandlers(kind); h.start) return h;
  return RippleKindHandlers(kind);
}

uint32_t SlotAt(uint32_t queue, uint32_t index) { return queue + kSlotSize * index; }

// Asks every job in state 1 or 2 (of the given kind, when `kind` is set) to end.
void Cancel(uint8_t* base, uint32_t queue, const int32_t* kind) {
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const uint32_t slot = SlotAt(queue, i);
    const int32_t state = vela::LoadS32(base, slot + kSlotState);
    if (state != kStateSubmitted && state != kStateHolding) continue;
    if (kind && vela::LoadS32(base, slot + kSlotKind) != *kind) continue;
    vela::Store8(base, slot + kSlotCancel, 1);
  }
}

}  // namespace table_detail

using namespace table_detail;

void JobQueue_Init(uint8_t* base, uint32_t queue) {
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const uint32_t slot = SlotAt(queue, i);
    vela::Store32(base, slot + kSlotState, uint32_t(kStateFree));
    vela::Store32(base, slot + kSlotLink, i + 1);
    vela::Store32(base, slot + kSlotHandle, i + kSlotCount);
  }
  vela::Store32(base, queue + kFreeHead, 0);
  vela::Store32(base, SlotAt(queue, kSlotCount - 1) + kSlotLink, 0xFFFFFFFFu);
  vela::GuestFill(base, queue + kRipplePages, 0, kRipplePagesSize);
  vela::Store32(base, queue + kCurrentPage, 0);
  vela::Store32(base, queue + kFieldTouched, 0);
  vela::Store32(base, queue + kStillFlag, 1);
  vela::Store32(base, queue + kUnreadWord0, 0);
  vela::StoreFloat(base, queue + kAccumulator, Constant(base, kC0));
  vela::Store32(base, queue + kUnreadWord1, 0);
  vela::Store32(base, queue + kUnreadWord2, 0);
  vela::Store32(base, queue + kUnreadWord3, 0);
  ParamTable_Init(base, queue + kParamTableOffset);
}

void JobQueue_Shutdown(uint8_t* base, uint32_t queue) {
  JobQueue_CancelAll(base, queue);
  ParamTable_Shutdown(base, queue + kParamTableOffset);
}

void JobQueue_CancelAll(uint8_t* base, uint32_t queue) { Cancel(base, queue, nullptr); }

// A negative head is an empty list; a head past the last slot hands out the slot its index names, as the
// game does.
uint32_t JobQueue_AllocSlot(uint8_t* base, uint32_t queue) {
  const int32_t head = vela::LoadS32(base, queue + kFreeHead);
  if (head < 0) return 0;
  const uint32_t slot = SlotAt(queue, uint32_t(head));
  vela::Store32(base, queue + kFreeHead, vela::Load32(base, slot + kSlotLink));
  return slot;
}

void JobQueue_FreeSlot(uint8_t* base, uint32_t queue, uint32_t slot) {
  const uint32_t handle = vela::Load32(base, slot + kSlotHandle) + kSlotCount;
  vela::Store32(base, slot + kSlotHandle, handle);
  vela::Store32(base, slot + kSlotState, uint32_t(kStateFree));
  vela::Store32(base, slot + kSlotLink, vela::Load32(base, queue + kFreeHead));
  vela::Store32(base, queue + kFreeHead, handle & (kSlotCount - 1));
}

uint32_t JobQueue_StartJob(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t queue, uint32_t kind,
                           uint32_t slot, uint32_t params, uint32_t link_address) {
  if (kind >= kKindCount) return 0;
  StackFrame<0x50> frame(ctx, base, kDefaultBlockBytes);
  uint32_t block = params;
  if (block == 0 && kDefaults[kind].present) {
    block = frame.Local(0);
    BuildDefaults(base, kDefaults[kind], block);
  }
  const KindHandlers h = HandlersOf(kind);
  h.start(call, ctx, base, StartArgs{queue, slot, block, link_address});
  return 1;
}

void JobQueue_StepJob(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t queue, uint32_t kind,
                      uint32_t slot, uint32_t state_address, uint32_t budget_address, uint32_t cancel) {
  if (kind >= kKindCount) return;
  const KindHandlers h = HandlersOf(kind);
  h.step(call, ctx, base, StepArgs{queue, slot, state_address, budget_address, cancel});
}

}  // namespace guest::jobs

namespace guest {

PPC_FUNC(JobQueue_InitGlobal) { jobs::JobQueue_Init(base, GA(jobs::kGlobalQueue)); }

PPC_FUNC(JobQueue_ShutdownGlobal) { jobs::JobQueue_Shutdown(base, GA(jobs::kGlobalQueue)); }

PPC_FUNC(JobQueue_CancelByKind) {
  const int32_t kind = ctx.r4.s32;
  jobs::table_detail::Cancel(base, ctx.r3.u32, &kind);
}

// r3 queue, r4 kind, r5 argument, r6 parameter block or 0; r3 = the slot's handle, or 0.
PPC_FUNC(JobQueue_Submit) {
  using namespace jobs;
  Caller call(ctx, base, addr::JobQueue_Submit);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t queue = ctx.r3.u32, kind = ctx.r4.u32, argument = ctx.r5.u32, params = ctx.r6.u32;
  const uint32_t slot = JobQueue_AllocSlot(base, queue);
  if (slot == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, slot + kSlotArgument, argument);
  vela::Store32(base, slot + kSlotKind, kind);
  vela::Store32(base, slot + kSlotLink, 0);
  vela::Store32(base, slot + kSlotState, uint32_t(kStateSubmitted));
  vela::Store8(base, slot + kSlotCancel, 0);
  if (JobQueue_StartJob(call, ctx, base, queue, kind, slot, params, slot + kSlotLink) != 0) {
    ctx.r3.u64 = vela::Load32(base, slot + kSlotHandle);  // read after the start handler ran
    return;
  }
  JobQueue_FreeSlot(base, queue, slot);
  ctx.r3.u64 = 0;
}

}  // namespace guest
