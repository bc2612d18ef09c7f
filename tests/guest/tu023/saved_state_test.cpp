// The Title Update's save and restore of the fight state, on synthetic memory in image B: the record's layout
// entry by entry at the Title Update's places, the grid-fill flag byte that both keep, the F12 flag bytes at
// the record's end, a round trip, and the release routines left as they were in image A.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "guest/console/routines.h"
#include "guest/core/image.h"
#include "guest/startup/netplay/routines.h"
#include "guest/tu023/routines.h"
#include "guest/tu023/saved_state.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

constexpr uint32_t kRecordB = 0x83E0E7E0u, kRecordA = 0x83E0E2C8u, kRecordSize = 0x29A00u;
constexpr uint32_t kMemcpyA = 0x839FF460u, kMemcpyB = 0x839FFBC0u;
constexpr uint32_t kGridFillB = 0x83C19D54u;

// One entry of the Title Update's record: `size` bytes at `source` (a Title Update address), kept at `offset`.
struct Entry {
  uint32_t offset;
  uint32_t size;
  uint32_t source;
  bool block;
};

// The Title Update's record in offset order, with its own source addresses, written as its runs of entries.
class RecordLayout {
 public:
  RecordLayout() {
    Step(0x00000, 4, 6, 0x83CD6E64, -4);
    Step(0x00018, 2, 6, 0x83CD6E4C, -4);
    List(0x00024, 1, {0x83CA71CB, 0x83CA71CA, 0x83CA71C7});
    List(0x00028, 4, {0x83CD6E34});
    List(0x0002C, 1, {0x83CA71C6, 0x83CA71B7, 0x83CA71B6, 0x83CA71B3});
    List(0x00030, 4, {0x83CD6E30, 0x83CD6E20, 0x83CD6E24, 0x83CD6E28, 0x83CD6E2C});
    Blocks(0x00044, 156, 2, 0x83CD6CE8, 156);
    List(0x003EC, 1, {0x83CA71B2, 0x83CA71AF});
    Step(0x003EE, 2, 9, 0x83C1A090, -4);
    List(0x00400, 4, {0x83CD57C0, 0x83CD57BC, 0x83CD57B8, 0x83CD67A8});
    List(0x00410, 1, {0x83CA2E8B, 0x83CA2E8A, 0x83CA2E67, 0x83CA2E66});
    List(0x00414, 1, {0x83CD67A4, 0x83CD67A5, 0x83CD67A0, 0x83CD67A1});
    List(0x00418, 1, {0x83CA2E53, 0x83CA2E52, 0x83CA2E3B, 0x83CD679C});
    List(0x0041C, 1, {0x83CD679D, 0x83CD6798, 0x83CD6799});
    List(0x00420, 4, {0x83CD6790, 0x83CD6794});
    Blocks(0x00428, 1920, 1, 0x83CD6010, 0);
    Blocks(0x00BA8, 2048, 1, 0x83CD5810, 0);
    Step(0x013A8, 4, 19, 0x83CD580C, -4);
    Blocks(0x013F4, 131, 2, 0x83CD56B0, 131);
    Blocks(0x014FC, 64, 1, 0x83CD5670, 0);
    Blocks(0x0153C, 48, 1, 0x83CD5640, 0);
    Blocks(0x0156C, 176, 1, 0x83CD5570, 0);
    List(0x0161C, 1, {0x83CA2E3A, 0x83CA2E37, 0x83CA2E36, 0x83CA2E33});
    List(0x01620, 1, {0x83CA2E32, 0x83CA2E2F, 0x83CA2E2E, 0x83CA2E2B});
    Step(0x01624, 2, 8, 0x83CD563C, -4);
    List(0x24F00, 4, {0x83CB1C98, 0x83CB1C94, 0x83CB1C90, 0x83CA728C});
    Blocks(0x24F10, 48, 1, 0x83CA725C, 0);
    List(0x24F40, 2, {0x83CA7258});
    Blocks(0x24F42, 10, 2, 0x83CA7244, 10);
    Blocks(0x24F58, 24, 1, 0x83CA722C, 0);
    Step(0x24F70, 2, 18, 0x83CA7228, -4);
    List(0x24FA4, 1, {0x83CA2E2A});
    List(0x24FA8, 4, {0x83CA71C0, 0x83CA71BC, 0x83CA71B8});
    List(0x24FB4, 1, {0x83CA71B4, 0x83CA71B5, 0x83C13428, 0x83C13429});
    List(0x24FB8, 1, {0x83C19CC0, 0x83C19CC1, 0x83E3847C, 0x83E3847D});
    List(0x24FBC, 4, {0x83A21374, 0x83A21378});
    List(0x24FC4, 1, {0x83CA2E27, 0x83CA2E26, 0x83CA2E1F});
    List(0x24FC8, 2, {0x83CA71B0});
    List(0x24FCA, 1, {0x83CA71AC, 0x83CA71AD, 0x83CA71A8, 0x83CA71A9});
    List(0x24FCE, 1, {0x83CA71A4, 0x83CA71A5, 0x83CA71A0, 0x83CA71A1});
    List(0x24FD2, 1, {0x83CA719C, 0x83CA719D, 0x83CA2E1E, 0x83CA10D7});
    List(0x24FD6, 1, {0x83CA10D6});
    Blocks(0x24FD7, 16, 1, 0x83CA718C, 0);
    List(0x24FE8, 4, {0x83CA7184, 0x83CA7188});
    List(0x24FF0, 1, {0x83CA0FAB, 0x83CA0FAA, 0x83CA7180, 0x83CA7181});
    List(0x24FF4, 1, {0x83CA0F9B});
    List(0x24FF8, 4, {0x83CA7178, 0x83CA717C});
    List(0x25000, 1, {0x83CA0F9A, 0x83CA0F87, 0x83CA0F86});
    List(0x25004, 2, {0x83CA7174, 0x83CA7176, 0x83CA7170, 0x83CA7172});
    List(0x2500C, 2, {0x83CA716C, 0x83CA716E});
    Step(0x25010, 2, 4, 0x83CA7164, 2);
    List(0x25018, 4, {0x83CA7160, 0x83CA715C});
    List(0x25020, 2, {0x83CA7154});
    Step(0x25022, 1, 4, 0x83CA7150, 1);
    Blocks(0x25028, 14592, 1, 0x83CA3850, 0);
    List(0x28928, 4, {0x83CA384C, 0x83CA3848, 0x83CA3840, 0x83CA3844});
    List(0x28938, 4, {0x83CA3838, 0x83CA383C});
    List(0x28940, 2, {0x83CA3834, 0x83CA3836, 0x83CA3830, 0x83CA2EAC});
    List(0x28948, 1, {0x83BEDB98, 0x83BEDB99});
  List(0x28954, 1, {0x83C19D54});
    Step(0x28958, 4, 6, 0x83BE8578, -4);
    Step(0x28970, 2, 18, 0x83BE8560, -4);
    Blocks(0x28994, 32, 2, 0x83C13554, -32);
    Blocks(0x289D4, 156, 1, 0x83C13498, 0);
    List(0x28A70, 4, {0x83C98A40});
    List(0x28A74, 1, {0x83C988EA});
    List(0x28A78, 4, {0x83C9893C});
    Blocks(0x28A7C, 128, 2, 0x83C989C0, -128);
    Blocks(0x28B7C, 20, 1, 0x83C98928, 0);
    Blocks(0x28B90, 22, 1, 0x83C98910, 0);
    Blocks(0x28BA6, 29, 1, 0x83C988F0, 0);
    List(0x28BC4, 2, {0x83C988EC});
    List(0x28BC6, 1, {0x83C988E9, 0x83C988E8});
    Blocks(0x28BC8, 20, 1, 0x83C9865C, 0);
    Blocks(0x28BDC, 20, 1, 0x83C77D84, 0);
    Blocks(0x28BF0, 40, 1, 0x83C988C0, 0);
    Blocks(0x28C18, 80, 1, 0x83C98870, 0);
    Blocks(0x28C68, 256, 2, 0x83C98770, -256);
    List(0x28E68, 4, {0x83DE21C8, 0x83DE21CC});
    Blocks(0x28E70, 32, 1, 0x83DE21A8, 0);
    Blocks(0x28E90, 64, 1, 0x83DE2168, 0);
    Blocks(0x28ED0, 240, 1, 0x83DE2078, 0);
    List(0x28FC0, 4, {0x83DE2070, 0x83DE2074, 0x83DE2068, 0x83DE206C});
    Blocks(0x28FD0, 32, 2, 0x83DE2048, -32);
    Blocks(0x29010, 64, 3, 0x83DE1FE8, -64);
    Blocks(0x290D0, 240, 9, 0x83DE1E78, -240);
    Blocks(0x29940, 80, 1, 0x83DE16A8, 0);
    Blocks(0x29990, 64, 1, 0x83DE1668, 0);
    List(0x299D0, 1, {0x83CA71D3, 0x83CA71D2, 0x83CA71CF, 0x83CA71CE});
    List(0x299D4, 1, {0x83C19F7E});
    List(0x299D8, 4, {0x83C13450});
    List(0x299DC, 2, {0x83C1344C});
    List(0x299DE, 1, {0x83C1342E, 0x83C1342B, 0x83C1342A, 0x83C13448});
    List(0x299E2, 1, {0x83C13449, 0x83C13444, 0x83C13445, 0x83C13446});
    List(0x299E6, 1, {0x83C13427, 0x83C13440, 0x83C13441, 0x83C1343C});
    List(0x299EA, 1, {0x83C1343D, 0x83C13438, 0x83C13439});
    List(0x299EE, 2, {0x83C13434, 0x83C13436, 0x83C13430, 0x83C13432});
    List(0x299F6, 1, {0x83C1342C, 0x83C1342D, 0x83C13426, 0x83E3846C});
    List(0x299FA, 1, {0x83E3846D, 0x83C19EBC, 0x83C19EBD});
    List(0x299FD, 1, {0x83C19CC8, 0x83C19CC9});
  }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void Step(uint32_t offset, uint32_t width, uint32_t count, uint32_t first, int32_t step) {
    for (uint32_t i = 0; i < count; ++i) entries_.push_back({offset + i * width, width, first + i * step, false});
  }
  void List(uint32_t offset, uint32_t width, std::initializer_list<uint32_t> sources) {
    for (const uint32_t s : sources) {
      entries_.push_back({offset, width, s, false});
      offset += width;
    }
  }
  void Blocks(uint32_t offset, uint32_t size, uint32_t count, uint32_t first, int32_t step) {
    for (uint32_t i = 0; i < count; ++i) entries_.push_back({offset + i * size, size, first + i * step, true});
  }
  std::vector<Entry> entries_;
};

const RecordLayout& Layout() {
  static const RecordLayout layout;
  return layout;
}

class SavedStateTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(guest::Image::TitleUpdate023);
    InstallTable(guest::routine_lists::tu023_image_b);
    StubMemoryCopy(kMemcpyB);
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }

  void Fill(uint32_t start, uint32_t size) {
    for (uint32_t a = start; a < start + size; ++a) PutU8(a, uint8_t(rng_()));
  }
  void FillSources() {
    for (const Entry& e : Layout().entries()) Fill(e.source, e.size);
  }
  void Run(uint32_t routine) {
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = kRecordB;
    CallGuest(routine);
  }
  // Whether a record offset belongs to one of the save's entries.
  static bool Saved(uint32_t offset) {
    for (const Entry& e : Layout().entries()) {
      if (offset >= e.offset && offset < e.offset + e.size) return true;
    }
    return false;
  }
  static bool InSource(uint32_t address) {
    for (const Entry& e : Layout().entries()) {
      if (address >= e.source && address < e.source + e.size) return true;
    }
    return false;
  }

  std::unique_ptr<ImageScope> scope_;
  std::mt19937 rng_{2023};
};

// What a save writes of a layout: its fields and bytes.
struct Written {
  uint32_t fields = 0, blocks = 0, bytes = 0;
};
Written SaveWrites(const guest::netplay_snapshot::Layout& layout) {
  Written w;
  for (const auto rows : {layout.rows, layout.added}) {
    for (const auto& row : rows) {
      const bool block = row.width == guest::netplay_snapshot::kBlock;
      w.fields += block ? 1 : row.count;
      w.blocks += block;
      w.bytes += block ? row.count : row.count * row.width;
    }
  }
  return w;
}

// The record keeps its size in both images; the Title Update's save writes 307 fields (24,205 bytes, 48 of
// them blocks): the release one's with the grid-fill flag byte, and the two F12 flags.
TEST(SavedStateLayout, TheRecordKeepsItsSizeAndEachImageItsFields) {
  uint32_t entries = 0, blocks = 0, bytes = 0, last = 0;
  for (const Entry& e : Layout().entries()) {
    ++entries;
    blocks += e.block;
    bytes += e.size;
    EXPECT_GE(e.offset, last) << std::hex << e.offset << " overlaps the entry before it";
    last = e.offset + e.size;
  }
  EXPECT_EQ(entries, 307u);
  EXPECT_EQ(blocks, 48u);
  EXPECT_EQ(bytes, 24205u);
  EXPECT_EQ(last, 0x299FFu) << "the record's last byte is no entry";
  EXPECT_LT(last, guest::tu023::kGameStateAreaSize);

  const Written tu = SaveWrites(guest::tu023::SavedStateLayout());
  EXPECT_EQ(tu.fields, 307u);
  EXPECT_EQ(tu.blocks, 48u);
  EXPECT_EQ(tu.bytes, 24205u);
  // The release save keeps the grid-fill flag byte and not the two F12 flags.
  const Written release = SaveWrites({guest::netplay_snapshot::ReleaseRows()});
  EXPECT_EQ(release.fields, 305u);
  EXPECT_EQ(release.blocks, 48u);
  EXPECT_EQ(release.bytes, 24203u);

}

// A save writes every entry at its offset from its Title Update place, the grid-fill flag byte among them,
// each block through image B's memory copy, and nothing else: the record's last byte and its unused stretches
// keep what the record held.
TEST_F(SavedStateTest, SaveKeepsEveryEntryAtItsOffsetAndNothingElse) {
  FillSources();
  Fill(kRecordB, kRecordSize);
  const auto record = Bytes(kRecordB, kRecordSize);
  const auto before = Snapshot();
  Run(guest::addr_b::NetplayState_Save);

  for (const Entry& e : Layout().entries()) {
    EXPECT_EQ(Bytes(kRecordB + e.offset, e.size), Bytes(e.source, e.size)) << std::hex << e.offset;
  }
  const auto now = Bytes(kRecordB, kRecordSize);
  uint32_t kept = 0;
  for (uint32_t o = 0; o < kRecordSize; ++o) {
    if (Saved(o)) continue;
    ++kept;
    ASSERT_EQ(now[o], record[o]) << std::hex << "offset 0x" << o;
  }
  EXPECT_EQ(kept, kRecordSize - 24205u);
  EXPECT_EQ(now[guest::tu023::kGridFillFlagOffset], U8(kGridFillB));
  const auto outside = before.ChangesOutside({{kRecordB, kRecordSize}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);

  std::vector<std::vector<uint32_t>> expected, made;
  for (const Entry& e : Layout().entries()) {
    if (e.block) expected.push_back({kMemcpyB, kRecordB + e.offset, e.source, e.size});
  }
  for (const auto& c : Calls()) {
    made.push_back({c.target, c.r3(), c.r4(), c.r5()});
    EXPECT_EQ(c.lr, guest::addr_b::NetplayState_Save + 4u);
  }
  EXPECT_EQ(made, expected);
}

// A restore puts every entry back at its Title Update place, the grid-fill flag byte among them, and writes
// nothing else.
TEST_F(SavedStateTest, RestoreBringsBackEveryEntryAndTheGridFillFlagByte) {
  Fill(kRecordB, kRecordSize);
  FillSources();
  const auto before = Snapshot();
  Run(guest::addr_b::GameState_Restore);

  for (const Entry& e : Layout().entries()) {
    EXPECT_EQ(Bytes(e.source, e.size), Bytes(kRecordB + e.offset, e.size)) << std::hex << e.source;
  }
  EXPECT_EQ(U8(kGridFillB), U8(kRecordB + guest::tu023::kGridFillFlagOffset));
  for (const auto& c : before.Changes()) {
    const bool stack = c.address >= kStackTop - kStackSize && c.address < kStackTop;
    EXPECT_TRUE(stack || InSource(c.address))
        << std::hex << "0x" << c.address << " is no destination of the record";
  }

  std::vector<std::vector<uint32_t>> expected, made;
  for (const Entry& e : Layout().entries()) {
    if (e.block) expected.push_back({kMemcpyB, e.source, kRecordB + e.offset, e.size});
  }
  for (const auto& c : Calls()) made.push_back({c.target, c.r3(), c.r4(), c.r5()});
  EXPECT_EQ(made, expected);
}

// Save, the fight moves on, restore: every entry, the F12 flags, the grid-fill flag byte and float fields of
// any bit pattern among them, holds its value from the save again, whatever the record held before the save.
TEST_F(SavedStateTest, SaveThenRestoreBringsTheStateBack) {
  FillSources();
  PutU32(0x83CD6E34u, 0x7FA00001u);  // a NaN with a payload
  PutU32(0x83CB1C98u, 0x00000001u);  // a denormal
  PutU8(guest::GA(guest::tu023::F12SideFlags), 1);
  PutU8(guest::GA(guest::tu023::F12SideFlags) + 1, 0);
  PutU8(kGridFillB, 0x01);
  PutU8(kRecordB + guest::tu023::kGridFillFlagOffset, 0x5A);  // what the record held before
  std::vector<std::vector<uint8_t>> saved;
  for (const Entry& e : Layout().entries()) saved.push_back(Bytes(e.source, e.size));
  Run(guest::addr_b::NetplayState_Save);
  EXPECT_EQ(Bytes(kRecordB + 0x299FD, 2), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(U8(kRecordB + guest::tu023::kGridFillFlagOffset), 0x01u);

  FillSources();
  Run(guest::addr_b::GameState_Restore);
  for (size_t i = 0; i < saved.size(); ++i) {
    const Entry& e = Layout().entries()[i];
    EXPECT_EQ(Bytes(e.source, e.size), saved[i]) << std::hex << e.source;
  }
  EXPECT_EQ(U32(0x83CD6E34u), 0x7FA00001u);
  EXPECT_EQ(U32(0x83CB1C98u), 0x00000001u);
  EXPECT_EQ(U8(kGridFillB), 0x01u);
}

// A rollback: save, the fight moves on (the grid-fill flag byte among what changes), load. Guest memory is
// again exactly what the save found, whatever the record held before it, so two PCs that roll back to the same
// frame from different ones hold the same state.
TEST_F(SavedStateTest, ALoadAfterASaveGivesBackTheStateTheSaveFound) {
  FillSources();
  Fill(kRecordB, kRecordSize);  // what earlier saves left in the record
  Run(guest::addr_b::NetplayState_Save);
  const auto saved = Snapshot();
  const uint8_t flag = U8(kGridFillB);
  FillSources();
  PutU8(kGridFillB, uint8_t(flag ^ 0xFF));
  Run(guest::addr_b::GameState_Restore);
  EXPECT_EQ(U8(kGridFillB), flag);
  const auto changed = saved.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changed.empty()) << pugil::testing::DescribeChanges(changed);
}

// Image B's save and load stand at their own places and keep two more fields, the per-side flag bytes of
// special-move file F12, at the record's end; every other field comes from its image B place.
TEST_F(SavedStateTest, ImageBKeepsTheF12SideFlagsAtTheRecordsEnd) {
  constexpr uint32_t kRecord = kRecordA, kF12FlagsB = 0x83C19CC8u;
  EXPECT_EQ(guest::GA(kRecord), kRecordB);
  EXPECT_EQ(guest::GA(0x83C19C48u), kF12FlagsB);
  const uint32_t first = guest::GA(0x83CD694Cu);
  PutU32(first, 0x11223344u);
  PutU8(kF12FlagsB, 0xA5);
  PutU8(kF12FlagsB + 1, 0x5A);
  PutU8(kRecordB + 0x299FF, 0xEE);  // the record's last byte is no field
  Run(guest::addr_b::NetplayState_Save);
  EXPECT_EQ(U32(kRecordB), 0x11223344u);
  EXPECT_EQ(Bytes(kRecordB + 0x299FD, 3), (std::vector<uint8_t>{0xA5, 0x5A, 0xEE}));
  ASSERT_FALSE(Calls().empty());
  for (const auto& c : Calls()) EXPECT_EQ(c.target, kMemcpyB) << "every block goes through image B's copy";

  PutU32(first, 0);
  PutU8(kF12FlagsB, 0);
  PutU8(kF12FlagsB + 1, 0);
  const auto before = Snapshot();
  Run(guest::addr_b::GameState_Restore);
  EXPECT_EQ(U32(first), 0x11223344u);
  EXPECT_EQ(U8(kF12FlagsB), 0xA5u);
  EXPECT_EQ(U8(kF12FlagsB + 1), 0x5Au);
  for (const auto& c : before.Changes()) {
    EXPECT_FALSE(c.address >= kRecordB && c.address < kRecordB + kRecordSize) << "a load leaves the record alone";
  }
}

// In image A the release routines keep their own record: the grid-fill flag byte saved, the record's end and
// the release image's F12 flags left alone by both.
TEST_F(SavedStateTest, TheReleaseRoutinesStayAsTheyWereInImageA) {
  ImageScope release(guest::Image::Base013);
  Install(guest::addr::NetplaySnapshot_Save, &guest::NetplaySnapshot_Save);
  Install(guest::addr::NetplaySnapshot_Load, &guest::NetplaySnapshot_Load);
  StubMemoryCopy(kMemcpyA);
  constexpr uint32_t kGridFillA = 0x83C19CD4u, kF12FlagsA = guest::tu023::F12SideFlags;
  PutU8(kGridFillA, 0x3C);
  PutU8(kF12FlagsA, 1);
  PutU8(kF12FlagsA + 1, 1);
  PutBytes(kRecordA + 0x299FD, {0xE1, 0xE2, 0xE3});
  ctx().r1.u64 = kStackTop;
  ctx().r3.u64 = kRecordA;
  CallGuest(guest::addr::NetplaySnapshot_Save);
  EXPECT_EQ(U8(kRecordA + guest::tu023::kGridFillFlagOffset), 0x3Cu);
  EXPECT_EQ(Bytes(kRecordA + 0x299FD, 3), (std::vector<uint8_t>{0xE1, 0xE2, 0xE3}));
  for (const auto& c : Calls()) EXPECT_EQ(c.target, kMemcpyA);

  PutU8(kF12FlagsA, 0);
  PutU8(kF12FlagsA + 1, 0);
  ctx().r1.u64 = kStackTop;
  ctx().r3.u64 = kRecordA;
  CallGuest(guest::addr::NetplaySnapshot_Load);
  EXPECT_EQ(U8(kF12FlagsA), 0u);
  EXPECT_EQ(U8(kF12FlagsA + 1), 0u);
  EXPECT_EQ(U8(kGridFillA), 0x3Cu);
}

}  // namespace
