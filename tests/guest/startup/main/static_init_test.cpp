// The master initialiser: its set-up calls, the pointer-table relocation, the builders in their fixed order
// and the flag byte; and the game's main handing its arguments and result through.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "guest/startup/main/routines.h"
#include "tests/guest/startup/main/builder_order.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

// The master initialiser runs against stubbed set-up calls and recording builders, and the tests
// compare the order of calls and every word the relocation pass changes. SetUp fills the
// relocation areas with values computed from their addresses, and the memory set-up stub publishes
// a known base for each region, so the difference after a run tells which base was added. Builders
// and the header publisher append to one global list, which gives their order relative to each
// other. The remaining tests check main's pass-through and the same start-up under image B's
// addresses.
constexpr uint32_t kRunner = 0x823E2B00u, kMain = 0x823E9478u;
constexpr uint32_t kArcadeMemory = 0x823DFD30u, kResetTables = 0x823E1D68u, kScreenImages = 0x823E0900u;
constexpr uint32_t kPublishHeaders = 0x823E15E8u, kApplicationRun = 0x82457698u;

using startup_order::kBuilderOrder;

// The areas the relocation pass works in, laid out with distinct offsets before each run.
constexpr struct {
  // The end is exclusive: 0x83BEEE20 is the last word of the first area, and the pass relocates
  // it.
  uint32_t start, end;
} kAreas[] = {{0x83BEDDC0u, 0x83BEEE24u}, {0x83C19FD4u, 0x83C19FE4u}, {0x83A29C5Cu, 0x83A2A080u}};

// Region words the pass reads, each given a distinct base.
constexpr uint32_t kRegionWords[] = {0x83E09D18u, 0x83E09CC0u, 0x83E09F1Cu, 0x83E09F24u, 0x83E09F2Cu,
                                     0x83E09ECCu, 0x83E09EBCu, 0x83E09EC8u, 0x83E09EC0u, 0x83E09ED4u,
                                     0x83E09ED0u, 0x83E09F14u, 0x83E09F18u, 0x83E09F20u, 0x83E09EC4u,
                                     0x83E09F28u};

// The builders are more than the fixture's recording stubs: each gets a routine of its own that notes its
// place in the order when it runs.
std::vector<uint32_t> g_builders_run;
// A plain function pointer carries no state, so the builder's index is a template argument and
// each builder gets its own instantiation.
template <size_t N>
void RecordBuilder(vela::PPCContext&, uint8_t*) {
  // The address noted comes from kBuilderOrder, not from where the routine is installed. The image
  // B test relies on this: a recorder placed at an image B address still reports the image A one.
  g_builders_run.push_back(kBuilderOrder[N]);
}
// Expands the indices 0, 1, 2 and so on into an array in which entry i records kBuilderOrder[i].
// Both arrays must keep the same indexing, since SetUp pairs them by position.
template <size_t... N>
constexpr auto MakeBuilderRecorders(std::index_sequence<N...>) {
  return std::array<vela::PPCFunc*, sizeof...(N)>{&RecordBuilder<N>...};
}
constexpr auto kBuilderRecorders = MakeBuilderRecorders(std::make_index_sequence<std::size(kBuilderOrder)>());

// Shared set-up for both images' runs. RegionValue and Initial repeat the formulas SetUp uses to
// fill memory, so a change to a formula in one place must be made in the other as well.
class StaticInitTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    Install(kRunner, &guest::StaticInitRunner);
    Install(kMain, &guest::GameMain);
    for (uint32_t a : {kResetTables, kScreenImages}) Stub(a);
    // The header publisher notes where in the builders' run it came.
    Stub(kPublishHeaders, [](vela::PPCContext&, uint8_t*) { g_builders_run.push_back(kPublishHeaders); });
    // The list is a global and outlives each fixture, so entries from an earlier test would
    // otherwise lead the next one's order.
    g_builders_run.clear();
    // Install, unlike Stub, leaves no entry in Calls(), which is why the tests can expect just the
    // set-up and publishing calls there and look for the builders in g_builders_run.
    for (size_t i = 0; i < std::size(kBuilderOrder); ++i) Install(kBuilderOrder[i], kBuilderRecorders[i]);
    // The memory set-up stands in for its real self: it publishes the region words, which the pass must read
    // only after it has run.
    Stub(kArcadeMemory, [](vela::PPCContext&, uint8_t* b) {
      // Bases lie 0x100000 apart, so entry 2, 0x83E09F1C, gets 0x40200000. The extra 0x1080 added
      // to the work RAM pointers is far smaller than that step and cannot be mistaken for another
      // region.
      for (uint32_t i = 0; i < std::size(kRegionWords); ++i) vela::Store32(b, kRegionWords[i], 0x40000000u + 0x100000u * i);
    });
    for (const auto& area : kAreas) {
      // For example, 0x83BEDDC0 starts as 0x100 + 0xDDC0 = 0xDEC0. The 0x100 keeps every starting
      // value above zero.
      for (uint32_t a = area.start; a < area.end; a += 4) PutU32(a, 0x100u + (a & 0xFFFFu));
    }
    // The initialiser must copy this word to 0x83E09E44, where the first test looks for it.
    PutU32(0x83B65084u, 0xCAFEF00Du);
    // Starts at 1 so that the 0 expected after the run can only come from a write.
    PutU8(0x83E09DB0u, 1);
  }

  // Gives the base the memory set-up stub publishes in this word: 0x83E09ECC is entry 5, so
  // 0x40500000. An unlisted word fails the test, because a bare 0 would read as "this word stays"
  // in the relocation cases.
  uint32_t RegionValue(uint32_t word) const {
    for (uint32_t i = 0; i < std::size(kRegionWords); ++i) {
      if (kRegionWords[i] == word) return 0x40000000u + 0x100000u * i;
    }
    ADD_FAILURE() << "no region word " << std::hex << word;
    return 0;
  }
  uint32_t Initial(uint32_t a) const { return 0x100u + (a & 0xFFFFu); }

  void RunInit() {
    ctx().r1.u64 = kStackTop;
    CallGuest(kRunner);
  }
};

// Two records are compared because neither shows everything: Calls() has the set-up calls and the
// publisher, g_builders_run has the builders and the publisher. The publisher appears in both and
// ties them together.
TEST_F(StaticInitTest, CallsSetUpThenEveryBuilderInOrderThenPublishes) {
  RunInit();
  std::vector<uint32_t> seen;
  for (const auto& c : Calls()) seen.push_back(c.target);
  EXPECT_EQ(seen, (std::vector<uint32_t>{kArcadeMemory, kResetTables, kScreenImages, kPublishHeaders}));
  std::vector<uint32_t> expected(std::begin(kBuilderOrder), std::end(kBuilderOrder));
  // As the last element, it requires the publisher to run once and after the final builder.
  expected.push_back(kPublishHeaders);
  EXPECT_EQ(g_builders_run, expected);
  EXPECT_EQ(U8(0x83E09DB0u), 0u);
  EXPECT_EQ(U32(0x83E09E44u), 0xCAFEF00Du);
}

// Samples the edges of each run of relocated words, and several neighbours that must stay, so a
// run that is one word too long or too short shows up by name.
TEST_F(StaticInitTest, RelocatesEachListedWordByItsRegion) {
  RunInit();
  const struct {
    const char* name;
    uint32_t word;
    // The amount the pass must add, with 0 for a word it must leave alone. The fighter tables are
    // 0x80 bytes apart, so table 16 begins at 0x800; table 0 is relocated up to word 18 and table
    // 16 up to word 24. Rows 15, 18 and 19 add fixed addresses instead of a published base.
    uint32_t added;
  } cases[] = {
      {"first animation entry", 0x83BEDDC0u, RegionValue(0x83E09D18u)},
      {"33rd animation entry", 0x83BEDE40u, RegionValue(0x83E09D18u)},
      {"34th animation entry stays", 0x83BEDE44u, 0},
      {"work RAM pointer", 0x83C19FD4u, RegionValue(0x83E09CC0u) + 0x1080u},
      {"last work RAM pointer", 0x83C19FE0u, RegionValue(0x83E09CC0u) + 0x1080u},
      {"row 3 first", 0x83BEDE48u, RegionValue(0x83E09F1Cu)},
      {"row 3 record run end", 0x83BEE9F8u, RegionValue(0x83E09F1Cu)},
      {"row 3 last", 0x83BEEA38u, RegionValue(0x83E09F1Cu)},
      {"row 4 last", 0x83BEDE74u, RegionValue(0x83E09F24u)},
      {"row 5 last", 0x83BEDE98u, RegionValue(0x83E09F2Cu)},
      {"between rows 5 and 6", 0x83BEDE9Cu, 0},
      {"row 6 last", 0x83BEDEBCu, RegionValue(0x83E09ECCu)},
      {"fighter table 0, word 18", 0x83BEDEC0u + 4 * 18, RegionValue(0x83E09EBCu)},
      {"fighter table 0, word 19 stays", 0x83BEDEC0u + 4 * 19, 0},
      {"fighter table 16, word 24", 0x83BEDEC0u + 0x800u + 4 * 24, RegionValue(0x83E09EBCu)},
      {"fighter table 16, word 25 stays", 0x83BEDEC0u + 0x800u + 4 * 25, 0},
      {"row 8 last", 0x83BEE74Cu, RegionValue(0x83E09EC8u)},
      {"row 9 last", 0x83BEE7A0u, RegionValue(0x83E09EC0u)},
      {"row 10", 0x83BEE7C4u, RegionValue(0x83E09ED4u)},
      {"row 11 last", 0x83BEE7D4u, RegionValue(0x83E09ED0u)},
      {"row 12 record run end", 0x83BEE8F8u, RegionValue(0x83E09F14u)},
      {"row 12 second word of a record stays", 0x83BEE80Cu, 0},
      {"row 12 last", 0x83BEE908u, RegionValue(0x83E09F14u)},
      {"row 13 first", 0x83BEE918u, RegionValue(0x83E09F18u)},
      {"row 13 second record run end", 0x83BEEA0Cu, RegionValue(0x83E09F18u)},
      {"row 13 last", 0x83BEEA48u, RegionValue(0x83E09F18u)},
      {"row 14 first", 0x83BEEA58u, RegionValue(0x83E09F20u)},
      {"row 14 run of three", 0x83BEEB30u, RegionValue(0x83E09F20u)},
      {"row 14 last", 0x83BEEC1Cu, RegionValue(0x83E09F20u)},
      {"row 15 first", 0x83A29C5Cu, 0x83DF4CB8u},
      {"row 15 single", 0x83A29CB0u, 0x83DF4CB8u},
      {"row 15 last", 0x83A29D4Cu, 0x83DF4CB8u},
      {"row 16 first run end", 0x83BEEB70u, RegionValue(0x83E09EC4u)},
      {"row 16 last", 0x83BEEE20u, RegionValue(0x83E09EC4u)},
      {"row 17 first", 0x83BEEC58u, RegionValue(0x83E09F28u)},
      {"row 17 last", 0x83BEED90u, RegionValue(0x83E09F28u)},
      {"row 18 first", 0x83A29DF4u, 0x83DFACB8u},
      {"row 18 last", 0x83A29EE4u, 0x83DFACB8u},
      {"row 19 first", 0x83A29F8Cu, 0x83DE9CB8u},
      {"row 19 last", 0x83A2A07Cu, 0x83DE9CB8u},
      {"executable data between the runs", 0x83A29D50u, 0},
  };
  for (const auto& c : cases) {
    // Traced for "row 3 first": 0x83BEDE48 starts as 0xDF48, the base is 0x40200000, and the
    // result must be 0x4020DF48.
    EXPECT_EQ(U32(c.word), Initial(c.word) + c.added) << c.name;
  }
}

TEST_F(StaticInitTest, RelocatesExactlyTheListedWordsAndWritesNothingElse) {
  // Taken after SetUp, so the fixture's own writes do not count as changes.
  const auto before = Snapshot();
  RunInit();
  std::map<uint32_t, uint32_t> added;  // word -> value added
  for (const auto& area : kAreas) {
    for (uint32_t a = area.start; a < area.end; a += 4) {
      // None of the bases is 0, so a relocated word always differs from its start. A word
      // relocated twice would show up under a sum that matches no single base.
      if (U32(a) != Initial(a)) added[a] = U32(a) - Initial(a);
    }
  }
  // The total guards the words that the named cases do not sample; a word added to or dropped from
  // the pass changes it.
  EXPECT_EQ(added.size(), 589u);
  std::map<uint32_t, int> per_value;
  // Grouping by the value added counts the words per base. Looking up a base that was never added
  // yields 0, so a missing group fails its comparison.
  for (const auto& [word, value] : added) ++per_value[value];
  EXPECT_EQ(per_value[RegionValue(0x83E09EBCu)], 309);  // the per-fighter tables
  EXPECT_EQ(per_value[RegionValue(0x83E09EC4u)], 42);
  EXPECT_EQ(per_value[RegionValue(0x83E09F20u)], 32);
  EXPECT_EQ(per_value[RegionValue(0x83E09F28u)], 30);
  // The three fixed addresses are compared as one sum, 50 words in all.
  EXPECT_EQ(per_value[0x83DF4CB8u] + per_value[0x83DFACB8u] + per_value[0x83DE9CB8u], 17 + 16 + 17);

  // These pairs are start and length, not start and end as in kAreas, hence the subtractions. The
  // range from 0x83E09CC0 to 0x83E09F30 also takes in the word copied to 0x83E09E44, and the last
  // pair allows for the stack frames.
  const auto outside = before.ChangesOutside({{0x83BEDDC0u, 0x83BEEE24u - 0x83BEDDC0u},
                                              {0x83C19FD4u, 16},
                                              {0x83A29C5Cu, 0x83A2A080u - 0x83A29C5Cu},
                                              {0x83E09CC0u, 0x83E09F30u - 0x83E09CC0u},  // the stub's region words
                                              {0x83E09DB0u, 1},
                                              {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

// The cases include a null vector, a negative result and the largest positive one, so that a
// changed sign or a lost upper bit would be seen.
TEST_F(StaticInitTest, MainPassesItsArgumentsAndResultThrough) {
  const struct {
    int32_t count;
    uint32_t vector;
    int32_t result;
  } cases[] = {{0, 0, 0}, {1, 0x70001000u, 0}, {3, 0x70002000u, -1}, {2, 0x70003000u, 0x7FFFFFFF}};
  for (const auto& c : cases) {
    ClearCalls();
    // Stubbed afresh for each case because the result differs. The lambda holds c by reference,
    // which is sound as it is called only within the same turn of the loop.
    Stub(kApplicationRun, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = uint64_t(int64_t(c.result)); });
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = uint64_t(int64_t(c.count));
    ctx().r4.u64 = c.vector;
    CallGuest(kMain);
    const auto calls = CallsTo(kApplicationRun);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(int32_t(calls[0].r3()), c.count);
    EXPECT_EQ(calls[0].r4(), c.vector);
    EXPECT_EQ(int32_t(ctx().r3.u32), c.result);
    // Main must give back the stack frame it took.
    EXPECT_EQ(ctx().r1.u64, kStackTop);
  }
}

// Image B: the builders that the game's pieces place there, with their image A and image B addresses, in any
// order (the fighter pools' seventeen are among them). The others have no image B place yet.
constexpr struct {
  // The first address is the key into kBuilderOrder, the second is where the builder is installed.
  // The distance between them varies, 0x778 for the first pair and 0x760 for the second, so image
  // B addresses have to be listed and cannot be computed with one shift.
  uint32_t a, b;
} kImageBBuilders[] = {
    {0x835F3E00u, 0x835F4578u}, {0x8392E7D8u, 0x8392EF38u}, {0x8391D840u, 0x8391DFA0u}, {0x8390C9A8u, 0x8390D108u},
    {0x838FC510u, 0x838FCC70u}, {0x838EBAE8u, 0x838EC248u}, {0x838DB678u, 0x838DBDD8u}, {0x838CB040u, 0x838CB7A0u},
    {0x838B9360u, 0x838B9AC0u}, {0x838A8068u, 0x838A87C8u}, {0x83896C58u, 0x838973B8u}, {0x83885750u, 0x83885EB0u},
    {0x83874658u, 0x83874DB8u}, {0x83863768u, 0x83863EC8u}, {0x83851E60u, 0x838525C0u}, {0x83840BC8u, 0x83841328u},
    {0x83830130u, 0x83830890u}, {0x8381F738u, 0x8381FE98u}, {0x835FE730u, 0x835FEEA8u}, {0x835F4CD8u, 0x835F5450u},
    {0x835F7BD0u, 0x835F8348u}, {0x835F9188u, 0x835F9900u}, {0x835F9540u, 0x835F9CB8u}, {0x835FE660u, 0x835FEDD8u},
    {0x835F6F80u, 0x835F76F8u}, {0x835D4658u, 0x835D4DD0u}, {0x835D45B0u, 0x835D4D28u}, {0x835D4528u, 0x835D4CA0u},
    {0x835FFFB0u, 0x83600728u}, {0x824A1600u, 0x824A1D58u}, {0x8360BA50u, 0x8360C1C8u}, {0x8360AE10u, 0x8360B588u},
    {0x8360A810u, 0x8360AF88u}, {0x8360B410u, 0x8360BB88u}, {0x8360B910u, 0x8360C088u}, {0x835D4780u, 0x835D4EF8u},
    {0x835D99E8u, 0x835DA160u}, {0x83815900u, 0x83816060u}, {0x835FE9F8u, 0x835FF170u}, {0x83803C88u, 0x838043E8u},
    {0x83800EC0u, 0x83801620u}, {0x8360BBF8u, 0x8360C370u}, {0x83624858u, 0x83624FD0u}, {0x8362C0B0u, 0x8362C828u},
    {0x83638EF0u, 0x83639668u}, {0x8363FD10u, 0x83640468u}, {0x8363FED0u, 0x83640628u}, {0x835F8DE8u, 0x835F9560u},
    {0x83645B78u, 0x836462D0u}, {0x83644EB8u, 0x83645610u}, {0x835FA268u, 0x835FA9E0u}, {0x837F2A20u, 0x837F3180u},
    {0x837F30F0u, 0x837F3850u}, {0x835FF738u, 0x835FFEB0u}, {0x83639D90u, 0x8363A508u}, {0x83633820u, 0x83633F98u},
    {0x8363DD90u, 0x8363E508u}, {0x837807D0u, 0x83780F28u}, {0x837818E8u, 0x83782048u}, {0x83783720u, 0x83783E80u},
    {0x837874C0u, 0x83787C20u}, {0x8378C578u, 0x8378CCD8u}, {0x83790030u, 0x83790790u}, {0x83794B88u, 0x837952E8u},
    {0x837AA1C0u, 0x837AA920u}, {0x837ADCC8u, 0x837AE428u}, {0x837B52D0u, 0x837B5A30u}, {0x837B8D18u, 0x837B9478u},
    {0x837BD488u, 0x837BDBE8u}, {0x837C0A58u, 0x837C11B8u}, {0x837C31A8u, 0x837C3908u}, {0x837C4FB8u, 0x837C5718u},
    {0x837C6330u, 0x837C6A90u}, {0x837C86C0u, 0x837C8E20u}, {0x837D0B68u, 0x837D12C8u}, {0x837D2D98u, 0x837D34F8u},
    {0x837D9F90u, 0x837DA6F0u}, {0x837DA710u, 0x837DAE70u}, {0x837E3008u, 0x837E3768u}, {0x837E3750u, 0x837E3EB0u},
    {0x837E74D8u, 0x837E7C38u}, {0x837E8F10u, 0x837E9670u}, {0x837F2688u, 0x837F2DE8u}, {0x837F3E98u, 0x837F45F8u},
    {0x837FE578u, 0x837FECD8u}, {0x837FB4D8u, 0x837FBC38u}, {0x837F8648u, 0x837F8DA8u}, {0x837F5A58u, 0x837F61B8u},
    {0x835F7F60u, 0x835F86D8u}, {0x83800AF8u, 0x83801258u}, {0x8360C650u, 0x8360CDC8u}, {0x83627070u, 0x836277E8u},
    {0x8362D470u, 0x8362DBE8u}, {0x83630AA0u, 0x83631218u}, {0x8364E8E0u, 0x8364F038u}, {0x83675430u, 0x83675B88u},
    {0x8367A350u, 0x8367AAA8u}, {0x8367B1D8u, 0x8367B930u}, {0x8367B7E8u, 0x8367BF40u}, {0x8367C800u, 0x8367CF58u},
    {0x8367EE48u, 0x8367F5A0u}, {0x8367F1A8u, 0x8367F900u}, {0x836825D0u, 0x83682D28u}, {0x83691468u, 0x83691BC0u},
    {0x83699810u, 0x83699F68u}, {0x836AD088u, 0x836AD7E0u}, {0x836AEFC0u, 0x836AF718u}, {0x836B1220u, 0x836B1978u},
    {0x836B4230u, 0x836B4988u}, {0x836B4B20u, 0x836B5278u},
    {0x8367D7A0u, 0x8367DEF8u}, {0x8368F568u, 0x8368FCC0u}, {0x836A1DA8u, 0x836A2500u}, {0x836A4FC8u, 0x836A5720u},
    {0x836B9FD8u, 0x836BA730u}, {0x836BC038u, 0x836BC790u}, {0x836BC2F0u, 0x836BCA48u}, {0x836D0470u, 0x836D0BC8u},
    {0x836E7498u, 0x836E7BF0u},
    {0x837963D0u, 0x83796B30u}, {0x837997F8u, 0x83799F58u}, {0x8379BD28u, 0x8379C488u},
    {0x837E90E8u, 0x837E9848u}, {0x837E92C0u, 0x837E9A20u}, {0x837E9498u, 0x837E9BF8u}, {0x837E9670u, 0x837E9DD0u},
    {0x837E9848u, 0x837E9FA8u}, {0x837E9A20u, 0x837EA180u}, {0x837E9BF8u, 0x837EA358u}, {0x837E9DD0u, 0x837EA530u},
    {0x837E9FD0u, 0x837EA730u}, {0x837EA2C8u, 0x837EAA28u}, {0x837EA4A0u, 0x837EAC00u}, {0x837EA678u, 0x837EADD8u},
    {0x837F27F8u, 0x837F2F58u}, {0x837F3918u, 0x837F4078u},
    {0x837DAC50u, 0x837DB3B0u}, {0x837E8128u, 0x837E8888u}, {0x837E8718u, 0x837E8E78u}, {0x837F1768u, 0x837F1EC8u},
};

// Runs the same initialiser at its image B address and expects the placed builders in the usual
// order, with every other builder counted as a miss. A new pair in kImageBBuilders needs no
// further edit here, as the expected order and the miss count both follow from the table.
TEST_F(StaticInitTest, InImageBThePlacedBuildersRunAtTheirImageBPlacesAndTheOthersMiss) {
  constexpr uint32_t kRunnerB = 0x823E31D8u, kArcadeMemoryB = 0x823E0410u, kResetTablesB = 0x823E2440u;
  constexpr uint32_t kScreenImagesB = 0x823E0FE0u, kPublishHeadersB = 0x823E1CB0u;
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // Nothing of image A's builders stands in image B: a call that went to an image A address would show here.
  vela::ClearFunctionTable(base());
  g_builders_run.clear();
  Install(kRunnerB, &guest::StaticInitRunner);
  for (uint32_t a : {kArcadeMemoryB, kResetTablesB, kScreenImagesB}) Stub(a);
  // Notes the publisher under its image A address, so the whole list uses one set of names.
  Stub(kPublishHeadersB, [](vela::PPCContext&, uint8_t*) { g_builders_run.push_back(kPublishHeaders); });
  std::vector<uint32_t> expected;
  // An image A place stands empty in image B, unless image B keeps another builder there.
  const auto placed_in_b = [](uint32_t a) {
    // The two address sets overlap: 0x837E9848 is the image B place of 0x837E90E8 and also the
    // image A place of another builder. Such an address belongs to the recorder installed below
    // and gets no stub.
    return std::any_of(std::begin(kImageBBuilders), std::end(kImageBBuilders), [a](const auto& b) { return b.b == a; });
  };
  for (const auto& builder : kImageBBuilders) {
    // A call that still went to an old address would be recorded by this stub and appear as an
    // extra entry in the comparison of Calls().
    if (!placed_in_b(builder.a)) Stub(builder.a);
  }
  for (const auto& builder : kImageBBuilders) {
    const auto* at = std::find(std::begin(kBuilderOrder), std::end(kBuilderOrder), builder.a);
    // Must hold before the next line, which turns the position into an index; an address missing
    // from kBuilderOrder would index past the recorders.
    ASSERT_NE(at, std::end(kBuilderOrder)) << std::hex << builder.a;
    Install(builder.b, kBuilderRecorders[size_t(at - std::begin(kBuilderOrder))]);
    expected.push_back(builder.a);
  }
  const auto position = [](uint32_t a) { return std::find(std::begin(kBuilderOrder), std::end(kBuilderOrder), a); };
  // The table is in no particular order, so the expectation is sorted by each builder's position
  // in kBuilderOrder. The publisher is added only after the sort, which keeps it last.
  std::sort(expected.begin(), expected.end(), [&](uint32_t x, uint32_t y) { return position(x) < position(y); });
  expected.push_back(kPublishHeaders);
  ctx().r1.u64 = kStackTop;
  CallGuest(kRunnerB);
  std::vector<uint32_t> seen;
  for (const auto& c : Calls()) seen.push_back(c.target);
  EXPECT_EQ(seen, (std::vector<uint32_t>{kArcadeMemoryB, kResetTablesB, kScreenImagesB, kPublishHeadersB}));
  // The same return address, 0x823E31D8 + 4 = 0x823E31DC, is expected for each of the four
  // recorded calls.
  for (const auto& c : Calls()) EXPECT_EQ(c.lr, kRunnerB + 4) << "returns into image B's initialiser";
  EXPECT_EQ(g_builders_run, expected);
  // This subtraction is right only while each builder appears once in kImageBBuilders; a duplicate
  // pair would lower the expected misses.
  const uint64_t unplaced = std::size(kBuilderOrder) - std::size(kImageBBuilders);
  EXPECT_EQ(guest::ImageBCodeMisses(), unplaced);
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, unplaced) << "each unplaced builder went to the miss path";
  // The flag is named by its image A address and goes through guest::GA here, whereas the image A
  // test reads it directly.
  EXPECT_EQ(U8(guest::GA(0x83E09DB0u)), 0u);
}

}  // namespace
