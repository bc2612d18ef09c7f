#include "src/player_match_hook/identity_hooks.h"

#include <algorithm>
#include <cstring>

#include "runtime/vela/ppc/memory.h"
#include "src/player_match_hook/session_bookkeeping.h"
#include "src/player_match_hook/session_records.h"

namespace pugil::player_match {
namespace {

constexpr uint32_t kSignedInToLive = 2;
constexpr uint32_t kAnyUser = 255;
constexpr uint32_t kOnlineFlag = 0x80;
constexpr uint32_t kNameBytes = 16;

}  // namespace

uint32_t LiveUser(const uint8_t* base, const IdentityImage& image) {
  const uint32_t active = vela::Load32(base, image.active_user_word);
  return active < 4 ? active : 0;
}

std::atomic<uint32_t>& LiveUserIndex() {
  static std::atomic<uint32_t> index{0};
  return index;
}

void LiveSigninStateHook(vela::PPCContext& ctx, uint8_t* base, const IdentityImage& image, vela::PPCFunc* replaced) {
  const uint32_t live_user = LiveUser(base, image);
  LiveUserIndex().exchange(live_user);
  if (ctx.r3.u32 != live_user) {
    replaced(ctx, base);
    return;
  }
  if (CurrentLive().active) {
    ctx.r3.u64 = kSignedInToLive;
    LogOnChange("live signin state", int32_t(kSignedInToLive));
    return;
  }
  replaced(ctx, base);
  LogOnChange("live signin state", int32_t(ctx.r3.u32));
}

void LivePrivilegeHook(vela::PPCContext& ctx, uint8_t* base, const IdentityImage&, vela::PPCFunc* replaced) {
  const uint32_t user = ctx.r3.u32;
  const uint32_t privilege = ctx.r4.u32;
  const uint32_t result = ctx.r5.u32;
  if (result != 0 && (user < 4 || user == kAnyUser) && CurrentLive().active) {
    vela::Store32(base, result, 1);
    ctx.r3.u64 = 0;
    LogOnChange("live privilege check granted", int32_t(privilege));
    return;
  }
  replaced(ctx, base);
  LogOnChange("live privilege check original", int32_t(privilege));
}

void LiveSigninInfoHook(vela::PPCContext& ctx, uint8_t* base, const IdentityImage& image, vela::PPCFunc* replaced) {
  const uint32_t user = ctx.r3.u32;
  const uint32_t record = ctx.r5.u32;
  replaced(ctx, base);
  const uint32_t live_user = LiveUser(base, image);
  if (user != live_user) return;
  int32_t logged = 0;
  if (record != 0) {
    const LiveState live = CurrentLive();
    if (live.active) {
      vela::Store64(base, record, live.xuid);
      vela::Store32(base, record + 8, 1);
      vela::Store32(base, record + 12, kSignedInToLive);
      uint8_t* name = vela::GuestPtr(base, record + 24);
      std::memset(name, 0, kNameBytes);
      std::memcpy(name, live.name.data(), std::min<size_t>(live.name.size(), kNameBytes - 1));
      ctx.r3.u64 = 0;
      logged = 2;
    }
  }
  LogOnChange("live signin info", logged);
}

void LiveXuidHook(vela::PPCContext& ctx, uint8_t* base, const IdentityImage& image, vela::PPCFunc* replaced) {
  const uint32_t out = ctx.r4.u32;
  if (ctx.r3.u32 == LiveUser(base, image) && out != 0) {
    const LiveState live = CurrentLive();
    if (live.active) {
      vela::Store64(base, out, live.xuid);
      ctx.r3.u64 = 0;
      LogOnChange("live xuid virtual", int32_t(uint32_t(live.xuid)));
      return;
    }
  }
  replaced(ctx, base);
}

void LiveXnAddrHook(vela::PPCContext& ctx, uint8_t* base, const IdentityImage&, vela::PPCFunc* replaced) {
  const uint32_t record = ctx.r3.u32;
  replaced(ctx, base);
  const LiveState live = CurrentLive();
  if (record == 0 || !live.active) return;
  WriteVirtualNetworkAddress(vela::GuestPtr(base, record), live.xuid);
  const uint32_t flags = ctx.r3.u32 | kOnlineFlag;
  ctx.r3.u64 = flags;
  LogOnChange("live xnaddr flags", int32_t(flags));
}

}  // namespace pugil::player_match
