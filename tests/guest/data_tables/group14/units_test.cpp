// The start-up units of the object animation images, table 17's animation record, the extra image of frame
// block set 5, the first image of frame block set 7 and the two banks, each run on synthetic memory: every
// pointer-table entry, every copied block and built record, the calls in their order, the guard words,
// nothing written outside the unit, and a second run that changes nothing. The first share's fillers and
// nested builders are stood in for by stubs that store the tables they fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/core/image.h"
#include "guest/data_tables/group14/routines.h"
#include "guest/data_tables/group14/units.h"
#include "runtime/vela/ppc/memory.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group14_units_test {

using data_tables_test::Longs;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// Both the place of the table and the entries go through GA, so one list of image A addresses
// serves either image. Each entry takes four bytes.
void Store(uint8_t* base, uint32_t table, const std::vector<uint32_t>& entries) {
  for (uint32_t k = 0; k < entries.size(); ++k) vela::Store32(base, guest::GA(table) + 4 * k, guest::GA(entries[k]));
}

const std::vector<uint32_t> kImage1 = {0x84AF4058u, 0x84AF40ECu, 0x84AF411Cu};
const std::vector<uint32_t> kBlocks1 = {0x84AF4168u, 0x84AF4472u, 0x84AF447Eu, 0x84AF448Au,
                                        0x84AF4496u, 0x84AF44A2u, 0x84AF44AEu, 0x84AF44BAu};
const std::vector<uint32_t> kBlocks2 = {0x84AF89BCu, 0x84AF89BEu, 0x84AF89CAu, 0x84AF89D6u, 0x84AF89E2u, 0x84AF89EEu};
const std::vector<uint32_t> kBlocks3 = {0x84AF8A80u, 0x84AF8A94u, 0x84AF8ADEu, 0x84AF8AEAu, 0x84AF8AF6u,
                                        0x84AF8B02u, 0x84AF8B0Eu, 0x84AF8B1Au, 0x84AF8B60u, 0x84AF8BA6u};
const std::vector<uint32_t> kExtra5 = {0x84AEBD48u, 0x84AEBE32u, 0x84AEBE50u, 0x84AEBEA0u, 0x84AEBEF0u,
                                       0x84AEBF38u, 0x84AEBF52u, 0x84AEBF6Cu, 0x84AEBF78u};
const std::vector<uint32_t> kFirst7 = {0x84AF88B0u, 0x84AF88EAu, 0x84AF88F8u, 0x84AF8908u, 0x84AF891Cu,
                                       0x84AF892Au, 0x84AF8938u, 0x84AF8946u, 0x84AF8958u};

// Table 17 as its builder leaves it: items 475 to 481 at their places, the others at synthetic places.
std::vector<uint32_t> Table17() {
  std::vector<uint32_t> t;
  // The synthetic places are two bytes apart and end at 0x84AF9D9A, below the seven fixed ones, so
  // no two entries are equal and a pointer taken from the wrong index shows.
  for (uint32_t k = 0; k < 506; ++k) t.push_back(k >= 475 && k <= 481 ? 0x84AFD2ECu + 12 * (k - 475) : 0x84AF99A8u + 2 * k);
  return t;
}

void FillImage1(vela::PPCContext&, uint8_t* base) { Store(base, 0x83B56610u, kImage1); }
void FillBlocks1(vela::PPCContext&, uint8_t* base) { Store(base, 0x83B565F0u, kBlocks1); }
// This stub fills the table and copies no blocks, so the case that uses it checks the pointers to
// the blocks and not what the blocks hold.
void BuildBlocks2(vela::PPCContext&, uint8_t* base) { Store(base, 0x83B5735Cu, kBlocks2); }
void BuildBlocks3(vela::PPCContext&, uint8_t* base) { Store(base, 0x83B5739Cu, kBlocks3); }
void FillRecord17(vela::PPCContext&, uint8_t* base) { Store(base, 0x83B57CECu, {0x84AF98E0u}); }
void BuildTable17(vela::PPCContext&, uint8_t* base) { Store(base, 0x83B57504u, Table17()); }
void FillExtra5(vela::PPCContext&, uint8_t* base) { Store(base, 0x83B55084u, kExtra5); }
void FillFirst7(vela::PPCContext&, uint8_t* base) { Store(base, 0x83B57240u, kFirst7); }

// The data bytes of the object animation records' frames.
constexpr uint8_t kPatternA[16] = {0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x1B, 0x80, 0, 0, 0, 0, 0, 0, 0, 0xFF};
constexpr uint8_t kPatternB[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xB4, 0xC8, 0, 0, 0, 0, 0, 0, 0, 0xFF};
// Used by image 2's record and by the first of image 3; the other two records there pass no
// pattern and get zeros.
constexpr uint8_t kPatternD[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x00};

// Bytes the executable holds at the start of a record's scratch: what the record's first frame carries.
std::vector<uint8_t> Preset(uint32_t at) { return {uint8_t(0x20 + (at & 0x1F)), uint8_t(at >> 2), 0x00, uint8_t(at)}; }

// One frame takes 24 bytes in a record: two for the duration, two for the image word, four for the
// pointer and the sixteen data bytes. In a first frame the duration and image word given here are
// ignored.
struct Frame {
  uint16_t duration, image_word;
  uint32_t pointer;
};

// A record: the scratch's preset four bytes, then the frames (the first one's duration and image word come
// with the preset), each with the same sixteen data bytes, then the continue address where there is one.
Piece Record(uint32_t address, uint32_t scratch, const std::vector<Frame>& frames, const uint8_t* pattern,
             uint32_t continue_address) {
  // The size follows from the frames: six of them and a continue address make 6 * 24 + 4 = 148
  // bytes, while two frames with a continue address of 0, which adds no word, make 48.
  std::vector<uint8_t> bytes;
  // Byte positions of the address words: 4, 28, 52 and so on for the pointers, and the record's
  // last word when it has a continue address.
  std::vector<uint32_t> words;
  for (size_t f = 0; f < frames.size(); ++f) {
    // The preset depends on the scratch address, so a record assembled in the wrong scratch gets a
    // wrong head.
    const std::vector<uint8_t> head = f == 0 ? Preset(scratch) : Words({frames[f].duration, frames[f].image_word});
    bytes.insert(bytes.end(), head.begin(), head.end());
    words.push_back(uint32_t(bytes.size()));
    const std::vector<uint8_t> p = Longs({frames[f].pointer});
    bytes.insert(bytes.end(), p.begin(), p.end());
    for (uint32_t i = 0; i < 16; ++i) bytes.push_back(pattern != nullptr ? pattern[i] : 0);
  }
  if (continue_address != 0) {
    words.push_back(uint32_t(bytes.size()));
    const std::vector<uint8_t> c = Longs({continue_address});
    bytes.insert(bytes.end(), c.begin(), c.end());
  }
  // The zero is the source: a record has no read-only copy, and its bytes are assembled in the
  // scratch and copied to the address.
  return {address, uint32_t(bytes.size()), 0, bytes, scratch, words};
}

UnitCase ObjectAnim1() {
  // The blocks are built by a nested call: the last two expected calls are the block builder and
  // its filler, after the image's own filler and two passes through the hook point. Three records
  // are assembled, so the guard word ends as 7. The scratches lie in the reverse order of the
  // records, and the four bytes from 0x83B5669C between two of them are left out of the writable
  // ranges.
  UnitCase c{"object animation image 1",
             {addr::ObjectAnimImage1_Build, 0, &guest::ObjectAnimImage1_Build},
             {{addr::ObjectAnimImage1_FillTable, 0, &FillImage1},
              {addr::ObjectAnimBlocks1_Build, 0, &guest::ObjectAnimBlocks1_Build},
              {addr::ObjectAnimBlocks1_FillTable, 0, &FillBlocks1}},
             {addr::ObjectAnimImage1_FillTable, kDataInitHookPoint, kDataInitHookPoint, addr::ObjectAnimBlocks1_Build,
              addr::ObjectAnimBlocks1_FillTable},
             {{0x83B56610u, kImage1}, {0x83B565F0u, kBlocks1}},
             {},
             {{0x83B56620u, 76}, {0x83B5666Cu, 48}, {0x83B566A0u, 148}, {0x84AF44C8u, 4}},
             {{0x84AF44C8u, 7}},
             {{0x83B566A0u, Preset(0x83B566A0u)}, {0x83B5666Cu, Preset(0x83B5666Cu)}, {0x83B56620u, Preset(0x83B56620u)}}};
  // The sources step down by 12 bytes except that those of blocks 2 and 3 are exchanged: block 2
  // reads 0x820DEA04 and block 3 reads 0x820DEA10.
  const uint32_t sources[8] = {0x820DEA28u, 0x820DEA1Cu, 0x820DEA04u, 0x820DEA10u,
                               0x820DE9F8u, 0x820DE9ECu, 0x820DE9E0u, 0x820DE9D4u};
  for (uint32_t j = 0; j < 8; ++j) c.pieces.push_back({kBlocks1[j], j == 0 ? 778u : 12u, sources[j]});
  const auto& b = kBlocks1;
  // Six frames share four blocks, with b[1] and b[3] shown twice. The last frame has 0x8000 in its
  // image word, and the continue address is the record's own start, so it leads back to the first
  // frame.
  c.pieces.push_back(Record(0x84AF4058u, 0x83B566A0u,
                            {{0, 0, b[1]}, {4, 0, b[2]}, {4, 0, b[1]}, {4, 0, b[3]}, {4, 0, b[4]}, {4, 0x8000, b[3]}},
                            kPatternA, 0x84AF4058u));
  // No continue address and no 0x8000 in the last frame: in this image the two come together.
  c.pieces.push_back(Record(0x84AF40ECu, 0x83B5666Cu, {{0, 0, b[5]}, {5, 0, b[6]}}, kPatternB, 0));
  c.pieces.push_back(Record(0x84AF411Cu, 0x83B56620u, {{0, 0, b[7]}, {2, 0, b[6]}, {1, 0x8000, b[7]}},
                            kPatternB, 0x84AF411Cu));
  return c;
}

// Two things are assembled here, one record and one offset header, so two guard bits are expected.
// The record's scratch lies right behind the four-entry pointer table, at 0x83B57384, while the
// header is staged at 0x84AF89FC, behind the blocks.
UnitCase ObjectAnim2() {
  UnitCase c{"object animation image 2",
             {addr::ObjectAnimImage2_Build, 0, &guest::ObjectAnimImage2_Build},
             {{addr::ObjectAnimImage2_FillTable, 0, &guest::ObjectAnimImage2_FillTable},
              {addr::ObjectAnimBlocks2_Build, 0, &BuildBlocks2}},
             {addr::ObjectAnimImage2_FillTable, kDataInitHookPoint, addr::ObjectAnimBlocks2_Build},
             {{0x83B57374u, {0x84AF8984u, 0x84AF899Cu, 0x84AF89A6u, 0x84AF89B2u}}, {0x83B5735Cu, kBlocks2}},
             {},
             {{0x83B57384u, 24}, {0x84AF89FCu, 10}, {0x84AF8A08u, 4}},
             {{0x84AF8A08u, 3}},
             {{0x83B57384u, Preset(0x83B57384u)}}};
  c.pieces.push_back(Record(0x84AF8984u, 0x83B57384u, {{0, 0, kBlocks2[0]}}, kPatternD, 0));
  // Four of the five entries name the same item: 0x84AF899C + 0x0A is 0x84AF89A6, and 0x0016 leads
  // to 0x84AF89B2, the last item.
  c.pieces.push_back({0x84AF899Cu, 10, 0, Words({0x000A, 0x000A, 0x000A, 0x000A, 0x0016}), 0x84AF89FCu});
  c.pieces.push_back({0x84AF89A6u, 12, 0x820DF140u});
  c.pieces.push_back({0x84AF89B2u, 8, 0x820DF324u});
  return c;
}

// Three records and one header are assembled, hence the guard value 15. The scratches at
// 0x83B573DC, 0x83B573F8 and 0x83B57410 touch, so one writable range covers their 80 bytes.
UnitCase ObjectAnim3() {
  UnitCase c{"object animation image 3",
             {addr::ObjectAnimImage3_Build, 0, &guest::ObjectAnimImage3_Build},
             {{addr::ObjectAnimImage3_FillTable, 0, &guest::ObjectAnimImage3_FillTable},
              {addr::ObjectAnimBlocks3_Build, 0, &BuildBlocks3}},
             {addr::ObjectAnimImage3_FillTable, kDataInitHookPoint, addr::ObjectAnimBlocks3_Build},
             {{0x83B573C4u, {0x84AF8A10u, 0x84AF8A2Cu, 0x84AF8A44u, 0x84AF8A60u, 0x84AF8A6Au, 0x84AF8A76u}},
              {0x83B5739Cu, kBlocks3}},
             {},
             {{0x83B573DCu, 0x83B5742Cu - 0x83B573DCu}, {0x84AF8BECu, 10}, {0x84AF8BF8u, 4}},
             {{0x84AF8BF8u, 15}},
             {{0x83B57410u, Preset(0x83B57410u)}, {0x83B573F8u, Preset(0x83B573F8u)}, {0x83B573DCu, Preset(0x83B573DCu)}}};
  // With a single frame, the duration and image word come wholly from the preset, so this record's
  // head shows only that those four bytes are carried over. The continue address makes it 28
  // bytes.
  c.pieces.push_back(Record(0x84AF8A10u, 0x83B57410u, {{0, 0, kBlocks3[7]}}, kPatternD, 0x84AF8A10u));
  c.pieces.push_back(Record(0x84AF8A2Cu, 0x83B573F8u, {{0, 0, kBlocks3[8]}}, nullptr, 0));
  c.pieces.push_back(Record(0x84AF8A44u, 0x83B573DCu, {{0, 0, kBlocks3[9]}}, nullptr, 0x84AF8A44u));
  c.pieces.push_back({0x84AF8A60u, 10, 0, Words({0x000A, 0x000A, 0x000A, 0x000A, 0x0016}), 0x84AF8BECu});
  c.pieces.push_back({0x84AF8A6Au, 12, 0x820DF140u});
  c.pieces.push_back({0x84AF8A76u, 8, 0x820DF3A4u});
  return c;
}

UnitCase FighterTable17() {
  UnitCase c{"table 17's record",
             {addr::FighterTable17_Init, 0, &guest::FighterTable17_Init},
             {{addr::FighterTable17_FillRecordTable, 0, &FillRecord17}, {addr::FighterTableBuilder17, 0, &BuildTable17}},
             {addr::FighterTable17_FillRecordTable, kDataInitHookPoint, kDataInitHookPoint, addr::FighterTableBuilder17},
             {{0x83B57CECu, {0x84AF98E0u}}, {0x83B57504u, Table17()}},
             {},
             {{0x83B57CF0u, 196}, {0x84AFD5E0u, 4}},
             {{0x84AFD5E0u, 1}},
             {{0x83B57CF0u, Preset(0x83B57CF0u)}}};
  std::vector<Frame> frames;
  for (uint32_t f = 0; f < 8; ++f) {
    // The pointers run backwards through items 481 to 475, and the eighth frame shows item 475
    // once more with 0x8000 in its image word: f = 0 gives 0x84AFD2EC + 72, while f = 6 and f = 7
    // both give 0x84AFD2EC.
    frames.push_back({1, uint16_t(f == 7 ? 0x8000 : 0), 0x84AFD2ECu + 12 * (f == 7 ? 0 : 6 - f)});
  }
  c.pieces.push_back(Record(0x84AF98E0u, 0x83B57CF0u, frames, nullptr, 0x84AF98E0u));
  return c;
}

// Nothing is assembled here, so there is no scratch and no guard word. The writable list is left
// empty as well: WithPieces adds the pieces' ranges before the run.
UnitCase Extra5() {
  UnitCase c{"frame block set 5, extra image",
             {addr::FrameBlockSet5_BuildExtra, addr_b::FrameBlockSet5_BuildExtra, &guest::FrameBlockSet5_BuildExtra},
             {{addr::FrameBlockSet5_FillExtraTable, addr_b::DataInit_837C6760, &FillExtra5}},
             {addr::FrameBlockSet5_FillExtraTable},
             {{0x83B55084u, kExtra5}},
             {},
             {},
             {}};
  // Each size is the distance to the next entry of kExtra5, for example 0x84AEBE32 - 0x84AEBD48 =
  // 234; the last, 50, has no next entry and ends the image at 0x84AEBFAA.
  const uint32_t sizes[9] = {234, 30, 80, 80, 72, 26, 26, 12, 50};
  const uint32_t sources[9] = {0x820DDF00u, 0x820D4344u, 0x820CEA18u, 0x820DDEB0u, 0x820DDE68u,
                               0x820DDE48u, 0x820DE538u, 0x820DDE3Cu, 0x820D4310u};
  for (uint32_t j = 0; j < 9; ++j) c.pieces.push_back({kExtra5[j], sizes[j], sources[j]});
  return c;
}

UnitCase First7() {
  UnitCase c{"frame block set 7, first image",
             {addr::FrameBlockSet7_BuildFirst, addr_b::FrameBlockSet7_BuildFirst, &guest::FrameBlockSet7_BuildFirst},
             {{addr::FrameBlockSet7_FillFirstTable, addr_b::DataInit_837E6B88, &FillFirst7}},
             {addr::FrameBlockSet7_FillFirstTable},
             {{0x83B57240u, kFirst7}},
             {},
             {},
             {}};
  const uint32_t sizes[9] = {58, 14, 16, 20, 14, 14, 14, 18, 14};
  const uint32_t sources[9] = {0x820D366Cu, 0x820D365Cu, 0x820D364Cu, 0x820CCBA8u, 0x820D363Cu,
                               0x820CCB98u, 0x820DF27Cu, 0x820D3628u, 0x820DF26Cu};
  for (uint32_t j = 0; j < 9; ++j) c.pieces.push_back({kFirst7[j], sizes[j], sources[j]});
  return c;
}

// The list names two groups: a header with five blocks and a header with fifteen. That makes 1 + 1
// + 5 + 1 + 15 = 23 items. The list and the two headers are assembled, so three guard bits are
// expected.
UnitCase TwoGroupBank1() {
  UnitCase c{"two-group bank, member 1",
             {addr::TwoGroupBank1_Build, 0, &guest::TwoGroupBank1_Build},
             {{addr::TwoGroupBank1_FillTable, 0, &guest::TwoGroupBank1_FillTable}},
             {addr::TwoGroupBank1_FillTable, kDataInitHookPoint},
             {},
             {},
             {{0x84B16BB4u, 32}, {0x84B16BD4u, 10}, {0x84B16BE0u, 16}, {0x84B16BF0u, 4}},
             {{0x84B16BF0u, 7}}};
  const std::vector<uint32_t> at = {0x84B15D98u, 0x84B15DA8u, 0x84B15DB2u, 0x84B15F06u, 0x84B1601Eu, 0x84B160BAu,
                                    0x84B165DAu, 0x84B165F2u, 0x84B16612u, 0x84B16672u, 0x84B166D2u, 0x84B16732u,
                                    0x84B16792u, 0x84B167F2u, 0x84B16852u, 0x84B168B2u, 0x84B16912u, 0x84B16972u,
                                    0x84B169D2u, 0x84B16A32u, 0x84B16A92u, 0x84B16AF2u, 0x84B16B52u};
  const std::vector<uint32_t> sources = {0x820F4358u, 0x82104580u, 0x821044E0u, 0x820F3E38u, 0x820F3E20u,
                                         0x82103F60u, 0x820FBE48u, 0x82103F00u, 0x820FBDE8u, 0x820F3DC0u,
                                         0x82103EA0u, 0x82103E40u, 0x820F3D60u, 0x820FBD88u, 0x82103DE0u,
                                         0x820FBD28u, 0x820FBCC8u, 0x82103D80u, 0x820F3D00u, 0x82103D20u};
  const uint32_t five[5] = {0x154, 0x118, 0x9C, 0x520, 0x18};
  c.tables = {{0x83B587D0u, at}};
  c.pieces.push_back({at[0], 16, 0, Longs({0x84B15DA8u, 0x84B165F2u, 0, 0}), 0x84B16BE0u, {0, 4}});
  // Offsets are running sums: the header's own 0x0A, then 0x0A + 0x154 = 0x015E, then 0x015E +
  // 0x118 = 0x0276.
  c.pieces.push_back({at[1], 10, 0, Words({0x000A, 0x015E, 0x0276, 0x0312, 0x0832}), 0x84B16BD4u});
  for (uint32_t k = 0; k < 5; ++k) c.pieces.push_back({at[2 + k], five[k], sources[k]});
  // The fifth entry repeats the first, so sixteen entries name fifteen blocks. The loop adds the
  // eleven offsets 0x01A0 to 0x0560, one every 0x60 bytes.
  std::vector<uint16_t> fifteen = {0x0020, 0x0080, 0x00E0, 0x0140, 0x0020};
  for (uint16_t v = 0x01A0; v <= 0x0560; v = uint16_t(v + 0x60)) fifteen.push_back(v);
  c.pieces.push_back({at[7], 32, 0, Words(fifteen), 0x84B16BB4u});
  // Source k belongs to item 3 + k from here on, against 2 + k in the loop above, since the second
  // header, item 7, has no source.
  for (uint32_t k = 5; k < 20; ++k) c.pieces.push_back({at[3 + k], 0x60, sources[k]});
  return c;
}

// Member 46 copies the three-group bank's second five-block group and its fifteen-block group.
UnitCase TwoGroupBank46() {
  UnitCase c{"two-group bank, member 46",
             {addr::TwoGroupBank46_Build, 0, &guest::TwoGroupBank46_Build},
             {{addr::TwoGroupBank46_FillTable, 0, &guest::TwoGroupBank46_FillTable}},
             {addr::TwoGroupBank46_FillTable, kDataInitHookPoint},
             {},
             {},
             {{0x84BC2D88u, 32}, {0x84BC2DA8u, 10}, {0x84BC2DB4u, 16}, {0x84BC2DC4u, 4}},
             {{0x84BC2DC4u, 7}}};
  const std::vector<uint32_t> five = {0xCC, 0x80, 0x88, 0x3A0, 0x18};
  const std::vector<uint32_t> sources = {0x82103808u, 0x820F3A98u, 0x82143E30u, 0x82143A90u, 0x821038D4u,
                                         0x821439F8u, 0x820F35F8u, 0x82143980u, 0x82143908u, 0x82103790u,
                                         0x820F3580u, 0x82103718u, 0x821036A0u, 0x820F3508u, 0x82143890u,
                                         0x82103628u, 0x82143818u, 0x821035B0u, 0x82103538u, 0x820F3490u};
  std::vector<uint32_t> sizes = {16, 10};
  sizes.insert(sizes.end(), five.begin(), five.end());
  sizes.push_back(32);
  // The first block of the fifteen is 0x98 bytes long and the other fourteen 0x78. So the second
  // header goes from 0x0020 to 0x00B8 and then up by 0x78, apart from the repeated 0x0020.
  sizes.push_back(0x98);
  sizes.insert(sizes.end(), 14, 0x78);
  const std::vector<uint32_t> at = data_tables_test::Packed(0x84BC2098u, sizes);
  c.tables = {{0x83B66430u, at}};
  c.pieces.push_back({at[0], 16, 0, Longs({at[1], at[7], 0, 0}), 0x84BC2DB4u, {0, 4}});
  c.pieces.push_back({at[1], 10, 0, Words({0x000A, 0x00D6, 0x0156, 0x01DE, 0x057E}), 0x84BC2DA8u});
  for (uint32_t k = 0; k < 5; ++k) c.pieces.push_back({at[2 + k], five[k], sources[k]});
  std::vector<uint16_t> fifteen = {0x0020, 0x00B8, 0x0130, 0x01A8, 0x0020};
  for (uint16_t v = 0x0220; v <= 0x06D0; v = uint16_t(v + 0x78)) fifteen.push_back(v);
  c.pieces.push_back({at[7], 32, 0, Words(fifteen), 0x84BC2D88u});
  for (uint32_t k = 5; k < 20; ++k) c.pieces.push_back({at[3 + k], sizes[3 + k], sources[k]});
  return c;
}

// Twenty-nine items in three groups: two headers of five blocks each and one of fifteen. The list
// and the three headers are assembled, so four guard bits are expected.
UnitCase ThreeGroupBank() {
  UnitCase c{"three-group bank",
             {addr::ThreeGroupBank_Build, 0, &guest::ThreeGroupBank_Build},
             {{addr::ThreeGroupBank_FillTable, 0, &guest::ThreeGroupBank_FillTable}},
             {addr::ThreeGroupBank_FillTable, kDataInitHookPoint},
             {},
             {},
             {{0x84B32D30u, 32}, {0x84B32D50u, 10}, {0x84B32D5Cu, 10}, {0x84B32D68u, 16}, {0x84B32D78u, 4}},
             {{0x84B32D78u, 15}}};
  const std::vector<uint32_t> sizes = {0x10, 0xA,  0xD0, 0x84, 0x8C, 0x3A0, 0x18, 0xA,  0xCC, 0x80,
                                       0x88, 0x3A0, 0x18, 0x20, 0x98, 0x78,  0x78, 0x78, 0x78, 0x78,
                                       0x78, 0x78, 0x78, 0x78, 0x78, 0x78,  0x78, 0x78, 0x78};
  // A zero marks an assembled item, at 0, 1, 7 and 13; the loop below doesn't read those entries.
  // Items 6 and 12 are two copies of one source.
  const std::vector<uint32_t> sources = {
      0,           0,           0x820F3C30u, 0x820F3BA8u, 0x82103C90u, 0x821038F0u, 0x821038D4u, 0,
      0x82103808u, 0x820F3A98u, 0x82143E30u, 0x82143A90u, 0x821038D4u, 0,           0x821439F8u, 0x820F35F8u,
      0x82143980u, 0x82143908u, 0x82103790u, 0x820F3580u, 0x82103718u, 0x821036A0u, 0x820F3508u, 0x82143890u,
      0x82103628u, 0x82143818u, 0x821035B0u, 0x82103538u, 0x820F3490u};
  const std::vector<uint32_t> at = data_tables_test::Packed(0x84B31AA0u, sizes);
  c.tables = {{0x83B592FCu, at}};
  for (uint32_t k = 0; k < 29; ++k) {
    if (k == 0) {
      // The fifteen-block header at 0x84B325E8 is named twice, once after each five-block header:
      // words 0 and 1 pair item 1 with item 13, words 2 and 3 pair item 7 with it.
      c.pieces.push_back({at[0], 16, 0, Longs({0x84B31AB0u, 0x84B325E8u, 0x84B32052u, 0x84B325E8u}), 0x84B32D68u,
                          {0, 4, 8, 12}});
    } else if (k == 1) {
      c.pieces.push_back({at[1], 10, 0, Words({0x000A, 0x00DA, 0x015E, 0x01EA, 0x058A}), 0x84B32D5Cu});
    } else if (k == 7) {
      c.pieces.push_back({at[7], 10, 0, Words({0x000A, 0x00D6, 0x0156, 0x01DE, 0x057E}), 0x84B32D50u});
    } else if (k == 13) {
      c.pieces.push_back({at[13], 32, 0,
                          Words({0x0020, 0x00B8, 0x0130, 0x01A8, 0x0020, 0x0220, 0x0298, 0x0310, 0x0388, 0x0400,
                                 0x0478, 0x04F0, 0x0568, 0x05E0, 0x0658, 0x06D0}),
                          0x84B32D30u});
    } else {
      c.pieces.push_back({at[k], sizes[k], sources[k]});
    }
  }
  return c;
}

// The unit may write its pieces, and no byte between them.
UnitCase WithPieces(UnitCase c) {
  for (const Piece& p : c.pieces) c.writable.push_back({p.address, p.size});
  return c;
}

class Group14UnitsTest : public data_tables_test::UnitTest {};

TEST_F(Group14UnitsTest, EachUnitStoresItsTablesAndBuildsItsImage) {
  for (const UnitCase& c : {ObjectAnim1(), ObjectAnim2(), ObjectAnim3(), FighterTable17(), Extra5(), First7(),
                            TwoGroupBank1(), TwoGroupBank46(), ThreeGroupBank()}) {
    SCOPED_TRACE(c.name);
    RunCase(WithPieces(c));
  }
}

// The two block builders that have a Title Update place run there too, on the running image's addresses.
TEST_F(Group14UnitsTest, BlockBuildersRunInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    for (const UnitCase& c : {Extra5(), First7()}) {
      SCOPED_TRACE(c.name + (image == guest::Image::Base013 ? " (image A)" : " (image B)"));
      RunCase(WithPieces(c));
    }
  }
}

// Images whose items lie end to end: each item starts where the one before it ends.
TEST_F(Group14UnitsTest, ImagesLieEndToEnd) {
  struct Span {
    UnitCase c;
    uint32_t start, end;
  };
  for (const Span& s : {Span{Extra5(), 0x84AEBD48u, 0x84AEBFAAu}, Span{First7(), 0x84AF88B0u, 0x84AF8966u},
                        Span{TwoGroupBank1(), 0x84B15D98u, 0x84B16BB2u},
                        Span{TwoGroupBank46(), 0x84BC2098u, 0x84BC2D86u},
                        Span{ThreeGroupBank(), 0x84B31AA0u, 0x84B32D30u}}) {
    SCOPED_TRACE(s.c.name);
    // A sorted copy, so that the walk goes by address whatever order the case lists its pieces in.
    std::vector<Piece> pieces = s.c.pieces;
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.address < b.address; });
    uint32_t at = s.start;
    for (const Piece& p : pieces) {
      EXPECT_EQ(p.address, at);
      // Follows the piece and not the expected address, so one misplaced piece gives a failure or
      // two and not one for every piece after it.
      at = p.address + p.size;
    }
    EXPECT_EQ(at, s.end);
  }
  // Member 1's guard word lies 0x3E bytes past its bank's end.
  EXPECT_EQ(guest::data_tables::two_group_bank::BankEnd(guest::data_tables::two_group_bank::Member1()) + 0x3E,
            0x84B16BF0u);
  // The 0x3E bytes are two of padding, 32 for the fifteen-block header's staging, 10 for the
  // five-block one's with two more of padding, and 16 for the list: 2 + 32 + 12 + 16 = 62.
  EXPECT_EQ(guest::data_tables::two_group_bank::BankEnd(guest::data_tables::two_group_bank::Member46()) + 0x3E,
            0x84BC2DC4u);
}

// The header of member 1 after its build; guard bits set before stay set.
TEST_F(Group14UnitsTest, TwoGroupBankKeepsOtherGuardBits) {
  const UnitCase c = TwoGroupBank1();
  Prepare(c);
  // Set after Prepare, and outside the three low bits the build uses. The builder has to OR its
  // bits in: a plain store of 7 would lose 0xA0000000.
  PutU32(0x84B16BF0u, 0xA0000000u);
  Build(c);
  EXPECT_EQ(Bytes(0x84B15D98u, 16),
            (std::vector<uint8_t>{0x84, 0xB1, 0x5D, 0xA8, 0x84, 0xB1, 0x65, 0xF2, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(U16(0x84B15DA8u), 0x000Au);
  EXPECT_EQ(U16(0x84B165F2u), 0x0020u);
  EXPECT_EQ(U32(0x84B16BF0u), 0xA0000007u);
}

// With its guard bits already set, object animation image 1 assembles nothing and copies its scratch records
// as they stand.
TEST_F(Group14UnitsTest, SetGuardBitsCopyTheScratchAsItStands) {
  const UnitCase c = ObjectAnim1();
  Prepare(c);
  PutU32(0x84AF44C8u, 7);
  // The 276 bytes span all three scratches: 76 + 48 + 4 between them + 148.
  std::vector<uint8_t> scratch(0x83B56734u - 0x83B56620u);
  // Under this pattern the three scratches start with 0x01, 0xE5 and 0x81, so a record copied from
  // the wrong scratch is noticed.
  for (size_t i = 0; i < scratch.size(); ++i) scratch[i] = uint8_t(i * 3 + 1);
  PutBytes(0x83B56620u, scratch);
  Build(c);
  EXPECT_EQ(Bytes(0x84AF4058u, 148), Bytes(0x83B566A0u, 148));
  EXPECT_EQ(Bytes(0x84AF40ECu, 48), Bytes(0x83B5666Cu, 48));
  EXPECT_EQ(Bytes(0x84AF411Cu, 76), Bytes(0x83B56620u, 76));
  EXPECT_EQ(Bytes(0x83B56620u, uint32_t(scratch.size())), scratch);
}

}  // namespace group14_units_test
