// The memory-use sections: set-up, the charge of the memory taken since the last switch to the section that
// was current, and the return to section 0; and the start values of the memory panel that shows them.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/memory_use/memory_use.h"
#include "guest/startup/memory_use/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace memory_use_detail {

// MemSections (512 bytes).
constexpr uint32_t kSections = 7;
constexpr uint32_t kLastAvailable = 0x00, kCurrent = 0x04, kCharged = 0x08, kBudget = 0x24, kNames = 0x40;
constexpr uint32_t kNameSlot = 64;

struct Section {
  uint32_t budget;
  uint32_t name;  // a string of the game executable
  uint32_t name_bytes;  // its terminating zero included
};
constexpr Section kSectionTable[kSections] = {
    {0x02D00000u, 0x8200D5E4u, 14}, {0x04600000u, 0x8200D5D4u, 15}, {0x01400000u, 0x8200D5C4u, 13},
    {0x03200000u, 0x8200D5B8u, 12}, {0x03200000u, 0x8200D5ACu, 12}, {0x02400000u, 0x8200D5A0u, 10},
    {0x00300000u, 0x8200D594u, 12},
};

// MemPanel and what its start values come from.
constexpr uint32_t kSectionsRecord = 0x83E38260u;
constexpr uint32_t kPanelRowHeight = 26;
constexpr uint32_t kZeroF = 0x82000AA0u;

}  // namespace memory_use_detail

PPC_FUNC(MemSections_Init) {
  using namespace memory_use_detail;
  Caller call(ctx, base, addr::MemSections_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  for (uint32_t i = 0; i < kSections; ++i) {
    vela::Store32(base, record + kCharged + 4 * i, 0);
    vela::Store32(base, record + kBudget + 4 * i, 0);
    vela::Store8(base, record + kNames + kNameSlot * i, 0);
  }
  for (uint32_t i = 0; i < kSections; ++i) vela::Store32(base, record + kBudget + 4 * i, kSectionTable[i].budget);
  for (uint32_t i = 0; i < kSections; ++i) {
    vela::GuestCopy(base, record + kNames + kNameSlot * i, GA(kSectionTable[i].name), kSectionTable[i].name_bytes);
  }
  vela::Store32(base, record + kLastAvailable, call(addr::Mem_QueryFreeBytes));
  vela::Store32(base, record + kCurrent, 0);
}

PPC_FUNC(MemSections_Charge) {
  using namespace memory_use_detail;
  Caller call(ctx, base, addr::MemSections_Charge);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  const uint32_t now = call(addr::Mem_QueryFreeBytes);
  const uint32_t current = vela::Load32(base, record + kCurrent);
  // A current section outside the seven charges the word its index names (one of the budgets or the names),
  // as the game does.
  const uint32_t at = record + kCharged + 4 * current;
  const int32_t charged = WrapAdd(vela::LoadS32(base, at), int32_t(vela::Load32(base, record + kLastAvailable) - now));
  vela::Store32(base, at, uint32_t(charged < 0 ? 0 : charged));
  vela::Store32(base, record + kLastAvailable, now);
}

PPC_FUNC(MemSections_Leave) {
  using namespace memory_use_detail;
  Caller call(ctx, base, addr::MemSections_Leave);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  if (vela::Load32(base, record + kCurrent) == 0) return;
  call(addr::MemSections_Charge, {record});
  vela::Store32(base, record + kCurrent, 0);
}

namespace memory_use {

// The panel's start values, in the game's order; the Title Update's record has one more byte, cleared last.
void InitPanel(vela::PPCContext& ctx, uint8_t* base, const PanelMember& member) {
  using namespace memory_use_detail;
  Caller call(ctx, base, addr::MemPanel_Init);
  StackFrame<0x70> frame(ctx, base, 0x10);
  const uint32_t panel = ctx.r3.u32;
  vela::Store32(base, panel + 0x04, 0);
  for (uint32_t i = 0; i < 4; ++i) vela::Store8(base, panel + 0x28 + i, 0);

  const int32_t display_w = int32_t(call(addr::Display_GetModeWordA));
  const int32_t width = WrapDiv(display_w, 4);
  vela::Store32(base, panel + 0x20, uint32_t(width));
  const int32_t height = WrapMul(int32_t(call(addr::GetGameGlobal83E5EE14)), int32_t(kPanelRowHeight));
  vela::Store32(base, panel + 0x24, uint32_t(height));
  vela::Store32(base, panel + 0x18, uint32_t(WrapDiv(WrapSub(display_w, width), 2)));
  const int32_t display_h = int32_t(call(addr::Display_GetModeWordB));
  vela::Store32(base, panel + 0x1C, uint32_t(WrapDiv(WrapSub(display_h, height), 2)));
  vela::Store32(base, panel + 0x2C, 0);

  const uint32_t temp = frame.Local(0);
  call(addr::Vec_StoreVector, {temp});
  call(addr::Vec4Copy, {panel + 0x30, temp});
  const uint32_t zero = vela::Load32(base, GA(kZeroF));
  for (uint32_t at : {0x44u, 0x48u, 0x4Cu}) vela::Store32(base, panel + at, zero);
  vela::Store32(base, panel + 0x50, 2);
  ctx.f1.f64 = double(vela::LoadFloat(base, panel + 0x4C));
  call(addr::SetGameGlobal847D2D88);
  vela::Store32(base, panel + 0x00, 0);
  call(addr::MemSections_Init, {GA(kSectionsRecord)});
  vela::Store32(base, panel + 0x54, 0);
  if (member.clears_flag_58) vela::Store8(base, panel + 0x58, 0);
}

}  // namespace memory_use

PPC_FUNC(MemPanel_Init) { memory_use::InitPanel(ctx, base, memory_use::kReleasePanel); }

}  // namespace guest
