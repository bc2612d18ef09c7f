// The netplay snapshot record: a save and a load round trip every field on random contents, the record's
// layout for a few fields, its holes, and the guest state it must leave alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "guest/console/routines.h"
#include "guest/startup/netplay/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

constexpr uint32_t kSave = 0x823E55F8u, kLoad = 0x823E7358u, kMemcpy = 0x839FF460u;
constexpr uint32_t kRecord = 0x83E0E2C8u, kRecordSize = 0x29A00u;

// The guest areas the record's fields lie in: every byte a load may write is in one of them.
constexpr struct {
  uint32_t start, end;  // [start, end)
} kAreas[] = {
    {0x83CD5058u, 0x83CD6294u}, {0x83CD67D0u, 0x83CD6950u}, {0x83C13418u, 0x83C134F4u},
    {0x83CA2906u, 0x83CA2974u}, {0x83CA2994u, 0x83CA2996u}, {0x83CA0A6Eu, 0x83CA0BC0u},
    {0x83CA3318u, 0x83CA6D78u}, {0x83CB1778u, 0x83CB1784u}, {0x83C98144u, 0x83C9852Cu},
    {0x83C7786Cu, 0x83C77880u}, {0x83DE1150u, 0x83DE1CB8u}, {0x83BE849Cu, 0x83BE84FCu},
    {0x83BEDB18u, 0x83BEDB1Au}, {0x83C133A6u, 0x83C133D4u}, {0x83A21374u, 0x83A2137Cu},
    {0x83C19C40u, 0x83C19C42u}, {0x83C19CD4u, 0x83C19CD5u}, {0x83C19E3Cu, 0x83C19E3Eu},
    {0x83C19EFEu, 0x83C19EFFu}, {0x83E37F54u, 0x83E37F56u}, {0x83E37F64u, 0x83E37F66u},
    {0x83C19FF0u, 0x83C1A014u},
};

// The record's used ranges.
constexpr uint32_t kUsedLow = 0x01634u, kUsedHigh = 0x24F00u;

class SnapshotTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    Install(kSave, &guest::NetplaySnapshot_Save);
    Install(kLoad, &guest::NetplaySnapshot_Load);
    Stub(kMemcpy, [](vela::PPCContext& c, uint8_t* b) { guest::Console_memcpy(c, b); });
  }

  void Fill(uint32_t start, uint32_t end) {
    for (uint32_t a = start; a < end; ++a) PutU8(a, uint8_t(rng_()));
  }
  void FillAreas() {
    for (const auto& area : kAreas) Fill(area.start, area.end);
  }
  std::vector<std::vector<uint8_t>> Areas() const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& area : kAreas) out.push_back(Bytes(area.start, area.end - area.start));
    return out;
  }
  void Run(uint32_t routine) {
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = kRecord;
    CallGuest(routine);
  }

  std::mt19937 rng_{1234};
};

TEST_F(SnapshotTest, SaveThenLoadRestoresEveryField) {
  FillAreas();
  const auto saved = Areas();
  Run(kSave);
  FillAreas();  // the fight moves on
  Run(kLoad);
  const auto restored = Areas();
  // Fields between the record's fields that it does not take keep their new values; every taken field is back.
  // The taken fields are most of each area, so compare the areas byte by byte where the record holds them:
  // a second save of the restored state must produce the same record as the first.
  const auto record = Bytes(kRecord, kRecordSize);
  Run(kSave);
  EXPECT_EQ(Bytes(kRecord, kRecordSize), record);
  // And a sample of single fields from every kind of row.
  const struct {
    uint32_t address;
    uint32_t size;
  } fields[] = {{0x83CD694Cu, 4}, {0x83CD6934u, 2}, {0x83CA6CB3u, 1}, {0x83CD691Cu, 4}, {0x83CD67D0u, 156},
                {0x83CD52F8u, 2048}, {0x83CD52A0u, 12}, {0x83C19CD4u, 1}, {0x83CA3338u, 14592},
                {0x83DE11E0u, 240}, {0x83C133A6u, 1}, {0x83C19E3Du, 1}, {0x83C1A010u, 2}, {0x83C19FF0u, 2}};
  for (const auto& f : fields) {
    for (size_t i = 0; i < std::size(kAreas); ++i) {
      if (f.address >= kAreas[i].start && f.address + f.size <= kAreas[i].end) {
        const uint32_t at = f.address - kAreas[i].start;
        EXPECT_EQ(std::vector<uint8_t>(restored[i].begin() + at, restored[i].begin() + at + f.size),
                  std::vector<uint8_t>(saved[i].begin() + at, saved[i].begin() + at + f.size))
            << std::hex << f.address;
      }
    }
  }
}

TEST_F(SnapshotTest, RecordLayoutKeepsGuestBytesInOrder) {
  PutU32(0x83CD694Cu, 0x11223344u);
  PutU8(0x83CA6CB3u, 0xA1);
  PutU8(0x83CA6CB2u, 0xA2);
  PutBytes(0x83CD6278u, {1, 2, 3, 4, 5, 6, 7, 8});
  PutU32(0x83CD6934u, 0xBEEF0000u);  // a halfword field is the high half of its word
  PutU8(0x83C19CD4u, 0x5A);
  PutU32(0x83CD52A8u, 0xF0F0F0F0u);  // FR, the first of the register words saved downwards
  Run(kSave);
  EXPECT_EQ(Bytes(kRecord, 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(Bytes(kRecord + 0x24, 2), (std::vector<uint8_t>{0xA1, 0xA2}));
  EXPECT_EQ(Bytes(kRecord + 0x420, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(U16(kRecord + 0x18), 0xBEEFu);
  EXPECT_EQ(U8(kRecord + 0x28954), 0x5Au);
  EXPECT_EQ(U32(kRecord + 0x400), 0xF0F0F0F0u);
}

TEST_F(SnapshotTest, SaveWritesOnlyTheUsedRangesOfTheRecord) {
  FillAreas();
  Fill(kRecord, kRecord + kRecordSize);
  const auto before = Snapshot();
  const auto record = Bytes(kRecord, kRecordSize);
  Run(kSave);
  const auto outside = before.ChangesOutside({{kRecord, kUsedLow}, {kRecord + kUsedHigh, kRecordSize - kUsedHigh},
                                              {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  // The holes keep what the record held.
  const struct {
    uint32_t first, last;
  } holes[] = {{0x00027, 0x00027}, {0x0017C, 0x003EB}, {0x0041F, 0x0041F}, {0x014FA, 0x014FB},
               {0x24F56, 0x24F57}, {0x24F94, 0x24FA3}, {0x2894A, 0x28953}, {0x28BC3, 0x28BC3},
               {0x299ED, 0x299ED}, {0x299FD, 0x299FF}};
  for (const auto& h : holes) {
    for (uint32_t o = h.first; o <= h.last; ++o) EXPECT_EQ(U8(kRecord + o), record[o]) << std::hex << o;
  }
}

TEST_F(SnapshotTest, LoadWritesOnlyTheFieldsAndLeavesTheRestAlone) {
  Fill(kRecord, kRecord + kRecordSize);
  FillAreas();
  Fill(0x83CD62F0u, 0x83CD62F0u + 4 * 156);  // side input records 0 to 3
  Fill(0x83C3393Cu, 0x83C3393Cu + 33 * 4);   // the arcade random state
  Fill(0x83C19F40u, 0x83C19F80u);
  const uint32_t hole_byte = U8(kRecord + kUsedLow);
  const auto before = Snapshot();
  Run(kLoad);
  const auto outside = before.ChangesOutside(
      {{0x83CD5058u, 0x83CD6294u - 0x83CD5058u}, {0x83CD67D0u, 0x180u}, {0x83C13418u, 0xDCu},
       {0x83CA2906u, 0x6Eu}, {0x83CA2994u, 2}, {0x83CA0A6Eu, 0x152u}, {0x83CA3318u, 0x3A60u}, {0x83CB1778u, 12},
       {0x83C98144u, 0x3E8u}, {0x83C7786Cu, 20}, {0x83DE1150u, 0xB68u}, {0x83BE849Cu, 0x60u}, {0x83BEDB18u, 2},
       {0x83C133A6u, 0x2Eu}, {0x83A21374u, 8}, {0x83C19C40u, 2}, {0x83C19CD4u, 1}, {0x83C19E3Cu, 2},
       {0x83C19EFEu, 1}, {0x83E37F54u, 2}, {0x83E37F64u, 2}, {0x83C19FF0u, 0x24u},
       {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  EXPECT_EQ(U8(kRecord + kUsedLow), hole_byte);
  // The flag byte between the presentation bytes is not one of the record's fields.
  const auto flag = before.Changes();
  for (const auto& c : flag) EXPECT_NE(c.address, 0x83C983D3u);
}

}  // namespace
