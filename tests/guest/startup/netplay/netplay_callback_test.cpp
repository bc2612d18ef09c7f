// The netplay callback, command by command, on synthetic fight state with every callee stubbed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "guest/console/routines.h"
#include "guest/startup/netplay/routines.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

// Each test sends one command number in r3 and an argument in r4 to the callback, then checks
// which stubbed routines were called, in what order, and which guest bytes changed. The stubs only
// record their calls, apart from the few that copy, clear, sum or answer so that the callback has
// real data to work on. Calls are cleared before each command but guest memory is kept, so a load
// can follow the save it depends on. A second fixture builds on the first and repeats the main
// commands with image B active, where code and data lie at other addresses.
constexpr uint32_t kCallback = 0x823E90C0u;
constexpr uint32_t kMemcpy = 0x839FF460u, kMemset = 0x839FF3C0u;
constexpr uint32_t kSnapSave = 0x823E55F8u, kSnapLoad = 0x823E7358u, kCrc32 = 0x823F1F30u;
constexpr uint32_t kDelayA = 0x821D1BF8u, kDelayB = 0x821DB230u, kLogicStep = 0x8223DDB8u;
constexpr uint32_t kServiceB = 0x822506B0u, kInputApply = 0x82250968u, kServiceA = 0x82251800u;
constexpr uint32_t kSideRoutines = 0x8225D608u, kSoundProcess = 0x823773B8u, kTaskNext = 0x823A97C0u;
constexpr uint32_t kSendToLobby = 0x823BDD90u, kSendTimed = 0x823C2618u, kInputBlocked = 0x823E99F8u;
constexpr uint32_t kSetError = 0x823EAEE8u, kGate = 0x8241CC48u, kPlayerField60 = 0x8241E558u;
constexpr uint32_t kPlayerBySlot = 0x824219D0u, kCountSlotA = 0x82452548u, kCountSlotB = 0x824530B8u;

// The callback finds both blocks through pointer words that SetUp fills. They lie 0x1000000 bytes
// apart, far more than the 0x10001 bytes a test fills.
constexpr uint32_t kBlock = 0x40000000u, kSaveBlock = 0x41000000u;
// Command 2 reads three words here; commands 3 and 4 store their one-word result here.
constexpr uint32_t kArg = 0x70000000u;  // the argument record or word

class NetplayCallbackTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    Install(kCallback, &guest::NetplayCallback);
    // The copy does its real work because the save and load test compares the bytes afterwards. It
    // is still recorded, so kMemcpy appears in the expected call lists.
    Stub(kMemcpy, [](vela::PPCContext& c, uint8_t* b) { guest::Console_memcpy(c, b); });
    Stub(kMemset, [](vela::PPCContext& c, uint8_t* b) { guest::Console_memset(c, b); });
    // The argument b is the host base of guest memory, so adding the guest address in r4 gives the
    // bytes to sum. r3 carries the starting value in and the sum out, and r5 is the length.
    Stub(kCrc32, [](vela::PPCContext& c, uint8_t* b) {
      const auto bytes = std::vector<uint8_t>(b + c.r4.u32, b + c.r4.u32 + c.r5.u32);
      c.r3.u64 = crc32(c.r3.u32, bytes.data(), uInt(bytes.size()));
    });
    // Both answers have bit 8 set, so only the low byte tells them apart: 0x101 is yes and 0x100
    // is no. A callback that tested the whole register would take 0x100 for yes and never run a
    // step.
    Stub(kInputBlocked, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_ ? 0x101 : 0x100; });
    // A closed gate answers 0x100, which is nonzero as a word but zero in its low byte, for the
    // same reason.
    Stub(kGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_ ? 1 : 0x100; });
    // The slot number stays readable in the returned address: slot 5 gives 0x72000005, which shows
    // later that the result was passed on.
    Stub(kPlayerBySlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x72000000u + c.r3.u32; });
    for (uint32_t a : {kSnapSave, kSnapLoad, kDelayA, kDelayB, kLogicStep, kServiceB, kInputApply, kServiceA,
                       kSideRoutines, kSoundProcess, kTaskNext, kSendToLobby, kSendTimed, kSetError,
                       kPlayerField60, kCountSlotA, kCountSlotB}) {
      Stub(a);
    }
    // These are the pointer words through which the callback reaches the arcade block and its
    // saved copy.
    PutU32(0x83E09CBCu, kBlock);
    PutU32(0x83E37CC8u, kSaveBlock);
  }

  // Runs one command from a fresh stack pointer and an empty call list. Guest memory is left as
  // the previous command made it.
  void Command(uint32_t command, uint32_t arg = 0) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = command;
    ctx().r4.u64 = arg;
    CallGuest(kCallback);
  }
  // The routines called, in order.
  std::vector<uint32_t> Called() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  // The same seed gives the same bytes, so tests use different seeds where old and new contents
  // must differ.
  void FillRandom(uint32_t at, uint32_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    for (uint32_t i = 0; i < size; ++i) PutU8(at + i, uint8_t(rng()));
  }

  // The stubs read these two flags when they are called, not when they are installed, so a test
  // can change them after SetUp. The defaults let a logic step run in full.
  bool blocked_ = false;
  bool gate_ = true;
};

TEST_F(NetplayCallbackTest, SaveThenLoadRestoresTheArcadeBlockAndRunsTheSnapshot) {
  // One byte more than the 64 KB block is filled, so that a copy running too far can be noticed at
  // offset 0x10000.
  FillRandom(kBlock, 0x10001, 1);
  const auto saved = Bytes(kBlock, 0x10001);
  Command(0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kMemcpy, kSnapSave}));
  // The snapshot record begins where the ring of 360 records of 48 bytes ends: 0x83E09F48 + 0x4380
  // = 0x83E0E2C8.
  EXPECT_EQ(CallsTo(kSnapSave)[0].r3(), 0x83E0E2C8u);
  EXPECT_EQ(Bytes(kSaveBlock, 0x10000), std::vector<uint8_t>(saved.begin(), saved.end() - 1));
  EXPECT_EQ(U8(kSaveBlock + 0x10000), 0u);  // 64 KB and no more

  // Only 0x10000 bytes are replaced, so the extra byte keeps its first value. The load must bring
  // back the block and leave that byte alone, as the save block holds zero there.
  FillRandom(kBlock, 0x10000, 2);
  Command(1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kMemcpy, kSnapLoad}));
  EXPECT_EQ(CallsTo(kSnapLoad)[0].r3(), 0x83E0E2C8u);
  EXPECT_EQ(Bytes(kBlock, 0x10001), saved);
}

// Pressed bits are those set now but not before, and released bits the reverse. With now 0x0030
// and before 0x0010, pressed is 0x0020 and released is 0; swapping the two swaps the results.
TEST_F(NetplayCallbackTest, SetInputFormsTheEdgesForOneSide) {
  const struct {
    uint32_t side, now, before, pressed, released;
  } cases[] = {
      {0, 0x0030, 0x0010, 0x0020, 0},
      {0, 0x0010, 0x0030, 0, 0x0020},
      {1, 0xFFFF, 0, 0xFFFF, 0},
      {1, 0, 0, 0, 0},
      {3, 0x8001, 0x0001, 0x8000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    // All four side records get random contents, so a write to another side or to an unused field
    // shows up as a change.
    FillRandom(0x83CD62F0u, 4 * 156, c.side);
    const uint32_t record = 0x83CD62F0u + c.side * 156;
    PutWords(kArg, {c.side, c.now, c.before});
    const auto before = Snapshot();
    Command(2, kArg);
    EXPECT_EQ(U32(record + 0), 2u);
    EXPECT_EQ(U32(record + 8), c.now);
    EXPECT_EQ(U32(record + 12), c.before);
    EXPECT_EQ(U32(record + 16), c.pressed);
    EXPECT_EQ(U32(record + 20), c.released);
    EXPECT_EQ(Called(), std::vector<uint32_t>{kInputApply});
    // Within the record only word 0 and the four words at offsets 8 to 23 may change. The word at
    // offset 4, the bytes from 24 on and the other three records must stay as they were.
    const auto outside = before.ChangesOutside({{record, 4}, {record + 8, 16}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  }
  EXPECT_EQ(0x83CD62F0u + 156, 0x83CD638Cu);
}

TEST_F(NetplayCallbackTest, SetInputForASideThatDoesNotExistChangesNothing) {
  // Side 4 is the first past the four records. Its place would be 0x83CD62F0 + 4 * 156 =
  // 0x83CD6560, where the controller records read by command 3 begin, so an unchecked index would
  // overwrite one.
  PutWords(kArg, {4, 0x30, 0x10});
  const auto before = Snapshot();
  Command(2, kArg);
  EXPECT_TRUE(Called().empty());
  const auto outside = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

TEST_F(NetplayCallbackTest, ReadInputStoresTheActiveControllersBitsAndSendsStatus) {
  const struct {
    const char* name;
    uint32_t controller;
    uint8_t sender_on;
    uint32_t session;
    uint32_t stored;
    std::vector<uint32_t> called;
  } cases[] = {
      {"sender off", 2, 0, 0, 0xC2, {}},
      {"timed session", 1, 1, 0, 0xC1, {kSendTimed}},
      {"lobby session", 3, 1, 5, 0xC3, {kSendToLobby}},
      {"controller past the four", 4, 0, 0, 0, {}},
  };
  // The fifth record holds 0xC4 although only controllers 0 to 3 are accepted. The last case must
  // therefore store 0 because of the range check, not because it read an empty record.
  for (uint32_t c = 0; c < 5; ++c) PutU32(0x83CD6560u + c * 156 + 8, 0xC0 + c);
  PutU32(0x847D3A18u, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU32(0x83A38770u, c.controller);
    PutU8(0x83E09DB0u, c.sender_on);
    PutU32(0x83C24DACu, c.session);
    // The old value is nonzero, so the case that expects 0 proves that the callback stored it.
    PutU32(kArg, 0xDEADBEEFu);
    Command(3, kArg);
    EXPECT_EQ(U32(kArg), c.stored);
    EXPECT_EQ(Called(), c.called);
  }
  // The senders' arguments.
  PutU32(0x83C24DACu, 0);
  // The last case left the sender off, so it has to be turned on again before the arguments can be
  // seen. Session 0 takes the timed sender and a nonzero session the lobby sender.
  PutU8(0x83E09DB0u, 1);
  Command(3, kArg);
  ASSERT_EQ(CallsTo(kSendTimed).size(), 1u);
  EXPECT_EQ(CallsTo(kSendTimed)[0].r3(), 1u);
  PutU32(0x83C24DACu, 1);
  Command(3, kArg);
  ASSERT_EQ(CallsTo(kSendToLobby).size(), 1u);
  EXPECT_EQ(CallsTo(kSendToLobby)[0].r3(), 0u);
}

TEST_F(NetplayCallbackTest, ChecksumCoversOnlyItsTwoRanges) {
  FillRandom(kBlock, 0x1000, 7);
  Command(4, kArg);
  const uint32_t sum = U32(kArg);
  const auto b = Bytes(kBlock, 0x1000);
  // The result is the plain 32-bit sum of two separate checksums, each started from 0, and not one
  // checksum carried on over both ranges. They cover 0x000 to 0x665 and 0x700 to 0xCFF.
  const uint32_t expected = uint32_t(crc32(0, b.data(), 0x666) + crc32(0, b.data() + 0x700, 0x600));
  EXPECT_EQ(sum, expected);
  const auto calls = CallsTo(kCrc32);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].r4(), kBlock);
  EXPECT_EQ(calls[1].r4(), kBlock + 0x700);

  // The offsets sit on both sides of each range's edges: 0x665 is the last byte of the first
  // range, and 0x700 + 0x600 makes 0xD00 the first byte after the second.
  const struct {
    uint32_t offset;
    bool counts;
  } cases[] = {{0x000, true}, {0x665, true}, {0x666, false}, {0x6FF, false},
               {0x700, true}, {0xCFF, true}, {0xD00, false}, {0xFFF, false}};
  for (const auto& c : cases) {
    // XOR with a nonzero mask is sure to change the byte, and a CRC-32 detects any change within
    // one byte. The second XOR puts the byte back, so each case starts from the original sum.
    PutU8(kBlock + c.offset, uint8_t(U8(kBlock + c.offset) ^ 0x5A));
    Command(4, kArg);
    EXPECT_EQ(U32(kArg) != sum, c.counts) << std::hex << c.offset;
    PutU8(kBlock + c.offset, uint8_t(U8(kBlock + c.offset) ^ 0x5A));
  }
}

// One logic step: the gate's answer, the per-side and delay-timer bytes, and the routines it must call.
struct LogicStepCase {
  const char* name;
  bool gate;
  // A nonzero byte means the matching routine is due: the side routines, delay A and delay B in
  // that order.
  uint8_t side_idle, timer_a, timer_b;
  std::vector<uint32_t> called;
};

// The gate is asked twice, once before the side and delay routines and once before the sound
// routine. The task and service calls between them run whatever it answers. Timer B at 3 shows
// that any nonzero byte counts as due.
TEST_F(NetplayCallbackTest, LogicStepRunsTheFrameServicesByTheGate) {
  const LogicStepCase cases[] = {
      {"gate open, all due", true, 1, 1, 1,
       {kInputBlocked, kLogicStep, kGate, kSideRoutines, kDelayA, kDelayB, kTaskNext, kServiceA, kServiceB, kGate,
        kSoundProcess}},
      {"gate open, none due", true, 0, 0, 0,
       {kInputBlocked, kLogicStep, kGate, kTaskNext, kServiceA, kServiceB, kGate, kSoundProcess}},
      {"gate open, timer B only", true, 0, 0, 3,
       {kInputBlocked, kLogicStep, kGate, kDelayB, kTaskNext, kServiceA, kServiceB, kGate, kSoundProcess}},
      {"gate closed", false, 1, 1, 1, {kInputBlocked, kLogicStep, kGate, kTaskNext, kServiceA, kServiceB, kGate}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gate_ = c.gate;
    PutU8(0x83C19C28u, c.side_idle);
    PutU8(0x83C132D2u, c.timer_a);
    PutU8(0x83C13314u, c.timer_b);
    // These four start with values the step has to replace: the byte 9 becomes 0, the word at
    // 0x83E09CC0 is copied over 0x12345678, and the zero word receives the address 0x83C13DF0.
    PutU8(0x83CA6CAEu, 9);
    PutU32(0x83E09CC0u, 0x40000000u);
    PutU32(0x83CD52DCu, 0x12345678u);
    PutU32(0x83A2DA2Cu, 0);
    Command(5);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(0x83CA6CAEu), 0u);
    EXPECT_EQ(U32(0x83CD52DCu), 0x40000000u);
    EXPECT_EQ(U32(0x83A2DA2Cu), 0x83C13DF0u);
  }
}

TEST_F(NetplayCallbackTest, LogicStepDoesNothingWhileInputIsBlocked) {
  blocked_ = true;
  PutU8(0x83CA6CAEu, 9);
  PutU32(0x83E09CC0u, 0x40000000u);
  const auto before = Snapshot();
  // The question about blocked input comes before everything else. When the answer is yes, no
  // other routine runs and even the byte set to 9 keeps its value.
  Command(5);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kInputBlocked});
  const auto outside = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

TEST_F(NetplayCallbackTest, LobbySlotEventCountsInTheSelectedSession) {
  // Session 0 counts with one routine and record, a nonzero session with the other. The slot
  // number goes to the count routine in r4.
  const struct {
    uint32_t session, count_routine, reference;
  } cases[] = {{0, kCountSlotA, 0x8481A240u}, {2, kCountSlotB, 0x8481A264u}};
  for (const auto& c : cases) {
    PutU32(0x83C24DACu, c.session);
    Command(6, 5);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kPlayerBySlot, c.count_routine, kPlayerField60}));
    EXPECT_EQ(CallsTo(kPlayerBySlot)[0].r3(), 5u);
    EXPECT_EQ(CallsTo(c.count_routine)[0].r3(), c.reference);
    EXPECT_EQ(CallsTo(c.count_routine)[0].r4(), 5u);
    // The player found by the first call must be kept across the count call, to be handed to the
    // third.
    EXPECT_EQ(CallsTo(kPlayerField60)[0].r3(), 0x72000005u);
  }
}

TEST_F(NetplayCallbackTest, MatchEventsRaiseTheirErrors) {
  const struct {
    uint32_t command, code, level;
  } cases[] = {{7, 1, 150}, {8, 1, 150}, {9, 2, 150}, {10, 1, 200}};
  // Each command makes exactly one call, with the code in r3 and the level in r4. Commands 7 and 8
  // raise the same error; command 10 differs from them only in its level.
  for (const auto& c : cases) {
    Command(c.command);
    ASSERT_EQ(Called(), std::vector<uint32_t>{kSetError}) << c.command;
    EXPECT_EQ(CallsTo(kSetError)[0].r3(), c.code);
    EXPECT_EQ(CallsTo(kSetError)[0].r4(), c.level);
  }
}

TEST_F(NetplayCallbackTest, ClearSlotClearsOneRingRecord) {
  // The fill runs 16 bytes past the ring, so there is data behind the last record for an overlong
  // clear to destroy.
  FillRandom(0x83E09F48u, 360 * 48 + 16, 3);
  Command(12, 359);
  // Slot 359 is the last one: 0x83E09F48 + 359 * 48 = 0x83E0E298, and its 48 bytes end where the
  // snapshot record starts.
  for (uint32_t a = 0x83E0E298u; a < 0x83E0E2C8u; ++a) EXPECT_EQ(U8(a), 0u);
  EXPECT_NE(U32(0x83E0E294u) | U32(0x83E0E2C8u), 0u);
  const auto before = Snapshot();
  Command(12, 0);
  const auto outside = before.ChangesOutside({{0x83E09F48u, 48}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  for (uint32_t a = 0x83E09F48u; a < 0x83E09F78u; ++a) EXPECT_EQ(U8(a), 0u);
}

TEST_F(NetplayCallbackTest, OtherCommandsChangeNothing) {
  FillRandom(0x83E09F48u, 360 * 48 + 0x100, 4);
  // 11 and 13 are the neighbours of the clear command. The two large values are negative when read
  // as signed, so a signed upper bound alone would let them through.
  for (const uint32_t command : {11u, 13u, 0x80000000u, 0xFFFFFFFFu}) {
    const auto before = Snapshot();
    Command(command, 0);
    EXPECT_TRUE(Called().empty()) << command;
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty()) << command;
  }
  // A ring slot past the ring's end would clear the snapshot record that follows it.
  const auto before = Snapshot();
  Command(12, 360);
  EXPECT_TRUE(Called().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}


// The callback as image B runs it: at its own image B place, with every callee and every datum at image B's
// places. The callees a piece of the game pairs are stubbed there; their image A places are stubbed too, so a
// call that went to image A's address would show.
constexpr uint32_t kCallbackB = 0x823E97F8u;
constexpr uint32_t kMemcpyB = 0x839FFBC0u, kInputBlockedB = 0x823EA130u, kLogicStepB = 0x8223DEE0u;
constexpr uint32_t kGateB = 0x8241D320u, kSideRoutinesB = 0x8225D700u, kDelayAB = 0x821D1D18u;
constexpr uint32_t kDelayBB = 0x821DB8A0u, kTaskNextB = 0x823A97B0u, kServiceAB = 0x82251848u;
constexpr uint32_t kServiceBB = 0x822506F8u, kSoundProcessB = 0x82377488u, kInputApplyB = 0x822509B0u;
constexpr uint32_t kInputRecordsB = 0x83CD6808u, kWorkRamWordB = 0x83E0A1D8u, kArcA5B = 0x83CD57F4u;
// The two timer bytes lie 0x80 further on in image B, while the other data words here lie 0x518
// further, so no single offset converts every address.
constexpr uint32_t kDelayActiveAB = 0x83C13352u, kDelayActiveBB = 0x83C13394u;
constexpr uint32_t kArcadeBlockWordB = 0x83E0A1D4u, kSaveBlockWordB = 0x83E381E0u;

// Adds image B's stubs and pointer words to the base set-up. The image A stubs stay in place, and
// both sets answer from the same blocked_ and gate_ flags.
class NetplayCallbackImageBTest : public NetplayCallbackTest {
 protected:
  void SetUp() override {
    NetplayCallbackTest::SetUp();
    // From here on guest::GA translates image A addresses to image B's places, which the tests
    // below rely on.
    guest::SetActiveImage(guest::Image::TitleUpdate023);
    // The same host routine serves both images; only the guest address it is installed at and the
    // active image differ.
    Install(kCallbackB, &guest::NetplayCallback);
    Stub(kMemcpyB, [](vela::PPCContext& c, uint8_t* b) { guest::Console_memcpy(c, b); });
    Stub(kInputBlockedB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_ ? 0x101 : 0x100; });
    Stub(kGateB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_ ? 1 : 0x100; });
    for (uint32_t a : {kLogicStepB, kSideRoutinesB, kDelayAB, kDelayBB, kTaskNextB, kServiceAB, kServiceBB,
                       kSoundProcessB, kInputApplyB}) {
      Stub(a);
    }
    PutU32(kArcadeBlockWordB, kBlock);
    PutU32(kSaveBlockWordB, kSaveBlock);
  }
  void CommandB(uint32_t command, uint32_t arg = 0) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = command;
    ctx().r4.u64 = arg;
    CallGuest(kCallbackB);
  }
};

TEST_F(NetplayCallbackImageBTest, TheDataOfTheLogicStepLieAtImageBsPlaces) {
  // The expected places are written out as numbers, so a wrong translation fails here and not only
  // inside the larger tests that use them.
  EXPECT_EQ(guest::GA(0x83E09CC0u), kWorkRamWordB);
  EXPECT_EQ(guest::GA(0x83CD52DCu), kArcA5B);
  EXPECT_EQ(guest::GA(0x83C132D2u), kDelayActiveAB);
  EXPECT_EQ(guest::GA(0x83C13314u), kDelayActiveBB);
  EXPECT_EQ(guest::GA(0x83CD62F0u), kInputRecordsB);
  EXPECT_EQ(guest::GA(0x83E0E2C8u), 0x83E0E7E0u);
}

TEST_F(NetplayCallbackImageBTest, LogicStepCallsImageBsRoutines) {
  const LogicStepCase cases[] = {
      {"gate open, all due", true, 1, 1, 1,
       {kInputBlockedB, kLogicStepB, kGateB, kSideRoutinesB, kDelayAB, kDelayBB, kTaskNextB, kServiceAB, kServiceBB,
        kGateB, kSoundProcessB}},
      {"gate open, timer A only", true, 0, 2, 0,
       {kInputBlockedB, kLogicStepB, kGateB, kDelayAB, kTaskNextB, kServiceAB, kServiceBB, kGateB, kSoundProcessB}},
      {"gate closed", false, 1, 1, 1,
       {kInputBlockedB, kLogicStepB, kGateB, kTaskNextB, kServiceAB, kServiceBB, kGateB}},
  };
  const uint32_t step_done = guest::GA(0x83CA6CAEu), current_task = guest::GA(0x83A2DA2Cu);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gate_ = c.gate;
    PutU8(guest::GA(0x83C19C28u), c.side_idle);
    PutU8(kDelayActiveAB, c.timer_a);
    PutU8(kDelayActiveBB, c.timer_b);
    PutU8(step_done, 9);
    PutU32(kWorkRamWordB, 0x40000000u);
    PutU32(kArcA5B, 0x12345678u);
    PutU32(current_task, 0);
    const auto before = Snapshot();
    CommandB(5);
    EXPECT_EQ(Called(), c.called);
    // The expected return address is the callback's image B entry plus 4.
    for (const auto& call : Calls()) EXPECT_EQ(call.lr, 0x823E97FCu) << "returns into image B's callback";
    EXPECT_EQ(U8(step_done), 0u);
    EXPECT_EQ(U32(kArcA5B), 0x40000000u);
    EXPECT_EQ(U32(current_task), guest::GA(0x83C13DF0u));
    // Only the three places the step stores to may change, so a write to the image A address of
    // any of them would be reported.
    const auto outside = before.ChangesOutside(
        {{step_done, 1}, {kArcA5B, 4}, {current_task, 4}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
    EXPECT_EQ(vela::GetUnresolvedCallStats().count, 0u);
    EXPECT_EQ(guest::ImageBCodeMisses(), 0u);
  }
}

TEST_F(NetplayCallbackImageBTest, SetInputWritesImageBsSideRecord) {
  // Side 1 lies one record of 156 bytes after the first: 0x83CD6808 + 0x9C = 0x83CD68A4.
  const uint32_t record = kInputRecordsB + 156;
  PutWords(kArg, {1, 0x0030, 0x0010});
  const auto before = Snapshot();
  CommandB(2, kArg);
  EXPECT_EQ(U32(record + 0), 2u);
  EXPECT_EQ(U32(record + 8), 0x0030u);
  EXPECT_EQ(U32(record + 12), 0x0010u);
  EXPECT_EQ(U32(record + 16), 0x0020u);
  EXPECT_EQ(U32(record + 20), 0u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kInputApplyB});
  const auto outside = before.ChangesOutside({{record, 4}, {record + 8, 16}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

TEST_F(NetplayCallbackImageBTest, SaveAndLoadRunImageBsSnapshotRoutinesOnImageBsRecord) {
  constexpr uint32_t kSnapSaveB = 0x823E5CD0u, kSnapLoadB = 0x823E7A60u, kRecordB = 0x83E0E7E0u;
  // These two routines are stubbed here because the fixture's image B list does not include them.
  Stub(kSnapSaveB);
  Stub(kSnapLoadB);
  FillRandom(kBlock, 0x10000, 5);
  const auto saved = Bytes(kBlock, 0x10000);
  CommandB(0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kMemcpyB, kSnapSaveB}));
  EXPECT_EQ(CallsTo(kSnapSaveB)[0].r3(), kRecordB);
  EXPECT_EQ(Bytes(kSaveBlock, 0x10000), saved);
  FillRandom(kBlock, 0x10000, 6);
  CommandB(1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kMemcpyB, kSnapLoadB}));
  EXPECT_EQ(CallsTo(kSnapLoadB)[0].r3(), kRecordB);
  EXPECT_EQ(Bytes(kBlock, 0x10000), saved);
}

// The checksum routine has no image B place in any piece of the game: each of its two calls misses, logged
// and counted, rather than reaching what image B keeps at its image A address (stubbed here).
TEST_F(NetplayCallbackImageBTest, ChecksumInImageBMissesTheUnplacedChecksumRoutine) {
  pugil::testing::LogLines log;
  FillRandom(kBlock, 0x1000, 7);
  PutU32(kArg, 0xDEADBEEFu);
  CommandB(4, kArg);
  // The fixture's checksum stub still sits at the image A address, so an empty list proves that
  // the call did not fall back to it.
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(guest::ImageBCodeMisses(), 2u);
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 2u) << "both calls went to the miss path";
  EXPECT_EQ(vela::GetUnresolvedCallStats().last_target, guest::kNoImageBAddress);
  EXPECT_TRUE(log.Has("Image B has no routine for image A code address 0x823F1F30")) << log.All();
  // Both checksums start from 0 in r3, which the missed calls leave there, so the stored sum is 0
  // + 0. The earlier marker shows that the word was still written.
  EXPECT_EQ(U32(kArg), 0u) << "the missed calls leave their first argument as their results";
}
}  // namespace
