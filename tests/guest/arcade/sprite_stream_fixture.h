// The shared set-up of the sprite emitter tests: an object in A1, a layout's entry stream in A2 and its
// placements in A3, the sprite table's next entry in A0 with free slots in D7, and the entries read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "guest/arcade/sprites/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace pugil::testing {

class SpriteStreamTest : public ArcadeFlowTest {
 public:
  static constexpr uint32_t kObject = kRam + 0x2000, kStream = 0x40010000u, kPlacements = 0x40011000u;
  static constexpr uint32_t kTable = 0x40020000u, kFirst = kTable + 0x100;
  static constexpr uint32_t kXFlags = 0x83C19FF0u, kYFlags = 0x83C19FF4u;

  struct Entry {
    uint16_t x, y, tile, attribute;
    bool operator==(const Entry&) const = default;
  };

 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_sprites);
    PutU16(kYFlags, 0x4000);
    arc().SetA(1, kObject);
    Rewind();
    arc().SetDW(7, 100);
  }
  // A0, A2 and A3 back at the first entry, the stream's start and the first placement.
  void Rewind() {
    arc().SetA(0, kFirst);
    arc().SetA(2, kStream);
    arc().SetA(3, kPlacements);
  }
  void Stream(std::initializer_list<uint16_t> words) {
    uint32_t at = kStream;
    for (uint16_t w : words) {
      PutU16(at, w);
      at += 2;
    }
  }
  void Placements(std::initializer_list<int16_t> words) {
    uint32_t at = kPlacements;
    for (int16_t w : words) {
      PutU16(at, uint16_t(w));
      at += 2;
    }
  }
  void Emit(uint32_t emitter, uint16_t x, uint16_t y, uint16_t attribute, uint16_t count) {
    arc().SetDW(0, x);
    arc().SetDW(1, y);
    arc().SetDW(2, attribute);
    arc().SetDW(3, uint16_t(count - 1));
    Run(emitter);
  }
  // One tile emitted from a stream of one: the registers moved on by one entry, one tile and one placement.
  void ExpectOneTileTaken() const {
    EXPECT_EQ(arc().A(0), kFirst - 8);
    EXPECT_EQ(arc().DW(7), 99);
    EXPECT_EQ(arc().DWs(3), -1);
    EXPECT_EQ(arc().A(2), kStream + 2);
    EXPECT_EQ(arc().A(3), kPlacements + 4);
  }
  // Entry n below the first.
  Entry At(uint32_t n) const {
    const uint32_t e = kFirst - 8 * n;
    return {U16(e), U16(e + 2), U16(e + 4), U16(e + 6)};
  }
};

}  // namespace pugil::testing
