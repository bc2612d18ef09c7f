// The object animation set at 0x84A73B78 and its six frame data pools, built on synthetic read-only data and
// data section.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "tests/guest/data_tables/group6/set_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
namespace addr = guest::addr;

// Describes six pools of frame data and the sequences that point into them, then checks the single
// builder that produces them all. The pool rows give the expected record addresses by adding up
// sizes. A sequence names its frames by pool and entry, so its expected pointers are looked up in
// the tables that the builder has just filled. The builder is expected to fill the pools first,
// then copy the set's 33 items in order. A second build must make the same copies without changing
// the staged blocks.
struct Record {
  uint32_t size;
  uint32_t source;
};
// The records lie back to back from the pool address, and the table holds one pointer to each. No
// record address is written down; the helpers add up the sizes, so the order of the rows matters.
struct DataPool {
  uint32_t table;
  uint32_t pool;
  std::vector<Record> records;
};

// In the order the set's builder calls their builders.
const std::vector<DataPool> kPools = {
    {0x83B41F2Cu, 0x84A74D30u, {
    {12, 0x820CEA08u}, {12, 0x820CCB68u}, {12, 0x820CE9FCu}, {12, 0x820CE9F0u}, {12, 0x820CE9FCu}, {12, 0x820CE9E4u},
    {12, 0x820CCB5Cu}, {12, 0x820CCB50u}, {12, 0x820CCB5Cu}, {12, 0x820CCB44u}, {84, 0x820CE990u}, {58, 0x820CE950u},
    }},
    {0x83B41F5Cu, 0x84A74B20u, {
    {110, 0x820D35B8u}, {32, 0x820CE210u}, {18, 0x820CE858u}, {2, 0x820BCE48u}, {2, 0x820BCE48u}, {86, 0x820CE800u},
    {86, 0x820CE1B8u}, {12, 0x820CE7F0u}, {12, 0x820CE7E4u}, {12, 0x820D35A8u}, {12, 0x820CE1A8u}, {12, 0x820CE19Cu},
    {12, 0x820CE7D8u}, {12, 0x820CE190u}, {12, 0x820CE7CCu}, {12, 0x820CCB8Cu}, {12, 0x820CCB80u}, {12, 0x820CCB74u},
    {12, 0x820CE7C0u}, {12, 0x820CE184u}, {12, 0x820CE7B4u}, {12, 0x820CE7A8u}, {12, 0x820D359Cu},
    }},
    {0x83B41FB8u, 0x84A74A68u, {
    {58, 0x820D366Cu}, {14, 0x820D365Cu}, {16, 0x820D364Cu}, {20, 0x820CCBA8u}, {14, 0x820D363Cu}, {14, 0x820CCB98u},
    {14, 0x820DF27Cu}, {18, 0x820D3628u}, {14, 0x820DF26Cu},
    }},
    {0x83B41FDCu, 0x84A74838u, {
    {2, 0x820BCE48u}, {70, 0x820DF2B0u}, {70, 0x820CD108u}, {70, 0x820CD0C0u}, {70, 0x820CD078u}, {18, 0x820CD060u},
    {12, 0x820CD054u}, {12, 0x820CD048u}, {12, 0x820CCBD4u}, {12, 0x820CFC90u}, {12, 0x820CCBC8u}, {12, 0x820CFCA8u},
    {12, 0x820CFC9Cu}, {12, 0x820CD03Cu}, {12, 0x820CFC90u}, {12, 0x820CCBC8u}, {12, 0x820CFCA8u}, {2, 0x820BCE48u},
    {12, 0x820CD030u}, {12, 0x820CFC84u}, {12, 0x820DF2A4u}, {12, 0x820CFC78u}, {12, 0x820CCBBCu}, {12, 0x820DF298u},
    {14, 0x820CD020u}, {14, 0x820CFC68u}, {12, 0x820DF28Cu}, {12, 0x820CD014u},
    }},
    {0x83B4204Cu, 0x84A747E8u, {
    {66, 0x820D36B8u}, {12, 0x820D36A8u},
    }},
    {0x83B42054u, 0x84A744A8u, {
    {40, 0x820D7CF4u}, {40, 0x820D7CCCu}, {40, 0x820D5E54u}, {40, 0x820CCCE0u}, {40, 0x820CCCB8u}, {62, 0x820CCC78u},
    {62, 0x820CCC38u}, {2, 0x820BCE48u}, {14, 0x820D5E44u}, {18, 0x820D5E30u}, {24, 0x820CCC20u}, {18, 0x820CE93Cu},
    {24, 0x820D5E18u}, {24, 0x820CE924u}, {24, 0x820CE90Cu}, {2, 0x820BCE48u}, {14, 0x820CCC10u}, {18, 0x820D5E04u},
    {24, 0x820D7CB4u}, {18, 0x820CE8F8u}, {24, 0x820D5DECu}, {24, 0x820D5DD4u}, {24, 0x820CE8E0u}, {20, 0x820CE8CCu},
    {12, 0x820CE8C0u}, {12, 0x820CCC04u}, {12, 0x820CCBF8u}, {12, 0x820CCC04u}, {12, 0x820CCBECu}, {12, 0x820D5DC8u},
    {12, 0x820CE8B4u}, {12, 0x820D5DC8u}, {12, 0x820CE8A8u}, {12, 0x820CE89Cu}, {12, 0x820CE890u}, {12, 0x820CE89Cu},
    {12, 0x820CCBE0u}, {12, 0x820D5DBCu}, {12, 0x820D7CA8u}, {12, 0x820CE884u},
    }},
};
// The values are indices into kPools and must follow its order. kP4A8 is 5, for example, and so
// selects the pool at 0x84A744A8.
enum Pool { kD30 = 0, kB20, kA68, kP838, kP7E8, kP4A8 };

// One frame after the first. The entry is an index into the table of the sequence's pool, not an
// address.
struct Frame {
  uint16_t duration;
  uint16_t word;
  uint32_t entry;
};
// One item of the set. The staged address is where the builder prepares the block before copying
// it into the packed pool. The first frame has only an entry here, because its leading four bytes
// come from SetUp; the list holds the frames after it. A looping sequence ends with a pointer to
// its own start, while the others run on into the next item.
struct Sequence {
  uint32_t item;
  uint32_t staged;
  uint32_t size;
  Pool pool;
  uint32_t first;
  std::vector<Frame> frames;
  bool loops;
};
const std::vector<Sequence> kSequences = {
    {2, 0x83B42A30u, 28, kB20, 0, {}, true},
    {3, 0x83B42A14u, 28, kD30, 10, {}, true},
    {4, 0x83B429F8u, 28, kD30, 11, {}, true},
    {5, 0x83B429DCu, 28, kB20, 1, {}, true},
    {6, 0x83B42960u, 124, kP4A8, 0, {{6, 0x0000, 1}, {6, 0x0000, 2}, {6, 0x0000, 3}, {6, 0x8000, 4}}, true},
    {7, 0x83B4292Cu, 52, kP4A8, 5, {{12, 0x8000, 6}}, true},
    {8, 0x83B42910u, 28, kP7E8, 0, {}, true},
    {9, 0x83B428F4u, 28, kA68, 1, {}, true},
    {10, 0x83B428D8u, 28, kA68, 2, {}, true},
    {11, 0x83B428BCu, 28, kA68, 3, {}, true},
    {12, 0x83B42858u, 100, kA68, 5, {{12, 0x0000, 4}, {12, 0x0000, 5}, {24, 0x8000, 6}}, true},
    {13, 0x83B4283Cu, 28, kP838, 5, {}, true},
    {14, 0x83B42820u, 28, kP838, 6, {}, true},
    {15, 0x83B42804u, 28, kA68, 7, {}, true},
    {16, 0x83B427E8u, 28, kP4A8, 7, {}, true},
    {17, 0x83B42788u, 96, kP4A8, 7, {{8, 0x0000, 8}, {8, 0x0000, 11}, {7, 0x0000, 14}}, false},
    {18, 0x83B42768u, 28, kP4A8, 14, {}, true},
    {19, 0x83B42708u, 96, kP4A8, 14, {{8, 0x0000, 12}, {8, 0x0000, 10}, {7, 0x0000, 7}}, false},
    {20, 0x83B426E8u, 28, kP4A8, 7, {}, true},
    {21, 0x83B42568u, 384, kP4A8, 7, {{8, 0x0000, 8}, {8, 0x0000, 11}, {8, 0x0000, 12}, {8, 0x0000, 13}, {7, 0x0000, 11}, {7, 0x0000, 12}, {7, 0x0000, 13}, {6, 0x0000, 11}, {6, 0x0000, 12}, {6, 0x0000, 13}, {5, 0x0000, 11}, {5, 0x0000, 12}, {5, 0x0000, 13}, {4, 0x0000, 11}, {4, 0x0000, 12}}, false},
    {22, 0x83B42548u, 28, kP4A8, 13, {}, true},
    {23, 0x83B42500u, 72, kP4A8, 11, {{3, 0x0000, 12}, {2, 0x0000, 13}}, false},
    {24, 0x83B424E0u, 28, kP4A8, 13, {}, true},
    {25, 0x83B42468u, 120, kP4A8, 9, {{5, 0x0000, 10}, {6, 0x0000, 13}, {7, 0x0000, 12}, {7, 0x0000, 14}}, false},
    {26, 0x83B42448u, 28, kP4A8, 14, {}, true},
    {27, 0x83B422E0u, 360, kP4A8, 14, {{8, 0x001B, 14}, {8, 0x001C, 14}, {7, 0x001A, 14}, {7, 0x001B, 14}, {7, 0x001C, 14}, {6, 0x001A, 14}, {6, 0x001B, 14}, {6, 0x001C, 14}, {5, 0x001A, 14}, {5, 0x001B, 14}, {5, 0x001C, 14}, {4, 0x001A, 14}, {4, 0x001B, 14}, {4, 0x001C, 14}}, false},
    {28, 0x83B422C0u, 28, kP4A8, 14, {}, true},
    {29, 0x83B42260u, 96, kP4A8, 14, {{7, 0x0000, 11}, {6, 0x0000, 8}, {7, 0x0000, 7}}, false},
    {30, 0x83B42240u, 28, kP4A8, 7, {}, true},
    {31, 0x83B42198u, 168, kP4A8, 8, {{8, 0x0000, 7}, {5, 0x001C, 10}, {8, 0x0000, 7}, {5, 0x001B, 9}, {8, 0x0000, 7}, {4, 0x001A, 14}}, false},
    {32, 0x83B42178u, 28, kP4A8, 14, {}, true},
};

// Holds 33 pointers, 132 (0x84) bytes, and ends at 0x83B42178 where item 32's staged block begins.
constexpr uint32_t kSetTable = 0x83B420F4u;
// Directly follows the 28-byte staged offset record of item 1 at 0x84A74E38.
constexpr uint32_t kGuard = 0x84A74E54u;

class ObjAnimSet84A73B78Test : public data_tables_test::Group6Test {
 protected:
  void SetUp() override {
    Group6Test::SetUp();
    // Gives each staged block its own leading word, 0x00050010 for item 16, so two blocks copied
    // to each other's places would be noticed. It has to be written before the build, which must
    // leave it alone.
    for (const Sequence& s : kSequences) PutU32(s.staged, 0x00050000u + s.item);
  }

  // The copies expected for one pool. The address advances for 2-byte records as well, although
  // they make no copy. In the pool at 0x84A74B20, three records of 110 + 32 + 18 bytes lead to
  // 0x84A74BC0; two pairs follow, and the next copy goes to 0x84A74BC4.
  static std::vector<ExpectedCopy> PoolCopies(const DataPool& p) {
    std::vector<ExpectedCopy> out;
    uint32_t at = p.pool;
    for (const Record& r : p.records) {
      if (r.size != 2) out.push_back({at, r.source, r.size});
      at += r.size;
    }
    return out;
  }

  // Lists the copies in builder order: the pools, item 0, the offset record, then the sequences.
  // The sequences' destinations are read from the set's table in guest memory, so call this only
  // after a build. That the table itself is right is checked separately in the first test.
  std::vector<ExpectedCopy> AllCopies() const {
    std::vector<ExpectedCopy> copies;
    for (const DataPool& p : kPools) {
      const auto c = PoolCopies(p);
      copies.insert(copies.end(), c.begin(), c.end());
    }
    copies.push_back({0x84A73B78u, 0x820CCD08u, 96});
    copies.push_back({0x84A73BD8u, 0x84A74E38u, 28});
    for (const Sequence& s : kSequences) copies.push_back({U32(kSetTable + 4 * s.item), s.staged, s.size});
    return copies;
  }

  // Walks the rows with a running address and compares both the pointer and the bytes. The 2-byte
  // records are included here, so their contents are checked even though no recorded copy stands
  // for them.
  void ExpectPool(const DataPool& p) {
    uint32_t at = p.pool;
    for (size_t i = 0; i < p.records.size(); ++i) {
      EXPECT_EQ(U32(p.table + 4 * uint32_t(i)), at) << std::hex << p.pool << " " << i;
      const uint32_t source = p.records[i].size == 2 ? 0x820BCE48u : p.records[i].source;
      EXPECT_EQ(Bytes(at, p.records[i].size), Bytes(source, p.records[i].size)) << std::hex << p.pool << " " << i;
      at += p.records[i].size;
    }
  }
};

TEST_F(ObjAnimSet84A73B78Test, OneCallFillsTheSixPoolsAndStagesEverySequence) {
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A73B78_Build);
  ExpectCopies(2, AllCopies());
  for (const DataPool& p : kPools) ExpectPool(p);
  // The pools in memory, from 0x84A744A8 up, with their 2-byte gaps.
  EXPECT_EQ(U32(0x83B42054u + 4 * 24), 0x84A74728u);
  // The second and last record of this pool is 12 bytes long and ends at 0x84A74836, two bytes
  // before the next pool at 0x84A74838.
  EXPECT_EQ(U32(0x83B4204Cu + 4), 0x84A7482Au);
  EXPECT_EQ(U32(0x83B41FDCu + 4 * 27), 0x84A74A5Au);
  EXPECT_EQ(U32(0x83B41F5Cu + 4 * 7), 0x84A74C70u);
  EXPECT_EQ(U32(0x83B41F2Cu + 4 * 11), 0x84A74DFCu);
  // The set's table: items packed from 0x84A73B78 to 0x84A744A7.
  const uint32_t telling[][2] = {{0, 0x84A73B78u}, {1, 0x84A73BD8u}, {6, 0x84A73C64u}, {7, 0x84A73CE0u},
                                 {12, 0x84A73D84u}, {17, 0x84A73E58u}, {21, 0x84A73F50u}, {31, 0x84A743E4u},
                                 {32, 0x84A7448Cu}};
  for (const auto& t : telling) EXPECT_EQ(U32(kSetTable + 4 * t[0]), t[1]) << t[0];
  // The last item ends exactly where the lowest pool begins.
  EXPECT_EQ(U32(kSetTable + 4 * 32) + 28, 0x84A744A8u);
  // The offset record, from item 1: variant 0 gives item 2, variant 13 item 16.
  const uint16_t offsets[14] = {0x001C, 0x0038, 0x0054, 0x0070, 0x008C, 0x013C, 0x0158,
                                0x0174, 0x0190, 0x01AC, 0x0210, 0x022C, 0x0248, 0x0264};
  // Offsets count from item 1's own address, 0x84A73BD8. Variant 0 adds 0x1C, the record's own 28
  // bytes, and reaches item 2. Variant 4 gives item 6, but variant 5 adds 0x13C and gives
  // 0x84A73D14, which is item 8: item 7 has no variant of its own.
  for (uint32_t v = 0; v < 14; ++v) EXPECT_EQ(U16(0x84A73BD8u + 2 * v), offsets[v]) << v;
  // Every sequence: its first 4 bytes the executable's, the frame data pointers, zeros, timings, continue.
  for (const Sequence& s : kSequences) {
    const uint32_t at = U32(kSetTable + 4 * s.item);
    const uint32_t table = kPools[s.pool].table;
    // The copy must equal the staged block byte for byte, so the field checks below hold for both.
    EXPECT_EQ(Bytes(at, s.size), Bytes(s.staged, s.size)) << s.item;
    EXPECT_EQ(U32(at), 0x00050000u + s.item) << s.item;
    for (uint32_t f = 0; f <= s.frames.size(); ++f) {
      // A frame takes 24 bytes: duration and word in the first four, the frame data pointer at
      // offset 4, then 16 zero bytes.
      const uint32_t frame = at + 24 * f;
      // The first frame's leading word was already compared as a whole above.
      if (f > 0) {
        EXPECT_EQ(U16(frame), s.frames[f - 1].duration) << s.item << " " << f;
        EXPECT_EQ(U16(frame + 2), s.frames[f - 1].word) << s.item << " " << f;
      }
      // Frame 0 uses the sequence's first entry, so frame f matches list element f - 1.
      const uint32_t entry = f == 0 ? s.first : s.frames[f - 1].entry;
      EXPECT_EQ(U32(frame + 4), U32(table + 4 * entry)) << s.item << " " << f;
      EXPECT_EQ(Bytes(frame + 8, 16), std::vector<uint8_t>(16, 0)) << s.item << " " << f;
    }
    const uint32_t end = 24 * uint32_t(s.frames.size() + 1);
    // Item 6 has one first and four further frames and loops: 24 * 5 + 4 = 124 bytes. Item 17 has
    // four frames and does not loop: 96 bytes.
    EXPECT_EQ(s.size, end + (s.loops ? 4 : 0)) << s.item;
    // The pointer leads to the copy in the pool, not to the staged block.
    if (s.loops) EXPECT_EQ(U32(at + end), at) << s.item;
    // Without a loop pointer, playback depends on the next item lying directly behind. Item 32
    // loops, so the table is not read past its last entry.
    if (!s.loops) EXPECT_EQ(at + s.size, U32(kSetTable + 4 * (s.item + 1))) << s.item;  // runs on into the next
  }
  // All 32 bits are set, matching the 32 staged blocks: the offset record and 31 sequences. Item 0
  // is copied straight from the read-only data.
  EXPECT_EQ(U32(kGuard), 0xFFFFFFFFu);
  // The first range spans the pointer tables and the staged sequences up to 0x83B42A4C. The second
  // runs from item 0 through the pools and the staged offset record to the end of the guard word.
  const auto changes = ChangesOutsideA(before, {{0x83B41F2Cu, 0x83B42A4Cu}, {0x84A73B78u, 0x84A74E58u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // The six 2-byte items hold the same pair.
  for (const uint32_t pair : {0x84A74BC0u, 0x84A74BC2u, 0x84A74838u, 0x84A749E8u, 0x84A745ECu, 0x84A74680u}) {
    EXPECT_EQ(Bytes(pair, 2), Bytes(0x820BCE48u, 2)) << std::hex << pair;
  }
}

TEST_F(ObjAnimSet84A73B78Test, SecondCallSkipsEveryGuardedBlockAndEndsTheSame) {
  Build(addr::ObjAnimSet84A73B78_Build);
  // Takes in the items, the pools, the staged offset record and the guard word.
  const auto pool = Bytes(0x84A73B78u, 0x84A74E58u - 0x84A73B78u);
  // Clears the first frame's data pointer in item 17, and the next line the start of the lowest
  // pool, so both an item and a pool record need repair.
  PutU32(0x84A73E58u + 4, 0);
  PutU16(0x84A744A8u, 0);
  ClearCalls();
  // Taken after the damage, so the repairs show up as changes while an untouched staged block does
  // not.
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A73B78_Build);
  // The same full list as for the first build: what is skipped is preparing the staged blocks, not
  // copying them.
  ExpectCopies(2, AllCopies());
  for (const auto& c : before.Changes()) {
    // The staged sequences must stay unchanged; the next check covers the staged offset record and
    // the guard word.
    EXPECT_FALSE(c.address >= 0x83B42178u && c.address < 0x83B42A4Cu) << std::hex << c.address;
    EXPECT_FALSE(c.address >= 0x84A74E38u && c.address < 0x84A74E58u) << std::hex << c.address;
  }
  EXPECT_EQ(Bytes(0x84A73B78u, 0x84A74E58u - 0x84A73B78u), pool);
}

}  // namespace
