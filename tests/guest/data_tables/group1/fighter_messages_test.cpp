// The fighter message table's unit on synthetic message lengths (the executable's own are not known here):
// the 111-entry header built once under its guard bit, every message copied from its own 8-byte aligned block
// of the descending run, and the pool ending where the header's last entry says.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group1_fighter_messages_test {

using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// Lengths that keep the table's known shape: messages 0 to 4 and 107 to 110 as its header says, message 71
// the shortest and 88 the longest, 12,156 bytes in all, and message 110's block at the run's low end.
const std::vector<uint16_t>& Lengths() {
  static const std::vector<uint16_t> lengths = [] {
    std::vector<uint16_t> l = {110, 116, 118, 84, 126};
    l.insert(l.end(), 66, 108);
    l.push_back(72);  // message 71
    l.insert(l.end(), 16, 108);
    l.push_back(182);  // message 88
    l.insert(l.end(), 2, 108);
    l.push_back(110);
    l.insert(l.end(), 9, 104);
    l.insert(l.end(), 6, 112);
    l.insert(l.end(), {124, 150, 134, 150});
    return l;
  }();
  return lengths;
}

const guest::data_tables::StartupUnit& Unit() {
  static const guest::data_tables::StartupUnit unit = guest::data_tables::FighterMessagesUnit(Lengths());
  return unit;
}

void Builder(vela::PPCContext& ctx, uint8_t* base) { guest::data_tables::RunStartupUnit(ctx, base, Unit()); }

void Filler(vela::PPCContext&, uint8_t* base) {
  guest::data_tables::FillPointers(base, guest::data_tables::FighterMessagePointers(Lengths()));
}

UnitCase MessagesCase() {
  std::vector<uint32_t> entries = {0x84A21B60u};
  std::vector<uint16_t> header;
  uint32_t at = 0x84A21B60u + 222;
  for (const uint16_t l : Lengths()) {
    header.push_back(uint16_t(at - 0x84A21B60u));
    entries.push_back(at);
    at += l;
  }
  UnitCase c{"fighter messages",
             {addr::FighterMessages_Init, addr_b::StartupTable_Builder092, &Builder},
             {{addr::FighterMessages_InitPointers, addr_b::FighterMessages_InitPointers, &Filler}},
             {addr::FighterMessages_InitPointers, kDataInitHookPoint, kDataInitHookPoint},
             {{0x83B3CC70u, entries}},
             {{0x84A21B60u, 222, 0, Words(header), 0x84A24BC0u}},
             {{0x84A21B60u, 0x84A24CA4u - 0x84A21B60u}},
             {{0x84A24CA0u, 1}}};
  uint32_t source = 0x820963A8u;
  for (uint32_t t = 0; t < 111; ++t) {
    if (t > 0) source -= (Lengths()[t] + 7u) & ~7u;
    c.pieces.push_back({entries[t + 1], Lengths()[t], source});
  }
  return c;
}

class FighterMessagesTest : public data_tables_test::UnitTest {};

TEST_F(FighterMessagesTest, BuildsTheHeaderAndCopiesEveryMessage) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    SCOPED_TRACE(image == guest::Image::Base013 ? "image A" : "image B");
    RunCase(MessagesCase());
  }
}

TEST_F(FighterMessagesTest, HeaderAndPoolEdges) {
  const UnitCase c = MessagesCase();
  EXPECT_EQ(c.pieces.back().source, 0x82093330u);
  EXPECT_EQ(c.pieces.back().address, 0x84A24B24u);
  EXPECT_EQ(c.pieces.back().address + 150, 0x84A24BBAu);
  Prepare(c);
  Build(c);
  const std::vector<uint16_t> first = {0x00DE, 0x014C, 0x01C0, 0x0236, 0x028A, 0x0308};
  for (uint32_t t = 0; t < first.size(); ++t) EXPECT_EQ(U16(0x84A21B60u + 2 * t), first[t]) << t;
  EXPECT_EQ(U16(0x84A21B60u + 2 * 110), 0x2FC4u);
  EXPECT_EQ(U32(0x83B3CC70u + 4), 0x84A21C3Eu);
  EXPECT_EQ(U16(0x84A24BBAu), 0u);
}

}  // namespace group1_fighter_messages_test
