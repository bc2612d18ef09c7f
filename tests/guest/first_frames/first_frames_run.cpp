#include "tests/guest/first_frames/first_frames_run.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "guest/console/crt_thread/routines.h"
#include "guest/core/table_entry.h"
#include "guest/core/tables.h"
#include "guest/engine/app/app_common.h"
#include "guest/engine/frame/routines.h"
#include "guest/engine/heaps/routines.h"
#include "guest/engine/memory/memory_common.h"
#include "guest/engine/memory/routines.h"
#include "guest/startup/game_tick/routines.h"
#include "guest/startup/main/routines.h"
#include "guest/startup/sequence/routines.h"
#include "runtime/console/crt_startup/crt_startup.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace first_frames {

namespace {

namespace addr = guest::addr;

// The C runtime's initialiser table and the game's dynamic initialisers (the exit functions follow them).
constexpr uint32_t kInitTable = guest::console_startup::kInitialiserTable;
constexpr uint32_t kInitSlots = guest::console_startup::kInitialiserSlots;
constexpr uint32_t kInitCodeStart = 0x83A15008u;
constexpr uint32_t kInitCodeEnd = 0x83A1B378u;
// The argument vector, below the run's stack.
constexpr uint32_t kArgVector = 0x6FD00000u;
constexpr uint32_t kArgText = kArgVector + 0x10u;
constexpr char kArgument[] = "game:\\default.xex";
// Handles given for the threads the game asks for (no kernel object stands behind them).
constexpr uint32_t kThreadHandleBase = 0xF0000000u;

// What the run under way records; the observers and the run's routines reach it through here (one run at a
// time, on one thread).
struct Active {
  RunResult* result = nullptr;
  int frame_budget = 0;
  uint64_t call_budget = 0;
  uint32_t last_image_b_miss = 0;
  std::map<std::pair<uint64_t, uint32_t>, size_t> seen;  // (target, image A target) and return -> index
};
Active g_active;

void OnMiss(void*, uint32_t target, uint32_t return_address) {
  RunResult* r = g_active.result;
  const uint32_t image_a = target == guest::kNoImageBAddress ? g_active.last_image_b_miss : 0;
  g_active.last_image_b_miss = 0;
  if (!r) return;
  const auto key = std::make_pair((uint64_t{target} << 32) | image_a, return_address);
  const auto [it, added] = g_active.seen.try_emplace(key, r->misses.size());
  if (added) {
    r->misses.push_back({target, return_address, image_a});
    r->miss_counts.push_back(0);
  }
  ++r->miss_counts[it->second];
}
void OnImageBMiss(void*, uint32_t image_a_address) { g_active.last_image_b_miss = image_a_address; }

// Thrown through the guest routines to end a run; their frames unwind as on any return.
struct RunEnds {
  Stop stop;
  uint32_t target;
};

// Every routine of the running image's lookup runs through a counting routine of its own, so that a run
// that would go on without end (a loop over memory the stand-ins leave empty) stops at its call budget.
constexpr size_t kCountedChunk = 4096;
constexpr size_t kCounted = 3 * kCountedChunk;  // past the larger table's routines
struct CountedSlot {
  vela::PPCFunc* routine = nullptr;
  uint32_t address = 0;
};
std::array<CountedSlot, kCounted> g_counted{};
size_t g_counted_used = 0;

// The one body of the counting routines; each of them only names its slot, which keeps them small.
__attribute__((noinline)) void RunCounted(size_t slot, vela::PPCContext& ctx, uint8_t* base) {
  if (RunResult* r = g_active.result) {
    if (++r->calls > g_active.call_budget) throw RunEnds{Stop::kCallBudget, g_counted[slot].address};
  }
  g_counted[slot].routine(ctx, base);
}
template <size_t N>
void CountedRoutine(vela::PPCContext& ctx, uint8_t* base) {
  RunCounted(N, ctx, base);
}
template <size_t Offset, size_t... N>
constexpr std::array<vela::PPCFunc*, sizeof...(N)> MakeCounted(std::index_sequence<N...>) {
  return {&CountedRoutine<Offset + N>...};
}
template <size_t Offset>
constexpr auto kCountedChunkRoutines = MakeCounted<Offset>(std::make_index_sequence<kCountedChunk>());

vela::PPCFunc* CountedAt(size_t i) {
  switch (i / kCountedChunk) {
    case 0: return kCountedChunkRoutines<0>[i];
    case 1: return kCountedChunkRoutines<kCountedChunk>[i - kCountedChunk];
    default: return kCountedChunkRoutines<2 * kCountedChunk>[i - 2 * kCountedChunk];
  }
}

// The game tick, counted: the run ends before it would run once more than the frame budget.
vela::PPCFunc* g_game_tick = nullptr;
PPC_FUNC(CountedGameTick) {
  if (RunResult* r = g_active.result) {
    if (r->frames >= g_active.frame_budget) throw RunEnds{Stop::kFrameBudget, guest::GACode(addr::GameTick)};
    if (r->frames++ == 0) r->tick_return = uint32_t(ctx.lr);
  }
  if (g_game_tick) g_game_tick(ctx, base);
}

// The application's engine frame, counted: at the budget the run asks the application to quit, as the
// game's own exit does, so that its loop ends and the shut-down runs.
vela::PPCFunc* g_engine_frame = nullptr;
PPC_FUNC(CountedEngineFrame) {
  if (RunResult* r = g_active.result) {
    if (++r->engine_frames >= g_active.frame_budget) {
      vela::Store8(base, guest::GA(guest::app::kAppQuitRequested), 1);
    }
  }
  if (g_engine_frame) g_engine_frame(ctx, base);
}

// The C runtime's thread creation: r5 = start routine, r6 = its argument, r8 = where the thread id goes (or
// 0); r3 = a handle.
// The thread is noted, not started.
PPC_FUNC(NoteThread) {
  uint32_t n = 0;
  if (RunResult* r = g_active.result) {
    r->threads.push_back({ctx.r5.u32, ctx.r6.u32});
    n = uint32_t(r->threads.size());
  }
  if (ctx.r8.u32) vela::Store32(base, ctx.r8.u32, kThreadHandleBase + n);
  ctx.r3.u64 = kThreadHandleBase + n;
}

const vela::FunctionTableEntry* TableOf(guest::Image image) {
  return image == guest::Image::TitleUpdate023 ? guest::kTitleUpdate023FunctionTable : guest::kBase013FunctionTable;
}

// Places a routine of the run at a routine's place in the running image; what stood there, or null.
vela::PPCFunc* PlaceAt(uint8_t* base, uint32_t image_a, vela::PPCFunc* fn) {
  const uint32_t at = guest::GACode(image_a);
  if (at == guest::kNoImageBAddress || vela::LookupFunction(base, at) == nullptr) return nullptr;
  return vela::RegisterHook(base, at, fn);
}

}  // namespace

FirstFramesRun::FirstFramesRun(vela::memory::Memory& memory, guest::Image image)
    : memory_(memory), base_(memory.virtual_membase()), image_(image), saved_image_(guest::ActiveImage()) {
  guest::SetActiveImage(image_);
  guest::console::AttachMemory(&memory_);
  vela::SetUnresolvedCallObserver(&OnMiss, nullptr);
  guest::SetImageBCodeMissObserver(&OnImageBMiss, nullptr);
}

FirstFramesRun::~FirstFramesRun() {
  guest::SetImageBCodeMissObserver(nullptr, nullptr);
  vela::SetUnresolvedCallObserver(nullptr, nullptr);
  guest::ForgetTableEntryPlaces(guest::kTableEntryRoutines);
  guest::console::AttachMemory(nullptr);
  guest::SetActiveImage(saved_image_);
  g_active = {};
  g_game_tick = g_engine_frame = nullptr;
  g_counted_used = 0;
}

void FirstFramesRun::InstallProgramTables() {
  // The image's table, then the routines reached through the executable's tables, as the program places
  // them before the guest runs (the host program's own hooks are not part of this run).
  const vela::FunctionTableEntry* table = TableOf(image_);
  vela::InstallFunctionTable(base_, table);
  guest::BindTableEntryRoutines(base_, guest::kTableEntryRoutines);
  // The run's own routines.
  PlaceAt(base_, addr::Console_CreateThread, &NoteThread);
  g_game_tick = PlaceAt(base_, addr::GameTick, &CountedGameTick);
  g_engine_frame = PlaceAt(base_, addr::EngineFrame, &CountedEngineFrame);
  // Every routine now in the lookup runs counted.
  g_counted_used = 0;
  for (const vela::FunctionTableEntry* t = table; t->guest_address || t->host_routine; ++t) {
    const uint32_t a = uint32_t(t->guest_address);
    vela::PPCFunc* routine = vela::LookupFunction(base_, a);
    if (!routine) continue;
    if (g_counted_used == kCounted) {
      if (g_active.result) ++g_active.result->uncounted;
      continue;
    }
    g_counted[g_counted_used] = {routine, a};
    vela::RegisterHook(base_, a, CountedAt(g_counted_used));
    ++g_counted_used;
  }
}

void FirstFramesRun::Uncount() {
  for (size_t i = 0; i < g_counted_used; ++i) vela::RegisterHook(base_, g_counted[i].address, g_counted[i].routine);
  g_counted_used = 0;
}

void FirstFramesRun::LayOutStandIns() {
  // The initialiser table, in the running image's data, holding addresses of the running image.
  std::vector<uint32_t> inits;
  for (const vela::FunctionTableEntry* t = guest::kBase013FunctionTable; t->guest_address || t->host_routine; ++t) {
    const uint32_t a = uint32_t(t->guest_address);
    if (a >= kInitCodeStart && a < kInitCodeEnd) inits.push_back(a);
  }
  std::sort(inits.begin(), inits.end());
  const uint32_t table = guest::GA(kInitTable);
  for (uint32_t i = 0; i < kInitSlots; ++i) {
    vela::Store32(base_, table + 4 * i, i < inits.size() ? guest::GACode(inits[i]) : 0u);
  }
  // The argument vector.
  vela::Store32(base_, kArgVector, kArgText);
  vela::Store32(base_, kArgVector + 4, 0);
  vela::GuestWrite(base_, kArgText, kArgument, sizeof kArgument);
}

void FirstFramesRun::CallFromRuntime(uint32_t target) {
  ctx_.r1.u64 = kStackTop;
  vela::Call(ctx_, base_, target, kReturn);
}

RunResult FirstFramesRun::Run(int frames, uint64_t call_budget, AfterMain after_main) {
  RunResult result;
  g_active = {};
  g_active.result = &result;
  g_active.frame_budget = frames;
  g_active.call_budget = call_budget;
  InstallProgramTables();
  LayOutStandIns();
  ctx_ = vela::PPCContext{};
  try {
    // The C runtime's start-up: every slot of its initialiser table that holds an initialiser, in order.
    const uint32_t table = guest::GA(kInitTable);
    for (uint32_t i = 0; i < kInitSlots; ++i) {
      const uint32_t init = vela::Load32(base_, table + 4 * i);
      if (init == 0 || init == 0xFFFFFFFFu) continue;
      CallFromRuntime(init);
    }
    // Then main, with the argument count and vector.
    ctx_.r3.u64 = 1;
    ctx_.r4.u64 = kArgVector;
    CallFromRuntime(guest::GACode(addr::GameMain));
    result.stop = Stop::kMainReturned;
    result.main_result = ctx_.r3.u32;
    // Image B: the start-up routine, in place of the chain from main that image B cannot place.
    if (after_main == AfterMain::kStartUp && image_ == guest::Image::TitleUpdate023) {
      CallFromRuntime(guest::GACode(addr::Game_RunStartup));
      result.stop = Stop::kStartUpReturned;
    }
  } catch (const RunEnds& end) {
    result.stop = end.stop;
    result.stop_target = end.target;
  }
  g_active.result = nullptr;
  return result;
}

}  // namespace first_frames
