// The element handle natives and the text-path natives on synthetic memory: the default operations' fixed
// answers and their arguments, event 106, the handle pass, the paths built from string-table texts, the style
// selection and the start and stop of an element's handle with the replicated stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/ui_scripts/element_natives_test_support.h"

namespace element_natives_handles_test {

using element_natives_test::ElementNativesTest;
using element_natives_test::kData;
using pugil::testing::DescribeChanges;
using pugil::testing::Targets;
namespace addr = guest::addr;

// Checks the element natives that deal with handles, events and text paths, mostly by recording
// which stubbed engine routines they reach and with which registers. The fixture gives the stubs
// fixed answers and lays out one element, its record and the path prefix; a test then selects the
// text or event block that a lookup returns. An element's current handle is the word at +260, with
// -1 for none, and the start, pass and stop tests share that convention. Snapshots confirm that a
// native writes nothing beyond the fields it is expected to change.
constexpr uint32_t kElement = kData;
constexpr uint32_t kRecord = kData + 0x400;
// Stands in for the message block that the sync routine returns; the natives put their value in
// its word +4.
constexpr uint32_t kEvent = kData + 0x800;
constexpr uint32_t kText = kData + 0x1000;
constexpr uint32_t kBlock = kData + 0x2000;
constexpr uint32_t kJoin = 0x820270B0u;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Fixture whose stubbed operations do no work of their own: one answers -1, one answers 0 and the
// sink just records. The path prefix sits at +136 of the shared block, and the element's +16
// points to its record.
class HandleNativesTest : public ElementNativesTest {
 protected:
  void SetUp() override {
    ElementNativesTest::SetUp();
    StubAnswer(addr::ReturnMinusOne, kNone);
    StubAnswer(addr::Stub_ReturnZero, 0);
    Stub(addr::DebugOutputSink);
    StubAnswer(addr::LazyBlock280_Get, kBlock);
    PutString(kBlock + 136, "game:");
    PutString(kJoin, "\\");
    PutU32(kElement + 16, kRecord);
  }
  // Sets what beginning a message returns: an event block to fill in, or 0 when there is no room
  // for one.
  void Recorder(uint32_t answer) { StubAnswer(addr::ScriptSync_BeginMessage, answer); }
  // Sets what the string table lookup returns: the address of a text, or 0 for a missing one.
  void Text(uint32_t answer) { StubAnswer(addr::StringTable_GetText, answer); }
};

TEST_F(HandleNativesTest, DefaultOperationsAnswerMinusOneWithTheirArgumentsInPlace) {
  // Distinct inputs 11, 22 and 33 make the register shuffling traceable. The swapped form, for
  // instance, moves 22 to r3, 11 to r5 and 33 to r6, and clears r4.
  struct Case {
    const char* name;
    uint32_t routine;
    uint32_t r3, r4, r5;
    uint32_t e3, e4, e5, e6;  // the -1 answer's words
    bool asks_first;          // the zero answer is asked about r4 first
  } cases[] = {
      {"with argument", addr::UINative_DefaultOpWithArg, 11, 22, 33, 11, 0, 0, 22},
      {"plain", addr::UINative_DefaultOp, 11, 22, 33, 11, 0, 0, 0},
      {"query first", addr::UINative_QueryThenDefaultOp, 11, 22, 33, 22, 11, 0, 33, true},
      {"swapped", addr::UINative_DefaultOpSwapped, 11, 22, 33, 22, 0, 11, 33},
  };
  for (const Case& c : cases) {
    ClearCalls();
    // A leftover 7 in f1 proves that the native loads the 1.0 expected below itself and does not
    // pass on what it found there.
    ctx().f1.f64 = 7.0;
    const auto snapshot = Snapshot();
    EXPECT_EQ(CallWith(c.routine, {c.r3, c.r4, c.r5}), kNone) << c.name;
    std::vector<uint32_t> expected;
    if (c.asks_first) expected.push_back(addr::Stub_ReturnZero);
    expected.push_back(addr::ReturnMinusOne);
    ASSERT_EQ(Targets(Calls()), expected) << c.name;
    if (c.asks_first) EXPECT_EQ(Calls()[0].r3(), c.r4) << c.name;
    const auto& op = Calls().back();
    EXPECT_EQ(op.r3(), c.e3) << c.name;
    EXPECT_EQ(op.r4(), c.e4) << c.name;
    EXPECT_EQ(op.r5(), c.e5) << c.name;
    EXPECT_EQ(op.r6(), c.e6) << c.name;
    EXPECT_EQ(op.f[0], 1.0) << c.name;
    EXPECT_TRUE(Outside(snapshot, {}).empty()) << c.name << DescribeChanges(Outside(snapshot, {}));
  }
}

TEST_F(HandleNativesTest, ASoundByHashFindsNoPlayerAndAnswersMinusOne) {
  const auto snapshot = Snapshot();
  // The zero answer to the query means no player, so -1 is returned without reaching the routine
  // that answers -1.
  EXPECT_EQ(CallWith(addr::UISound_PlayByHash, {0x5EED5EEDu, 0}), kNone);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Stub_ReturnZero}));
  EXPECT_EQ(Calls()[0].r3(), 0x5EED5EEDu);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_TRUE(Outside(snapshot, {}).empty()) << DescribeChanges(Outside(snapshot, {}));
}

TEST_F(HandleNativesTest, Event106CarriesTheValueOrIsSkipped) {
  Recorder(kEvent);
  EXPECT_EQ(CallWith(addr::UINative_PostEvent106, {0x1234}), kEvent);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 106u);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(U32(kEvent + 4), 0x1234u);

  // With no event block the value must not be stored; the native returns the 0 it was given, and
  // the snapshot confirms that memory is unchanged.
  Recorder(0);
  const auto snapshot = Snapshot();
  EXPECT_EQ(CallWith(addr::UINative_PostEvent106, {0x5678}), 0u);
  EXPECT_TRUE(Outside(snapshot, {}).empty());
}

// The same value goes into the event's word +4 and into r3 of the default operation, whose -1
// becomes the native's answer in place of the event address.
TEST_F(HandleNativesTest, Event106WithTheDefaultOperationPassesTheValueOnToBoth) {
  Recorder(kEvent);
  EXPECT_EQ(CallWith(addr::UINative_PostEvent106DefaultOp, {0x42}), kNone);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::ScriptSync_BeginMessage, addr::ReturnMinusOne}));
  EXPECT_EQ(U32(kEvent + 4), 0x42u);
  EXPECT_EQ(Calls()[1].r3(), 0x42u);
  EXPECT_EQ(Calls()[1].r4(), 0u);
  EXPECT_EQ(Calls()[1].r6(), 0u);
  EXPECT_EQ(Calls()[1].f[0], 1.0);
}

// A handle of -1 is returned without a call. A real one is passed to the sink and returned, and it
// stays in the element, so passing is not the same as stopping.
TEST_F(HandleNativesTest, PassHandleHandsOnlyARunningHandleToTheSink) {
  PutU32(kElement + 260, kNone);
  EXPECT_EQ(CallWith(addr::UINative_PassHandle, {kElement}), kNone);
  EXPECT_TRUE(Calls().empty());
  PutU32(kElement + 260, 9);
  EXPECT_EQ(CallWith(addr::UINative_PassHandle, {kElement}), 9u);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::DebugOutputSink});
  EXPECT_EQ(Calls()[0].r3(), 9u);
  EXPECT_EQ(U32(kElement + 260), 9u);
}

TEST_F(HandleNativesTest, TextPathJoinsThePrefixAndTheText) {
  PutString(kText, "movie.wmv");
  Text(kText);
  std::string path;
  Stub(addr::Stub_ReturnZero, [&](vela::PPCContext& c, uint8_t*) {
    // The path is copied inside the stub, while the native's buffer still holds it; after the
    // return that memory may be reused.
    path = String(c.r3.u32);
    c.r3.u64 = 0;
  });
  EXPECT_EQ(CallWith(addr::UINative_QueryTextPath, {17}), 0u);
  // The text is looked up before the prefix block is fetched, which is why a missing or empty text
  // ends after a single call.
  ASSERT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::StringTable_GetText, addr::LazyBlock280_Get, addr::Stub_ReturnZero}));
  EXPECT_EQ(Calls()[0].r3(), 17u);
  EXPECT_EQ(path, "game:\\movie.wmv");
  EXPECT_EQ(Calls()[2].r4(), 0u);
  EXPECT_EQ(Calls()[2].r5(), 0u);
}

TEST_F(HandleNativesTest, TextPathOfAMissingOrEmptyTextIsNotBuilt) {
  // The first pass answers with a null address, the second with the address of an empty string;
  // both must stop before the prefix is fetched.
  for (const bool empty : {false, true}) {
    ClearCalls();
    PutString(kText, "");
    Text(empty ? kText : 0);
    EXPECT_EQ(CallWith(addr::UINative_QueryTextPath, {3}), 0u);
    EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::StringTable_GetText}) << empty;
  }
}

TEST_F(HandleNativesTest, TextPathFromAFileTextIsCutAtItsBuffer) {
  // A string table is a file of the game's data: a text longer than the path buffer must not run past it.
  const std::string longText(600, 'x');
  PutString(kText, longText);
  Text(kText);
  std::string path;
  Stub(addr::Stub_ReturnZero, [&](vela::PPCContext& c, uint8_t*) { path = String(c.r3.u32); });
  CallWith(addr::UINative_QueryTextPath, {1});
  // 255 characters plus the terminator make 256 bytes: the six of the prefix and joiner, then 249
  // of the 600 from the text.
  EXPECT_EQ(path.size(), 255u);
  EXPECT_EQ(path.substr(0, 6), "game:\\");
}

// This variant treats the two cases differently: an empty text still leads to the query, with a
// zeroed buffer, while a missing one ends after the lookup.
TEST_F(HandleNativesTest, TextPathWithAValuePassesTheValueAndAClearedBufferForAnEmptyText) {
  PutString(kText, "");
  Text(kText);
  std::vector<uint8_t> buffer;
  Stub(addr::Stub_ReturnZero, [&](vela::PPCContext& c, uint8_t*) {
    buffer = Bytes(c.r3.u32, 256);
    c.r3.u64 = 0;
  });
  // Leftover bytes where the buffer will be.
  for (uint32_t a = kStackTop - 0x1000; a < kStackTop; a += 4) PutU32(a, 0xA5A5A5A5u);
  // The value travels in f1 and has to survive the text lookup to reach the query unchanged.
  ctx().f1.f64 = 2.5;
  EXPECT_EQ(CallWith(addr::UINative_QueryTextPathF, {5}), 0u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::StringTable_GetText, addr::Stub_ReturnZero}));
  EXPECT_EQ(Calls()[1].f[0], 2.5);
  EXPECT_EQ(buffer, std::vector<uint8_t>(256, 0));

  ClearCalls();
  PutString(kText, "a.bin");
  std::string path;
  Stub(addr::Stub_ReturnZero, [&](vela::PPCContext& c, uint8_t*) { path = String(c.r3.u32); });
  CallWith(addr::UINative_QueryTextPathF, {5});
  EXPECT_EQ(path, "game:\\a.bin");

  ClearCalls();
  Text(0);
  EXPECT_EQ(CallWith(addr::UINative_QueryTextPathF, {5}), 0u);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::StringTable_GetText});
}

TEST_F(HandleNativesTest, StyleSelectionAnswersOneWhenTheStyleTableAnswersZero) {
  Text(kText);
  StubAnswer(addr::HashName, 0xABCD);
  // The answer is inverted: 0 from the style call gives 1, and 5 gives 0. The call receives the
  // hash of the text, not its address.
  for (const auto& [answer, expected] : {std::pair{0u, 1u}, std::pair{5u, 0u}}) {
    ClearCalls();
    StubAnswer(addr::TrackNative_PlayId, answer);
    EXPECT_EQ(CallWith(addr::UINative_SelectStyleByText, {8}), expected);
    ASSERT_EQ(Targets(Calls()),
              (std::vector<uint32_t>{addr::StringTable_GetText, addr::HashName, addr::TrackNative_PlayId}));
    EXPECT_EQ(Calls()[1].r3(), kText);
    EXPECT_EQ(Calls()[2].r3(), 0xABCDu);
  }
}

TEST_F(HandleNativesTest, StartHandleStopsARunningOneAndLeavesNone) {
  PutU32(kElement + 260, 4);
  // The running handle 4 goes to the sink before the new one is requested. That request answers 0,
  // so the element ends up with -1 and not with the old handle.
  CallWith(addr::UIElement_StartHandle, {kElement, 0x99});
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::DebugOutputSink, addr::Stub_ReturnZero}));
  EXPECT_EQ(Calls()[0].r3(), 4u);
  EXPECT_EQ(Calls()[1].r3(), 0x99u);
  EXPECT_EQ(U32(kElement + 260), kNone);

  // With nothing running and an id of 0 there is neither a stop nor a request, and the handle
  // stays -1.
  ClearCalls();
  CallWith(addr::UIElement_StartHandle, {kElement, 0});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(kElement + 260), kNone);
}

TEST_F(HandleNativesTest, StopHandleReplicatesTheStopAsTheElementAllows) {
  // Cases that leave out the event members get zeros there; they begin no message, so those values
  // are not compared.
  struct Case {
    const char* name;
    uint32_t handle, record_flags, shared, remote, recorder;
    std::vector<uint32_t> calls;
    uint32_t event_object, event_word;  // event 115's object and the word +4 it gets
  } cases[] = {
      {"no handle", kNone, 0, 1, 7, kEvent, {}},
      {"named by itself", 3, 0, 1, 7, kEvent,
       {addr::ScriptSync_ObjectIsShared, addr::ScriptSync_BeginMessage, addr::DebugOutputSink}, kElement, kNone},
      {"by its remote reference", 3, 0, 0, 7, kEvent,
       {addr::ScriptSync_ObjectIsShared, addr::ScriptSync_BeginMessage, addr::DebugOutputSink}, 0, 7},
      {"no remote reference", 3, 0, 0, kNone, kEvent, {addr::ScriptSync_ObjectIsShared, addr::DebugOutputSink}},
      {"not replicated", 3, 0x02000000u, 1, 7, kEvent, {addr::DebugOutputSink}},
      {"no room for the event", 3, 0, 1, 7, 0,
       {addr::ScriptSync_ObjectIsShared, addr::ScriptSync_BeginMessage, addr::DebugOutputSink}, kElement, kNone},
  };
  // The decisions run in this order: no handle, nothing happens; bit 0x02000000 at the record's
  // +36, a local stop alone; a shared element, event 115 on the element with -1 as its word;
  // otherwise the remote reference at +92, sent as the word with object 0, unless it is -1. With
  // shared 0 and remote 7, the event carries object 0 and word 7.
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(kElement + 260, c.handle);
    PutU32(kRecord + 36, c.record_flags);
    PutU32(kElement + 92, c.remote);
    // The marker 0x5555 shows whether the event's word was written at all.
    PutU32(kEvent + 4, 0x5555);
    StubAnswer(addr::ScriptSync_ObjectIsShared, c.shared);
    Recorder(c.recorder);
    const auto snapshot = Snapshot();
    CallWith(addr::UIElement_StopHandle, {kElement});
    ASSERT_EQ(Targets(Calls()), c.calls) << c.name;
    // The handle is cleared in all six cases, including those where the stop is not replicated or
    // the event finds no room.
    EXPECT_EQ(U32(kElement + 260), kNone) << c.name;
    for (const auto& call : Calls()) {
      if (call.target == addr::ScriptSync_BeginMessage) {
        EXPECT_EQ(call.r3(), 115u) << c.name;
        EXPECT_EQ(call.r4(), c.event_object) << c.name;
      }
      if (call.target == addr::DebugOutputSink) EXPECT_EQ(call.r3(), c.handle) << c.name;
    }
    // Three calls mean that a message was begun, but the case without room also makes three, so
    // the recorder's answer has to be tested too.
    const bool recorded = c.recorder != 0 && c.calls.size() == 3;
    EXPECT_EQ(U32(kEvent + 4), recorded ? c.event_word : 0x5555u) << c.name;
    EXPECT_TRUE(Outside(snapshot, {{kElement + 260, 4}, {kEvent + 4, 4}}).empty()) << c.name;
  }
}

}  // namespace element_natives_handles_test
