/*
 * Checks how guest addresses map to host bytes and how the system heap hands out parts of guest
 * memory. Single accesses store values high byte first, and those starting at 0xE0000000 or above
 * land 0x1000 bytes higher in the host's reservation. Range operations map address by address
 * instead, so they split at that boundary and wrap at the top of the 32-bit space. The access
 * tests use the fixture's memory and its byte helpers, while the heap tests each make a memory of
 * their own and set the heap's range before allocating.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

class GuestMemoryTest : public GuestTest {};

TEST_F(GuestMemoryTest, ValuesAreBigEndianAtAnyAlignment) {
  // Besides odd addresses the list has 0x82000FFF, where the first byte is the last of a 4 KiB
  // page and the rest lie in the next one.
  for (uint32_t address : {0x82000000u, 0x82000001u, 0x82000003u, 0x82000FFFu}) {
    SCOPED_TRACE(address);
    vela::Store32(base(), address, 0x11223344u);
    EXPECT_EQ(U8(address), 0x11);
    EXPECT_EQ(U8(address + 3), 0x44);
    EXPECT_EQ(vela::Load32(base(), address), 0x11223344u);
    // The bytes are 11 22 33 44, so a halfword read one byte in gives 0x2233.
    EXPECT_EQ(vela::Load16(base(), address + 1), 0x2233);

    vela::Store64(base(), address, 0x0102030405060708ull);
    EXPECT_EQ(U8(address), 0x01);
    EXPECT_EQ(U8(address + 7), 0x08);
    EXPECT_EQ(vela::Load64(base(), address), 0x0102030405060708ull);

    vela::Store16(base(), address, 0xBEEF);
    EXPECT_EQ(U8(address), 0xBE);
    EXPECT_EQ(vela::LoadS16(base(), address), int16_t(0xBEEF));
  }
}

TEST_F(GuestMemoryTest, FloatsAndDoublesKeepTheirBitPatterns) {
  vela::StoreFloat(base(), 0x82000001u, -1.5f);
  EXPECT_EQ(vela::Load32(base(), 0x82000001u), 0xBFC00000u);
  EXPECT_EQ(vela::LoadFloat(base(), 0x82000001u), -1.5f);
  vela::StoreDouble(base(), 0x82000011u, 0.1);
  EXPECT_EQ(vela::Load64(base(), 0x82000011u), 0x3FB999999999999Aull);
  EXPECT_EQ(vela::LoadDouble(base(), 0x82000011u), 0.1);
}

TEST_F(GuestMemoryTest, VectorsAreByteReversedAgainstMemory) {
  PutBytes(0x82000020u, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  vela::PPCVRegister v = vela::Load128(base(), 0x82000020u);
  // All 16 bytes are reversed as one unit, not word by word: guest byte 0 becomes u8[15] and guest
  // byte 15 becomes u8[0].
  EXPECT_EQ(v.u8[15], 0);
  EXPECT_EQ(v.u8[0], 15);
  // The first guest word is the highest register word.
  EXPECT_EQ(v.u32[3], 0x00010203u);
  vela::Store128(base(), 0x82000041u, v);
  EXPECT_EQ(Bytes(0x82000041u, 16), Bytes(0x82000020u, 16));
}

TEST_F(GuestMemoryTest, HighRegionLandsOnePageHigher) {
  vela::Store32(base(), 0xE0000000u, 0xCAFEF00Du);
  uint32_t raw;
  // Reads the host bytes directly, past the address mapping, so the value arrives in guest byte
  // order and has to be swapped before it is compared.
  std::memcpy(&raw, base() + 0xE0001000ull, 4);
  EXPECT_EQ(__builtin_bswap32(raw), 0xCAFEF00Du);
  std::memcpy(&raw, base() + 0xE0000000ull, 4);
  EXPECT_EQ(raw, 0u);
  EXPECT_EQ(vela::Load32(base(), 0xE0000000u), 0xCAFEF00Du);

  // The last address below the boundary is not moved; the top of the space is reachable.
  vela::Store8(base(), 0xDFFFFFFFu, 0x5A);
  EXPECT_EQ(base()[0xDFFFFFFFull], 0x5A);
  vela::Store32(base(), 0xFFFFFFFCu, 0x01020304u);
  EXPECT_EQ(vela::Load32(base(), 0xFFFFFFFCu), 0x01020304u);
  // The word's last byte lies at host offset 0x100000FFF, beyond 4 GiB; the sum needs the 64-bit
  // literal, as 32 bits would wrap.
  EXPECT_EQ(base()[0xFFFFFFFCull + 0x1000 + 3], 0x04);
}

TEST_F(GuestMemoryTest, AccessStartingBelowTheBoundaryStaysContiguous) {
  // The rule applies to the address an access starts at: a word at 0xDFFFFFFE covers host bytes
  // 0xDFFFFFFE..0xE0000001, not the moved page.
  vela::Store32(base(), 0xDFFFFFFEu, 0xA1B2C3D4u);
  EXPECT_EQ(base()[0xDFFFFFFEull], 0xA1);
  EXPECT_EQ(base()[0xE0000001ull], 0xD4);
  EXPECT_EQ(vela::Load32(base(), 0xDFFFFFFEu), 0xA1B2C3D4u);
  // Guest address 0xE0000000 maps to host offset 0xE0001000, while the word's third byte went to
  // host offset 0xE0000000, so this load does not see it.
  EXPECT_EQ(vela::Load8(base(), 0xE0000000u), 0u) << "the moved page is untouched";
}

TEST_F(GuestMemoryTest, CopyAndFillHandleOverlap) {
  PutBytes(0x82000000u, {1, 2, 3, 4, 5, 6, 7, 8});
  // Source and target overlap by four bytes. A plain forward byte copy would read bytes it had
  // already overwritten and give 1 2 1 2 1 2 1 2.
  vela::GuestCopy(base(), 0x82000002u, 0x82000000u, 6);
  EXPECT_EQ(Bytes(0x82000000u, 8), (std::vector<uint8_t>{1, 2, 1, 2, 3, 4, 5, 6}));
  vela::GuestFill(base(), 0x82000001u, 0xEE, 3);
  EXPECT_EQ(Bytes(0x82000000u, 5), (std::vector<uint8_t>{1, 0xEE, 0xEE, 0xEE, 3}));
  vela::GuestFill(base(), 0x82000000u, 0xFF, 0);
  EXPECT_EQ(U8(0x82000000u), 1);
}

// Byte ranges follow each guest address to its own host place: a range across 0xE0000000 splits there, and
// one past the top of the 32-bit space goes on at address 0.
TEST_F(GuestMemoryTest, RangesSplitWhereTheHostPlaceJumps) {
  struct Case {
    uint32_t start;
    const char* where;
  };
  for (const Case c : {Case{0xDFFFFFF8u, "across the high region's start"}, Case{0xFFFFFFF8u, "past the top"},
                       Case{0x82000000u, "inside one region"}}) {
    SCOPED_TRACE(c.where);
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // From 0xDFFFFFF8 the first eight bytes stay in place and the other eight begin at host offset
    // 0xE0001000. From 0xFFFFFFF8 the other eight go to guest addresses 0 to 7.
    vela::GuestWrite(base(), c.start, bytes.data(), 16);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U8(c.start + i), bytes[i]) << i;  // Load8 maps each address
    std::vector<uint8_t> back(16);
    vela::GuestRead(base(), c.start, back.data(), 16);
    EXPECT_EQ(back, bytes);
    // Here the split is on the source side, and the copy back below has it on the target side. The
    // fill in between wipes the range, so the copy back cannot pass on old bytes.
    vela::GuestCopy(base(), 0x83000000u, c.start, 16);
    EXPECT_EQ(Bytes(0x83000000u, 16), bytes);
    vela::GuestFill(base(), c.start, 0xAB, 16);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U8(c.start + i), 0xAB) << i;
    vela::GuestCopy(base(), c.start, 0x83000000u, 16);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U8(c.start + i), bytes[i]) << i;
  }
  // An overlapping move across the split keeps memmove's result.
  for (uint32_t i = 0; i < 16; ++i) PutU8(0xDFFFFFF8u + i, uint8_t(i));
  // The two sides reach the boundary at different points, the source after 8 bytes and the target
  // after 4, and they overlap by 8 bytes as well.
  vela::GuestCopy(base(), 0xDFFFFFFCu, 0xDFFFFFF8u, 12);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(U8(0xDFFFFFFCu + i), i) << i;
}

TEST_F(GuestMemoryTest, WidestAccessAtTheTopStaysInsideTheReservation) {
  vela::Store64(base(), 0xFFFFFFFCu, 0x0102030405060708ull);
  EXPECT_EQ(vela::Load64(base(), 0xFFFFFFFCu), 0x0102030405060708ull);
  vela::PPCVRegister v{};
  v.u32[0] = 0xCAFEF00Du;
  // Fifteen bytes fit below the top and the sixteenth runs past it. u32[0] is the last guest word,
  // so it holds that byte and is the part worth checking.
  vela::Store128(base(), 0xFFFFFFF1u, v);
  EXPECT_EQ(vela::Load128(base(), 0xFFFFFFF1u).u32[0], 0xCAFEF00Du);
  EXPECT_GE(vela::kGuestReservationSize, vela::GuestOffset(0xFFFFFFFFu) + 16);
}

TEST_F(GuestMemoryTest, BigEndianHostRecordFields) {
  struct Record {
    vela::be<uint32_t> id;
    vela::be<int16_t> delta;
    vela::be<uint8_t> flag;
  };
  auto* rec = reinterpret_cast<Record*>(vela::GuestPtr(base(), 0x82001000u));
  rec->id = 0x01020304u;
  rec->delta = int16_t(-2);
  rec->flag = 7;
  EXPECT_EQ(U32(0x82001000u), 0x01020304u);
  // -2 is 0xFFFE in 16 bits, and delta follows the 4-byte id, hence the address 4 bytes in.
  EXPECT_EQ(U16(0x82001004u), 0xFFFE);
  EXPECT_EQ(int16_t(rec->delta), -2);
}

TEST(SystemHeapTest, AllocatesAlignedZeroedBlocksAndReportsExhaustion) {
  vela::memory::Memory memory;
  ASSERT_TRUE(memory.Initialize());
  memory.SetSystemHeapRange(0x70000000u, 0x1000u);
  uint8_t* base = memory.virtual_membase();

  const uint32_t a = memory.SystemHeapAlloc(100, 32, 1);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(a % 32, 0u);
  // Dirties the block, so that the zero read after it is freed and allocated again proves that it
  // was cleared.
  vela::GuestFill(base, a, 0xAB, 100);
  const uint32_t b = memory.SystemHeapAlloc(0x100, 256, 1);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(b % 256, 0u);
  EXPECT_TRUE(b >= a + 100 || b + 0x100 <= a);

  // 0 stands for failure, both for a request larger than the 0x1000-byte heap and for one of no
  // bytes.
  EXPECT_EQ(memory.SystemHeapAlloc(0x2000, 32, 1), 0u) << "larger than the heap";
  EXPECT_EQ(memory.SystemHeapAlloc(0, 32, 1), 0u);

  uint32_t size = 0;
  EXPECT_TRUE(memory.SystemHeapFree(a, &size));
  // The size reported is that of the block, not of the request: 100 bytes rounded up to a multiple
  // of 32 make 128. A failed free sets it to 0.
  EXPECT_EQ(size, 128u);
  EXPECT_FALSE(memory.SystemHeapFree(a, &size)) << "a block is freed once";
  EXPECT_EQ(size, 0u);

  // The freed block comes back zeroed.
  const uint32_t c = memory.SystemHeapAlloc(100, 32, 1);
  EXPECT_EQ(c, a);
  EXPECT_EQ(vela::Load8(base, c), 0);

  // Filling the heap ends in 0, and freeing everything makes the whole range usable again.
  std::vector<uint32_t> blocks{b, c};
  while (uint32_t x = memory.SystemHeapAlloc(64, 32, 1)) blocks.push_back(x);
  for (uint32_t x : blocks) EXPECT_TRUE(memory.SystemHeapFree(x));
  // Succeeds only if the freed pieces have joined into one run again, since the request is as
  // large as the whole heap.
  EXPECT_EQ(memory.SystemHeapAlloc(0x1000, 32, 1), 0x70000000u);
}

// Free pages are the 4 KiB pages no block touches: a small block costs a whole page, and pages only partly inside
// the heap's range never count.
TEST(SystemHeapTest, CountsThePagesNoBlockTouches) {
  vela::memory::Memory memory;
  ASSERT_TRUE(memory.Initialize());
  memory.SetSystemHeapRange(0x70000000u, 0x4000u);
  EXPECT_EQ(memory.SystemHeapFreePages(), 4u);
  const uint32_t small = memory.SystemHeapAlloc(100, 32, 1);
  EXPECT_EQ(memory.SystemHeapFreePages(), 3u);
  const uint32_t page = memory.SystemHeapAlloc(0x1000, 0x1000, 1);
  // The small block already occupies part of the first page, so a block aligned to 0x1000 can
  // start no lower than the second.
  ASSERT_EQ(page, 0x70001000u);
  EXPECT_EQ(memory.SystemHeapFreePages(), 2u);
  EXPECT_TRUE(memory.SystemHeapFree(small));
  EXPECT_TRUE(memory.SystemHeapFree(page));
  EXPECT_EQ(memory.SystemHeapFreePages(), 4u);

  memory.SetSystemHeapRange(0x70000800u, 0x2000u);
  // The range is 0x70000800 to 0x70002800, which covers only half of its first and last pages.
  EXPECT_EQ(memory.SystemHeapFreePages(), 1u) << "only 0x70001000..0x70002000 lies wholly inside";
  while (memory.SystemHeapAlloc(64, 32, 1) != 0) {
  }
  EXPECT_EQ(memory.SystemHeapFreePages(), 0u);
}

}  // namespace
