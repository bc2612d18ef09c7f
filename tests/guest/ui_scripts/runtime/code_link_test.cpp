// Native operand linking and the link pass over a loaded script's code, and a small script assembled in the
// game's compiled form, linked once and run.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "guest/ui_scripts/interpreter/script_vm.h"
#include "guest/ui_scripts/runtime/kind_predicates.h"
#include "tests/guest/ui_scripts/runtime/runtime_test_support.h"

namespace {

using namespace ui_scripts_test;
using namespace guest::script_runtime;
using namespace guest::script_vm;
using namespace guest::script_kinds;

// Checks how a script's stored operands are turned into their runtime form: first one operand at a
// time, then over whole blocks, and at the end by running a linked script in the interpreter. The
// string lookup, the named entry request, the script code lookup and the debug output are stubs,
// two of them steered by request_result_ and script_code_. Blocks are written at kCode and linked
// in place, so Word reads the outcome from the same memory. Bit 16 of a block's first word records
// that the pass has been over it.
constexpr uint32_t kStringTableFindId = 0x82439990u;
constexpr uint32_t kNamedEntryRequest = 0x8243BF68u;
constexpr uint32_t kGetScriptCode = 0x8244D688u;
constexpr uint32_t kDebugOutputSink = 0x8394B190u;
constexpr uint32_t kStubReturnZero = 0x823E15A0u;
constexpr uint32_t kNamedEntryTable = 0x84818240u;
constexpr uint32_t kEntries = 0x40600000u;
constexpr uint32_t kFlags = 0x40600800u;
constexpr uint32_t kExtension = 0x83900400u;
constexpr uint32_t kModule = 2;
constexpr uint32_t kContext = 0xC0C0u;

class CodeLinkTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    BuildSignatures();
    Stub(kStringTableFindId, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 0x100; });
    Stub(kNamedEntryRequest, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = request_result_; });
    // Reads the reference through the address in r3 and knows just 0x08000001, so a second
    // reference can stand for a function without code.
    Stub(kGetScriptCode, [this](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = vela::Load32(b, c.r3.u32) == 0x08000001u ? script_code_ : 0;
    });
    Stub(kDebugOutputSink);
    Stub(kStubReturnZero, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    // Two named entries of 32 bytes; entry 1 has code.
    PutU32(kNamedEntryTable + 4, kEntries);
    // The table holds the first address and the end address: 64 / 32 gives 2 entries, so an
    // operand naming entry 5 is out of range.
    PutU32(kNamedEntryTable + 8, kEntries + 64);
    PutU32(kEntries + 32 + 8, 0x42000000u);
  }

  // flags is the guest address of a byte that linking may raise, not a set of flags; 0 means that
  // there is no such byte.
  uint32_t Link(int32_t kind, uint32_t operand, uint32_t flags = kFlags) {
    guest::Caller call(ctx(), base(), guest::addr::ScriptKind_Check);
    return guest::NativeOperand_Link(call, ctx(), base(), kModule, kContext, kind, operand, flags);
  }
  uint32_t LinkContext(uint32_t signature, uint32_t first) {
    guest::Caller call(ctx(), base(), guest::addr::ScriptKind_Check);
    return guest::NativeCall_LinkContext(call, ctx(), base(), kModule, kContext, signature, first);
  }
  // The linker takes the block's size in bytes. A size_words of 0 stands for the whole vector.
  void LinkCode(const std::vector<uint32_t>& words, uint32_t size_words = 0) {
    PutWords(kCode, words);
    guest::Caller call(ctx(), base(), guest::addr::ScriptKind_Check);
    guest::ScriptCode_LinkWords(call, ctx(), base(), kModule, kContext, kCode,
                           4 * (size_words ? size_words : uint32_t(words.size())));
  }
  uint32_t Word(uint32_t i) const { return U32(kCode + 4 * i); }

  // This default is the answer that counts as a failed request: for kind 42 it is kept as the
  // operand, but reported.
  uint32_t request_result_ = 0x0003FFFFu;
  uint32_t script_code_ = 0;
};

TEST_F(CodeLinkTest, PlainKindsKeepTheirOperands) {
  for (int32_t kind : {1, 2, 3, 4, 5, 6, 10, 13, 28, 33, 35, 41, 43, 44, 45, 27})
    EXPECT_EQ(Link(kind, 0x1234u), 0x1234u) << kind;
  EXPECT_EQ(U8(kFlags), 0u);
}

TEST_F(CodeLinkTest, WithoutAFlagsByteNothingIsLinked) {
  // The object is there to be found, so an operand of 0x5151 stays unlinked because of the absent
  // flags byte and not because a search failed.
  AddObject(kModule, 0, true, 0, 0x5151u);
  for (int32_t kind : {15, 16, 17, 11, 42, 7})
    for (uint32_t operand : {0x5151u, kPlaceholderContextA, 0u}) EXPECT_EQ(Link(kind, operand, 0), operand);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(CodeLinkTest, KindsElevenAndTwelveLinkToZeroAndReportANonZeroOperand) {
  EXPECT_EQ(Link(11, 0), 0u);
  EXPECT_TRUE(Calls().empty());
  // The result is 0 as before; the difference is the report, which first passes the operand to one
  // stub and then the module to the debug output.
  EXPECT_EQ(Link(12, 0x77u), 0u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kStubReturnZero, kDebugOutputSink}));
  EXPECT_EQ(Calls()[0].r3(), 0x77u);
  EXPECT_EQ(Calls()[1].r3(), 4u);
  EXPECT_EQ(Calls()[1].r6(), kModule);
}

TEST_F(CodeLinkTest, TextIdsBecomeStringIndexesAndHandlerNamesReferences) {
  EXPECT_EQ(Link(17, 0x20u), 0x120u);
  request_result_ = 0x08000003u;
  EXPECT_EQ(Link(42, 0xABCDu), 0x08000003u);
  const auto request = Calls().back();
  EXPECT_EQ(request.target, kNamedEntryRequest);
  EXPECT_EQ(request.r3(), kModule);
  EXPECT_EQ(request.r4(), kContext);
  EXPECT_EQ(request.r5(), 0xABCDu);
  ClearCalls();
  request_result_ = 0x0003FFFFu;
  EXPECT_EQ(Link(42, 0xABCDu), 0x0003FFFFu);  // reported, kept
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kNamedEntryRequest, kDebugOutputSink}));
}

TEST_F(CodeLinkTest, ObjectOperandsBecomeReferencesAndRaiseTheObjectFlag) {
  AddObject(kModule, 0, false, 4, 0x5151u);
  // With module 2 and index 4 the reference is kRefValid plus 0x800 plus 0x10. The false given to
  // AddObject goes with a reference that lacks kRefPoolA; objects added with true carry that bit.
  EXPECT_EQ(Link(15, 0x5151u), kRefValid | (kModule << 10) | (4u << 2));
  EXPECT_EQ(U8(kFlags), 4u);
  // Cleared so that the 4 seen after the failed search is raised by that search's own operand: the
  // flag follows the kind, not the success.
  PutU8(kFlags, 0);
  ClearCalls();
  EXPECT_EQ(Link(16, 0x9999u), 0u);  // no such object: reported
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{guest::addr::WordArray_Init, guest::addr::FixedArray_Release,
                                                     kDebugOutputSink}));
  EXPECT_EQ(U8(kFlags), 4u);
}

TEST_F(CodeLinkTest, AContextPlaceholderOfAnObjectKindIsKeptButFlagged) {
  EXPECT_EQ(Link(7, kPlaceholderContextA), kPlaceholderContextA);
  EXPECT_EQ(U8(kFlags), 4u);
  EXPECT_TRUE(Calls().empty());
  PutU8(kFlags, 0);
  // A context-value kind keeps every placeholder before any search.
  EXPECT_EQ(Link(15, kPlaceholderResult), kPlaceholderResult);
  EXPECT_EQ(U8(kFlags), 0u);
}

TEST_F(CodeLinkTest, AKindOutsideTheTableGoesToTheResolveExtension) {
  EXPECT_EQ(Link(0, kPlaceholderContextA), kPlaceholderContextA);  // no extension: kept
  // The slot is a guest word holding a function address, and 0 means none. Once it is set, the
  // extension gets module, context, kind and operand in r3 to r6, and its answer replaces the
  // operand.
  PutU32(kOperandResolveExtension, kExtension);
  Stub(kExtension, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xE0E0u; });
  EXPECT_EQ(Link(0, kPlaceholderContextA), 0xE0E0u);
  const auto ext = Calls().back();
  EXPECT_EQ(ext.r3(), kModule);
  EXPECT_EQ(ext.r4(), kContext);
  EXPECT_EQ(ext.r5(), 0u);
  EXPECT_EQ(ext.r6(), kPlaceholderContextA);
  EXPECT_EQ(U8(kFlags), 0u);
}

TEST_F(CodeLinkTest, TheLinkContextIsTheContextWordOfTheFirstOperandsObject) {
  const uint32_t o = AddObject(kModule, 0, true, 0, 0x3131u);
  constexpr uint32_t kHolder = 0x40600400u;
  // The context is found in steps: a first parameter of kind 15 or 16, an object for the operand,
  // a record at kObjectContext, a non-zero word at +8. Wherever a step fails, the caller's
  // kContext comes back.
  EXPECT_EQ(LinkContext(32, 0x3131u), kContext);  // (16): no context record
  PutU32(o + kObjectContext, kHolder);
  EXPECT_EQ(LinkContext(32, 0x3131u), kContext);  // its word +8 is 0
  PutU32(kHolder + 8, 0xAB12u);
  EXPECT_EQ(LinkContext(32, 0x3131u), 0xAB12u);
  EXPECT_EQ(LinkContext(2, 0x3131u), 0xAB12u);  // (15)
  EXPECT_EQ(LinkContext(32, kPlaceholderContextB), kContext);
  EXPECT_EQ(LinkContext(33, 0x3131u), kContext);   // (4): no object parameter
  EXPECT_EQ(LinkContext(59, 0x3131u), kContext);   // no parameters
  EXPECT_EQ(LinkContext(471, 0x3131u), kContext);  // no record
}

TEST_F(CodeLinkTest, TheLinkPassFillsTheFunctionStartHandlersAndNativeOperands) {
  guest::NativeTable_Reset(base());
  // Register answers the index that goes into the call word. The signature tells the pass which
  // operands to touch: here the first is an object, and the second, of kind 2, stays 0x9090.
  const uint32_t attach = Register(0x1111u, 101, kNativeA);  // (15, 2) -> none
  const uint32_t block = Register(0x2222u, 208, kNativeB);   // (10)
  AddObject(kModule, 0, true, 1, 0x5151u);
  request_result_ = 0x08000007u;
  const std::vector<uint32_t> words = {
      Op(kFunctionStart, 3), 0, 0,                    //
      Op(kCallHandler, 2), 0x04000001u,               // named entry 1: has code
      Op(kCallHandler, 2), 0x04000005u,               // named entry 5: none
      Op(kCallNative, 3, attach), 0x5151u, 0x9090u,   //
      Op(kCallNative, 3, block), 0x5151u, 0x9090u,    // an operand block is not linked
      Op(kNop, 0),                                    // length 0: one word
      Op(kEndOpcode), 0xDDDDu};
  PutWords(kCode, words);
  const auto snapshot = Snapshot();
  LinkCode(words);
  // 5 is 1 for linked plus 4 for an object operand, the same 4 that a single operand raises in its
  // flags byte.
  EXPECT_EQ(Word(0), Op(kFunctionStart, 3) | (5u << 16));  // linked, with an object operand
  EXPECT_EQ(Word(1), kModule);
  EXPECT_EQ(Word(2), kContext);
  EXPECT_EQ(Word(4), 0x08000007u);
  // A handler call without a target has both words replaced. Each 0x100 reads as an instruction of
  // opcode 0 and length 1, so the two still fill two words and the instructions after them keep
  // their places.
  EXPECT_EQ(Word(5), 0x00000100u);
  EXPECT_EQ(Word(6), 0x00000100u);
  EXPECT_EQ(Word(8), kRefValid | kRefPoolA | (kModule << 10) | (1u << 2));
  EXPECT_EQ(Word(9), 0x9090u);
  EXPECT_EQ(Word(11), 0x5151u);
  EXPECT_EQ(Word(12), 0x9090u);
  EXPECT_EQ(Word(15), 0xDDDDu);
  // Besides the 16 words of code, the pass may use its stack and the object search list.
  EXPECT_TRUE(snapshot.ChangesOutside({{kCode, 4 * 16}, {kStackTop - kStackSize, kStackSize}, {kSearchList, 0x100}})
                  .empty())
      << pugil::testing::DescribeChanges(snapshot.Changes());
}

TEST_F(CodeLinkTest, AHandlerOfAnotherKindAsksTheModuleFunctionLookup) {
  script_code_ = 0x43000000u;
  request_result_ = 0x0003FFFFu;  // a request of kind 0 keeps the operand
  LinkCode({Op(kFunctionStart, 3), 0, 0, Op(kCallHandler, 2), 0x08000001u, Op(kCallHandler, 2), 0x08000002u,
            Op(kEndOpcode)});
  // The first reference has code and stays as written; the second gets 0 from the lookup, and its
  // call is blanked to two 0x100 words.
  EXPECT_EQ(Word(4), 0x08000001u);
  EXPECT_EQ(Word(5), 0x00000100u);
  // No object operand was linked here, so the flag bits are 1 and not 5.
  EXPECT_EQ(Word(0), Op(kFunctionStart, 3) | (1u << 16));
}

TEST_F(CodeLinkTest, ABlockThatIsOnlyAnEndMarkerIsMarkedLinked) {
  LinkCode({Op(kEndOpcode)});
  EXPECT_EQ(Word(0), Op(kEndOpcode) | (1u << 16));
}

TEST_F(CodeLinkTest, ABlockWithoutEndMarkerIsNeverRun) {
  for (const std::vector<uint32_t>& words :
       {std::vector<uint32_t>{Op(kFunctionStart, 3), 0, 0, Op(kPushImmediate, 2), 1},       // no end marker
        std::vector<uint32_t>{Op(kFunctionStart, 3), 0, 0, Op(kPushImmediate, 4), 1, 2}}) {  // reaches past
    PutWords(kCode, words);
    // A pass that ignored the size would find this marker and accept the block. The second block's
    // last instruction claims 4 words where 3 are left, so it would read past the end too.
    PutU32(kCode + 4 * uint32_t(words.size()), Op(kEndOpcode));  // just past the block
    const auto snapshot = Snapshot();
    LinkCode(words);
    // The first word is now an end marker with the linked bit, so a run stops at once, and the
    // rest of the block is left as it was.
    EXPECT_EQ(Word(0), 0x000100FFu);
    EXPECT_TRUE(snapshot.ChangesOutside({{kCode, 4}}).empty());
    // A run answers the accumulator's value when it completes, so a 5 here keeps the expected 0
    // from passing by chance.
    SetAccumulator(5);
    ctx().r3.u64 = kArgs;
    ctx().r4.u64 = kCode;
    CallGuest(guest::addr::ScriptVM_Run);
    EXPECT_EQ(ctx().r3.u32, 0u);
  }
}

TEST_F(CodeLinkTest, OperandsPastTheirInstructionsLengthAreNotWritten) {
  guest::NativeTable_Reset(base());
  const uint32_t sum = Register(0x1111u, 47, kNativeA);  // (11, 13): kind 11 links to 0
  // A function start of one word, a native call carrying one of its two operands, a handler call without
  // its word: the words after them are the next instructions and the end marker.
  LinkCode({Op(kFunctionStart, 1), Op(kCallNative, 2, sum), 0x33u, Op(kCallHandler, 1), Op(kEndOpcode)});
  // A function start of one word has no room for module and context. Filling them in would
  // overwrite the native call and its operand, so only the linked bit is set.
  EXPECT_EQ(Word(0), Op(kFunctionStart, 1) | (1u << 16));
  EXPECT_EQ(Word(1), Op(kCallNative, 2, sum));
  // The one operand carried, of kind 11, becomes 0. The second would be word 3, which is the
  // handler call and must stay.
  EXPECT_EQ(Word(2), 0u);
  EXPECT_EQ(Word(3), Op(kCallHandler, 1));
  EXPECT_EQ(Word(4), Op(kEndOpcode));
}

TEST_F(CodeLinkTest, ABlockWhoseLinkedWordsWouldLeadARunOutIsNeverRun) {
  // The link pass steps over the two words of opcode 0x40 to a handler call; a run steps into them and
  // reads the handler's word as an instruction of length 0, which stops it. The linked reference reads as an
  // instruction 255 words long, which would take a run out of the block.
  request_result_ = 0x0800FF07u;
  // By lengths the link pass visits words 0, 3, 5 and 7. A run goes from word 3 to word 4, whose
  // push takes word 5 as its value, and so meets word 6 as an instruction: length 0 as written,
  // length 255 once linked to 0x0800FF07.
  LinkCode({Op(kFunctionStart, 3), 0, 0, Op(0x40, 2), Op(kPushImmediate, 2), Op(kCallHandler, 2), 0x04000001u,
            Op(kEndOpcode)});
  // The reference has already been written when the block is refused, so the check has to look at
  // the linked words and not at the stored ones.
  EXPECT_EQ(Word(6), 0x0800FF07u);
  EXPECT_EQ(Word(0), 0x000100FFu);
}

TEST_F(CodeLinkTest, AnIndexTheRegistryLacksIsLinkedWithoutOperands) {
  guest::NativeTable_Reset(base());
  // The reset leaves no native registered, so there is no signature to give the operands' kinds.
  // Both words stay as written and nothing is reported.
  LinkCode({Op(kFunctionStart, 3), 0, 0, Op(kCallNative, 3, 0xFFF), 0x5151u, 0x20u, Op(kEndOpcode)});
  EXPECT_EQ(Word(4), 0x5151u);
  EXPECT_EQ(Word(5), 0x20u);
  EXPECT_TRUE(Calls().empty());
}

// The script the loader would have produced: native indexes resolved by name hash, operands as written.
TEST_F(CodeLinkTest, ASmallScriptIsLinkedOnceAndRun) {
  guest::NativeTable_Reset(base());
  constexpr uint32_t kSum = 0x0A0A0A0Au, kShow = 0x0B0B0B0Bu, kMissing = 0x0C0C0C0Cu;
  const uint32_t sum = Register(kSum, 47, kNativeA);    // (11, 13) -> word
  const uint32_t show = Register(kShow, 127, kNativeB); // (32) -> none
  ctx().r3.u64 = kMissing;
  CallGuest(guest::addr::NativeTable_FindByHash);
  // The lookup's answer for an unknown hash is cut to the 12 bits used as an index in the call
  // word.
  const uint32_t missing = ctx().r3.u32 & 0xFFF;
  const uint32_t target = AddObject(kModule, 0, true, 2, 0x7777u);
  std::vector<uint64_t> sum_args, show_args;
  Stub(kNativeA, [&](vela::PPCContext& c, uint8_t*) {
    sum_args = {c.r3.u64, c.r4.u64};
    c.r3.u64 = c.r3.u32 + c.r4.u32;
  });
  Stub(kNativeB, [&](vela::PPCContext& c, uint8_t*) { show_args = {c.r3.u64}; });
  const std::vector<uint32_t> words = {
      Op(kFunctionStart, 3), 0, 0,                  //
      Op(kCallNative, 3, sum), 0x33u, 40,           // kind 11 links to 0: the sum is 40
      Op(kPushAccumulator), Op(kPushImmediate, 2), 40, Op(kJumpIfNotEqual, 1, 4),
      Op(kCallNative, 2, show), 0x7777u,            // the object's name becomes its reference
      Op(kCallNative, 3, missing), 1, 2,            // a native the registry lacks: skipped
      Op(kPushAccumulator), Op(kIntToFloat), Op(kPopFloatToInt),
      Op(kEndOpcode)};
  LinkCode(words);
  EXPECT_EQ(Word(0) >> 16 & 0xF, 5u);
  EXPECT_EQ(Word(4), 0u);
  EXPECT_EQ(Word(11), kRefValid | kRefPoolA | (kModule << 10) | (2u << 2));
  // Drops the calls made while linking, so that the list below holds those of the run alone.
  ClearCalls();
  SetAccumulator(0);
  const auto snapshot = Snapshot();
  ctx().r3.u64 = kArgs;
  ctx().r4.u64 = kCode;
  CallGuest(guest::addr::ScriptVM_Run);
  // kNativeA gets 0 and 40 and leaves 40 in the accumulator. That equals the pushed 40, so the
  // jump is not taken and kNativeB is called. The missing native is passed over, and the last
  // three instructions take 40 to a float and back.
  EXPECT_EQ(ctx().r3.u32, 40u);
  EXPECT_EQ(Accumulator(), 40u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kNativeA, kNativeB}));
  EXPECT_EQ(sum_args, (std::vector<uint64_t>{0, 40}));
  ASSERT_EQ(show_args.size(), 1u);
  // Resolve takes the address of a reference, so the value that kNativeB received is put in a
  // spare word first. It is written after the snapshot, which is why it appears among the allowed
  // changes.
  PutU32(0x40600600u, uint32_t(show_args[0]));
  EXPECT_EQ(Resolve(0x40600600u), target);
  EXPECT_TRUE(snapshot.ChangesOutside({{guest::script_natives::ScriptResultCell, 4}, {kStackTop - kStackSize, kStackSize},
                                       {0x40600600u, 4}})
                  .empty());
}

}  // namespace

namespace {

TEST_F(CodeLinkTest, AnInstanceIsLinkedForItsSlotAndKeyWithinItsLengthThenChecked) {
  Stub(guest::addr::ScriptCode_CheckNativeCalls);
  // Differs from the stored operand 0x04000001, so word 4 shows whether the request's answer was
  // written back.
  request_result_ = 0x08080002u;
  // A block of 6 words by its header; the walk never reads past them.
  const std::vector<uint32_t> words = {Op(kFunctionStart, 3) | (6u << 20), 0x1FFFFFFFu, 0,
                                       Op(kCallHandler, 2), 0x04000001u, Op(kEndOpcode)};
  PutWords(kCode, words);
  // r3 is the slot, r4 the key and r5 the block. No size is passed: it comes from the header,
  // where 6 is stored from bit 20 upwards.
  ctx().r3.u64 = 7;
  ctx().r4.u64 = 0xABCDu;
  ctx().r5.u64 = kCode;
  CallGuest(guest::addr::ScriptCode_Instantiate);
  // The mask drops bits 16 to 19, where linking sets its flags; opcode, instruction length and
  // block size must come through unchanged.
  EXPECT_EQ(Word(0) & 0xFFF0FFFFu, Op(kFunctionStart, 3) | (6u << 20));
  EXPECT_EQ(Word(0) & 0x10000u, 0x10000u);  // linked
  EXPECT_EQ(Word(1), 7u);
  EXPECT_EQ(Word(2), 0xABCDu);
  EXPECT_EQ(Word(4), 0x08080002u);
  const auto request = CallsTo(kNamedEntryRequest);
  ASSERT_EQ(request.size(), 1u);
  EXPECT_EQ(request[0].r3(), 7u);
  EXPECT_EQ(request[0].r4(), 0xABCDu);
  const auto checks = CallsTo(guest::addr::ScriptCode_CheckNativeCalls);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].r3(), kCode);
  ClearCalls();
  ctx().r5.u64 = 0;  // no block: nothing
  CallGuest(guest::addr::ScriptCode_Instantiate);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
