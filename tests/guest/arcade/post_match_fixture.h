// The set-up shared by the tests of the out-of-play side machine: the two player objects with their side
// bytes, the sprite list and its mirror, and recording stubs for every routine the machine calls outside
// itself (the message writers, the game layer's user checks, the score routines, the decimal subtract).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/post_match/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace pugil::testing {

class PostMatchTest : public ArcadeFlowTest {
 public:
  static constexpr uint32_t kSpriteList = 0x40040000u, kSpriteMirror = 0x40050000u, kWindow = 0xFB0;
  static constexpr uint32_t kPacked = 0x5A000000u;  // the stub's mark in the packed position

 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_post_match);
    PutU32(0x83E09CC4u, kSpriteList);
    PutU32(0x83E09D6Cu, kSpriteMirror);
    PutU8(kSide1 + 0x381, 0);
    PutU8(kSide2 + 0x381, 1);
    PutU8(kSide1 + 0x1BE, 1);
    PutU8(kSide2 + 0x1BE, 0);
    PutU16(kSide1 + 0x39E, 0xB00);
    PutU16(kSide2 + 0x39E, 0x700);
    namespace addr = guest::addr;
    StubAll({addr::DebugOutputSink, addr::Grid_SelectSourceE000, addr::Grid_WriteTextE000,
             addr::Arcade_RequestTimer31A, addr::Arcade_NoOpB, addr::Match_LowerWord4BEOnContinue,
             addr::Match_RaiseWord4BEOnJoin, addr::VezovMoveNameHook, addr::SceneTree_SyncWithUIThread});
    Stub(addr::Input_IsBlocked, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_; });
    Stub(addr::Input_FindPressingUser,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(pressing_)); });
    Stub(addr::Live_RequireSignIn, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = signed_in_; });
    // The packed position keeps x in its low word and y in its high byte pair, under a mark.
    Stub(addr::Arcade_DisplayFlagsUpdate, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(5, kPacked | (uint32_t(a.DW(6) & 0xFF) << 16) | a.DW(5));
    });
    // Two decimal digits a byte: destination = destination - source - X.
    Stub(addr::Arcade_BcdSubtract, [](vela::PPCContext& c, uint8_t* b) {
      const auto digits = [](uint8_t v) { return int((v >> 4) * 10 + (v & 15)); };
      guest::Arc a(b);
      int v = digits(vela::Load8(b, uint32_t(c.r4.u64))) - digits(vela::Load8(b, uint32_t(c.r3.u64))) - int(a.FX());
      a.SetFX(v < 0 ? 1 : 0);
      if (v < 0) v += 100;
      vela::Store8(b, uint32_t(c.r4.u64), uint8_t((v / 10) << 4 | (v % 10)));
    });
    SelectSide(0);
  }

  // A6 = the player of side index 0 or 1.
  void SelectSide(int side) {
    side_ = side;
    arc().SetA(6, Player());
  }
  uint32_t Player() const { return side_ != 0 ? kSide2 : kSide1; }
  uint8_t P8(uint32_t offset) const { return U8(Player() + offset); }
  uint16_t P16(uint32_t offset) const { return U16(Player() + offset); }
  uint32_t P32(uint32_t offset) const { return U32(Player() + offset); }
  void SetP8(uint32_t offset, uint8_t v) { PutU8(Player() + offset, v); }
  void SetP16(uint32_t offset, uint16_t v) { PutU16(Player() + offset, v); }
  void SetP32(uint32_t offset, uint32_t v) { PutU32(Player() + offset, v); }

  // The D0.w values given to the 16-bit-character and the byte-character message writers, in order.
  std::vector<uint16_t> Messages(uint32_t writer = guest::addr::Grid_SelectSourceE000) const {
    std::vector<uint16_t> out;
    for (const auto& c : CallsTo(writer)) out.push_back(uint16_t(c.d[0]));
    return out;
  }
  // The side's input words now and one frame earlier.
  void Input(uint16_t now, uint16_t before = 0) {
    SetW(side_ != 0 ? 0x8C : 0x88, now);
    SetW(side_ != 0 ? 0x8E : 0x8A, before);
  }
  std::pair<uint32_t, uint32_t> Sprites() const { return {kSpriteList + kWindow, 0x100}; }
  std::pair<uint32_t, uint32_t> MirrorSprites() const { return {kSpriteMirror + kWindow, 0x100}; }
  std::pair<uint32_t, uint32_t> Fields(uint32_t from, uint32_t size) const { return {Player() + from, size}; }

  int side_ = 0;
  int32_t pressing_ = -1;
  uint32_t signed_in_ = 1;
  uint32_t blocked_ = 0;
};

}  // namespace pugil::testing
