// The fillers of the roots' own tables of start-up tables 224, 225 and 227, and the fillers of the fourth
// and fifth copy builders of table 223. The roots are neighbours.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group10/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_tables223_227 {

// The pointer tables of copy builders 4 and 5 sit back to back: two 4-byte pointers fill
// 0x83B4AD58 to 0x83B4AD5F and the next table starts at 0x83B4AD60, so the first list can't grow
// in place.
constexpr uint32_t kCopy4Of223Table = 0x83B4AD58u;
constexpr uint32_t kCopy4Of223Entries[] = {0x84AA4088u, 0x84AA40CAu};
constexpr uint32_t kCopy5Of223Table = 0x83B4AD60u;
constexpr uint32_t kCopy5Of223Entries[] = {0x84AA4064u, 0x84AA4076u};

constexpr uint32_t kTable224 = 0x83B4B63Cu;
constexpr uint32_t kEntries224[] = {0x84AA43B8u, 0x84AA441Cu, 0x84AA4444u, 0x84AA445Eu, 0x84AA446Cu, 0x84AA4484u,
                                    0x84AA449Cu, 0x84AA44B4u, 0x84AA44CCu, 0x84AA44E8u, 0x84AA4500u};

// Two offset lists, sixteen frame records and the sixteen blocks the root copies after them.
constexpr uint32_t kTable225 = 0x83B4B718u;
const std::vector<uint32_t>& Entries225() {
  static const std::vector<uint32_t> entries = [] {
    std::vector<uint32_t> e = {0x84AA8188u, 0x84AA81A8u};
    // The records lie 28 bytes apart: i = 2 gives 0x84AA81CA and i = 17 gives 0x84AA836E, whose
    // end, 0x84AA838A, is the first block inserted below.
    for (uint32_t i = 2; i <= 17; ++i) e.push_back(0x84AA81CAu + 28u * (i - 2u));
    e.insert(e.end(), {0x84AA838Au, 0x84AA839Cu, 0x84AA83B2u, 0x84AA83C8u, 0x84AA83DCu, 0x84AA83EEu, 0x84AA8404u,
                       0x84AA841Au, 0x84AA8430u, 0x84AA8444u, 0x84AA8458u, 0x84AA846Eu, 0x84AA8484u, 0x84AA8498u,
                       0x84AA84ACu, 0x84AA84C2u});
    return e;
  }();
  return entries;
}

constexpr uint32_t kTable227 = 0x83B4C228u;
// Same table address and same ten pointers as ObjData06_PointerTable in counter_data.cpp, so a
// change to one list has to be made in the other.
constexpr uint32_t kEntries227[] = {0x84AAC230u, 0x84AAC238u, 0x84AAC24Cu, 0x84AAC260u, 0x84AAC274u,
                                    0x84AAC28Au, 0x84AAC2ACu, 0x84AAC2CEu, 0x84AAC2E6u, 0x84AAC2FEu};

}  // namespace guest::data_tables::startup_tables223_227

namespace guest::data_tables {

namespace table223_children {

// The root's offset header, its seven frame records and a 14-byte block.
constexpr uint32_t kTable223Entries[] = {0x84AA3F70u, 0x84AA3F80u, 0x84AA3F9Cu, 0x84AA3FB8u, 0x84AA3FD4u,
                                         0x84AA3FF0u, 0x84AA400Cu, 0x84AA4028u, 0x84AA4044u};

constexpr RunBlock kCopy2Blocks[] = {
    {0x820D35B8u, 110}, {0x820CE210u, 32}, {0x820CE858u, 18}, {kTwoByteItemSource, 2},    {kTwoByteItemSource, 2},    {0x820CE800u, 86},
    {0x820CE1B8u, 86},  {0x820CE7F0u, 12}, {0x820CE7E4u, 12}, {0x820D35A8u, 12},  {0x820CE1A8u, 12},  {0x820CE19Cu, 12},
    {0x820CE7D8u, 12},  {0x820CE190u, 12}, {0x820CE7CCu, 12}, {0x820CCB8Cu, 12},  {0x820CCB80u, 12},  {0x820CCB74u, 12},
    {0x820CE7C0u, 12},  {0x820CE184u, 12}, {0x820CE7B4u, 12}, {0x820CE7A8u, 12},  {0x820D359Cu, 12}};
// The lengths also fix the destinations: from 0x84AA4088 the 66-byte block ends at 0x84AA40CA, the
// second pointer of kCopy4Of223Entries. A new length or order has to be carried into that list by
// hand.
constexpr RunBlock kCopy4Blocks[] = {{0x820D36B8u, 66}, {0x820D36A8u, 12}};
// Here 18 bytes from 0x84AA4064 lead to 0x84AA4076, and the last 12 end at 0x84AA4082, below
// builder 4's start at 0x84AA4088.
constexpr RunBlock kCopy5Blocks[] = {{0x820D3708u, 18}, {0x820D36FCu, 12}};

}  // namespace table223_children

// The pointers follow the image: a 16-byte header at 0x84AA3F70, then seven 28-byte records from
// 0x84AA3F80, which end at the last block, 0x84AA4044.
std::span<const uint32_t> Table223Fill1Entries() { return table223_children::kTable223Entries; }

const Table223Child& Table223Copy2() {
  // The child holds only a span, which stays valid because the block array has static storage.
  static const Table223Child child{0x83B4ACD8u, 0x84AA4190u, table223_children::kCopy2Blocks};
  return child;
}

const Table223Child& Table223Copy4() {
  static const Table223Child child{startup_tables223_227::kCopy4Of223Table, 0x84AA4088u, table223_children::kCopy4Blocks};
  return child;
}

const Table223Child& Table223Copy5() {
  static const Table223Child child{startup_tables223_227::kCopy5Of223Table, 0x84AA4064u, table223_children::kCopy5Blocks};
  return child;
}

}  // namespace guest::data_tables

namespace guest {

namespace t223_227 = data_tables::startup_tables223_227;

PPC_FUNC(StartupTable223_Copy4_Fill) {
  (void)ctx;
  // Stores the listed pointers as they are and doesn't derive them from kCopy4Blocks.
  InitPair_FillTable(base, t223_227::kCopy4Of223Table, t223_227::kCopy4Of223Entries);
}

PPC_FUNC(StartupTable223_Copy5_Fill) {
  (void)ctx;
  InitPair_FillTable(base, t223_227::kCopy5Of223Table, t223_227::kCopy5Of223Entries);
}

PPC_FUNC(StartupTable224_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, t223_227::kTable224, t223_227::kEntries224);
}

PPC_FUNC(StartupTable225_Fill1) {
  (void)ctx;
  // The first call builds the list; its 34 pointers take 136 bytes from 0x83B4B718.
  InitPair_FillTable(base, t223_227::kTable225, t223_227::Entries225());
}

PPC_FUNC(StartupTable227_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, t223_227::kTable227, t223_227::kEntries227);
}

}  // namespace guest
