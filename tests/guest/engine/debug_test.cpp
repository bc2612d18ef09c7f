// The debug print, the rotating number texts and the name hash.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "guest/engine/debug/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

// Guest routines run on a register context and guest memory that each test fills beforehand, while
// the routines they call are replaced by stubs that record their registers. A print first asks for
// its channel record; if the byte at +2 is set, it formats into one shared buffer and hands that
// buffer to the sink. The tests read the recorded calls in order, then the memory left behind.
// Later tests put real routines at guest addresses, so that the code under test reaches them as it
// would in the game.
constexpr uint32_t kDebugLogChannelGet = 0x8242FAA8u;
constexpr uint32_t kBoundedFormatter = 0x83A0A8D8u;
constexpr uint32_t kDebugOutputSink = 0x8394B190u;
constexpr uint32_t kFormatString = 0x823F19B8u;
constexpr uint32_t kHashStringNoCase = 0x823F1F88u;
constexpr uint32_t kDebugLogBuffer = 0x847FAB48u;
constexpr uint32_t kChannelRecord = 0x83A50000u;
constexpr uint32_t kIntTextBuffers = 0x847FD230u;
constexpr uint32_t kIntTextIndex = 0x847FD270u;

class EngineDebugTest : public GuestTest {
 protected:
  // The byte at +2 of the record is what switches a print on or off. The stub returns the record's
  // address in r3, so the print reads that byte from guest memory itself.
  void StubChannel(uint8_t enabled) {
    PutU8(kChannelRecord + 2, enabled);
    Stub(kDebugLogChannelGet, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kChannelRecord; });
  }
};

TEST_F(EngineDebugTest, PrintFormatsNothingWhileTheChannelIsOff) {
  StubChannel(0);
  Stub(kBoundedFormatter);
  Stub(kDebugOutputSink);
  // Text placed beforehand makes a stray write visible: a disabled print must leave the buffer as
  // the previous print left it.
  PutString(kDebugLogBuffer, "earlier text");
  const uint32_t sp = ctx().r1.u32;
  ctx().r3.u64 = 0x82030000u;
  Run(guest::DebugLogPrintB);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kDebugLogChannelGet}));
  EXPECT_EQ(String(kDebugLogBuffer), "earlier text");
  EXPECT_EQ(ctx().r1.u32, sp);
  EXPECT_EQ(ctx().lr, kTestReturn);
}

TEST_F(EngineDebugTest, PrintHandsTheArgumentListToTheFormatterAndTheTextToTheSink) {
  StubChannel(1);
  std::vector<uint64_t> listed;
  Stub(kBoundedFormatter, [&](vela::PPCContext& c, uint8_t*) {
    // r3 holds the format, so the seven remaining integer argument registers, r4 to r10, make up
    // the list. It is read inside the stub, while the stack memory that r6 points to still belongs
    // to the running print.
    for (uint32_t i = 0; i < 7; ++i) listed.push_back(U64(c.r6.u32 + 8 * i));
    PutString(c.r3.u32, "formatted");
  });
  Stub(kDebugOutputSink);
  const uint32_t sp = ctx().r1.u32;
  ctx().r3.u64 = 0x82030000u;
  // Each register gets its own number, 0x1004 to 0x100A, so a swapped or skipped slot shows up in
  // the list. r4 is then overwritten with -5.
  for (int r = 4; r <= 10; ++r) ctx().gpr(r).u64 = 0x1000 + uint64_t(r);
  ctx().r4.u64 = 0xFFFFFFFFFFFFFFFBull;  // a negative argument keeps its full doubleword
  Run(guest::DebugLogPrintB);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kDebugLogChannelGet, kBoundedFormatter, kDebugOutputSink}));
  const auto& format = Calls()[1];
  EXPECT_EQ(format.r3(), kDebugLogBuffer);
  EXPECT_EQ(format.r4(), 1024u);
  EXPECT_EQ(format.r5(), 0x82030000u);
  // Slots are 8 bytes wide, so r4 lies at sp + 24 and r10 at sp + 72, measured from the stack
  // pointer before the call.
  EXPECT_EQ(format.r6(), sp + 24) << "the list starts at r4's slot of the caller's argument save area";
  EXPECT_EQ(listed, (std::vector<uint64_t>{0xFFFFFFFFFFFFFFFBull, 0x1005, 0x1006, 0x1007, 0x1008, 0x1009, 0x100A}));
  const auto& sink = Calls()[2];
  EXPECT_EQ(sink.r3(), 1u);
  EXPECT_EQ(sink.r4(), 2u);
  EXPECT_EQ(sink.r5(), 0x820225A4u);
  EXPECT_EQ(sink.r6(), kDebugLogBuffer);
  EXPECT_EQ(String(kDebugLogBuffer), "formatted");
  EXPECT_EQ(ctx().r1.u32, sp);
}

TEST_F(EngineDebugTest, NumberTextsRotateThroughFourBuffers) {
  // The stub takes the destination in r3, the format in r4 and the number in r5, and reads the
  // number as a signed 32-bit value.
  Stub(kFormatString, [this](vela::PPCContext& c, uint8_t*) {
    PutString(c.r3.u32, std::to_string(int32_t(c.r5.u32)));
  });
  std::vector<uint32_t> buffers;
  // Five values for four buffers force one wrap: 99 lands where 7 was, while -12 in the second
  // buffer survives.
  for (int32_t value : {7, -12, 300, 0, 99}) {
    // The value is sign-extended to the full register, so -12 arrives as 0xFFFFFFFFFFFFFFF4.
    ctx().r3.u64 = uint64_t(int64_t(value));
    Run(guest::FormatIntTemp);
    buffers.push_back(ctx().r3.u32);
  }
  EXPECT_EQ(buffers, (std::vector<uint32_t>{kIntTextBuffers, kIntTextBuffers + 16, kIntTextBuffers + 32,
                                            kIntTextBuffers + 48, kIntTextBuffers}));
  // The stored index is the next buffer to use: after five calls it has gone 1, 2, 3, 0, 1. Its
  // word lies directly behind the four 16-byte buffers.
  EXPECT_EQ(U32(kIntTextIndex), 1u);
  EXPECT_EQ(String(kIntTextBuffers), "99") << "the fifth call reuses the first buffer";
  EXPECT_EQ(String(kIntTextBuffers + 16), "-12");
  for (const auto& call : CallsTo(kFormatString)) EXPECT_EQ(call.r4(), 0x82022734u);
}

// CRC-32 (reflected, polynomial 0xEDB88320) of the name upper-cased in the C locale: the case-insensitive
// string hash as the platform layer defines it, computed here from its definition.
uint32_t NameHashByDefinition(const std::string& name) {
  // Names of 1024 characters or more hash to 0 instead of being cut short.
  if (name.size() >= 1024) return 0;
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : name) {
    // The conversion to an unsigned byte keeps characters from 0x80 up from sign-extending into
    // the upper bits of the hash. Letters outside a to z stay as they are.
    const uint8_t b = uint8_t(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    c ^= b;
    // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  // For an empty name the loop does not run and ~0xFFFFFFFF gives 0, which is the value expected
  // for "" below.
  return ~c;
}

TEST_F(EngineDebugTest, NameHashIsTheCaseInsensitiveStringHash) {
  Stub(kHashStringNoCase, [this](vela::PPCContext& c, uint8_t*) {
    // A null name gives 0 before guest memory is read.
    c.r3.u64 = c.r3.u32 == 0 ? 0 : NameHashByDefinition(String(c.r3.u32));
  });
  struct Case {
    const char* name;
    uint32_t hash;  // worked out by hand from the definition
  };
  for (const Case& c : {Case{"abc", 0xA3830348u}, Case{"ABC", 0xA3830348u}, Case{"fighter_tavor", 0xBE1737A1u},
                        Case{"FIGHTER_TAVOR", 0xBE1737A1u}, Case{"ui\\menu_01.xml", 0x4AFA79F1u}, Case{"", 0u}}) {
    ClearCalls();
    PutString(0x83000000u, c.name);
    ctx().r3.u64 = 0x83000000u;
    Run(guest::HashName);
    EXPECT_EQ(ctx().r3.u32, c.hash) << c.name;
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].r3(), 0x83000000u);
    // A tail branch leaves the link register alone, so the string hash sees the test's own return
    // address and not one inside the name hash.
    EXPECT_EQ(Calls()[0].lr, kTestReturn) << "the hash continues in the string hash as a tail branch";
  }
}

TEST_F(EngineDebugTest, EachPrintHandsItsLevelToTheSink) {
  struct Case {
    vela::PPCFunc* fn;
    uint32_t level, sink_format;
  };
  for (const Case& c : {Case{guest::DebugLogPrintB, 1, 0x820225A4u}, Case{guest::DebugLogPrintA, 3, 0x82003548u},
                        Case{guest::DebugLogChannelPrint, 4, 0x82003548u}}) {
    ClearCalls();
    StubChannel(1);
    Stub(kBoundedFormatter, [this](vela::PPCContext& x, uint8_t*) { PutString(x.r3.u32, "text"); });
    Stub(kDebugOutputSink);
    ctx().r3.u64 = 0x82030000u;
    Run(c.fn);
    ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kDebugLogChannelGet, kBoundedFormatter, kDebugOutputSink}));
    EXPECT_EQ(Calls()[2].r3(), c.level);
    EXPECT_EQ(Calls()[2].r5(), c.sink_format);
    EXPECT_EQ(String(kDebugLogBuffer), "text");

    ClearCalls();
    // The formatter and sink stubs stay in place, so a call to either would still be recorded and
    // break the one-entry list.
    StubChannel(0);
    Run(c.fn);
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kDebugLogChannelGet})) << "disabled: nothing is formatted";
  }
}

// The sink, reached at its address as its callers reach it, returns with every register as it was and leaves
// the formatted text, and everything else in memory, alone.
TEST_F(EngineDebugTest, OutputSinkReturnsWithRegistersAndMemoryUntouched) {
  Install(kDebugOutputSink, guest::DebugOutputSink);
  PutBytes(kDebugLogBuffer, {'l', 'e', 'v', 'e', 'l', ' ', '4', 0});
  // Two fills are used because a register the sink cleared or set to a constant could match one
  // pattern by chance, but hardly both.
  for (const uint64_t fill : {uint64_t(0), uint64_t(0xFEDCBA9876543210u)}) {
    SCOPED_TRACE(fill);
    for (int n = 0; n < 32; ++n) {
      ctx().gpr(n).u64 = fill ^ uint64_t(n) * 0x0101010101010101u;
      ctx().fpr(n).u64 = fill + uint64_t(n);
    }
    // These registers are set after the loop because it has just overwritten them: r1 must be a
    // usable stack, and r3 to r6 carry what a level 4 print passes.
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = 4;
    ctx().r4.u64 = 2;
    ctx().r5.u64 = 0x82003548u;
    ctx().r6.u64 = kDebugLogBuffer;
    ctx().ctr = fill ^ 0x55u;
    ctx().cr(0).lt = 1;
    // The copy is taken after the last register is set, so it holds the exact state at the call.
    const vela::PPCContext at_call = ctx();
    const auto before = Snapshot();
    CallGuest(kDebugOutputSink);
    for (int n = 0; n < 32; ++n) {
      EXPECT_EQ(ctx().gpr(n).u64, at_call.gpr(n).u64) << "r" << n;
      EXPECT_EQ(ctx().fpr(n).u64, at_call.fpr(n).u64) << "f" << n;
    }
    EXPECT_EQ(ctx().ctr, at_call.ctr);
    EXPECT_EQ(ctx().cr(0).lt, at_call.cr(0).lt);
    EXPECT_EQ(ctx().lr, kTestReturn);
    EXPECT_TRUE(before.Changes().empty());
  }
}

TEST_F(EngineDebugTest, OptionsPointerIsReadFromItsWord) {
  // The word points at the address right behind itself, so returning the word's own address would
  // give 0x83A4EB30 and fail.
  PutU32(0x83A4EB30u, 0x83A4EB34u);
  Run(guest::DebugLog_GetOptions);
  EXPECT_EQ(ctx().r3.u32, 0x83A4EB34u);
}

TEST_F(EngineDebugTest, ConfigureCopiesFourOptionBytes) {
  constexpr uint32_t kOptions = 0x83A4EB34u;
  constexpr uint32_t kSource = 0x83A60000u;
  // The source has a 1 at +2 while the target keeps its 9 there, which tells the four copied bytes
  // (+0, +1, +8, +9) from a block copy.
  PutBytes(kSource, {0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0});
  PutBytes(kOptions, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  auto snap = Snapshot();
  ctx().r3.u64 = kSource;
  Run(guest::DebugLog_Configure);
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_EQ(Bytes(kOptions, 12), (std::vector<uint8_t>{0, 1, 9, 9, 9, 9, 9, 9, 1, 1, 9, 9})) << "+2 is not copied";
  EXPECT_TRUE(snap.ChangesOutside({{kOptions, 10}}).empty());

  auto before = Snapshot();
  // A null source returns 0 and leaves the current options as they were.
  ctx().r3.u64 = 0;
  Run(guest::DebugLog_Configure);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(EngineDebugTest, DisplayAdjustmentIsActiveStrictlyBetweenItsBounds) {
  constexpr uint32_t kOptions = 0x83A50000u;
  struct Case {
    const char* name;
    bool options;
    // The first byte is the option at +8, which must be non-zero. The second is a separate
    // settings byte that switches the adjustment off when it is non-zero.
    uint8_t enabled, settings_off;
    float scale;
    uint32_t result;
  };
  // Default 1.0, bounds 0.0 and 0.5: the value is scale - 1.
  const Case cases[] = {
      {"inside", true, 1, 0, 1.25f, 1},
      {"at the lower bound", true, 1, 0, 1.0f, 0},
      {"at the upper bound", true, 1, 0, 1.5f, 0},
      {"below", true, 1, 0, 0.5f, 0},
      {"not a number", true, 1, 0, std::numeric_limits<float>::quiet_NaN(), 0},
      {"switched off by the settings", true, 1, 1, 1.25f, 0},
      {"option clear", true, 0, 0, 1.25f, 0},
      {"no options", false, 1, 0, 1.25f, 0},
  };
  PutFloat(0x82000A24u, 1.0f);
  PutFloat(0x8201EB70u, 0.0f);
  PutFloat(0x82004BCCu, 0.5f);
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(0x83A4EB30u, c.options ? kOptions : 0);
    PutU8(kOptions + 8, c.enabled);
    PutU8(0x8480BD14u, c.settings_off);
    // The real getter is installed, so the "no options" case passes through the null pointer word
    // written above.
    Install(guest::addr::DebugLog_GetOptions, guest::DebugLog_GetOptions);
    const float scale = c.scale;
    Stub(guest::addr::Display_GetAspectConstant, [scale](vela::PPCContext& x, uint8_t*) { x.f1.f64 = scale; });
    Run(guest::Options_DisplayAdjustActive);
    EXPECT_EQ(ctx().r3.u32, c.result) << c.name;
  }
}

}  // namespace
