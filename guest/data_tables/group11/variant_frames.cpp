// Object-data unit 2, the variant-frame object's data: seven one-frame sequences picked by the variant byte
// through one offset table, and the 38 data blocks that five sub-builders (routines without an address of
// their own, run in place by the unit builder) copy from the read-only data, each after its own filler (those
// of blocks C and D are the sixth start-up group's routines).
#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

namespace {

constexpr uint32_t kUnit2BlockTable = 0x83B4ACD8u;  // `ObjData02_BlockTable`, 37 entries in five slices
constexpr uint32_t kTwoByteConstant = 0x820BCE48u;
constexpr uint8_t kUnit2Frames = 0;
constexpr uint8_t kUnit2Blocks = 1;

PointerTable Unit2Slice(uint32_t first, std::vector<uint32_t> entries) { return {kUnit2BlockTable + 4 * first, std::move(entries)}; }

}  // namespace

const PointerTable& ObjData02_FrameTable() {
  static const PointerTable table{0x83B4AD6Cu,
                                  {0x84AA3F70u, 0x84AA3F80u, 0x84AA3F9Cu, 0x84AA3FB8u, 0x84AA3FD4u, 0x84AA3FF0u,
                                   0x84AA400Cu, 0x84AA4028u, 0x84AA4044u}};
  return table;
}

const PointerTable& ObjData02_BlockTable(uint32_t slice) {
  static const PointerTable slices[5] = {
      Unit2Slice(0, [] {
        std::vector<uint32_t> e = {0x84AA4190u, 0x84AA41FEu, 0x84AA421Eu, 0x84AA4230u,
                                   0x84AA4232u, 0x84AA4234u, 0x84AA428Au};
        for (uint32_t k = 0; k < 16; ++k) e.push_back(0x84AA42E0u + 12 * k);
        return e;
      }()),
      Unit2Slice(23, {0x84AA40D8u, 0x84AA4112u, 0x84AA4120u, 0x84AA4130u, 0x84AA4144u, 0x84AA4152u, 0x84AA4160u,
                 0x84AA416Eu, 0x84AA4180u}),
      Unit2Slice(32, {0x84AA4088u, 0x84AA40CAu}),
      Unit2Slice(34, {0x84AA4064u, 0x84AA4076u}),
      Unit2Slice(36, {0x84AA4054u}),
  };
  return slices[slice];
}

void ObjData02_FillFramePointers(uint8_t* base) { FillPointers(base, ObjData02_FrameTable()); }
void ObjData02_FillBlockPointersA(uint8_t* base) { FillPointers(base, ObjData02_BlockTable(0)); }
void ObjData02_FillBlockPointersB(uint8_t* base) { FillPointers(base, ObjData02_BlockTable(1)); }
void ObjData02_FillBlockPointersE(uint8_t* base) { FillPointers(base, ObjData02_BlockTable(4)); }

namespace {

struct Unit2Copy {
  uint32_t source;
  uint32_t length;
};

// A sub-builder run in place: its frame, its filler, then one copy per block of its slice, in entry order.
// Its filler runs in place, or is called at `filler_address` where it has one.
void MakeSub(StartupUnit& u, uint32_t frame, void (*filler)(uint8_t*), uint32_t slice, const std::vector<Unit2Copy>& copies,
             uint32_t filler_address = 0) {
  u.builder = addr::ObjData02_Build;
  u.frame = frame;
  u.host_filler = filler;
  u.filler = filler_address;
  const std::vector<uint32_t>& at = ObjData02_BlockTable(slice).entries;
  for (size_t k = 0; k < copies.size(); ++k) u.Fixed(at[k], copies[k].source, copies[k].length);
}

// The sub-builders ObjData02_BuildBlocksA, ObjData02_BuildBlocksB, ObjData02_BuildBlocksC, ObjData02_BuildBlocksD
// and ObjData02_BuildBlocksE, in this order.
const StartupUnit* Unit2Subs() {
  static StartupUnit subs[5];
  static const bool made = [] {
    std::vector<Unit2Copy> a = {{0x820D35B8u, 110}, {0x820CE210u, 32}, {0x820CE858u, 18}, {kTwoByteConstant, 2},
                           {kTwoByteConstant, 2}, {0x820CE800u, 86}, {0x820CE1B8u, 86}};
    for (const uint32_t source : {0x820CE7F0u, 0x820CE7E4u, 0x820D35A8u, 0x820CE1A8u, 0x820CE19Cu, 0x820CE7D8u,
                                  0x820CE190u, 0x820CE7CCu, 0x820CCB8Cu, 0x820CCB80u, 0x820CCB74u, 0x820CE7C0u,
                                  0x820CE184u, 0x820CE7B4u, 0x820CE7A8u, 0x820D359Cu}) {
      a.push_back({source, 12});
    }
    MakeSub(subs[0], 208, &ObjData02_FillBlockPointersA, 0, a);
    MakeSub(subs[1], 128, &ObjData02_FillBlockPointersB, 1,
            {{0x820D366Cu, 58}, {0x820D365Cu, 14}, {0x820D364Cu, 16}, {0x820CCBA8u, 20}, {0x820D363Cu, 14},
             {0x820CCB98u, 14}, {0x820DF27Cu, 14}, {0x820D3628u, 18}, {0x820DF26Cu, 14}});
    MakeSub(subs[2], 96, nullptr, 2, {{0x820D36B8u, 66}, {0x820D36A8u, 12}}, addr::ObjData02_FillBlockPointersC);
    MakeSub(subs[3], 96, nullptr, 3, {{0x820D3708u, 18}, {0x820D36FCu, 12}}, addr::ObjData02_FillBlockPointersD);
    MakeSub(subs[4], 96, &ObjData02_FillBlockPointersE, 4, {{0x820D371Cu, 14}});
    return true;
  }();
  (void)made;
  return subs;
}

struct Unit2Sequence {
  Entry block;
  uint16_t next;  // frame-table entry of the continue long
};

constexpr Unit2Sequence kUnit2Sequences[7] = {{{kUnit2Blocks, 33}, 1}, {{kUnit2Blocks, 34}, 2}, {{kUnit2Blocks, 35}, 3},
                                              {{kUnit2Blocks, 31}, 4}, {{kUnit2Blocks, 2}, 5},  {{kUnit2Frames, 8}, 6},
                                              {{kUnit2Blocks, 36}, 6}};

const StartupUnit& Unit2() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData02_Build;
    u.frame = 0x80;
    u.host_filler = &ObjData02_FillFramePointers;
    u.hook_calls = 1;
    const StartupUnit* subs = Unit2Subs();
    for (uint32_t k = 0; k < 5; ++k) u.in_place.push_back(&subs[k]);
    u.tables = {ObjData02_FrameTable().table, kUnit2BlockTable};
    u.guard_words = {0x84AA43B0u};
    const std::vector<uint32_t>& at = ObjData02_FrameTable().entries;
    // ObjData02_FrameOffsets, then the seven one-frame sequences and the block copied last.
    u.Staged(at[0], 0x84AA43A0u, 16, 0, ClosedOffsetTable({1, 2, 3, 4, 5, 6, 7}, 0, kUnit2Frames));
    for (uint16_t k = 0; k < 7; ++k) {
      const Unit2Sequence& s = kUnit2Sequences[k];
      u.Staged(at[1 + k], 0x83B4AE38u - kLastFrameSize * k, kLastFrameSize, uint16_t(1 + k),
               FrameFields(s.block, Entry{kUnit2Frames, s.next}));
    }
    u.Fixed(at[8], 0x820D372Cu, 14);
    return &u;
  }();
  return unit;
}

}  // namespace

}  // namespace guest::data_tables::object_data

namespace guest {

PPC_FUNC(ObjData02_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit2()); }

}  // namespace guest
