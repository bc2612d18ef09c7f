#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/table_entry.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/call.h"
#include "tests/support/guest_fixture.h"

namespace table_entry_test {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

// A table of the game's data the fixture writes, the code addresses its entries hold, and a routine of image A
// that the bound routines call.
constexpr uint32_t kTable = 0x83B00000u;
constexpr uint32_t kFirst = 0x82300000u, kSecond = 0x82300010u;
constexpr uint32_t kCallee = 0x82400000u;

std::atomic<uint32_t> g_caller_place{0}, g_answer_place{0};

// Calls the routine at kCallee as from its own place, and answers its result plus one.
void CallingRoutine(vela::PPCContext& ctx, uint8_t* base) {
  guest::Caller call(ctx, base, guest::InImage(guest::PlacedAt(g_caller_place)));
  ctx.r3.u64 = call(kCallee, {7}) + 1;
}
void AnsweringRoutine(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0xBE7Au; }
void OtherRoutine(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0x07E4u; }

const guest::TableEntryRoutine kTwoRoutines[] = {
    {kTable, 0, &CallingRoutine, &g_caller_place, "CallingRoutine"},
    {kTable, 1, &AnsweringRoutine, &g_answer_place, "AnsweringRoutine"},
    {0, 0, nullptr, nullptr, nullptr}};
// Entries 2 and 5 of the table both name the answering routine.
const guest::TableEntryRoutine kOneRoutineTwice[] = {
    {kTable, 2, &AnsweringRoutine, &g_answer_place, "AnsweringRoutine"},
    {kTable, 5, &AnsweringRoutine, &g_answer_place, "AnsweringRoutine"},
    {0, 0, nullptr, nullptr, nullptr}};

bool SameResult(const guest::TableBindResult& a, const guest::TableBindResult& b) {
  return a.placed == b.placed && a.empty == b.empty && a.refused == b.refused;
}

class TableEntryTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    sink_ = std::make_shared<vela::LogCaptureSink>();
    sink_->set_pattern("%v");
    vela::AddSink(sink_);
  }
  void TearDown() override {
    vela::RemoveSink(sink_);
    guest::ForgetTableEntryPlaces(kTwoRoutines);
    guest::ForgetTableEntryPlaces(kOneRoutineTwice);
    GuestTest::TearDown();
  }
  guest::TableBindResult Bind(const guest::TableEntryRoutine* list) {
    return guest::BindTableEntryRoutines(base(), list);
  }
  std::vector<std::string> Logged() const {
    std::vector<std::string> lines;
    for (const auto& line : sink_->Lines()) lines.push_back(line.text);
    return lines;
  }

  std::shared_ptr<vela::LogCaptureSink> sink_;
};

TEST_F(TableEntryTest, EachRoutineStandsWhereItsEntrySaysAndCallsFromThere) {
  PutWords(kTable, {kFirst, kSecond});
  Stub(kCallee, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 40; });
  const auto snapshot = Snapshot();
  EXPECT_TRUE(SameResult(Bind(kTwoRoutines), {2, 0, 0}));
  EXPECT_EQ(vela::LookupFunction(base(), kFirst), &CallingRoutine);
  EXPECT_EQ(vela::LookupFunction(base(), kSecond), &AnsweringRoutine);
  EXPECT_EQ(g_caller_place.load(), kFirst);
  EXPECT_EQ(g_answer_place.load(), kSecond);
  EXPECT_TRUE(Logged().empty());
  // Binding writes nothing into the game's memory: only the lookup past it changes.
  const auto changes = snapshot.ChangesOutside({{vela::kIndirectTableBase, uint32_t(vela::kIndirectTableSize)}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);

  // Reached through the table, the routine's calls return to the slot after its own place.
  EXPECT_EQ(CallWith(vela::Load32(base(), kTable), {}), 41u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, kCallee);
  EXPECT_EQ(Calls()[0].lr, kFirst + 4);
  EXPECT_EQ(Calls()[0].r3(), 7u);
  EXPECT_EQ(CallWith(vela::Load32(base(), kTable + 4), {}), 0xBE7Au);

  // A second run finds everything in place.
  EXPECT_TRUE(SameResult(Bind(kTwoRoutines), {0, 0, 0}));
  EXPECT_EQ(vela::LookupFunction(base(), kFirst), &CallingRoutine);
}

TEST_F(TableEntryTest, AnEmptyEntryOrOneWithoutACodeAddressPlacesNothing) {
  const struct {
    const char* name;
    uint32_t word;
  } cases[] = {{"zero", 0}, {"data address", 0x83B00100u}, {"unaligned code", kFirst + 2}, {"past the code", 0x83A20000u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutWords(kTable, {c.word, c.word});
    EXPECT_TRUE(SameResult(Bind(kTwoRoutines), {0, 2, 0}));
    EXPECT_EQ(g_caller_place.load(), 0u);
    EXPECT_EQ(g_answer_place.load(), 0u);
    EXPECT_EQ(vela::LookupFunction(base(), kFirst), nullptr);
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "Table 0x83B00000 entry 1 (0x83B00004) holds 0x%08X, no code address: AnsweringRoutine is not placed",
                  c.word);
    const auto lines = Logged();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), expected);
  }
  // A call into the empty place goes the unresolved way, as any call into an empty slot.
  vela::ResetUnresolvedCallStats();
  CallGuest(kFirst);
  EXPECT_EQ(vela::GetUnresolvedCallStats().last_target, kFirst);
}

TEST_F(TableEntryTest, TwoEntriesNamingOneRoutine) {
  // Both hold the same address: the routine stands there once.
  PutWords(kTable + 8, {kSecond, 0, 0, kSecond});
  EXPECT_TRUE(SameResult(Bind(kOneRoutineTwice), {1, 0, 0}));
  EXPECT_EQ(vela::LookupFunction(base(), kSecond), &AnsweringRoutine);
  EXPECT_EQ(g_answer_place.load(), kSecond);
  EXPECT_TRUE(Logged().empty());

  // They disagree: a routine stands at one address, so the first entry's holds and the other stays empty.
  guest::ForgetTableEntryPlaces(kOneRoutineTwice);
  vela::RegisterHook(base(), kSecond, nullptr);
  PutWords(kTable + 8, {kSecond, 0, 0, kFirst});
  EXPECT_TRUE(SameResult(Bind(kOneRoutineTwice), {1, 0, 1}));
  EXPECT_EQ(vela::LookupFunction(base(), kSecond), &AnsweringRoutine);
  EXPECT_EQ(vela::LookupFunction(base(), kFirst), nullptr);
  EXPECT_EQ(g_answer_place.load(), kSecond);
  const auto lines = Logged();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Table 0x83B00000 entry 5 holds 0x82300000, but AnsweringRoutine stands at 0x82300010 already: "
                      "not placed again");
}

TEST_F(TableEntryTest, AnAddressThatHoldsAnotherRoutineKeepsIt) {
  PutWords(kTable, {kFirst, kSecond});
  Install(kFirst, &OtherRoutine);
  EXPECT_TRUE(SameResult(Bind(kTwoRoutines), {1, 0, 1}));
  EXPECT_EQ(vela::LookupFunction(base(), kFirst), &OtherRoutine);
  EXPECT_EQ(g_caller_place.load(), 0u);
  EXPECT_EQ(vela::LookupFunction(base(), kSecond), &AnsweringRoutine);
  const auto lines = Logged();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Table 0x83B00000 entry 0 holds 0x82300000, where another routine stands: CallingRoutine is not "
                      "placed");
}

TEST_F(TableEntryTest, ImageBsTableBindsImageBsRoutines) {
  // The synthetic image B keeps the table 0x40 bytes later and the callee 0x100 bytes later; its entries hold
  // image B's addresses.
  static const guest::DataRelocation kData[] = {{kTable, kTable + 0x1000, 0x40}};
  static const guest::CodeRelocation kCode[] = {{0x82400000u, 0x82401000u, 0x100}};
  guest::SetDataRelocations({kData, 1});
  guest::SetCodeRelocations({kCode, 1});
  ImageScope image(guest::Image::TitleUpdate023);
  constexpr uint32_t kFirstB = kFirst + 0x20, kSecondB = kSecond + 0x20;
  PutWords(kTable, {kFirst, kSecond});  // image A's entries, which image B must not read
  PutWords(kTable + 0x40, {kFirstB, kSecondB});
  Stub(kCallee + 0x100, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  EXPECT_TRUE(SameResult(Bind(kTwoRoutines), {2, 0, 0}));
  EXPECT_EQ(vela::LookupFunction(base(), kFirstB), &CallingRoutine);
  EXPECT_EQ(vela::LookupFunction(base(), kSecondB), &AnsweringRoutine);
  EXPECT_EQ(vela::LookupFunction(base(), kFirst), nullptr);
  EXPECT_EQ(CallWith(kFirstB, {}), 2u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, kCallee + 0x100);
  EXPECT_EQ(Calls()[0].lr, kFirstB + 4);
}

}  // namespace table_entry_test
