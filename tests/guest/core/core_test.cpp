/*
 * Checks the ground that guest routines stand on: emulated registers in guest memory, translation
 * of image A addresses to the active image, calls between routines, and arithmetic that must match
 * the console bit for bit. The address tests set relocation rules, switch the image and compare
 * what GA gives. The call tests build on that: CallA translates its target, finds the routine and
 * keeps it in a code slot, while stubs record what arrived. Image, rules and kept routines are
 * global state, so ImageScope is used to put the image back. The arithmetic tests need no guest
 * memory.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "guest/console/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/vector.h"
#include "guest/core/stack_frame.h"
#include "guest/core/image.h"
#include "runtime/vela/memory.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

class ArcTest : public GuestTest {};

// Data and address registers lie downwards in memory, 4 bytes each: D7 is at 0x83CD52CC - 7 * 4 =
// 0x83CD52B0 and A6 at 0x83CD52F0 - 6 * 4 = 0x83CD52D8. Guest code reads these words directly, so
// the accessors may not move them.
TEST_F(ArcTest, RegistersLieAtTheirFixedAddresses) {
  auto a = arc();
  a.SetDL(0, 0x11111111u);
  a.SetDL(7, 0x77777777u);
  a.SetA(0, 0xA0A0A0A0u);
  a.SetA(6, 0x82A00000u);
  a.SetFA(-1);
  a.SetFX(1);
  a.SetFR(0x1234);
  EXPECT_EQ(U32(0x83CD52CCu), 0x11111111u);
  EXPECT_EQ(U32(0x83CD52B0u), 0x77777777u);
  EXPECT_EQ(U32(0x83CD52F0u), 0xA0A0A0A0u);
  EXPECT_EQ(U32(0x83CD52D8u), 0x82A00000u);
  EXPECT_EQ(U32(0x83CD52A0u), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x83CD52A4u), 1u);
  EXPECT_EQ(U32(0x83CD52A8u), 0x1234u);
}

// A byte or word write replaces only the low end of the long: 0xAABBCCDD becomes 0xAABBCC11 and
// then 0xAABB2233. As guest memory is big-endian, the low end lies at the higher addresses.
TEST_F(ArcTest, WordAndByteViewsKeepTheOtherBits) {
  auto a = arc();
  a.SetDL(1, 0xAABBCCDDu);
  a.SetDB(1, 0x11);
  EXPECT_EQ(a.DL(1), 0xAABBCC11u);
  a.SetDW(1, 0x2233);
  EXPECT_EQ(a.DL(1), 0xAABB2233u);
  EXPECT_EQ(U16(0x83CD52CAu), 0x2233) << "D1.w is the long's address + 2";
  EXPECT_EQ(U8(0x83CD52CBu), 0x33) << "D1.b is the long's address + 3";
  EXPECT_EQ(a.DWs(1), 0x2233);
  a.SetDB(1, 0x80);
  // The same byte 0x80 read as a signed value: DBs extends the sign, as DWs does for words.
  EXPECT_EQ(a.DBs(1), -128);
  EXPECT_EQ(a.DL(0), 0u) << "neighbours untouched";
  EXPECT_EQ(a.DL(2), 0u);
}

class ImageAddressTest : public GuestTest {};

TEST_F(ImageAddressTest, ImageAKeepsEveryAddress) {
  EXPECT_EQ(guest::GA(0x839FF460u), 0x839FF460u);
  EXPECT_EQ(guest::GA(0x83B3D2E0u), 0x83B3D2E0u);
}

TEST_F(ImageAddressTest, ImageBMovesRoutinesByTheirListedAddresses) {
  ImageScope scope(guest::Image::TitleUpdate023);
  // No rules are set in this test, so the move comes from the routine's listed pair of addresses
  // alone.
  EXPECT_EQ(guest::GA(guest::addr::Console_memcpy), guest::addr_b::Console_memcpy);
  EXPECT_EQ(guest::GA(0x86000000u), 0x86000000u) << "an address no rule names stays";
}

TEST_F(ImageAddressTest, ImageBMovesDataByRangeRules) {
  // Each rule is a half-open range and a signed shift: 0x83B3D2E0 + 0x80 = 0x83B3D360, and
  // 0x85000004 - 0x10 = 0x84FFFFF4, which is below the rule's own start.
  static const guest::DataRelocation rules[] = {
      {0x83B3D000u, 0x83B3E000u, 0x80}, {0x84A00000u, 0x84C00000u, 0x520}, {0x85000000u, 0x85000010u, -0x10}};
  guest::SetDataRelocations({rules, 3});
  ImageScope scope(guest::Image::TitleUpdate023);
  EXPECT_EQ(guest::GA(0x83B3D2E0u), 0x83B3D360u);
  EXPECT_EQ(guest::GA(0x83B3D000u), 0x83B3D080u) << "range start is inside";
  EXPECT_EQ(guest::GA(0x83B3E000u), 0x83B3E000u) << "range end is outside";
  EXPECT_EQ(guest::GA(0x84B41948u), 0x84B41E68u);
  EXPECT_EQ(guest::GA(0x85000004u), 0x84FFFFF4u);
  {
    // Nested on purpose: the inner scope must go back to the image that was active when it began,
    // not to a fixed default.
    ImageScope back(guest::Image::Base013);
    EXPECT_EQ(guest::GA(0x83B3D2E0u), 0x83B3D2E0u);
  }
  EXPECT_EQ(guest::ActiveImage(), guest::Image::TitleUpdate023) << "scopes restore the image before them";
}

TEST_F(ImageAddressTest, ImageBCodeFollowsPairsThenCodeRulesElseMisses) {
  // The two rules touch at 0x82300000, so that address belongs to the second one and 0x822FFFFC to
  // the first. A shift may carry a result into the other rule's range, as 0x82300010 - 0x20 =
  // 0x822FFFF0 does; it is not moved again.
  static const guest::CodeRelocation rules[] = {{0x82200000u, 0x82300000u, 0x40}, {0x82300000u, 0x82300100u, -0x20}};
  guest::SetCodeRelocations({rules, 2});
  ImageScope scope(guest::Image::TitleUpdate023);
  struct Case {
    uint32_t a, b;
    const char* why;
  };
  const Case cases[] = {
      {guest::addr::Console_memcpy, guest::addr_b::Console_memcpy, "a listed pair"},
      {0x82200000u, 0x82200040u, "first address of a rule"},
      {0x822FFFFCu, 0x8230003Cu, "last address of a rule"},
      {0x82300010u, 0x822FFFF0u, "a rule that moves code down"},
      {0x82300100u, guest::kNoImageBAddress, "past every rule: no routine"},
      {guest::addr::Console_ReleaseSemaphore, guest::kNoImageBAddress, "listed without an image B address"},
  };
  std::vector<uint32_t> told;
  // The observer is a plain function pointer with a user pointer, so the lambda captures nothing
  // and reaches the vector through the second argument.
  guest::SetImageBCodeMissObserver(
      [](void* user, uint32_t a) { static_cast<std::vector<uint32_t>*>(user)->push_back(a); }, &told);
  for (const auto& c : cases) EXPECT_EQ(guest::GA(c.a), c.b) << c.why;
  // Taken off before told goes out of scope, as the observer holds a pointer to it.
  guest::SetImageBCodeMissObserver(nullptr, nullptr);
  EXPECT_EQ(guest::ImageBCodeMisses(), 2u);
  EXPECT_EQ(told, (std::vector<uint32_t>{0x82300100u, guest::addr::Console_ReleaseSemaphore}))
      << "the observer hears the image A address of each miss";
  // Only code addresses can miss. Data that no rule names keeps its address, so the count of 2
  // from the loop must not grow.
  EXPECT_EQ(guest::GA(0x86000000u), 0x86000000u) << "data outside the code is not a miss";
  EXPECT_EQ(guest::ImageBCodeMisses(), 2u);
  EXPECT_EQ(guest::CodeAddressInImage(0x82300100u), 0x82300100u) << "a return address never misses";
}

// Image B is resolved once into tables; what they give must be what the rules give, at every edge.
TEST_F(ImageAddressTest, TheResolvedTablesAgreeWithTheRules) {
  // The first two rules meet in the middle of a page with different shifts, so a table that held
  // one shift for a whole page would give wrong answers around 0x83B3D020.
  static const guest::DataRelocation data[] = {
      {0x83B3D010u, 0x83B3D020u, 0x80}, {0x83B3D020u, 0x83B3F000u, -0x40}, {0x84A00000u, 0x84C00000u, 0x520}};
  static const guest::CodeRelocation code[] = {{0x82200000u, 0x82200100u, 0x40}};
  guest::SetDataRelocations({data, 3});
  guest::SetCodeRelocations({code, 1});
  ImageScope scope(guest::Image::TitleUpdate023);
  std::vector<uint32_t> probes = {guest::addr::Console_memcpy, guest::addr::Console_XInputGetState, 0x83CD52CCu};
  for (const auto& r : data) {
    for (uint32_t edge : {r.start, r.end}) {
      // Probes reach 0x1008 bytes to each side of an edge, 8 more than a 4 KiB page, so they cross
      // at least one page boundary in both directions.
      for (int d = -0x1008; d <= 0x1008; d += 4) probes.push_back(edge + uint32_t(d));
    }
  }
  // From 16 bytes below the code rule to 16 past its end, in steps of 2, so that addresses off a
  // 4-byte boundary, which have no code slot, are compared as well.
  for (uint32_t a = 0x821FFFF0u; a < 0x82200110u; a += 2) probes.push_back(a);
  for (uint32_t a : probes) {
    // RelocateForImageB is the reference here, as it works from the rules; GA has to give the same
    // through the resolved tables.
    const uint32_t expected = guest::RelocateForImageB(a);
    EXPECT_EQ(guest::GA(a), expected) << std::hex << a;
  }
  // Changing a rule set while image B runs takes effect at once.
  static const guest::DataRelocation moved[] = {{0x83B3D000u, 0x83B3E000u, 0x100}};
  guest::SetDataRelocations({moved, 1});
  // Under the rule set before, this address would have become 0x83B3D090, so the result tells the
  // new rules from stale tables.
  EXPECT_EQ(guest::GA(0x83B3D010u), 0x83B3D110u);
  EXPECT_EQ(guest::GA(0x84A00000u), 0x84A00000u) << "the old rule is gone";
  static const guest::CodeRelocation moved_code[] = {{0x82200000u, 0x82200100u, -0x20}};
  guest::SetCodeRelocations({moved_code, 1});
  EXPECT_EQ(guest::GA(0x82200080u), 0x82200060u) << "so does a new code rule";
  // Drops the test's own rules and brings back those that belong to the routine lists.
  guest::ResetCodeRelocations();
  EXPECT_EQ(guest::GA(0x82200080u), guest::RelocateForImageB(0x82200080u)) << "and the lists' own, back again";
}

// A slot index is the distance from the code base divided by 4. Below the base that unsigned
// distance wraps: first - 4 gives 0xFFFFFFFC, which is aligned and so must be refused by range.
// The limit itself is already outside.
TEST(CodeSlotIndexTest, OnlyAlignedCodeAddressesHaveASlot) {
  using guest::image_detail::CodeSlotIndex, guest::image_detail::kNoCodeSlot;
  constexpr uint32_t first = vela::kGuestCodeBase, limit = vela::kGuestCodeLimit;
  const struct {
    uint32_t address, index;
  } cases[] = {
      {first, 0},
      {first + 4, 1},
      {limit - 4, (limit - first) / 4 - 1},
      {first + 1, kNoCodeSlot},
      {first + 2, kNoCodeSlot},
      {limit - 1, kNoCodeSlot},
      {limit, kNoCodeSlot},
      {first - 4, kNoCodeSlot},
      {0, kNoCodeSlot},
      {0xFFFFFFFCu, kNoCodeSlot},
  };
  for (const auto& c : cases) EXPECT_EQ(CodeSlotIndex(c.address), c.index) << std::hex << c.address;
}

// Checks the rules in force when a test sets none. They must be non-empty and ascending; one may
// start exactly where the one before it ends, since ends are exclusive, hence LE and not LT.
TEST_F(ImageAddressTest, TheListsCodeRulesAreSortedAndApart) {
  const auto rules = guest::GetCodeRelocations();
  for (uint32_t i = 0; i < rules.count; ++i) {
    EXPECT_LT(rules.rules[i].start, rules.rules[i].end);
    if (i) EXPECT_LE(rules.rules[i - 1].end, rules.rules[i].start);
  }
}

// The register accessor must translate its addresses as well: D0 at 0x83CD52CC moves by 0x100 to
// 0x83CD53CC, and the image A place stays untouched.
TEST_F(ImageAddressTest, ArcadeAccessorFollowsTheImage) {
  static const guest::DataRelocation rules[] = {{0x83CD5000u, 0x83CD6000u, 0x100}};
  guest::SetDataRelocations({rules, 1});
  ImageScope scope(guest::Image::TitleUpdate023);
  arc().SetDL(0, 5);
  EXPECT_EQ(U32(0x83CD53CCu), 5u);
  EXPECT_EQ(U32(0x83CD52CCu), 0u);
}

class VectorHelpersTest : public GuestTest {};

// A vector load or store reaches the whole 16-byte block its address lies in, lanes in order, and nothing else.
TEST_F(VectorHelpersTest, LoadsAndStoresTakeTheAlignedBlockLaneByLane) {
  constexpr uint32_t kBlock = 0x40000010u;
  guest::Vec4 v;
  v.e[0] = 1.0f;
  v.e[1] = -2.0f;
  v.e[2] = 3.5f;
  v.e[3] = 0.25f;
  const auto before = Snapshot();
  // The low four address bits are ignored: 0x40000017 means the block at 0x40000010. The load
  // below uses the last byte of the block, 0x4000001F, and has to find the same four lanes.
  guest::StoreVec(base(), kBlock + 7, v);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kBlock + 4 * i), v.e[i]) << i;
  // The snapshot was taken before the store, so a write that began at the unaligned address would
  // show up past the end of the block.
  EXPECT_TRUE(before.ChangesOutside({{kBlock, 16}}).empty());
  const guest::Vec4 back = guest::LoadVec(base(), kBlock + 15);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(back.e[i], v.e[i]) << i;
}

class CallerTest : public GuestTest {};

constexpr uint32_t kSelf = guest::addr::Console_XInputGetState;  // listed in both images
// Also listed in both images, but at different addresses for each, so tests that switch the image
// choose the stub's address by it.
constexpr uint32_t kCallee = guest::addr::Console_memcpy;

TEST_F(CallerTest, ArgumentsGoToR3OnAndF1OnAndTheResultComesBack) {
  // The eighth integer argument lands in r10, so the answer 8 + 1 = 9 shows both that r10 was
  // loaded and that r3 comes back as the result.
  Stub(kCallee, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r10.u64 + 1; });
  ctx().lr = kTestReturn;
  guest::Caller call(ctx(), base(), kSelf);
  EXPECT_EQ(call(kCallee, {1, 2, 3, 4, 5, 6, 7, 8}, {0.5, -2.0}), 9u);
  const auto& c = Calls().at(0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c.r[i], uint64_t(i + 1)) << "r" << (i + 3);
  EXPECT_EQ(c.f[0], 0.5);
  EXPECT_EQ(c.f[1], -2.0);
  // A call sets only the registers it has arguments for: r3 becomes -1, r10 still holds 8, and the
  // stub answers 9 again.
  EXPECT_EQ(call(kCallee, {guest::S(-1)}), 9u) << "r10 keeps its value from before";
  EXPECT_EQ(Calls().at(1).r[0], 0xFFFFFFFFFFFFFFFFull) << "a signed argument is sign-extended";
}

TEST_F(CallerTest, EveryCallReturnsToTheSlotAfterTheCallingRoutineInEachImage) {
  for (const auto image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image == guest::Image::TitleUpdate023;
    const uint32_t callee = b ? guest::addr_b::Console_memcpy : kCallee;
    const uint32_t self = b ? guest::addr_b::Console_XInputGetState : kSelf;
    ClearCalls();
    Stub(callee);
    // The calling routine is named by its image A address in both images; the return address it
    // leaves must be that of the active image, 4 bytes after the routine's start.
    guest::Caller call(ctx(), base(), kSelf);
    call(kCallee);
    // The free function goes the same way as the Caller object, so both records are held to one
    // return address.
    guest::CallA(ctx(), base(), kCallee, kSelf);
    ASSERT_EQ(CallsTo(callee).size(), 2u);
    for (const auto& c : Calls()) EXPECT_EQ(c.lr, self + 4u);
  }
}

// Image B calls by image A addresses: the target and the return address each come from the caller's own
// code slots, whether a pair or a rule moved the routine (up or down) or nothing did.
TEST_F(CallerTest, ImageBCallsReachTheMovedRoutineAndReturnToTheMovedCaller) {
  // Return addresses are the moved caller plus 4: 0x82300010 - 0x20 + 4 = 0x822FFFF4, and
  // 0x82200020 + 0x40 + 4 = 0x82200064.
  static const guest::CodeRelocation rules[] = {{0x82200000u, 0x82200100u, 0x40}, {0x82300000u, 0x82300100u, -0x20}};
  guest::SetCodeRelocations({rules, 2});
  ImageScope scope(guest::Image::TitleUpdate023);
  struct Case {
    uint32_t target, self;    // image A
    uint32_t reached, lr;     // image B
    const char* why;
  };
  const Case cases[] = {
      {kCallee, kSelf, guest::addr_b::Console_memcpy, guest::addr_b::Console_XInputGetState + 4, "two listed pairs"},
      {0x82200010u, 0x82300010u, 0x82200050u, 0x822FFFF4u, "a rule moves the target up and the caller down"},
      {0x82300020u, 0x82200020u, 0x82300000u, 0x82200064u, "a rule moves the target down and the caller up"},
      {kCallee, 0x82400000u, guest::addr_b::Console_memcpy, 0x82400004u, "a caller nothing moves keeps its place"},
  };
  for (const auto& c : cases) {
    ClearCalls();
    Stub(c.reached);
    guest::CallA(ctx(), base(), c.target, c.self);
    ASSERT_EQ(CallsTo(c.reached).size(), 1u) << c.why;
    EXPECT_EQ(CallsTo(c.reached)[0].lr, c.lr) << c.why;
  }
  // A caller that no pair or rule names keeps its address and is not counted; the same address
  // used as a target further down is a miss.
  EXPECT_EQ(guest::ImageBCodeMisses(), 0u);
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 0u);

  // A target image B places but no routine stands at: the miss path sees image B's address.
  guest::CallA(ctx(), base(), 0x822000F0u, kSelf);
  // The rule gives 0x822000F0 + 0x40 = 0x82200130, where no stub was placed.
  EXPECT_EQ(vela::GetUnresolvedCallStats().last_target, 0x82200130u);
  EXPECT_EQ(guest::ImageBCodeMisses(), 0u) << "image B has the address; only its routine is missing";
  // A target image B does not place at all is a logged image B miss as well.
  guest::CallA(ctx(), base(), 0x82400000u, kSelf);
  EXPECT_EQ(guest::ImageBCodeMisses(), 1u);
  // Both calls found no routine, though only the second lacked an image B address; the two
  // counters answer different questions.
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 2u);
  EXPECT_EQ(vela::GetUnresolvedCallStats().last_target, guest::kNoImageBAddress);
  // Addresses that have no code slot (off a 4-byte boundary, past the code) all read the one slot that stays
  // empty: the call goes the slow way and misses, and a caller there keeps its own place.
  for (const uint32_t target : {kCallee + 2, vela::kGuestCodeLimit}) {
    guest::CallA(ctx(), base(), target, kSelf + 2);
    EXPECT_EQ(vela::GetUnresolvedCallStats().last_target, guest::RelocateForImageB(target)) << std::hex << target;
    // The caller is off the boundary too, at kSelf + 2, and its return address is simply 4 more.
    EXPECT_EQ(vela::GetUnresolvedCallStats().last_return, kSelf + 6u) << std::hex << target;
  }
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 4u);
}

// A call by an image A address keeps the routine it found in its code slot, so the next call reads one word
// for it in either image; every change of the lookup, of the image or of its rules drops what was kept.
PPC_FUNC(OtherRoutine) {
  (void)base;
  // The stubs it is set against leave 1 in r3 and the tests clear r3 before a call, so r3 tells
  // which routine ran: 0 for none, 1 for the stub, 2 for this one.
  ctx.r3.u64 = 2;
}

TEST_F(CallerTest, TheFirstCallKeepsTheRoutineItFoundInTheCodeSlot) {
  for (const auto image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const uint32_t callee = image == guest::Image::TitleUpdate023 ? guest::addr_b::Console_memcpy : kCallee;
    Stub(callee);
    // The slot is indexed by the image A address in both images, though under image B it holds the
    // routine found at the image B address. Being a reference, kept shows each later change of the
    // slot.
    vela::PPCFunc*& kept = guest::image_detail::g_code_routines[guest::image_detail::CodeSlotIndex(kCallee)];
    // This holds for the second image as well, because switching the image drops what the first
    // round kept.
    EXPECT_EQ(kept, nullptr) << "nothing is kept before a call";
    guest::CallA(ctx(), base(), kCallee, kSelf);
    EXPECT_EQ(kept, vela::LookupFunction(base(), callee));
    // The kept routines are tied to the memory they were found in by this base pointer, and are
    // kept only while one memory is mapped.
    EXPECT_EQ(guest::image_detail::g_code_routines_base.load(), base());
    EXPECT_EQ(vela::memory::Memory::MappedCount(), 1u);
    guest::CallA(ctx(), base(), kCallee, kSelf);
    // The second call goes through the kept routine and must still reach the recording stub. No
    // clearing is needed between the images, as the two callees have different addresses.
    EXPECT_EQ(CallsTo(callee).size(), 2u);
  }
}

// Each case first makes a call so that the routine is kept, then changes the lookup in one way,
// and then calls again. A slot that outlived the change would still answer 1.
TEST_F(CallerTest, AKeptRoutineGoesWithEveryChangeOfTheLookup) {
  struct Case {
    const char* what;
    std::function<void(uint8_t* base, uint32_t callee)> change;
    bool misses;  // otherwise OtherRoutine is reached
  };
  const Case cases[] = {
      {"a stub placed again", [](uint8_t*, uint32_t) {}, false},  // the test places it below
      {"a hook in its place", [](uint8_t* b, uint32_t c) { vela::RegisterHook(b, c, &OtherRoutine); }, false},
      {"a table installed over it",
       [](uint8_t* b, uint32_t c) {
         // The entry with address 0 ends the table.
         const vela::FunctionTableEntry table[] = {{c, &OtherRoutine}, {0, nullptr}};
         vela::InstallFunctionTable(b, table);
       },
       false},
      {"its slot emptied", [](uint8_t* b, uint32_t c) { vela::StoreSlot(b, c, nullptr); }, true},
      {"the lookup cleared", [](uint8_t* b, uint32_t) { vela::ClearFunctionTable(b); }, true},
      {"the memory reset", [](uint8_t*, uint32_t) { pugil::testing::TestMemory().Reset(); }, true},
      {"a late routine the resolver finds",
       [](uint8_t* b, uint32_t c) {
         vela::StoreSlot(b, c, nullptr);
         vela::RegisterLateFunction(c, &OtherRoutine);
       },
       false},
  };
  for (const auto image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const uint32_t callee = image == guest::Image::TitleUpdate023 ? guest::addr_b::Console_memcpy : kCallee;
    for (const auto& c : cases) {
      const std::string what = std::string(c.what) + (image == guest::Image::TitleUpdate023 ? " (B)" : " (A)");
      // Forgets the routine that the late case registers, so a case that expects a miss cannot be
      // answered by the resolver.
      vela::ClearLateFunctions();
      Stub(callee, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 1; });
      ctx().r3.u64 = 0;
      guest::CallA(ctx(), base(), kCallee, kSelf);
      // An ASSERT, because a case proves nothing unless the stub was really reached, and so kept,
      // before the change.
      ASSERT_EQ(ctx().r3.u64, 1u) << what;
      c.change(base(), callee);
      if (std::string(c.what) == "a stub placed again") {
        // Stub belongs to the fixture and a case's function has no access to it, so this one
        // change is made here. It answers 2 like OtherRoutine, and one expectation serves all
        // cases.
        Stub(callee, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 2; });
      }
      // The count below has to cover only the calls made after the change.
      vela::ResetUnresolvedCallStats();
      // A call, then a tail call (the same way with another return address), each twice: the first may find
      // the routine the slow way, the second finds what the first kept.
      for (int round = 0; round < 2; ++round) {
        // A call that finds no routine leaves r3 alone, so the 0 put here is what a miss shows.
        ctx().r3.u64 = 0;
        ctx().lr = kTestReturn;
        guest::CallA(ctx(), base(), kCallee, kSelf);
        EXPECT_EQ(ctx().r3.u64, c.misses ? 0u : 2u) << what << ", call " << round;
        ctx().r3.u64 = 0;
        // CallA leaves its own return address in lr. It is set again because the tail call passes
        // on whatever lr holds, and last_return is compared with it below.
        ctx().lr = kTestReturn;
        guest::TailA(ctx(), base(), kCallee);
        EXPECT_EQ(ctx().r3.u64, c.misses ? 0u : 2u) << what << ", tail call " << round;
      }
      const vela::UnresolvedCallStats stats = vela::GetUnresolvedCallStats();
      // Two rounds of one call and one tail call make 4 misses: a miss is not kept either, so each
      // call asks the lookup again.
      EXPECT_EQ(stats.count, c.misses ? 4u : 0u) << what;
      if (c.misses) {
        EXPECT_EQ(stats.last_target, callee) << what;
        EXPECT_EQ(stats.last_return, kTestReturn) << what << ": the tail call's";
      }
    }
  }
}

// Here the lookup does not change at all, only the meaning of the image A address. Both routines
// stay in place throughout, so a stale slot would call a valid but wrong one.
TEST_F(CallerTest, AKeptRoutineGoesWithTheImageAndItsRules) {
  Stub(kCallee, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 1; });
  Stub(guest::addr_b::Console_memcpy, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 2; });
  auto reached = [&] {
    ctx().r3.u64 = 0;
    guest::CallA(ctx(), base(), kCallee, kSelf);
    return ctx().r3.u64;
  };
  EXPECT_EQ(reached(), 1u);
  guest::SetActiveImage(guest::Image::TitleUpdate023);
  EXPECT_EQ(reached(), 2u);
  // Called again so that the routine kept under image B is used too, before switching back.
  EXPECT_EQ(reached(), 2u);
  guest::SetActiveImage(guest::Image::Base013);
  EXPECT_EQ(reached(), 1u);

  // A rule set changed while image B runs: its routines are resolved again, and a call goes where they say.
  constexpr uint32_t kMoved = 0x82200010u;
  // Stubs stand at both places the rules can lead to: 0x82200010 + 0x40 = 0x82200050 answers 3,
  // and 0x82200010 - 0x20 = 0x821FFFF0 answers 4.
  Stub(kMoved + 0x40, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 3; });
  Stub(kMoved - 0x20, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 4; });
  guest::SetActiveImage(guest::Image::TitleUpdate023);
  static const guest::CodeRelocation up[] = {{0x82200000u, 0x82200100u, 0x40}};
  static const guest::CodeRelocation down[] = {{0x82200000u, 0x82200100u, -0x20}};
  guest::SetCodeRelocations({up, 1});
  guest::CallA(ctx(), base(), kMoved, kSelf);
  EXPECT_EQ(ctx().r3.u64, 3u);
  // Only the rule set changes, with image B still active. The call just made had kept the first
  // routine, so the translated target and the kept routine both have to be dropped.
  guest::SetCodeRelocations({down, 1});
  guest::CallA(ctx(), base(), kMoved, kSelf);
  EXPECT_EQ(ctx().r3.u64, 4u);
}

// The routines kept are those of one guest memory: a call into another memory does not reach them, and while
// two are mapped nothing is kept.
TEST_F(CallerTest, ARoutineKeptFromOneMemoryIsNotCalledForAnother) {
  vela::PPCFunc*& kept = guest::image_detail::g_code_routines[guest::image_detail::CodeSlotIndex(kCallee)];
  Stub(kCallee);
  guest::CallA(ctx(), base(), kCallee, kSelf);
  ASSERT_NE(kept, nullptr);
  auto other = std::make_unique<vela::memory::Memory>();
  // Mapping a second memory is what empties the slot, before any call is made into it.
  ASSERT_TRUE(other->Initialize());
  EXPECT_EQ(kept, nullptr) << "a memory mapped drops what was kept";
  uint8_t* other_base = other->virtual_membase();
  for (const auto image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const uint32_t callee = image == guest::Image::TitleUpdate023 ? guest::addr_b::Console_memcpy : kCallee;
    Stub(callee, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 1; });
    // Empties the other memory's slot, so the call into it has to miss while the first memory has
    // a routine at the same address.
    vela::StoreSlot(other_base, callee, nullptr);
    ctx().r3.u64 = 0;
    guest::CallA(ctx(), base(), kCallee, kSelf);
    EXPECT_EQ(ctx().r3.u64, 1u);
    vela::ResetUnresolvedCallStats();
    ctx().r3.u64 = 0;
    guest::CallA(ctx(), other_base, kCallee, kSelf);
    EXPECT_EQ(ctx().r3.u64, 0u) << "the other memory's lookup holds nothing there";
    EXPECT_EQ(vela::GetUnresolvedCallStats().count, 1u);
    // Now both memories hold a routine for one address, answering 1 and 2. The calls below
    // alternate between them, so a routine kept from either would show at the next call.
    vela::RegisterHook(other_base, callee, &OtherRoutine);
    guest::CallA(ctx(), other_base, kCallee, kSelf);
    EXPECT_EQ(ctx().r3.u64, 2u);
    guest::CallA(ctx(), base(), kCallee, kSelf);
    EXPECT_EQ(ctx().r3.u64, 1u);
    guest::CallA(ctx(), other_base, kCallee, kSelf);
    EXPECT_EQ(ctx().r3.u64, 2u);
    EXPECT_EQ(kept, nullptr);
  }
  // Unmaps the second memory; its base pointer may not be used after this.
  other.reset();
  guest::CallA(ctx(), base(), kCallee, kSelf);
  EXPECT_NE(kept, nullptr) << "with one memory mapped again, calls keep their routines";
}

// Hooks are placed while guest threads call by image A addresses: each call reaches one of the routines, and
// once the hooks stop, the next call reaches the last one placed, never a routine kept before it.
TEST_F(CallerTest, AKeptRoutineGoesWhileAnotherThreadCallsThroughIt) {
  for (const auto image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const uint32_t callee = image == guest::Image::TitleUpdate023 ? guest::addr_b::Console_memcpy : kCallee;
    Stub(callee, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 1; });
    // The writer puts this same stub back in turns with OtherRoutine, so a valid routine is in
    // place at every moment.
    vela::PPCFunc* stub = vela::LookupFunction(base(), callee);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
      for (int i = 0; i < 20000; ++i) vela::RegisterHook(base(), callee, (i & 1) ? &OtherRoutine : stub);
      // The last hook placed is OtherRoutine, which fixes the answer 2 expected after the join.
      // Stop is set only after it.
      vela::RegisterHook(base(), callee, &OtherRoutine);
      stop = true;
    });
    vela::PPCContext c{};
    uint64_t calls = 0;
    // The second condition makes sure of at least one call, even if the writer finishes before the
    // loop is first tested.
    while (!stop || calls == 0) {
      c.r3.u64 = 0;
      guest::CallA(c, base(), kCallee, kSelf);
      ASSERT_TRUE(c.r3.u64 == 1 || c.r3.u64 == 2) << c.r3.u64;
      ++calls;
    }
    writer.join();
    // After the join no hook can change any more, so this call must find the last one; a stub kept
    // late in the race would answer 1.
    guest::CallA(c, base(), kCallee, kSelf);
    EXPECT_EQ(c.r3.u64, 2u);
    // Replacing a hook may not pass through an empty state that a caller can see, so not one of
    // the calls has missed.
    EXPECT_EQ(vela::GetUnresolvedCallStats().count, 0u);
  }
}

TEST_F(CallerTest, ATailCallAfterCallsForwardsTheRoutinesOwnReturnAddress) {
  Stub(kCallee);
  constexpr uint32_t kNext = guest::addr::Console_memset;
  Stub(kNext, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 7; });
  // Set before the Caller is built: the first call overwrites lr, and the tail call must still
  // pass on the address the routine was entered with.
  ctx().lr = kTestReturn;
  guest::Caller call(ctx(), base(), kSelf);  // a frameless routine: no StackFrame keeps lr
  call(kCallee);
  EXPECT_NE(ctx().lr, kTestReturn) << "the call left its own return address in lr";
  call.Tail(kNext, {3});
  ASSERT_EQ(CallsTo(kNext).size(), 1u);
  EXPECT_EQ(CallsTo(kNext)[0].lr, kTestReturn);
  EXPECT_EQ(CallsTo(kNext)[0].r3(), 3u);
  // The tail-called routine's result stays in r3 as the result of the routine that ended with it.
  EXPECT_EQ(ctx().r3.u32, 7u);
}

TEST_F(CallerTest, VirtualCallsReadTheObjectsTable) {
  constexpr uint32_t kObject = 0x40000000u, kTable = 0x40001000u;
  // The object's first word points to its table, and entry 3 is read at kTable + 12. The object
  // itself goes in r3, so the listed arguments begin at r4.
  PutU32(kObject, kTable);
  PutU32(kTable + 4 * 3, kCallee);
  Stub(kCallee);
  guest::Caller call(ctx(), base(), kSelf);
  call.Virtual(kObject, 3, {11, 12});
  const auto& c = Calls().at(0);
  EXPECT_EQ(c.r3(), kObject);
  EXPECT_EQ(c.r4(), 11u);
  EXPECT_EQ(c.r5(), 12u);
}

TEST_F(CallerTest, StackArgumentsLieAboveTheHeaderSaveArea) {
  const uint32_t sp0 = ctx().r1.u32;
  // Argument slots begin at sp + 0x50 and are 8 bytes wide, with a 32-bit value in the low,
  // higher-addressed half: slot 0 at 0x54, slot 3 at 0x50 + 3 * 8 + 4 = 0x6C. A frame of 0x70
  // therefore has (0x70 - 0x50) / 8 = 4 slots. The second argument, 0x20, is the room for locals
  // above them.
  guest::StackFrame<0x70> frame(ctx(), base(), 0x20);
  static_assert(guest::StackFrame<0x70>::kStackArgumentSlots == 4);
  static_assert(guest::StackFrame<0x60>::kStackArgumentSlots == 2);
  static_assert(guest::StackFrame<0x50>::kStackArgumentSlots == 0);
  frame.Arg<0>(0x11);
  frame.Arg<3>(0x44);
  EXPECT_EQ(U32(frame.sp() + 0x54), 0x11u);
  EXPECT_EQ(U32(frame.sp() + 0x6C), 0x44u);
  EXPECT_LT(frame.sp() + 0x70, sp0);
  EXPECT_EQ(frame.Local(0), frame.sp() + 0x70) << "the last slot ends where the locals begin";
}

// In C++ signed overflow, the most negative number divided by -1 and division by zero are
// undefined, so guest arithmetic may not use the plain operators. The helpers wrap modulo 2^32, as
// in 0x10000 * 0x10000 = 2^32, which gives 0, and both special divisions give 0.
TEST(ConsoleArithmeticTest, GuestIntegersWrapAsTheConsolesDo) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t got, want;
    const char* what;
  };
  const Case cases[] = {
      {guest::WrapAdd(kMax, 1), kMin, "add past the top"},
      {guest::WrapSub(kMin, 1), kMax, "subtract past the bottom"},
      {guest::WrapNeg(kMin), kMin, "negate the most negative"},
      {guest::WrapMul(0x10000, 0x10000), 0, "multiply out of range"},
      {guest::WrapDiv(kMin, -1), 0, "the one overflowing quotient"},
      {guest::WrapDiv(7, 0), 0, "divide by zero"},
      {guest::WrapDiv(-7, 2), -3, "toward zero"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(ConsoleFloatTest, InvalidOperationsGiveTheConsolesPositiveDefaultNaN) {
  volatile double zero = 0.0;  // computed on the host, not folded by the compiler
  volatile double inf = std::numeric_limits<double>::infinity();
  // The rest depends on this: ConsoleNaN knows a freshly made NaN by the host's default bit
  // pattern. On a host with another pattern the checks below would mean nothing, so the test stops
  // here.
  ASSERT_EQ(std::bit_cast<uint64_t>(zero / zero), guest::kHostDefaultNaN64) << "the host's own default NaN";
  EXPECT_EQ(std::bit_cast<uint64_t>(guest::ConsoleNaN(zero / zero)), guest::kConsoleDefaultNaN64);
  EXPECT_EQ(std::bit_cast<uint64_t>(guest::ConsoleNaN(inf - inf)), guest::kConsoleDefaultNaN64);
  EXPECT_EQ(std::bit_cast<uint32_t>(guest::ConsoleNaN(float(zero / zero))), guest::kConsoleDefaultNaN32);
  // AddS gives its single result as a double, so the expected bits are those of the single NaN
  // widened. Bits are compared because a NaN is not equal to itself.
  EXPECT_EQ(std::bit_cast<uint64_t>(guest::AddS(inf, -inf)), std::bit_cast<uint64_t>(double(std::bit_cast<float>(guest::kConsoleDefaultNaN32))));
  // This NaN carries its own payload, 0x123, and so was handed in rather than made by an
  // operation; it must come through unchanged, sign included.
  const double operand_nan = std::bit_cast<double>(0xFFF8000000000123ull);
  EXPECT_EQ(std::bit_cast<uint64_t>(guest::ConsoleNaN(operand_nan)), 0xFFF8000000000123ull) << "an operand's NaN passes";
  EXPECT_EQ(guest::ConsoleNaN(1.5), 1.5);
}

TEST(ConsoleFloatTest, SingleOperationsRoundTheDoubleOperandsResultOnce) {
  // Operands that are not single values: rounding them to single first gives another sum.
  const double a = 1.0 + 0x1p-30, b = 0x1p-24 + 0x1p-50;
  EXPECT_EQ(guest::AddS(a, b), double(float(a + b)));
  // The exact sum lies just above 1 + 2^-24 and rounds up to 1 + 2^-23. Rounded first, the
  // operands become 1 and 2^-24, and their sum is a tie that goes to 1.
  EXPECT_NE(guest::AddS(a, b), double(float(a) + float(b)));
  const double m = 1.0 + 0x1p-23, n = 1.0 - 0x1p-24;
  EXPECT_EQ(guest::MulS(m, n), double(float(m * n)));
  // The product is 1 + 2^-24 - 2^-47. Rounded to single on its own it would be 1, and adding -1
  // would leave 0; fused, the small remainder survives.
  EXPECT_EQ(guest::MaddS(m, n, -1.0), double(float(std::fma(m, n, -1.0)))) << "one rounding of the product";
  EXPECT_EQ(guest::SubS(3.0, 0.5), 2.5);
  EXPECT_EQ(guest::DivS(1.0, 3.0), double(1.0f / 3.0f));
}

// The double nearest the exact result can lie half-way between two singles when the exact result does not:
// rounding that double again to single would take the even neighbour where the console rounds once.
TEST(ConsoleFloatTest, SingleOperationsRoundOnceAlsoWhereTheNearestDoubleIsHalfWay) {
  // The single after 1, and the point midway between the two. For 1 + (2^-24 + 2^-60) the nearest
  // double is exactly halfway, and rounding that to single would give 1, although the exact sum is
  // above the middle and belongs to one_up.
  const double one_up = 1.0 + 0x1p-23, halfway = 1.0 + 0x1p-24;
  const struct {
    double got, want;
    const char* what;
  } cases[] = {
      {guest::AddS(1.0, 0x1p-24 + 0x1p-60), one_up, "a sum just above half-way"},
      {guest::AddS(1.0, 0x1p-24 - 0x1p-60), 1.0, "a sum just below half-way"},
      {guest::AddS(1.0, 0x1p-24), 1.0, "exactly half-way: to even"},
      {guest::AddS(one_up, 0x1p-24), 1.0 + 0x1p-22, "exactly half-way from an odd single: to even"},
      {guest::SubS(1.0, -(0x1p-24 + 0x1p-60)), one_up, "a difference"},
      {guest::MulS(halfway + 0x1p-52, 1.0 - 0x1p-53), one_up, "a product above half-way"},
      {guest::MulS(halfway + 0x1p-52, 1.0 - 0x1p-52), 1.0, "a product below half-way"},
      {guest::DivS(halfway - 0x1p-52, 1.0 - 0x1p-52), one_up, "a quotient above half-way"},
      {guest::DivS(halfway + 0x1p-52, 1.0 + 0x1p-52), 1.0, "a quotient below half-way"},
      {guest::MaddS(0x1p-24, 1.0 + 0x1p-52, 1.0), one_up, "a fused sum above half-way"},
      {guest::MaddS(0x1p-24, 1.0 - 0x1p-53, 1.0), 1.0, "a fused sum below half-way"},
      {guest::MaddS(halfway, 1.0 + 0x1p-52, -0x1p-52), one_up, "a fused product above half-way"},
      {guest::MaddS(-1.0, 0x1p-24 + 0x1p-60, -1.0), -one_up, "negative, above half-way in size"},
      {guest::AddS(0x1p-150, 0x1p-200), 0x1p-149, "a subnormal single just above half-way"},
      {guest::AddS(0x1p-150, -0x1p-200), 0.0, "a subnormal single just below half-way"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what << std::hexfloat << " got " << c.got;
  // This matters to everything that runs later on the thread: a rounding mode left changed would
  // alter its floating-point results.
  EXPECT_EQ(std::fegetround(), FE_TONEAREST) << "the rounding mode is given back";
}

TEST(ConsoleFloatTest, TheVectorUnitFlushesDenormalsToZero) {
  // Results are compared as bits where the sign of zero counts, since -0.0 == 0.0. Flushing
  // applies to operands and results alike: tiny is lost before the multiplication, while the
  // smallest normal times 0.5 is lost after it.
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float smallest_normal = std::numeric_limits<float>::min();
  EXPECT_EQ(std::bit_cast<uint32_t>(guest::FlushDenormal(tiny)), 0u);
  EXPECT_EQ(std::bit_cast<uint32_t>(guest::FlushDenormal(-tiny)), 0x80000000u) << "keeps the sign";
  EXPECT_EQ(guest::FlushDenormal(smallest_normal), smallest_normal);
  EXPECT_EQ(guest::VectorOp(tiny, 1.0f, [](float x, float y) { return x * y; }), 0.0f) << "operand flushed";
  EXPECT_EQ(guest::VectorOp(smallest_normal, 0.5f, [](float x, float y) { return x * y; }), 0.0f) << "result flushed";
  EXPECT_EQ(guest::VectorMadd(smallest_normal, 0.5f, 0.0f), 0.0f);
  EXPECT_EQ(guest::VectorMadd(2.0f, 3.0f, 1.0f), 7.0f);
}

TEST(ConsoleFloatTest, TheVectorReciprocalSquareRootEstimate) {
  EXPECT_EQ(guest::VectorRsqrte(4.0f), 0.5f);
  EXPECT_EQ(guest::VectorRsqrte(0.0f), std::numeric_limits<float>::infinity());
  // Both zeros give positive infinity; the sign of a negative zero is not carried over.
  EXPECT_EQ(guest::VectorRsqrte(-0.0f), std::numeric_limits<float>::infinity());
  EXPECT_EQ(guest::VectorRsqrte(std::numeric_limits<float>::denorm_min()), std::numeric_limits<float>::infinity())
      << "a denormal counts as zero";
  EXPECT_EQ(guest::VectorRsqrte(std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_EQ(std::bit_cast<uint32_t>(guest::VectorRsqrte(-1.0f)), 0x7FC00000u) << "the console's default NaN";
  // The root of 2 has no exact single. Singles just below 1 lie 2^-24 apart, about 6e-8, so the
  // tolerance lets the result be off by about one step.
  EXPECT_NEAR(guest::VectorRsqrte(2.0f), 0.70710678f, 1e-7f);
}

class FixtureTest : public GuestTest {};

TEST_F(FixtureTest, StubsRecordArgumentsAndCanAnswer) {
  Stub(0x82300000u, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 42; });
  arc().SetDL(0, 0xD0D0u);
  arc().SetA(6, 0x82A00000u);
  ctx().r3.u64 = 1;
  ctx().r4.u64 = 2;
  ctx().f1.f64 = 0.5;
  vela::Call(ctx(), base(), 0x82300000u, 0x82100004u);
  ASSERT_EQ(Calls().size(), 1u);
  const auto& call = Calls()[0];
  EXPECT_EQ(call.target, 0x82300000u);
  EXPECT_EQ(call.lr, 0x82100004u);
  // The record holds the registers as they were on entry: r3 is 1 here although the stub went on
  // to set it to 42. The emulated D and A registers are read from guest memory and recorded with
  // it.
  EXPECT_EQ(call.r3(), 1u);
  EXPECT_EQ(call.r4(), 2u);
  EXPECT_EQ(call.f[0], 0.5);
  EXPECT_EQ(call.d[0], 0xD0D0u);
  EXPECT_EQ(call.a[6], 0x82A00000u);
  EXPECT_EQ(ctx().r3.u32, 42u);
}

TEST_F(FixtureTest, SnapshotListsEveryChangedByte) {
  PutU32(0x82000000u, 0x01020304u);
  auto snap = Snapshot();
  PutU8(0x82000001u, 0x22);          // a page that held data before
  PutU16(0x90000FFFu, 0xABCD);       // a fresh page, across a page boundary
  PutU8(0xE0000000u, 1);             // the moved high region
  PutU8(0x82000002u, 0x03);          // written with the same value: no change
  auto changes = snap.Changes();
  // One byte at 0x82000001, two on either side of the page boundary at 0x90001000 and one at
  // 0xE0000000 make 4, listed in ascending address order.
  ASSERT_EQ(changes.size(), 4u) << pugil::testing::DescribeChanges(changes);
  EXPECT_EQ(changes[0].address, 0x82000001u);
  EXPECT_EQ(changes[0].before, 0x02);
  EXPECT_EQ(changes[0].after, 0x22);
  EXPECT_EQ(changes[1].address, 0x90000FFFu);
  EXPECT_EQ(changes[2].address, 0x90001000u);
  EXPECT_EQ(changes[3].address, 0xE0000000u);
  // The two ranges cover the first three changes, so only the byte in the high region is left.
  EXPECT_EQ(snap.ChangesOutside({{0x82000000u, 4}, {0x90000000u, 0x2000}}).size(), 1u);
}

TEST_F(FixtureTest, EachTestStartsWithZeroedMemory) {
  // The snapshot test writes to these addresses, so bytes left over from it would be seen here
  // whenever it runs first in the same process.
  EXPECT_EQ(U32(0x82000000u), 0u);
  EXPECT_EQ(U32(0x90000FFFu), 0u);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
