// The console C runtime's start-up at the entry point: the initialiser table, argc and argv for GameMain, the
// exit functions after it and the thread's result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/console/crt_exit/routines.h"
#include "guest/console/crt_startup/routines.h"
#include "runtime/console/crt_exit/exit_list.h"
#include "runtime/console/crt_startup/crt_startup.h"
#include "runtime/vela/ppc/call.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace cs = guest::console_startup;
namespace ce = guest::console_exit;

constexpr uint32_t kEntry = 0x8217A5B0u;        // the synthetic executable's entry point
constexpr uint32_t kInitialiser = 0x83A15100u;  // initialisers stand 0x10 apart from here
constexpr uint32_t kExitRoutine = 0x83A1B300u;  // and the exit routines they register

const std::vector<std::string> kCommandLine = {"game:\\default.xex"};

// Puts the start-up at kEntry, with atexit installed beside it, so a test only fills table slots,
// stubs GameMain and calls the entry. The placement needs the guest memory that GuestTest::SetUp
// prepares, so that call comes first.
class CrtStartupTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ce::ClearExitFunctions();
    InstallTable(guest::routine_lists::console_crt_exit);
    ASSERT_TRUE(cs::PlaceCrtStartup(base(), kEntry, kCommandLine));
  }
  void TearDown() override {
    // The observer's user pointer can refer to a vector local to a test body that has already
    // ended, so it is taken out before anything else can make an unresolved call.
    vela::SetUnresolvedCallObserver(nullptr, nullptr);
    ce::ClearExitFunctions();
    GuestTest::TearDown();
  }
  void PutSlot(uint32_t slot, uint32_t word) { PutU32(cs::kInitialiserTable + 4 * slot, word); }
  // An initialiser that registers `routine` with atexit, as the game's constructors with an exit function do.
  void StubRegistering(uint32_t initialiser, uint32_t routine) {
    // `routine` is captured by value because the stub runs long after this method has returned.
    Stub(initialiser, [routine](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = routine;
      // The call goes through the guest address, as game code would make it. atexit is installed
      // and not stubbed, so it doesn't show up in Calls().
      vela::Call(c, b, addr::atexit, 0);
    });
  }
};

TEST_F(CrtStartupTest, TheInitialiserTableRunsInSlotOrderAndSkipsEmptySlots) {
  struct Slot {
    uint32_t slot;
    uint32_t word;
  };
  // Slot order, not address order; 0 and 0xFFFFFFFF are empty; the words either side of the table are not slots.
  const Slot slots[] = {{0, kInitialiser + 0x20}, {1, 0},          {2, kInitialiser},
                        {3, 0xFFFFFFFFu},         {100, 0xFFFFFFFFu}, {cs::kInitialiserSlots - 1, kInitialiser + 0x10}};
  // Slots 0, 2 and the last one, 254, hold routines. They run as +0x20, +0x00, +0x10, which
  // neither an address sort nor a backward walk would give.
  for (const Slot& s : slots) PutSlot(s.slot, s.word);
  // Both neighbouring words name stubbed routines, so a walk that starts one word early or ends
  // one word late adds a call to the list and fails the comparison.
  PutU32(cs::kInitialiserTable - 4, kInitialiser + 0x30);
  PutU32(cs::kInitialiserTableEnd, kInitialiser + 0x40);
  for (uint32_t i = 0; i < 5; ++i) Stub(kInitialiser + 0x10 * i);
  Stub(addr::GameMain);

  EXPECT_EQ(cs::kInitialiserSlots, 255u);
  CallGuest(kEntry);
  EXPECT_EQ(pugil::testing::Targets(Calls()),
            (std::vector<uint32_t>{kInitialiser + 0x20, kInitialiser, kInitialiser + 0x10, addr::GameMain}));
  for (const auto& call : Calls()) EXPECT_EQ(uint32_t(call.lr), kEntry + 4) << "calls are made from the entry";
}

TEST_F(CrtStartupTest, GameMainGetsTheCommandLineAsArgcAndArgv) {
  const std::vector<std::vector<std::string>> lines = {
      {"game:\\default.xex"},
      {"game:\\default.xex", "-windowed", ""},
  };
  for (const auto& line : lines) {
    // Placing again at the same entry replaces the command line that SetUp gave.
    ASSERT_TRUE(cs::PlaceCrtStartup(base(), kEntry, line));
    const uint32_t stack = uint32_t(ctx().r1.u64);
    std::vector<std::string> seen;
    // The terminator starts at 1 so that the null check below can't pass unless the stub really
    // read a 0.
    uint32_t count = 0, terminator = 1, vector = 0;
    // The strings and the vector are read inside the stub, because they lie in the start-up's
    // stack frame, which is given up before CallGuest returns.
    Stub(addr::GameMain, [&](vela::PPCContext& c, uint8_t*) {
      count = c.r3.u32;
      vector = c.r4.u32;
      for (uint32_t i = 0; i < count; ++i) seen.push_back(String(U32(vector + 4 * i)));
      terminator = U32(vector + 4 * count);
    });
    CallGuest(kEntry);
    EXPECT_EQ(count, line.size());
    EXPECT_EQ(seen, line);
    EXPECT_EQ(terminator, 0u) << "argv[argc] is null";
    EXPECT_LT(vector, stack) << "the vector lies in the start-up's frame on the thread's stack";
    // The vector may lie no further below the caller's stack pointer than the argument room plus
    // 0x50 and 0x20 bytes, so the frame can't grow unnoticed.
    EXPECT_GE(vector, stack - 0x50 - cs::kArgumentRoom - 0x20);
    EXPECT_EQ(vector % 4, 0u);
    EXPECT_EQ(ctx().r1.u64, stack) << "the frame is gone on return";
    ClearCalls();
  }
}

TEST_F(CrtStartupTest, ExitFunctionsRunAfterGameMainLastRegisteredFirstAndMainsResultStays) {
  StubRegistering(kInitialiser, kExitRoutine);
  StubRegistering(kInitialiser + 0x10, kExitRoutine + 0x10);
  PutSlot(0, kInitialiser);
  PutSlot(1, kInitialiser + 0x10);
  // Overwrites r3 after GameMain has returned. The result check below holds only if the start-up
  // keeps GameMain's value across the exit run.
  Stub(kExitRoutine, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x1234; });
  Stub(kExitRoutine + 0x10);
  // Each pass starts the whole sequence again: the initialisers register their routines anew, and
  // the exit run empties the list. The result is compared over 64 bits, so -7 must come back as
  // 0xFFFFFFFFFFFFFFF9.
  for (const int32_t result : {0, 3, -7}) {
    Stub(addr::GameMain, [result](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(result)); });
    CallGuest(kEntry);
    EXPECT_EQ(pugil::testing::Targets(Calls()),
              (std::vector<uint32_t>{kInitialiser, kInitialiser + 0x10, addr::GameMain, kExitRoutine + 0x10,
                                     kExitRoutine}));
    EXPECT_EQ(ctx().r3.u64, uint64_t(int64_t(result))) << "the thread ends with GameMain's result";
    EXPECT_EQ(ce::ExitFunctionCount(), 0u);
    ClearCalls();
  }
}

struct Miss {
  uint32_t target = 0;
  uint32_t return_address = 0;
};

// `user` is the pointer handed over with the observer, here the test's vector of misses.
void NoteMiss(void* user, uint32_t target, uint32_t return_address) {
  static_cast<std::vector<Miss>*>(user)->push_back({target, return_address});
}

TEST_F(CrtStartupTest, AMissingGameMainIsAnUnresolvedCallAndTheExitProcessingStillRuns) {
  StubRegistering(kInitialiser, kExitRoutine);
  PutSlot(0, kInitialiser);
  Stub(kExitRoutine);
  std::vector<Miss> misses;
  vela::SetUnresolvedCallObserver(&NoteMiss, &misses);
  // GameMain has no stub here, so the call to it is reported to the observer and control goes on
  // to the exit routine.
  CallGuest(kEntry);
  ASSERT_EQ(misses.size(), 1u);
  EXPECT_EQ(misses[0].target, addr::GameMain);
  EXPECT_EQ(misses[0].return_address, kEntry + 4);
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 1u) << "the launch sees the miss and fails the run";
  EXPECT_EQ(pugil::testing::Targets(Calls()), (std::vector<uint32_t>{kInitialiser, kExitRoutine}));
}

TEST_F(CrtStartupTest, AnInitialiserSlotThatIsNoRoutineIsAnUnresolvedCallToo) {
  // No routine stands at this address. The miss must not end the walk, so slot 1 and GameMain
  // still run after it.
  PutSlot(0, 0x90000000u);
  PutSlot(1, kInitialiser);
  Stub(kInitialiser);
  Stub(addr::GameMain);
  CallGuest(kEntry);
  EXPECT_EQ(vela::GetUnresolvedCallStats().last_target, 0x90000000u);
  EXPECT_EQ(pugil::testing::Targets(Calls()), (std::vector<uint32_t>{kInitialiser, addr::GameMain}));
}

TEST_F(CrtStartupTest, TheTitleUpdateReadsTheTableAtItsOwnPlace) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // The row gives a range of addresses and the distance it moves: the table is looked for 0x100
  // further on. The code row below moves GameMain by 0x40 in the same way.
  static const guest::DataRelocation kTable[] = {{0x83A20000u, 0x83A21000u, 0x100}};
  static const guest::CodeRelocation kMain[] = {{addr::GameMain, addr::GameMain + 4, 0x40}};
  guest::SetDataRelocations({kTable, 1});
  guest::SetCodeRelocations({kMain, 1});
  PutSlot(0, kInitialiser);                                // image A's place: not read in image B
  PutU32(cs::kInitialiserTable + 0x100, kInitialiser + 0x10);  // the table's words are image B addresses
  // Both initialisers are stubbed, so reading the table at the wrong place shows as a wrong entry
  // in Calls() and not as a missing routine.
  Stub(kInitialiser);
  Stub(kInitialiser + 0x10);
  Stub(addr::GameMain + 0x40);
  CallGuest(kEntry);
  guest::SetDataRelocations({});
  EXPECT_EQ(pugil::testing::Targets(Calls()), (std::vector<uint32_t>{kInitialiser + 0x10, addr::GameMain + 0x40}));
}

TEST_F(CrtStartupTest, PlacementStandsAtTheEntryAndRefusesWhatCannotStart) {
  EXPECT_EQ(vela::LookupFunction(base(), kEntry), &guest::Console_CrtStartup);
  EXPECT_EQ(cs::CrtStartupEntry(), kEntry);
  const std::vector<std::string> too_long = {"game:\\default.xex", std::string(cs::kArgumentRoom, 'x')};
  struct Refused {
    const char* why;
    uint32_t entry;
    std::vector<std::string> line;
  };
  // The last two rows use 0x8217A600, an entry that is accepted further down, so only their
  // command lines can be the reason for the refusal. The second row's address is not a multiple of
  // 4.
  const Refused refused[] = {
      {"outside the code", 0x90000000u, kCommandLine},
      {"off a slot", 0x8217A5B2u, kCommandLine},
      {"no executable path", 0x8217A600u, {}},
      {"a command line past the room", 0x8217A600u, too_long},
  };
  // A refusal must leave no trace: nothing stands at the refused address, and the start-up placed
  // by SetUp keeps its entry.
  for (const Refused& r : refused) {
    EXPECT_FALSE(cs::PlaceCrtStartup(base(), r.entry, r.line)) << r.why;
    EXPECT_EQ(vela::LookupFunction(base(), r.entry), nullptr) << r.why;
    EXPECT_EQ(cs::CrtStartupEntry(), kEntry) << r.why << ": the placement before stays";
  }
  // The room holds exactly: the vector of two words and the strings with their terminators.
  const std::vector<std::string> fits = {std::string(cs::kArgumentRoom - 8 - 1, 'p')};
  EXPECT_EQ(cs::ArgumentBytes(fits), cs::kArgumentRoom);
  EXPECT_TRUE(cs::PlaceCrtStartup(base(), 0x8217A600u, fits));
  EXPECT_EQ(vela::LookupFunction(base(), 0x8217A600u), &guest::Console_CrtStartup);
}

}  // namespace
