// The voice chunks other consoles send: Voice_Exchange over any bytes the side channel hands it (the
// first byte chooses how many of the rest the side channel claims to hold).
//
// Guest memory has no access anywhere but the lobby's voice state, the constants it reads, the engine object,
// the stack and the function lookup: a read or write anywhere else stops the run.
// Properties: every chunk handed to the engine lies inside the bytes that arrived, with the size its header
// gives, the chunks follow each other from the start of the buffer, and the talkers' timers are the hold time
// or what they were run down to.
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/core/image.h"
#include "guest/network/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace addr = guest::addr;

constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kVoiceState = 0x847F8000u, kVoiceStateSize = 0x2000u;
constexpr uint32_t kTable = 0x847F9000u, kReceive = 0x847F9500u, kEngineWord = 0x847F9904u;
constexpr uint32_t kTransportWord = 0x847D2408u;
constexpr uint32_t kZero = 0x82000AA0u, kHold = 0x8200D9C8u;
constexpr uint32_t kEngine = 0x60000000u, kOps = 0x60000100u, kSubmit = 0x82FF0054u;

struct Run {
  std::vector<uint8_t> incoming;
  uint32_t claimed = 0;
  uint32_t received = 0;
  uint32_t next = 0;  // where the next chunk must start
};
Run* g_run = nullptr;

PPC_FUNC(Elapsed) { ctx.f1.f64 = 0.125; }
PPC_FUNC(Lap) { ctx.f1.f64 = 0.125; }
PPC_FUNC(ReadIncoming) {
  FUZZ_CHECK(ctx.r4.u32 == kReceive && ctx.r5.u32 == 1024);
  const uint32_t n = uint32_t(std::min<size_t>(g_run->incoming.size(), ctx.r5.u32));
  vela::GuestWrite(base, ctx.r4.u32, g_run->incoming.data(), n);
  g_run->received = n;
  ctx.r3.u64 = g_run->claimed != 0 ? g_run->claimed : n;
}
PPC_FUNC(Submit) {
  FUZZ_CHECK(ctx.r3.u32 == kEngine);
  const uint32_t data = ctx.r5.u32, size = vela::Load32(base, ctx.r6.u32);
  FUZZ_CHECK(data == kReceive + g_run->next + 16);
  FUZZ_CHECK(vela::Load16(base, data - 8) == size);
  FUZZ_CHECK(uint64_t(data - kReceive) + size <= 1024);
  FUZZ_CHECK(pugil::fuzz::OnFuzzStack(ctx.r6.u32, 4));
  g_run->next += 16 + size;
  ctx.r3.u64 = 0;
}

void Prepare(uint8_t* base) {
  pugil::fuzz::OpenGuest(kVoiceState, kVoiceStateSize);
  pugil::fuzz::OpenGuest(kTransportWord & ~(kPage - 1), kPage);
  pugil::fuzz::OpenGuest(kZero & ~(kPage - 1), kPage);
  pugil::fuzz::OpenGuest(kHold & ~(kPage - 1), kPage);
  pugil::fuzz::OpenGuest(kEngine, kPage);
  pugil::fuzz::Place({{addr::Voice_Exchange, guest::Voice_Exchange},
                      {addr::RemoteTalker_Find, guest::RemoteTalker_Find},
                      {addr::Timer_ElapsedSeconds, Elapsed},
                      {addr::Timer_LapSeconds, Lap},
                      {addr::NetSideChannel_ReadIncoming, ReadIncoming},
                      {kSubmit, Submit}});
  vela::StoreFloat(base, kHold, 0.5f);
  vela::Store32(base, kEngine, kOps);
  vela::Store32(base, kOps + 84, kSubmit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  Run run;
  if (size > 0) {
    run.claimed = data[0] < 0x80 ? 0 : uint32_t(data[0]) * 16;
    run.incoming.assign(data + 1, data + size);
  }
  g_run = &run;
  pugil::fuzz::ZeroGuest(kVoiceState, kVoiceStateSize);
  vela::Store32(base, kEngineWord, kEngine);
  // Two talkers the chunks may name: one talking, one quiet.
  vela::Store64(base, kTable + 8, 0x0009000000000001ull);
  vela::StoreFloat(base, kTable + 16, 0.25f);
  vela::Store64(base, kTable + 40 + 8, 0x0009000000000002ull);
  vela::PPCContext ctx{};
  ctx.r1.u64 = pugil::fuzz::kFuzzStackPointer;
  ctx.r3.u64 = 0;
  ctx.r4.u64 = 0;
  pugil::fuzz::CallGuest(ctx, addr::Voice_Exchange);
  // Every chunk that fits whole was handed on: what is left is no more than one header's worth, or a chunk
  // whose size runs past what arrived.
  const uint32_t left = run.received > run.next ? run.received - run.next : 0;
  if (left > 16) FUZZ_CHECK(vela::Load16(base, kReceive + run.next + 8) > left - 16);
  for (uint32_t i = 0; i < 2; ++i) {
    const float t = vela::LoadFloat(base, kTable + 40 * i + 16);
    FUZZ_CHECK(t == 0.5f || t == 0.125f || t == 0.0f);
  }
  g_run = nullptr;
  return 0;
}
