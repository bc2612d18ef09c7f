// The marshaller: every signature id's register layout, the result store, and the ids it does not marshal.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace ui_scripts_test;

// Registers one stubbed native at a time, calls the guest marshaller on it and compares the
// registers the native saw with a table of layouts. Marshal passes the native's index, a signature
// id, the address of an argument block and the address of a result cell. The marshaller loads the
// block's words into integer or float registers as the id demands, calls the native and settles
// what the cell holds afterwards. It answers 1 after a call and 0 when it refuses, in which case
// neither the native nor the cell may be touched. Each test starts from an emptied table, so the
// first native registered has index 0.
constexpr uint32_t kBlock = 0x40300000u;
// Lies 0x100 bytes past the block, clear of the argument words at +4 to +32, so filling the block
// leaves the cell alone.
constexpr uint32_t kCell = 0x40300100u;

// The register layouts by signature id: arguments in order (w a word, f a float) and the result (w, f or n).
struct LayoutGroup {
  // Letter k describes argument k, which the block holds at +4 * k; the word at +0 is no argument.
  const char* args;
  // With w the cell receives the low word of r3, with f it receives f1 as a single, and with n it
  // ends up with the value it had before the call.
  char result;
  std::vector<uint32_t> ids;
};

// An id belongs in exactly one group. The check at the end of the layout test fails for an id from
// 1 to 213 that is in none, apart from the four that are not marshalled.
const std::vector<LayoutGroup>& Layouts() {
  static const std::vector<LayoutGroup> groups = {
      {"", 'w', {19, 34, 59, 76}},
      {"f", 'w', {49}},
      {"w", 'w', {1, 2, 7, 8, 9, 12, 13, 18, 32, 33, 35, 43, 46, 48, 51, 54, 61, 63, 66, 69, 72, 73}},
      {"fw", 'w', {10, 11}},
      {"wf", 'w', {40, 53, 56}},
      {"ww", 'w', {3, 14, 15, 16, 36, 41, 42, 44, 45, 47, 52, 55, 57, 62, 65, 67, 70, 74, 75}},
      {"wwf", 'w', {20, 38}},
      {"www", 'w', {4, 17, 39, 64, 68}},
      {"wwww", 'w', {5, 58, 71}},
      {"fffww", 'w', {50}},
      {"wwwww", 'w', {6, 37}},
      {"", 'f', {31}},
      {"f", 'f', {27}},
      {"w", 'f', {21, 25, 26, 30}},
      {"ff", 'f', {28}},
      {"ww", 'f', {22, 23, 24}},
      {"fff", 'f', {29}},
      {"", 'n', {213}},
      {"f", 'n', {166}},
      {"w", 'n', {77, 78, 106, 116, 117, 125, 126, 127, 129, 132, 161, 165, 175, 176, 197, 204, 210}},
      {"wf", 'n', {90, 107, 128, 136, 182}},
      {"ww", 'n', {79,  83,  87,  88,  89,  94,  101, 104, 108, 110, 112, 114, 118, 121, 124, 130, 131, 133, 134,
                   141, 144, 157, 162, 163, 164, 177, 178, 179, 180, 184, 185, 191, 198, 200, 201, 205, 211}},
      {"fff", 'n', {167}},
      {"wff", 'n', {137, 199}},
      {"wfw", 'n', {93, 140}},
      {"wwf", 'n', {85, 111, 142, 156, 186, 192, 212}},
      {"www", 'n', {81,  96,  97,  102, 103, 105, 109, 113, 135, 143, 145, 147,
                    148, 150, 155, 158, 160, 181, 189, 194, 202, 203, 206}},
      {"ffff", 'n', {168}},
      {"wfff", 'n', {115, 138, 183}},
      {"wffw", 'n', {91}},
      {"wfww", 'n', {209}},
      {"wwff", 'n', {119, 122, 193}},
      {"wwfw", 'n', {86}},
      {"wwwf", 'n', {82, 84, 95, 152}},
      {"wwww", 'n', {98, 146, 149, 151, 153, 196}},
      {"fffff", 'n', {169}},
      {"ffffw", 'n', {174}},
      {"wffff", 'n', {92, 139}},
      {"wwfff", 'n', {120, 123, 187}},
      {"wwwww", 'n', {80, 99, 154, 159}},
      {"ffffff", 'n', {170}},
      {"fffffw", 'n', {173}},
      {"wwffff", 'n', {188}},
      {"wwwfff", 'n', {195}},
      {"wwwwww", 'n', {100}},
      {"fffffff", 'n', {171}},
      {"ffffffw", 'n', {172}},
  };
  return groups;
}

class MarshalTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    guest::NativeTable_Reset(base());
  }
  // Overwrites r3 to r6, so values a test puts there beforehand do not reach the marshaller.
  uint32_t Marshal(uint32_t index, uint32_t id) {
    ctx().r3.u64 = index;
    ctx().r4.u64 = id;
    ctx().r5.u64 = kBlock;
    ctx().r6.u64 = kCell;
    CallGuest(guest::addr::CallNativeBySignature);
    return ctx().r3.u32;
  }
};

TEST_F(MarshalTest, EverySignatureLoadsItsArgumentsAsItsLayoutSays) {
  // Sized 214 so that id 213 can be used as an index directly; element 0 stays unused.
  std::vector<bool> seen(214, false);
  for (const LayoutGroup& g : Layouts()) {
    for (uint32_t id : g.ids) {
      SCOPED_TRACE("signature " + std::to_string(id));
      seen[id] = true;
      guest::NativeTable_Reset(base());
      const uint32_t index = Register(0x1000u + id, id, kNativeA);
      const std::string args = g.args;
      for (uint32_t k = 1; k <= 8; ++k) {
        const float f = 1.5f * float(k);
        // Fills eight words whatever the layout, so an argument loaded beyond its end shows up as
        // a changed register. For "wf" the block holds 0xA0000001, then the bits of 3.0, then
        // 0xA0000003 and so on.
        PutU32(kBlock + 4 * k, args.size() >= k && args[k - 1] == 'f' ? std::bit_cast<uint32_t>(f) : 0xA0000000u + k);
      }
      PutU32(kCell, 0x12345678u);
      for (int r = 4; r <= 10; ++r) ctx().gpr(r).u64 = 0xDEAD0000u + uint64_t(r);
      // No argument is negative, so a float register that was not loaded cannot pass for one that
      // was.
      for (int f = 1; f <= 8; ++f) ctx().fpr(f).f64 = -99.0;
      uint64_t r3 = 0, r4_to_r10[7] = {};
      double fs[8] = {};
      Stub(kNativeA, [&](vela::PPCContext& c, uint8_t* b) {
        r3 = c.r3.u64;
        for (int r = 4; r <= 10; ++r) r4_to_r10[r - 4] = c.gpr(r).u64;
        for (int f = 1; f <= 8; ++f) fs[f - 1] = c.fpr(f).f64;
        // Written during the call, so the checks on the cell show what the marshaller does with it
        // afterwards.
        vela::Store32(b, kCell, 0x0BADF00Du);  // a native that writes the cell itself
        // Both result registers are set whatever the layout, so taking the wrong one leaves a
        // recognisable value in the cell.
        c.r3.u64 = 0x00000000CAFE0001ull;
        c.f1.f64 = 1.0 / 3.0;
      });
      ClearCalls();
      ASSERT_EQ(Marshal(index, id), 1u);
      ASSERT_EQ(Calls().size(), 1u);
      EXPECT_EQ(ctx().lr, kTestReturn);
      int next_float = 0;
      for (uint32_t k = 1; k <= args.size(); ++k) {
        if (args[k - 1] == 'f') {
          // Floats fill f1 upwards in their own order, whatever their position: in "wfw" the float
          // is argument 2 and arrives in f1.
          EXPECT_EQ(fs[next_float++], double(1.5f * float(k))) << "argument " << k;
        } else {
          // Words go by position, argument k in r(k + 2). In "wfw" the last word therefore arrives
          // in r5, and r4 is passed over for the float.
          const uint64_t got = k == 1 ? r3 : r4_to_r10[k - 2];
          EXPECT_EQ(got, 0xA0000000ull + k) << "argument " << k;
        }
      }
      // Registers past the arguments keep what they held; a float argument leaves its integer position alone.
      const uint64_t incoming[] = {id, kBlock, kCell};  // r4..r6 as the caller passed them
      // k stands for r(k + 2): r4 to r6 still hold the marshaller's own arguments, r7 to r10 the
      // patterns, such as 0xDEAD0007 for k = 5.
      for (uint32_t k = 2; k <= 8; ++k)
        if (k > args.size() || args[k - 1] == 'f')
          EXPECT_EQ(r4_to_r10[k - 2], k <= 4 ? incoming[k - 2] : 0xDEAD0000ull + 2 + k) << k;
      if (args.empty()) EXPECT_EQ(r3, index);
      // The native has just overwritten the cell, yet for n the old 0x12345678 is expected. The
      // marshaller must therefore read the cell before the call and write that value back after
      // it. 0x3EAAAAAB is one third as a single.
      const uint32_t want = g.result == 'w' ? 0xCAFE0001u : g.result == 'f' ? 0x3EAAAAABu : 0x12345678u;
      EXPECT_EQ(U32(kCell), want);
    }
  }
  for (uint32_t id = 1; id <= 213; ++id)
    if (id != 60 && id != 190 && id != 207 && id != 208) EXPECT_TRUE(seen[id]) << id;
}

TEST_F(MarshalTest, UnmarshalledIdsCallNothingAndLeaveTheCell) {
  // Covers the id below the range, the four gaps inside it and ids above 213. Registration accepts
  // them; the refusal comes at the call.
  for (uint32_t id : {0u, 60u, 190u, 207u, 208u, 214u, 300u, 471u, 0xFFFFFFFFu}) {
    guest::NativeTable_Reset(base());
    const uint32_t index = Register(0x77u, id, kNativeA);
    Stub(kNativeA);
    ClearCalls();
    PutU32(kCell, 0x55AA55AAu);
    const auto snapshot = Snapshot();
    EXPECT_EQ(Marshal(index, id), 0u) << id;
    EXPECT_TRUE(Calls().empty()) << id;
    // No exception is made for the stack, so the refusal must come before the marshaller writes a
    // frame.
    EXPECT_TRUE(snapshot.Changes().empty()) << id;
  }
}

TEST_F(MarshalTest, AnIndexPastTheRegisteredNativesIsRefused) {
  Register(0x77u, 54, kNativeA);
  Stub(kNativeA);
  PutU32(kCell, 7);
  // One native is registered, so index 1 is the first one out of range.
  EXPECT_EQ(Marshal(1, 54), 0u);
  EXPECT_EQ(Marshal(0xFFF, 54), 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(kCell), 7u);
}

TEST_F(MarshalTest, WordArgumentsArriveZeroExtended) {
  const uint32_t index = Register(0x77u, 3, kNativeA);
  PutU32(kBlock + 4, 0xFFFFFFFFu);
  PutU32(kBlock + 8, 0x80000000u);
  ctx().r4.u64 = ~0ull;
  Stub(kNativeA);
  Marshal(index, 3);
  ASSERT_EQ(Calls().size(), 1u);
  // Sign extension would give 0xFFFFFFFFFFFFFFFF here; the upper half of the register must be 0.
  EXPECT_EQ(Calls()[0].r[0], 4294967295ull);
  EXPECT_EQ(Calls()[0].r[1], 0x80000000ull);
}

TEST_F(MarshalTest, AFloatResultIsRoundedToSinglePrecision) {
  const uint32_t index = Register(0x77u, 31, kNativeA);
  Stub(kNativeA, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.1; });
  Marshal(index, 31);
  // 0.1 has no exact binary form, so the double in f1 and the stored single differ and the
  // rounding is visible.
  EXPECT_EQ(U32(kCell), std::bit_cast<uint32_t>(0.1f));
}

}  // namespace
