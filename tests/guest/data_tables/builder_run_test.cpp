// The builders' one run on synthetic memory: where the return address is kept (in the caller's frame or in a
// register only), the frame's size, the calls in their order (the filler or the filler run in place, the hook
// point, the nested builders, the copies), and r1 and lr given back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/startup_unit.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace builder_run_test {

using guest::data_tables::BuilderRun;
using guest::data_tables::LinkSave;
namespace addr = guest::addr;

// Marks the stack word at kStackTop - 8 before a run, so a builder that leaves the word alone can
// be told from one that stores the return address there.
constexpr uint32_t kSentinel = 0x5A5A5A5Au;
constexpr uint32_t kPiece = 0x84A58E50u;
constexpr uint32_t kSource = 0x820B9138u;
constexpr uint32_t kNested[2] = {addr::VideoBlock_Build, addr::PaletteBlocksA_Build};
const guest::InitItem kItems[1] = {guest::data_tables::CopyItem(kPiece, kSource, 16)};

// Install takes a plain function, which cannot carry the run with it, so RunUnderTest reads it
// from here. Set it before CallGuest, to a run that outlives the call.
const BuilderRun* g_run = nullptr;
bool g_host_filler_ran = false;

void RunUnderTest(vela::PPCContext& ctx, uint8_t* base) { guest::data_tables::RunBuilder(ctx, base, *g_run); }

// Runs as host code and not as a stub, so it leaves no entry in Calls(); the flag is the only sign
// that it ran.
void HostFiller(uint8_t*) { g_host_filler_ran = true; }

struct RunCase {
  std::string name;
  BuilderRun run;
  bool link_saved;
  // The expected drop, which can be larger than run.frame: 0xA8 (168) is rounded up to the next
  // multiple of 16, 0xB0 (176). A run that sets no frame is expected to take 0x60.
  uint32_t frame_bytes;  // how far r1 goes down
};

class BuilderRunTest : public data_tables_test::BuilderTest {};

TEST_F(BuilderRunTest, KeepsTheReturnAddressAndFrameAsTheBuilderDoes) {
  const std::vector<RunCase> cases = {
      {"link in the caller's frame, 96 bytes",
       {.builder = addr::CellLists_Build, .link = LinkSave::kCallerFrame, .filler = addr::CellLists_FillPointers},
       true,
       0x60},
      {"link in a register, 192 bytes",
       {.builder = addr::CellLists_Build, .frame = 0xC0, .filler = addr::CellLists_FillPointers},
       false,
       0xC0},
      {"link in the caller's frame, 168 bytes rounded to 176",
       {.builder = addr::CellLists_Build, .frame = 0xA8, .link = LinkSave::kCallerFrame,
        .filler = addr::CellLists_FillPointers},
       true,
       0xB0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    g_run = &c.run;
    Install(addr::CellLists_Build, &RunUnderTest);
    uint32_t filler_sp = 0;
    // r1 is back at kStackTop once the builder returns, so the lowered value has to be caught from
    // inside the call, while the filler runs.
    Stub(addr::CellLists_FillPointers, [&](vela::PPCContext& x, uint8_t*) { filler_sp = uint32_t(x.r1.u64); });
    // Needed on every pass: the first case leaves kTestReturn in this word, and without the reset
    // the register-only case after it would find that instead of the sentinel.
    PutU32(kStackTop - 8, kSentinel);
    ctx().r1.u64 = kStackTop;
    CallGuest(addr::CellLists_Build);
    EXPECT_EQ(U32(kStackTop - 8), c.link_saved ? kTestReturn : kSentinel);
    EXPECT_EQ(filler_sp, kStackTop - c.frame_bytes);
    EXPECT_EQ(U32(kStackTop - c.frame_bytes), kStackTop);  // the back chain
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    EXPECT_EQ(ctx().lr, kTestReturn);
  }
}

TEST_F(BuilderRunTest, CallsFillerHookPointNestedBuildersThenCopies) {
  const BuilderRun with_filler{.builder = addr::CellLists_Build,
                               .link = LinkSave::kCallerFrame,
                               .filler = addr::CellLists_FillPointers,
                               .hook_calls = 2,
                               .nested = kNested,
                               .items = kItems};
  // Has no guest filler, and its span takes in only kNested[0], so a call to the filler or to
  // kNested[1] would show up as an extra target.
  const BuilderRun in_place{.builder = addr::CellLists_Build,
                            .host_filler = &HostFiller,
                            .hook_calls = 1,
                            .nested = std::span<const uint32_t>(kNested, 1),
                            .items = kItems};
  struct Case {
    std::string name;
    const BuilderRun* run;
    std::vector<uint32_t> calls;
    bool host_filler_ran;
  };
  const std::vector<Case> cases = {
      {"filler of its own",
       &with_filler,
       {addr::CellLists_FillPointers, addr::DataInitHookPoint, addr::DataInitHookPoint, kNested[0], kNested[1],
        addr::Console_memcpy},
       false},
      {"filler run in place", &in_place, {addr::DataInitHookPoint, kNested[0], addr::Console_memcpy}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    g_run = c.run;
    // Cleared for each case so that a flag set by an earlier one cannot pass for this one's.
    g_host_filler_ran = false;
    Install(addr::CellLists_Build, &RunUnderTest);
    StubServices(addr::DataInitHookPoint, addr::Console_memcpy);
    // Stubbed for the in-place case too, where a call to it would be recorded and break the
    // comparison of targets.
    Stub(addr::CellLists_FillPointers);
    for (const uint32_t nested : kNested) Stub(nested);
    PatternAt(kSource, 16);
    ctx().r1.u64 = kStackTop;
    CallGuest(addr::CellLists_Build);
    // Compares the whole list, so order and number both count: two hook calls must give two
    // entries, between the filler and the first nested builder.
    EXPECT_EQ(pugil::testing::Targets(Calls()), c.calls);
    EXPECT_EQ(g_host_filler_ran, c.host_filler_ran);
    ExpectPatternCopied({{kPiece, kSource, 16}});
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    EXPECT_EQ(ctx().lr, kTestReturn);
  }
}

}  // namespace builder_run_test
