// What the tests of the lobby's request queue, state machine and packets share: the area's routines at their
// addresses with the console's overlapped calls, the log line and the fatal-error routine stubbed, and
// helpers to lay out the lobby state and to run a routine by its guest address.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/console/crt_alloc/routines.h"
#include "guest/console/crt_sort/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace lobby_machine_test {

namespace ls = guest::lobby_state;
namespace addr = guest::addr;

// Constants of the game's data the lobby reads, as a test image lays them out.
inline constexpr float kZeroValue = 0.0f, kNoDeadlineValue = -1.0f, kTimeOutValue = 20.0f;

class LobbyMachineTest : public pugil::testing::GuestTest {
 protected:
  static constexpr uint32_t kQueue = ls::kQueue;

  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::network_lobby);
    InstallTable(guest::routine_lists::console_kernel);
    Stub(addr::NetPrintf);
    Stub(addr::Lobby_LeaveOnError);
    PutFloat(ls::kZero, kZeroValue);
    PutFloat(ls::kNoDeadline, kNoDeadlineValue);
    PutFloat(ls::kRequestTimeOut, kTimeOutValue);
    PutFloat(ls::kConnectWaitTime, 7.0f);
    PutFloat(ls::kState35Time, 9.0f);
    PutU32(ls::kSession, 0xFFFFFFFFu);
  }

  // Runs a routine by its guest address with integer arguments in r3.., and returns r3.
  uint32_t Run(uint32_t address, std::initializer_list<uint64_t> args = {}) {
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(address);
    return ctx().r3.u32;
  }
  uint32_t RunF(uint32_t address, double f1) {
    ctx().f1.f64 = f1;
    CallGuest(address);
    return ctx().r3.u32;
  }

  // The queue's words.
  uint32_t WriteIndex() const { return U32(kQueue + 0x4000); }
  uint32_t ReadIndex() const { return U32(kQueue + 0x4004); }
  void PutTag(uint32_t tag) { Run(addr::LobbyMsg_PutTag, {kQueue, tag}); }
  void PutWordBlob(uint32_t value) {
    PutU32(kScratch, value);
    Run(addr::LobbyMsg_PutBlob, {kQueue, kScratch, 4});
  }
  void PutBytesBlob(const std::vector<uint8_t>& bytes) {
    PutBytes(kScratch, bytes);
    Run(addr::LobbyMsg_PutBlob, {kQueue, kScratch, uint32_t(bytes.size())});
  }
  // The bytes held, from the read index on.
  std::vector<uint8_t> Held() const {
    std::vector<uint8_t> out;
    for (uint32_t p = ReadIndex(); p != WriteIndex(); p = (p + 1) % 0x4000) out.push_back(U8(kQueue + p));
    return out;
  }

  // What a routine wrote besides its own stack frames.
  static std::vector<pugil::testing::ByteChange> Written(const pugil::testing::MemorySnapshot& before) {
    return before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  }

  uint32_t State() const { return U32(ls::kState); }
  uint32_t Flags() const { return U32(ls::kFlags); }

  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) {
      if (c.target != addr::NetPrintf) out.push_back(c.target);
    }
    return out;
  }

  static constexpr uint32_t kScratch = 0x40100000u;
};

// A tag word and a word block, as the queue stores them.
inline std::vector<uint8_t> TagBytes(uint32_t tag) {
  return {uint8_t(tag >> 24), uint8_t(tag >> 16), uint8_t(tag >> 8), uint8_t(tag)};
}
inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
inline std::vector<uint8_t> WordBlob(uint32_t v) { return Concat({TagBytes(1), TagBytes(4), TagBytes(v)}); }

}  // namespace lobby_machine_test
