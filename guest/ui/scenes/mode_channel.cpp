// The user-interface mode channel: remembers the last mode value a scene published, opens its service once
// and hands each new value to it. The services standing behind it in this game answer nothing, so the
// channel only records the value and keeps its flags; the calls stay in their places for a real service.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/scenes/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace mode_channel_detail {

constexpr uint32_t kActive = 0x84833CD0u;   // byte: 1 when the last status query answered 1
constexpr uint32_t kChannel = 0x84833CD8u;  // the record every service call gets
constexpr uint32_t kOpened = 0x84843D04u;   // byte: set once by the open
constexpr uint32_t kLastValue = 0x84843D08u;
constexpr uint32_t kChannelName = 0x82027EACu;

}  // namespace mode_channel_detail

PPC_FUNC(UIModeChannel_Poll) {
  namespace d = mode_channel_detail;
  Caller call(ctx, base, addr::UIModeChannel_Poll);
  call(addr::DebugOutputSink, {GA(d::kChannel)});
  call(addr::DebugOutputSink, {GA(d::kChannel)});
  const uint32_t status = call(addr::Stub_ReturnZero, {GA(d::kChannel)});
  const uint8_t active = status == 1 ? 1 : 0;
  if (vela::Load8(base, GA(d::kActive)) != active) vela::Store8(base, GA(d::kActive), active);
}

PPC_FUNC(UIModeChannel_Open) {
  namespace d = mode_channel_detail;
  Caller call(ctx, base, addr::UIModeChannel_Open);
  if (vela::Load8(base, GA(d::kOpened)) != 0) return;
  vela::Store8(base, GA(d::kOpened), 1);
  call(addr::DebugOutputSink, {GA(d::kChannel), GA(d::kChannelName)});
  call(addr::DebugOutputSink, {GA(d::kChannel), 0});
  vela::Store8(base, GA(d::kActive), 0);
  call.Tail(addr::UIModeChannel_Poll);
}

PPC_FUNC(UIModeChannel_Set) {
  namespace d = mode_channel_detail;
  Caller call(ctx, base, addr::UIModeChannel_Set);
  const uint32_t value = ctx.r3.u32;
  if (vela::Load32(base, GA(d::kLastValue)) == value) return;
  vela::Store32(base, GA(d::kLastValue), value);
  call(addr::UIModeChannel_Open);
  const uint32_t slot = call(addr::Stub_ReturnZero, {GA(d::kChannel), 1, 4});
  if (slot != 0) vela::Store32(base, slot, value);
  call(addr::DebugOutputSink, {GA(d::kChannel)});
  call.Tail(addr::UIModeChannel_Poll);
}

}  // namespace guest
