// The script interpreter: the run loop, its opcodes, native calls through the registry and the signature
// records, and the ends of malformed code.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "guest/ui_scripts/interpreter/script_vm.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"
#include "tests/support/case_names.h"

namespace {

using namespace ui_scripts_test;
using namespace guest::script_vm;

// Lays short scripts out as words in guest memory, runs them through the interpreter and checks
// the returned accumulator, the recorded calls and the memory touched. The fixture stubs the
// handler, binder and trace routines, so a test sees the run loop's own work and decides what the
// callees answer. A native is registered before its script is built, because the call word carries
// the index that Register returns. The recorded calls are then cleared, so that they hold only
// what the run did.
constexpr uint32_t kHandlerRefInvoke = 0x8244D700u;
constexpr uint32_t kBindOperands = 0x8247AB30u;
constexpr uint32_t kTraceEntry = 0x8247ADE0u;
constexpr uint32_t kFormatTrace = 0x8247AE90u;
constexpr uint32_t kMarshal = 0x8247A118u;
constexpr uint32_t kHook = 0x83900300u;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

class ScriptVmTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    BuildSignatures();
    // Records the word that r3 points to, not the address itself, so handlers_ lists the handler
    // references in call order.
    Stub(kHandlerRefInvoke, [this](vela::PPCContext& c, uint8_t* b) {
      handlers_.push_back(vela::Load32(b, c.r3.u32));
      c.r3.u64 = handler_result_;
    });
    // 1 accepts the operands and lets the native run. A test that needs a refusal or wants to see
    // the operands puts its own stub in place.
    Stub(kBindOperands, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(kTraceEntry);
    Stub(kFormatTrace);
    ClearCalls();
  }

  // Lays the words out as a function and runs it; returns the run's result.
  uint32_t RunScript(const std::vector<uint32_t>& words) {
    PutWords(kCode, words);
    // Each run must come back with the stack pointer it was given and the link register at the
    // test's return address, however the script ended.
    const uint32_t sp = ctx().r1.u32;
    ctx().r3.u64 = kArgs;
    ctx().r4.u64 = kCode;
    CallGuest(guest::addr::ScriptVM_Run);
    EXPECT_EQ(ctx().lr, kTestReturn);
    EXPECT_EQ(ctx().r1.u32, sp);
    return ctx().r3.u32;
  }

  // Nothing but the accumulator and the stack changed.
  void ExpectOnlyStackAndAccumulator(const pugil::testing::MemorySnapshot& snapshot) {
    EXPECT_TRUE(snapshot.ChangesOutside({{ScriptVM_Accumulator, 4}, {kStackTop - kStackSize, kStackSize}}).empty())
        << pugil::testing::DescribeChanges(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}));
  }

  // The handler references called so far, oldest first.
  std::vector<uint32_t> handlers_;
  // Filled only by a test that replaces the binder stub: the instruction word of each bound call,
  // then its operands.
  std::vector<uint32_t> bound_;
  // What the handler stub returns in r3, which the run takes over as the accumulator.
  uint32_t handler_result_ = 0;
};

TEST_F(ScriptVmTest, AnEmptyFunctionReturnsTheAccumulatorUnchanged) {
  SetAccumulator(0x42u);
  EXPECT_EQ(RunScript({Op(kFunctionStart), Op(kEndOpcode)}), 0x42u);
  EXPECT_EQ(Accumulator(), 0x42u);
  EXPECT_TRUE(Calls().empty());
}

// A refused function returns 0, not the accumulator. With 0x42 in the accumulator the two outcomes
// can be told apart.
TEST_F(ScriptVmTest, AFunctionThatDoesNotStartWithTheStartOpcodeIsNotRun) {
  for (uint32_t first : {Op(kEndOpcode), Op(kNop), Op(kPushImmediate, 2)}) {
    SetAccumulator(0x42u);
    const std::vector<uint32_t> words = {first, 7, Op(kPopAccumulator), Op(kEndOpcode)};
    // RunScript writes the same words again, so they must be in memory before the snapshot or they
    // would count as changes. Here even the stack has to stay as it was.
    PutWords(kCode, words);
    const auto snapshot = Snapshot();
    EXPECT_EQ(RunScript(words), 0u);
    EXPECT_EQ(Accumulator(), 0x42u);
    EXPECT_TRUE(snapshot.Changes().empty());
  }
}

// The accumulator starts at 3. The stack gets 0x1234 and 3, the pop takes 3 back, PushAccumulator2
// pushes it once more, and the last two pops give 3 and then 0x1234. Each no-op has to leave both
// stack and accumulator alone.
TEST_F(ScriptVmTest, PushAndPopMoveWordsThroughTheAccumulator) {
  SetAccumulator(3);
  EXPECT_EQ(RunScript({Op(kFunctionStart), Op(kPushImmediate, 2), 0x1234u, Op(kPushAccumulator), Op(kPopAccumulator),
                       Op(kNop21), Op(kPushAccumulator2), Op(kNop2), Op(kPopAccumulator), Op(kPopAccumulator),
                       Op(kEndOpcode)}),
            0x1234u);
}

// Pushes B and A, then a conditional jump over "accumulator = 111" to "accumulator = 222".
std::vector<uint32_t> Branch(uint32_t op, uint32_t b, uint32_t a) {
  // The conditional jump is word 5 and its offset 6 leads to word 11, the push of 222. Falling
  // through runs words 6 to 8, then the jump at word 9 goes 5 on to the end marker at word 14. An
  // added or removed word changes both offsets.
  return {Op(kFunctionStart), Op(kPushImmediate, 2), b, Op(kPushFloatImmediate, 2), a, Op(op, 1, 6),
          Op(kPushImmediate, 2), 111, Op(kPopAccumulator), Op(kJump, 1, 5), Op(kNop), Op(kPushImmediate, 2), 222,
          Op(kPopAccumulator), Op(kEndOpcode)};
}

// The jump compares b, pushed first, with a, pushed last: kJumpIfGreater is taken when b > a.
// Float operands are stored as their bit patterns.
struct BranchCase {
  uint32_t op;
  uint32_t b, a;
  bool taken;
};
// GoogleTest finds this function through the argument's type and uses it to print the case. Float
// operands show as the signed integer of their bits.
void PrintTo(const BranchCase& c, std::ostream* os) {
  *os << "opcode 0x" << std::hex << c.op << std::dec << " " << int32_t(c.b) << " with " << int32_t(c.a);
}

class ScriptVmBranchTest : public ScriptVmTest, public ::testing::WithParamInterface<BranchCase> {};

// 222 can only come from a taken jump and 111 only from falling through, so the result names the
// path.
TEST_P(ScriptVmBranchTest, TheJumpIsTakenAsTheComparisonSays) {
  const BranchCase& c = GetParam();
  EXPECT_EQ(RunScript(Branch(c.op, c.b, c.a)), c.taken ? 222u : 111u);
}

// A NaN makes equal, greater and less false. The jumps for not-equal, greater-or-equal and
// less-or-equal are still taken, because they act as the negation of equal, less and greater.
// Writing them as plain C++ >= or <= would turn those cases round.
const uint32_t kNaN = Bits(std::numeric_limits<float>::quiet_NaN());

// 0xFFFFFFFF against 1 shows that integers compare as signed: -1 is less than 1, while an unsigned
// compare would call it greater. 0.0 and -0.0 are equal as floats although their bits differ, so
// the float jumps cannot compare words.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, ScriptVmBranchTest,
    ::testing::Values(BranchCase{kJumpIfEqual, 5, 5, true}, BranchCase{kJumpIfEqual, 5, 6, false},
                      BranchCase{kJumpIfNotEqual, 5, 6, true}, BranchCase{kJumpIfNotEqual, 6, 6, false},
                      BranchCase{kJumpIfGreater, 0xFFFFFFFFu, 1, false},  // signed: -1 > 1 is false
                      BranchCase{kJumpIfGreater, 2, 1, true}, BranchCase{kJumpIfLess, 0xFFFFFFFFu, 1, true},
                      BranchCase{kJumpIfGreaterOrEqual, 1, 1, true}, BranchCase{kJumpIfGreaterOrEqual, 0, 1, false},
                      BranchCase{kJumpIfLessOrEqual, 1, 1, true}, BranchCase{kJumpIfLessOrEqual, 2, 1, false},
                      BranchCase{kJumpIfFloatEqual, Bits(1.5f), Bits(1.5f), true},
                      BranchCase{kJumpIfFloatEqual, Bits(0.0f), Bits(-0.0f), true},
                      BranchCase{kJumpIfFloatEqual, kNaN, kNaN, false},
                      BranchCase{kJumpIfFloatNotEqual, kNaN, kNaN, true},
                      BranchCase{kJumpIfFloatNotEqual, Bits(1.0f), Bits(1.0f), false},
                      BranchCase{kJumpIfFloatGreater, Bits(2.0f), Bits(1.0f), true},
                      BranchCase{kJumpIfFloatGreater, kNaN, Bits(1.0f), false},
                      BranchCase{kJumpIfFloatLess, Bits(-2.0f), Bits(1.0f), true},
                      BranchCase{kJumpIfFloatLess, kNaN, Bits(1.0f), false},
                      BranchCase{kJumpIfFloatGreaterOrEqual, kNaN, Bits(1.0f), true},
                      BranchCase{kJumpIfFloatGreaterOrEqual, Bits(0.5f), Bits(1.0f), false},
                      BranchCase{kJumpIfFloatLessOrEqual, Bits(1.0f), kNaN, true},
                      BranchCase{kJumpIfFloatLessOrEqual, Bits(2.0f), Bits(1.0f), false}),
    ::pugil::testing::CaseName());

// Nothing is pushed before the jump, so it must read the accumulator itself. If it took a word off
// the empty stack, the run would end with 9 and never reach 111.
TEST_F(ScriptVmTest, TheAccumulatorZeroJumpTestsTheAccumulator) {
  const std::vector<uint32_t> script = {Op(kFunctionStart), Op(kJumpIfAccumulatorZero, 1, 5), Op(kPushImmediate, 2),
                                        111, Op(kPopAccumulator), Op(kEndOpcode)};
  SetAccumulator(0);
  EXPECT_EQ(RunScript(script), 0u);
  SetAccumulator(9);
  EXPECT_EQ(RunScript(script), 111u);
}

TEST_F(ScriptVmTest, JumpsCountFromTheJumpInstruction) {
  // 1 -> 6 (+5) -> 5 (one back) -> 2 (three back): the handler A, then 4 -> 8 (+4): the end.
  SetAccumulator(0);
  // The 12-bit offset is signed: 0xFFD is -3 and 0xFFF is -1. It is counted in words from the
  // jump's own word, not from the one after it.
  RunScript({Op(kFunctionStart), Op(kJump, 1, 5), Op(kCallHandler, 2), 0xAu, Op(kJump, 1, 4), Op(kJump, 1, 0xFFD),
             Op(kJump, 1, 0xFFF), Op(kNop), Op(kEndOpcode)});
  EXPECT_EQ(handlers_, (std::vector<uint32_t>{0xAu}));
}

TEST_F(ScriptVmTest, JumpsReach2047WordsForwardAnd2048Back) {
  // The filler no-ops are one word long, so a walk from the start meets every word up to the end
  // marker at 4100, the last index.
  std::vector<uint32_t> words(4101, Op(kNop));
  words[0] = Op(kFunctionStart);
  words[1] = Op(kJump, 1, 0x7FF);  // to 2048
  words[2048] = Op(kPushImmediate, 2);
  words[2049] = 0x55;
  words[2050] = Op(kPopAccumulator);
  // 0x800 is -2048, the lowest 12-bit value: 2051 - 2048 = 3. The second half then overwrites 0x55
  // with 0x66, so the result proves that the backward jump arrived.
  words[2051] = Op(kJump, 1, 0x800);  // to 3
  words[3] = Op(kPushImmediate, 2);
  words[4] = 0x66;
  words[5] = Op(kPopAccumulator);
  words[6] = Op(kJump, 1, 0x7FF);     // to 2053
  words[2053] = Op(kJump, 1, 0x7FF);  // to 4100, the end
  words[4100] = Op(kEndOpcode);
  SetAccumulator(0);
  EXPECT_EQ(RunScript(words), 0x66u);
}

TEST_F(ScriptVmTest, ConversionsRoundAndTruncateAsTheConsoleDoes) {
  const auto to_float = [&](uint32_t v) {
    return RunScript({Op(kFunctionStart), Op(kPushImmediate, 2), v, Op(kIntToFloat), Op(kPopAccumulator),
                      Op(kEndOpcode)});
  };
  // 16777217 is 2^24 + 1, which a float cannot hold; it lies halfway between two floats and rounds
  // to the even one, 16777216.
  EXPECT_EQ(to_float(16777217u), Bits(16777216.0f));
  EXPECT_EQ(to_float(0xFFFFFFFFu), Bits(-1.0f));
  // The conversion cuts towards zero, so -1.5 gives -1. Values outside the 32-bit range stop at
  // its nearer end, and a NaN gives 0x80000000. A plain C++ cast is undefined for the last two, so
  // the interpreter cannot rely on one.
  const auto to_int = [&](float f) {
    return RunScript({Op(kFunctionStart), Op(kPushFloatImmediate, 2), Bits(f), Op(kPopFloatToInt), Op(kEndOpcode)});
  };
  EXPECT_EQ(to_int(-1.5f), 0xFFFFFFFFu);
  EXPECT_EQ(to_int(3.0e9f), 0x7FFFFFFFu);
  EXPECT_EQ(to_int(-3.0e9f), 0x80000000u);
  EXPECT_EQ(to_int(std::numeric_limits<float>::quiet_NaN()), 0x80000000u);
  EXPECT_EQ(to_int(2.75f), 2u);
}

// The length 3 in the unknown word is ignored. Skipping three words would land on the pop with an
// empty stack, and the run would return 0 instead of 7.
TEST_F(ScriptVmTest, AnOpcodeOutsideTheTableAdvancesOneWord) {
  SetAccumulator(0);
  EXPECT_EQ(RunScript({Op(kFunctionStart), Op(0x40, 3), Op(kPushImmediate, 2), 7, Op(kPopAccumulator), Op(kEndOpcode)}),
            7u);
}

TEST_F(ScriptVmTest, TheEndMarkerIsTestedOnlyAtInstructionBoundaries) {
  // A pushed word whose low byte is 0xFF does not end the function.
  SetAccumulator(0);
  EXPECT_EQ(RunScript({Op(kFunctionStart), Op(kPushImmediate, 2), 0x000001FFu, Op(kPopAccumulator), Op(kEndOpcode)}),
            0x1FFu);
}

// The accumulator starts at 1 and ends at the handler's result 0x99. The handler also gets the
// run's argument record in r4.
TEST_F(ScriptVmTest, HandlerCallsShareTheAccumulatorAndTheArgumentRecord) {
  handler_result_ = 0x99;
  SetAccumulator(1);
  EXPECT_EQ(RunScript({Op(kFunctionStart), Op(kCallHandler, 2), 0x08000005u, Op(kEndOpcode)}), 0x99u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, kHandlerRefInvoke);
  EXPECT_EQ(Calls()[0].r4(), kArgs);
  EXPECT_EQ(handlers_, (std::vector<uint32_t>{0x08000005u}));
  EXPECT_EQ(U32(kCode + 8), 0x08000005u);  // the code itself is not changed
}

// A small script of native calls: an integer native whose result lands in the accumulator, a compare of it,
// a float native without result, and a handler call.
TEST_F(ScriptVmTest, ASmallScriptCallsItsNativesThroughTheirSignatures) {
  uint64_t a_args[2] = {}, b_count = 0;
  double b_float = 0;
  Stub(kNativeA, [&](vela::PPCContext& c, uint8_t*) {
    a_args[0] = c.r3.u64;
    a_args[1] = c.r4.u64;
    c.r3.u64 = c.r3.u32 + c.r4.u32;
  });
  // Leaves r3 alone. Signature 166 has no result, so whatever stands in r3 afterwards must not
  // reach the accumulator.
  Stub(kNativeB, [&](vela::PPCContext& c, uint8_t*) {
    ++b_count;
    b_float = c.f1.f64;
  });
  Stub(kBindOperands, [this](vela::PPCContext& c, uint8_t* b) {
    // The binder's r3 points to word 1 of the call block, so 4 bytes back lies the instruction
    // word. The loop reads it and the r5 operands after it, which for two operands makes three
    // words.
    for (uint32_t k = 0; k <= c.r5.u32; ++k) bound_.push_back(vela::Load32(b, c.r3.u32 - 4 + 4 * k));
    c.r3.u64 = 1;
  });
  const uint32_t add = Register(0xA0u, 57, kNativeA);    // (2, 2) -> word
  const uint32_t show = Register(0xB0u, 166, kNativeB);  // (5) -> none
  handler_result_ = 0x99;
  SetAccumulator(0);
  ClearCalls();
  const uint32_t result = RunScript({
      Op(kFunctionStart), Op(kCallNative, 3, add), 40, 2,         // accumulator = 42
      Op(kPushAccumulator), Op(kPushImmediate, 2), 42,             // compare with 42
      Op(kJumpIfNotEqual, 1, 5),                                   // not taken
      Op(kCallNative, 2, show), Bits(2.5f),                        // no result: the accumulator stays 42
      Op(kPushAccumulator), Op(kPopAccumulator),                   //
      Op(kJumpIfAccumulatorZero, 1, 3), Op(kCallHandler, 2), 0x08000001u,
      Op(kEndOpcode)});
  // The handler is reached only if the accumulator still holds 42 after the second native, since a
  // zero there would jump over the call.
  EXPECT_EQ(result, 0x99u);
  EXPECT_EQ(a_args[0], 40u);
  EXPECT_EQ(a_args[1], 2u);
  EXPECT_EQ(b_count, 1u);
  // The operand is a 32-bit float but arrives in f1 as a double. 2.5 is exact in both, so the
  // comparison needs no tolerance.
  EXPECT_EQ(b_float, 2.5);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{kBindOperands, kNativeA, kBindOperands, kNativeB, kHandlerRefInvoke}));
  // The binder gets word 1 of the call block, the id, the count, the mask and the argument record.
  const auto& bind = Calls()[0];
  EXPECT_EQ(bind.r4(), 57u);
  EXPECT_EQ(bind.r5(), 2u);
  EXPECT_EQ(bind.r6(), 0x03000000u);
  EXPECT_EQ(uint32_t(bind.r[4]), kArgs);
  EXPECT_EQ(bound_, (std::vector<uint32_t>{Op(kCallNative, 3, add), 40, 2, Op(kCallNative, 2, show), Bits(2.5f)}));
}

// A binder answer of 0 drops the native call and leaves the accumulator at 5. The native is
// stubbed as well, so a call to it would show among the targets.
TEST_F(ScriptVmTest, ARefusedBindingSkipsTheNative) {
  Stub(kBindOperands, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(kNativeA);
  const uint32_t index = Register(0xA0u, 57, kNativeA);
  SetAccumulator(5);
  ClearCalls();
  EXPECT_EQ(RunScript({Op(kFunctionStart), Op(kCallNative, 3, index), 1, 2, Op(kEndOpcode)}), 5u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kBindOperands}));
}

TEST_F(ScriptVmTest, AnUnmarshalledNativeGoesToTheHookWhenOneIsSet) {
  const uint32_t index = Register(0xC0u, 60, kNativeA);
  Stub(kNativeA);
  SetAccumulator(5);
  ClearCalls();
  // The instruction is seven words long but the signature has three parameters, so the words 4, 5
  // and 6 are only there to be stepped over.
  const std::vector<uint32_t> script = {Op(kFunctionStart), Op(kCallNative, 7, index), 1, 2, 3, 4, 5, 6, Op(kEndOpcode)};
  EXPECT_EQ(RunScript(script), 5u);  // no hook: skipped
  EXPECT_TRUE(Calls().empty());
  PutU32(ScriptVM_UnhandledNativeHook, kHook);
  uint32_t flag = 0xEEu;
  Stub(kHook, [&](vela::PPCContext& c, uint8_t* b) {
    // Read while the hook runs. The 0xEE start value shows that r6 points to a word that was set
    // to 0 before the call.
    flag = vela::Load32(b, c.r6.u32);
    c.r3.u64 = 0x77u;
  });
  ClearCalls();
  // The hook's r3 becomes the accumulator, as a native's result would.
  EXPECT_EQ(RunScript(script), 0x77u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kHook}));
  EXPECT_EQ(Calls()[0].r3(), index);
  EXPECT_EQ(Calls()[0].r4(), 60u);
  EXPECT_EQ(U32(Calls()[0].r5()), Op(kCallNative, 7, index));  // the call block
  EXPECT_EQ(U32(Calls()[0].r5() + 12), 3u);  // the three operands of its three parameters
  EXPECT_EQ(flag, 0u);
}

// Such a native gets one argument, the address of its operands in the script itself: word 2 of the
// function, kCode + 8. There is no binder call, and the 0x1234 it returns is dropped.
TEST_F(ScriptVmTest, AnOperandBlockNativeGetsTheOperandsAddress) {
  const uint32_t index = Register(0xD0u, 208, kNativeA);
  Stub(kNativeA, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x1234; });
  SetAccumulator(5);
  ClearCalls();
  EXPECT_EQ(RunScript({Op(kFunctionStart), Op(kCallNative, 4, index), 1, 2, 3, Op(kEndOpcode)}), 5u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kNativeA}));
  EXPECT_EQ(Calls()[0].r3(), kCode + 8);
}

TEST_F(ScriptVmTest, ASignatureIdPastTheTableCopiesOnlyTheInstruction) {
  const uint32_t index = Register(0xE0u, 500, kNativeA);
  Stub(kNativeA);
  uint32_t word0 = 0;
  Stub(kMarshal, [&](vela::PPCContext& c, uint8_t* b) {
    // Read during the call, where r5 points to the call block. Its first word is the instruction,
    // which is all this one-word call has.
    word0 = vela::Load32(b, c.r5.u32);
    c.r3.u64 = 0;
  });
  SetAccumulator(5);
  ClearCalls();
  EXPECT_EQ(RunScript({Op(kFunctionStart), Op(kCallNative, 1, index), Op(kEndOpcode)}), 5u);
  // The native is not called by the loop itself. The marshalling routine gets the call, and its
  // answer of 0 leaves the accumulator at 5.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kMarshal}));
  EXPECT_EQ(Calls()[0].r4(), 500u);
  EXPECT_EQ(word0, Op(kCallNative, 1, index));
}

// Tracing is switched on twice but the entry is reported once. The native call is reported after
// it returns, because the report carries its result 0x31 in r6.
TEST_F(ScriptVmTest, TracingReportsTheEntryOnceAndEachNativeCall) {
  Stub(kNativeA, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x31; });
  const uint32_t index = Register(0xA0u, 59, kNativeA);  // () -> word
  ClearCalls();
  RunScript({Op(kFunctionStart), Op(kSetTrace, 1, 2), Op(kSetTrace, 1, 3), Op(kCallNative, 1, index), Op(kEndOpcode)});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kTraceEntry, kNativeA, kFormatTrace}));
  EXPECT_EQ(Calls()[0].r3(), kArgs);
  EXPECT_EQ(Calls()[0].r4(), kCode);
  EXPECT_EQ(Calls()[2].r3(), index);
  EXPECT_EQ(Calls()[2].r4(), 59u);
  EXPECT_EQ(Calls()[2].r6(), 0x31u);
}

// Malformed code from a script file ends the run where it breaks a bound, touching nothing but the run's own
// stack frame.
struct MalformedCase {
  const char* what;
  std::vector<uint32_t> words;
  // 5 means that the run started and stopped at a bound, 0 that the function was refused before
  // its first step, because the walk to its end marker failed.
  uint32_t result;  // with the accumulator at 5 before the run
};

class ScriptVmMalformedTest : public ScriptVmTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(ScriptVmMalformedTest, TheRunEndsWithinTheFunction) {
  const MalformedCase& c = GetParam();
  Stub(kNativeA);
  // A valid native at index 0 makes a run that goes too far visible: its call would be recorded
  // and the check on Calls would fail.
  Register(0xA0u, 57, kNativeA);  // index 0: (2, 2) -> word
  SetAccumulator(5);
  ClearCalls();
  PutWords(kCode, c.words);
  // Taken after the script and the registration are in memory, so that only the run's own writes
  // can differ.
  const auto snapshot = Snapshot();
  EXPECT_EQ(RunScript(c.words), c.result) << c.what;
  EXPECT_EQ(Accumulator(), 5u) << c.what;
  EXPECT_TRUE(Calls().empty()) << c.what;
  ExpectOnlyStackAndAccumulator(snapshot);
}

// The native call behind the pushes is the probe: if all n words fitted, it would be reached and
// recorded. With n = 65 the run has to stop at the last push at the latest.
std::vector<uint32_t> Pushes(uint32_t n) {
  std::vector<uint32_t> words = {Op(kFunctionStart)};
  for (uint32_t i = 0; i < n; ++i) {
    words.push_back(Op(kPushImmediate, 2));
    words.push_back(i);
  }
  words.push_back(Op(kCallNative, 3, 0));  // reached only when every push fitted
  words.push_back(1);
  words.push_back(2);
  words.push_back(Op(kEndOpcode));
  return words;
}

// The walk that finds the end steps by instruction length, and the run is then checked against
// that end. The jump onto a word of length 0 shows the difference: word 3 is the operand of a
// push, so the walk passes over it and accepts the function, but the jump 1 + 2 = 3 lands on it
// and the run ends with 5. In the operand case signature 57 needs two words while the instruction
// holds one, so the second would be the end marker.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ScriptVmMalformedTest,
    ::testing::Values(
        MalformedCase{"a push onto a full stack", Pushes(65), 5},
        MalformedCase{"a pop from an empty stack", {Op(kFunctionStart), Op(kPopAccumulator), Op(kEndOpcode)}, 5},
        MalformedCase{"a comparison with one word", {Op(kFunctionStart), Op(kPushImmediate, 2), 1, Op(kJumpIfEqual),
                                                     Op(kEndOpcode)}, 5},
        MalformedCase{"a conversion of nothing", {Op(kFunctionStart), Op(kIntToFloat), Op(kEndOpcode)}, 5},
        MalformedCase{"a jump past the end", {Op(kFunctionStart), Op(kJump, 1, 3), Op(kEndOpcode), Op(kCallNative, 3, 0),
                                              1, 2}, 5},
        MalformedCase{"a jump before the start", {Op(kFunctionStart), Op(kJump, 1, 0xFFE), Op(kEndOpcode)}, 5},
        MalformedCase{"a push whose word is the end marker", {Op(kFunctionStart), Op(kPushImmediate, 1),
                                                              Op(kEndOpcode)}, 5},
        MalformedCase{"a handler call without its word", {Op(kFunctionStart), Op(kCallHandler, 1), Op(kEndOpcode)}, 5},
        MalformedCase{"native operands past the end", {Op(kFunctionStart), Op(kCallNative, 2, 0), 1, Op(kEndOpcode)}, 5},
        MalformedCase{"a native index past the registry", {Op(kFunctionStart), Op(kCallNative, 3, 1), 1, 2,
                                                           Op(kEndOpcode)}, 5},
        MalformedCase{"the index of a failed lookup", {Op(kFunctionStart), Op(kCallNative, 3, 0xFFF), 1, 2,
                                                       Op(kEndOpcode)}, 5},
        MalformedCase{"an instruction of length 0", {Op(kFunctionStart), Op(kNop, 0), Op(kEndOpcode)}, 0},
        MalformedCase{"a jump onto a word of length 0", {Op(kFunctionStart), Op(kJump, 1, 2), Op(kPushImmediate, 2),
                                                         0, Op(kEndOpcode)}, 5},
        MalformedCase{"no end marker", {Op(kFunctionStart), Op(kPushImmediate, 2), 1}, 0}),
    ::pugil::testing::CaseName());

TEST_F(ScriptVmTest, AFunctionEndsAtItsFirstEndMarkerOnTheInstructionWalk) {
  // Word 2 looks like an end marker but is the operand of the push. The word after it has an
  // opcode outside the table and counts as one word despite its length 9, so the marker found is
  // word 4, at kCode + 16.
  PutWords(kCode, {Op(kFunctionStart), Op(kPushImmediate, 2), Op(kEndOpcode), Op(0x30, 9), Op(kEndOpcode)});
  EXPECT_EQ(guest::ScriptFunction_End(base(), kCode), kCode + 16);
  // A length of 0 would keep the walk on the same word for ever, so it gives 0, no end.
  PutWords(kCode, {Op(kFunctionStart), Op(kNop, 0), Op(kEndOpcode)});
  EXPECT_EQ(guest::ScriptFunction_End(base(), kCode), 0u);
  // The push sits at 0xFFFFFFFC, and four words on the 32-bit address wraps round to 0xC. The walk
  // must stop there and not go on at the bottom of memory.
  PutWords(0xFFFFFFF8u, {Op(kFunctionStart), Op(kPushImmediate, 4)});
  EXPECT_EQ(guest::ScriptFunction_End(base(), 0xFFFFFFF8u), 0u);
}

}  // namespace

namespace {

using namespace ui_scripts_test;
using namespace guest::script_vm;

// Adds nothing to the fixture; it gives the step limit tests a suite name of their own.
class ScriptVmLoopTest : public ScriptVmTest {};

// Offset 0 jumps to itself, and the second script goes from word 1 to word 2 and back. Both stay
// inside the function, so no bound check ends them, only the count of steps. The accumulator is
// returned as it stood.
TEST_F(ScriptVmLoopTest, ARunThatLoopsForEverEndsAfterItsStepLimit) {
  // A jump onto itself, and two jumps that send the run back and forth.
  for (const std::vector<uint32_t>& words :
       {std::vector<uint32_t>{Op(kFunctionStart), Op(kJump, 1, 0), Op(kEndOpcode)},
        std::vector<uint32_t>{Op(kFunctionStart), Op(kJump, 1, 1), Op(kJump, 1, 0xFFF), Op(kEndOpcode)}}) {
    SetAccumulator(5);
    EXPECT_EQ(RunScript(words), 5u);
  }
}

TEST_F(ScriptVmLoopTest, ALongRunWithinTheLimitRunsToItsEnd) {
  // Counts the accumulator down from 100,000 through a native: about 300,000 steps.
  Stub(kNativeA, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Accumulator() - 1; });
  const uint32_t dec = Register(0xA0u, 59, kNativeA);  // () -> word
  SetAccumulator(100000);
  ClearCalls();
  // Each round is the native, the zero test and the jump back from word 3 to word 1. A step limit
  // lowered below about 300,000 would cut this run short with a count left over.
  EXPECT_EQ(RunScript({Op(kFunctionStart), Op(kCallNative, 1, dec), Op(kJumpIfAccumulatorZero, 1, 2),
                       Op(kJump, 1, 0xFFE), Op(kEndOpcode)}),
            0u);
  EXPECT_EQ(Calls().size(), 100000u);
}

}  // namespace
