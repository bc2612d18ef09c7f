// The worker pool and its geometry jobs: creation and destruction of the five workers, a worker's start-up
// and its batches on real guest threads of the runtime's stand-in, and the geometry job's caps, outline edge
// quads and arenas on synthetic meshes.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "guest/console/crt_alloc/routines.h"
#include "guest/console/crt_thread/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/engine/jobs/routines.h"
#include "guest/engine/jobs/worker_pool.h"
#include "runtime/console/kernel/kernel_state.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace workers = guest::workers;

uint32_t Record(uint32_t i) { return workers::kRecords + workers::kRecordSize * i; }
uint32_t EdgeArena(uint32_t i) { return workers::kEdgeArenas + workers::kArenaStride * i; }
uint32_t CapArena(uint32_t i) { return workers::kCapArenas + workers::kArenaStride * i; }
uint32_t Context(uint32_t i) { return workers::kContexts + workers::kContextSize * i; }

// The geometry jobs' synthetic scene: worker `kWorker`'s context, a job, its mesh and its view.
constexpr uint32_t kWorker = 1;
constexpr uint32_t kJob = 0x40100000u;
constexpr uint32_t kMesh = 0x40110000u;
constexpr uint32_t kView = 0x40108000u;  // below the mesh, which grows upward
constexpr uint32_t kDataOffset = 0x100;  // the data area, from the descriptor +64

struct Shape {
  uint32_t format = 10;
  std::vector<std::array<float, 3>> points;   // format 10
  std::vector<std::array<int16_t, 3>> raw;    // formats 3 and 5
  std::vector<std::array<uint16_t, 2>> edges;
  std::vector<std::array<uint16_t, 3>> triangles;  // half-edge numbers
  std::vector<uint32_t> bone_words;                // before the terminator
  std::vector<std::array<uint8_t, 8>> skin;        // for a skinned job
};

uint32_t Align16(uint32_t v) { return (v + 15u) & ~15u; }

// A clockwise triangle (normal -z, against the direction): selected.
Shape OneTriangle() {
  Shape s;
  s.points = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  s.edges = {{0, 1}, {1, 2}, {2, 0}};
  s.triangles = {{0, 2, 4}};
  return s;
}

class JobsWorkersTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::engine_jobs);
  }
  // Each arena as the program's static initialisation leaves it: no items, the cursor at its data.
  void InitArenas() {
    for (uint32_t i = 0; i < workers::kWorkerCount; ++i) {
      for (uint32_t arena : {EdgeArena(i), CapArena(i)}) {
        PutU32(arena + workers::kArenaCount, 0);
        PutU32(arena + workers::kArenaCursor, arena + 8);
      }
    }
  }

  // The game's constants: K0 zero, H ones, S selecting the fourth element, the sign mask, and the two
  // permutations that make the normal the cross product e1 x e2; the render defaults; a view and a job.
  void LayOut() {
    PutWords(0x8200DAF0u, {0, 0, 0, 0});
    PutWords(0x8200DB00u, {0x3F800000u, 0x3F800000u, 0x3F800000u, 0x3F800000u});
    PutWords(0x8200DBB0u, {0, 0, 0, 0xFFFFFFFFu});
    PutWords(0x8200DBD0u, {0x80000000u, 0, 0, 0});
    PutBytes(0x8200DA80u, {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15});   // Q0: (z, x, y, w)
    PutBytes(0x8200DA90u, {4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 12, 13, 14, 15});   // Q1: (y, z, x, w)
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x8200E1FCu, 0.5f);   // byte points: (2b + 1) x 0.5
    PutFloat(0x8201EB90u, 0.25f);  // short points
    // The reference direction (0, 0, 1) of the render defaults, no bias.
    PutWords(0x83E5FB20u, {0, 0, 0x3F800000u, 0});
    PutU8(0x83E5FAA2u, 0);
    PutFloat(0x83E5FAA8u, 0.0f);
    // A view of kind 2 whose depth 5 is the plane z = 5; the range 10 runs the points along (0, 0, 10).
    PutU32(kView + 180, 2);
    PutFloat(kView + 184, 5.0f);
    PutFloat(kView + 40, 10.0f);
    PutFloat(kView + 44, 0.0f);
    PutU32(kView + 12, 0);
    PutU32(kJob + 4, kMesh);
    PutU32(kJob + 12, kView);
    PutU32(kJob + 16, 0);
    PutU32(kJob + 20, 0);
    PutFloat(kJob + 24, 1.0f);
  }

  void Mesh(const std::vector<Shape>& shapes) {
    uint32_t stream = kMesh + 64;
    uint32_t off = 0;
    const uint32_t data = kMesh + 64 + kDataOffset;
    PutU64(kMesh + 24, shapes.empty() ? 10 : shapes[0].format);
    PutU32(kMesh + 36, kDataOffset);
    for (const Shape& s : shapes) {
      const uint32_t n = uint32_t(s.format == 10 ? s.points.size() : s.raw.size());
      PutWords(stream, {n, uint32_t(s.edges.size()), uint32_t(s.triangles.size())});
      stream += 12;
      for (uint32_t w : s.bone_words) {
        PutU32(stream, w);
        stream += 4;
      }
      PutU32(stream, 0x80000000u);
      stream += 4;
      const uint32_t size = s.format == 3 ? 3 : s.format == 5 ? 6 : 12;
      for (uint32_t k = 0; k < n; ++k) {
        for (uint32_t c = 0; c < 3; ++c) {
          if (s.format == 10) PutFloat(data + off + 12 * k + 4 * c, s.points[k][c]);
          if (s.format == 5) PutU16(data + off + 6 * k + 2 * c, uint16_t(s.raw[k][c]));
          if (s.format == 3) PutU8(data + off + 3 * k + c, uint8_t(int8_t(s.raw[k][c])));
        }
      }
      off = Align16(off + n * size);
      if (!s.skin.empty()) {
        for (size_t k = 0; k < s.skin.size(); ++k) {
          for (uint32_t b = 0; b < 8; ++b) PutU8(data + off + 8 * uint32_t(k) + b, s.skin[k][b]);
        }
        off = Align16(off + 8 * n);
      }
      for (size_t e = 0; e < s.edges.size(); ++e) {
        PutU16(data + off + 4 * uint32_t(e), s.edges[e][0]);
        PutU16(data + off + 4 * uint32_t(e) + 2, s.edges[e][1]);
      }
      off = Align16(off + 4 * uint32_t(s.edges.size()));
      for (size_t t = 0; t < s.triangles.size(); ++t) {
        for (uint32_t c = 0; c < 3; ++c) PutU16(data + off + 6 * uint32_t(t) + 2 * c, s.triangles[t][c]);
      }
      off = Align16(off + 6 * uint32_t(s.triangles.size()));
    }
    PutU32(stream, 0);
  }

};

TEST_F(JobsWorkersTest, CreationTakesTheSlotFirstThenStartsFiveWorkers) {
  Stub(addr::KeTlsAlloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 7; });
  Stub(addr::Sema_Create);
  Stub(addr::Thread_Start);
  PutU32(Record(2) + workers::kBatch, 0xAAAA);
  auto snap = Snapshot();
  CallGuest(addr::WorkerPool_Create);
  const auto& calls = Calls();
  ASSERT_EQ(calls.size(), 1u + 5 * 3);
  EXPECT_EQ(calls[0].target, addr::KeTlsAlloc);
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto& start = calls[1 + 3 * i];
    const auto& done = calls[2 + 3 * i];
    const auto& thread = calls[3 + 3 * i];
    EXPECT_EQ(start.target, addr::Sema_Create);
    EXPECT_EQ(start.r3(), Record(i));
    EXPECT_EQ(start.r4(), 0u);
    EXPECT_EQ(done.r3(), Record(i) + 4);
    EXPECT_EQ(done.r4(), 0u);
    EXPECT_EQ(thread.target, addr::Thread_Start);
    EXPECT_EQ(thread.r4(), addr::WorkerThreadMain);
    EXPECT_EQ(thread.r5(), Record(i));
    EXPECT_EQ(U32(Record(i) + workers::kWorkerIndex), i);
    EXPECT_EQ(U32(Record(i) + workers::kBatch), 0u);
    EXPECT_EQ(U32(Record(i) + workers::kBatchCount), 0u);
  }
  EXPECT_EQ(U32(workers::kTlsSlotWord), 7u);
  EXPECT_EQ(U64(workers::kStoredThree), 3u);
  EXPECT_EQ(U64(workers::kStoredTen), 10u);
  EXPECT_EQ(U8(workers::kCreatedFlag), 1u);
  EXPECT_TRUE(snap.ChangesOutside({{workers::kRecords, 5 * workers::kRecordSize},
                                   {workers::kStoredThree, 0x18},
                                   {GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}})
                  .empty());
}

TEST_F(JobsWorkersTest, DestructionClosesEverySemaphoreAndFreesTheSlot) {
  Stub(addr::Handle_Close);
  Stub(addr::KeTlsFree);
  PutU32(workers::kTlsSlotWord, 3);
  PutU8(workers::kCreatedFlag, 1);
  CallGuest(addr::WorkerPool_Destroy);
  const auto& calls = Calls();
  ASSERT_EQ(calls.size(), 11u);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(calls[2 * i].r3(), Record(i));
    EXPECT_EQ(calls[2 * i + 1].r3(), Record(i) + 4);
  }
  EXPECT_EQ(calls[10].target, addr::KeTlsFree);
  EXPECT_EQ(calls[10].r3(), 3u);
  EXPECT_EQ(U8(workers::kCreatedFlag), 0u);
}

// Threads the tests started, and how many of all threads now wait in a semaphore wait: a test ends only once
// its workers are back in their wait, so none still runs while the next test lays out its memory.
std::atomic<int> g_workers_started{0};
std::atomic<int> g_threads_waiting{0};

// Guest threads on the runtime's stand-in: semaphores, threads, thread-local slots and the binding.
class JobsWorkerThreadsTest : public JobsWorkersTest {
 protected:
  void SetUp() override {
    JobsWorkersTest::SetUp();
    guest::console::ResetKernel();
    guest::console::AttachMemory(&pugil::testing::TestMemory());
    for (const auto* list : {guest::routine_lists::console_crt_alloc, guest::routine_lists::console_crt_thread,
                             guest::routine_lists::console_kernel}) {
      InstallTable(list);
    }
    InstallPlatformLayer();
  }
  // The platform layer's semaphores and threads, straight on the console's system calls (every argument a
  // handle's word, as the game's layer takes them).
  void InstallPlatformLayer() {
    Install(addr::Sema_Create, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t word = c.r3.u32;
      c.r3.u64 = 0;
      c.r4.u64 = c.r4.u32;
      c.r5.u64 = 0x7FFFFFFF;
      c.r6.u64 = 0;
      vela::Call(c, b, addr::Console_CreateSemaphore, 0);
      vela::Store32(b, word, c.r3.u32);
    });
    Install(addr::Sema_Wait, [](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = vela::Load32(b, c.r3.u32);
      c.r4.u64 = 0xFFFFFFFFu;
      c.r5.u64 = 0;
      ++g_threads_waiting;
      vela::Call(c, b, addr::Console_WaitForSingleObjectEx, 0);
      --g_threads_waiting;
    });
    Install(addr::Sema_Release, [](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = vela::Load32(b, c.r3.u32);
      c.r4.u64 = 1;
      c.r5.u64 = 0;
      vela::Call(c, b, addr::Console_ReleaseSemaphore, 0);
    });
    Install(addr::Handle_Close, [](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = vela::Load32(b, c.r3.u32);
      vela::Call(c, b, addr::Console_CloseHandle, 0);
    });
    Install(addr::Thread_Start, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t entry = c.r4.u32, argument = c.r5.u32;
      c.r3.u64 = 0;
      c.r4.u64 = 0;
      c.r5.u64 = entry;
      c.r6.u64 = argument;
      c.r7.u64 = 0;
      c.r8.u64 = 0;
      ++g_workers_started;
      vela::Call(c, b, addr::Console_CreateThread, 0);
    });
  }
  void TearDown() override {
    // The workers are never joined (the pool leaves them in their wait): the test waits until each is back
    // in it before the memory goes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_threads_waiting.load() < g_workers_started.load() && std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
    }
    EXPECT_GE(g_threads_waiting.load(), g_workers_started.load()) << "a worker did not go back to its wait";
    guest::console::AttachMemory(nullptr);
    GuestTest::TearDown();
  }
  void Guest(uint32_t address, uint32_t r3) {
    ctx().r3.u64 = r3;
    CallGuest(address);
  }
  // The hand-over: the batch into the record, one release, then the wait for the worker's answer.
  void HandOver(uint32_t worker, uint32_t batch, uint32_t count) {
    PutU32(Record(worker) + workers::kBatch, batch);
    PutU32(Record(worker) + workers::kBatchCount, count);
    Guest(addr::Sema_Release, Record(worker) + workers::kStartSemaphore);
    Guest(addr::Sema_Wait, Record(worker) + workers::kDoneSemaphore);
  }
};

TEST_F(JobsWorkerThreadsTest, AWorkerBindsItselfKeepsItsContextAndAnswersEachRelease) {
  Stub(addr::Thread_BindToHardwareThread);
  Stub(addr::KeTlsSetValue);
  PutU32(workers::kTlsSlotWord, 9);
  const uint32_t record = Record(3);
  Guest(addr::Sema_Create, record + workers::kStartSemaphore);
  Guest(addr::Sema_Create, record + workers::kDoneSemaphore);
  PutU32(record + workers::kWorkerIndex, 3);
  ctx().r4.u64 = addr::WorkerThreadMain;
  ctx().r5.u64 = record;
  CallGuest(addr::Thread_Start);
  // A batch of no jobs is answered at once; the worker's first acts came before its first wait.
  HandOver(3, 0, 0);
  const auto bind = CallsTo(addr::Thread_BindToHardwareThread);
  ASSERT_EQ(bind.size(), 1u);
  EXPECT_EQ(bind[0].r3(), workers::kCurrentThreadHandle);
  EXPECT_EQ(bind[0].r4(), 4u) << "worker 3 on hardware thread 4";
  const auto tls = CallsTo(addr::KeTlsSetValue);
  ASSERT_EQ(tls.size(), 1u);
  EXPECT_EQ(tls[0].r3(), 9u);
  EXPECT_EQ(tls[0].r4(), Context(3));
  HandOver(3, 0, 0);  // a second release is a second batch
  EXPECT_EQ(CallsTo(addr::Thread_BindToHardwareThread).size(), 1u);
}

TEST_F(JobsWorkerThreadsTest, ThePoolsFiveWorkersEachRunTheirBatchInTheirOwnContextAndArenas) {
  CallGuest(addr::WorkerPool_Create);
  EXPECT_EQ(U8(workers::kCreatedFlag), 1u);
  InitArenas();
  LayOut();
  Mesh({OneTriangle()});
  constexpr uint32_t kBatchArray = 0x40300000u;
  PutU32(kBatchArray, kJob);
  for (uint32_t i = 0; i < workers::kWorkerCount; ++i) HandOver(i, kBatchArray, 0);
  for (uint32_t i = 0; i < workers::kWorkerCount; ++i) {
    SCOPED_TRACE(i);
    HandOver(i, kBatchArray, 1);
    EXPECT_EQ(U32(EdgeArena(i) + workers::kArenaCount), 3u);
    EXPECT_EQ(U32(CapArena(i) + workers::kArenaCount), 1u);
    EXPECT_EQ(Float(Context(i) + 16 + 4), 1.0f) << "the points were unpacked in this worker's own context";
    if (i + 1 < workers::kWorkerCount) {
      EXPECT_EQ(U32(EdgeArena(i + 1) + workers::kArenaCount), 0u);
      EXPECT_EQ(U32(Context(i + 1) + 16 + 4), 0u);
    }
  }
  HandOver(2, kBatchArray, 1);  // the record is read again: a second run appends again
  EXPECT_EQ(U32(EdgeArena(2) + workers::kArenaCount), 6u);
  EXPECT_EQ(U32(EdgeArena(2) + workers::kArenaCursor), EdgeArena(2) + 8 + 6 * 48);
  CallGuest(addr::WorkerPool_Destroy);
  EXPECT_EQ(U8(workers::kCreatedFlag), 0u);
}

class JobsGeometryTest : public JobsWorkersTest {
 protected:
  void SetUp() override {
    JobsWorkersTest::SetUp();
    InitArenas();
    LayOut();
    Stub(addr::KeTlsGetValue, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = context_; });
  }

  // Runs the job on the test's thread with the context the slot answers.
  void RunJob() {
    guest::Caller call(ctx(), base(), addr::WorkerThreadMain);
    guest::workers::WorkerJob_Run(call, base(), kJob, kWorker);
  }

  uint32_t EdgeCount() const { return U32(EdgeArena(kWorker)); }
  uint32_t CapCount() const { return U32(CapArena(kWorker)); }
  uint32_t EdgeData(uint32_t k = 0) const { return EdgeArena(kWorker) + 8 + k; }
  uint32_t CapData(uint32_t k = 0) const { return CapArena(kWorker) + 8 + k; }
  std::array<float, 3> Vertex(uint32_t at) const { return {Float(at), Float(at + 4), Float(at + 8)}; }

  uint32_t context_ = Context(kWorker);
};

TEST_F(JobsGeometryTest, ASingleSelectedTriangleGivesItsCapAndItsThreeEdgesAlongIt) {
  Mesh({OneTriangle()});
  RunJob();
  ASSERT_EQ(CapCount(), 1u);
  EXPECT_EQ(Vertex(CapData(0)), (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(Vertex(CapData(12)), (std::array<float, 3>{0, 1, 0}));
  EXPECT_EQ(Vertex(CapData(24)), (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(U32(CapArena(kWorker) + 4), CapData(36));
  ASSERT_EQ(EdgeCount(), 3u);
  // Edge (0, 1): P2[0], P2[1], P1[1], P1[0]; the second copy lies on the plane z = 5.
  EXPECT_EQ(Vertex(EdgeData(0)), (std::array<float, 3>{0, 0, 5}));
  EXPECT_EQ(Vertex(EdgeData(12)), (std::array<float, 3>{0, 1, 5}));
  EXPECT_EQ(Vertex(EdgeData(24)), (std::array<float, 3>{0, 1, 0}));
  EXPECT_EQ(Vertex(EdgeData(36)), (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(Vertex(EdgeData(48 + 36)), (std::array<float, 3>{0, 1, 0})) << "edge (1, 2) from vertex 1";
  EXPECT_EQ(Vertex(EdgeData(96 + 36)), (std::array<float, 3>{1, 0, 0})) << "edge (2, 0) from vertex 2";
  for (uint32_t e = 0; e < 6; ++e) EXPECT_EQ(U8(Context(kWorker) + 769024 + e), 0u) << "counters cleared";
}

TEST_F(JobsGeometryTest, TheFacingTestLeavesTrianglesTurnedTowardTheDirection) {
  Shape s = OneTriangle();
  s.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};  // anticlockwise: normal +z
  Mesh({s});
  RunJob();
  EXPECT_EQ(CapCount(), 0u);
  EXPECT_EQ(EdgeCount(), 0u);
}

TEST_F(JobsGeometryTest, AnInnerEdgeGivesNothingAndASameDirectionPairGivesItTwice) {
  Shape quad;
  quad.points = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  // Edges 0 (0,1) 1 (1,2) 2 (2,0) 3 (2,3) 4 (3,0); the triangles run 0-1-2 and 0-2-3, sharing edge 2
  // in opposite directions: 2 -> 0 (half-edge 4) and 0 -> 2 (half-edge 5).
  quad.edges = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}};
  quad.triangles = {{0, 2, 4}, {5, 6, 8}};
  Mesh({quad});
  RunJob();
  EXPECT_EQ(CapCount(), 2u);
  EXPECT_EQ(EdgeCount(), 4u) << "the shared edge is inside the selected set";

  Shape pair = OneTriangle();
  pair.points.push_back({1, 1, 0});
  pair.edges = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 0}};
  // A second triangle 0-1-3 (clockwise too) using edge 0 from vertex 0, as the first does.
  pair.triangles = {{0, 2, 4}, {0, 6, 8}};
  Mesh({pair});
  PutU32(EdgeArena(kWorker), 0);
  PutU32(EdgeArena(kWorker) + 4, EdgeArena(kWorker) + 8);
  RunJob();
  std::vector<std::pair<float, float>> starts;
  for (uint32_t e = 0; e < EdgeCount(); ++e) {
    const auto v = Vertex(EdgeData(48 * e + 36));  // P1[a] of each quad: the edge's first vertex
    const auto w = Vertex(EdgeData(48 * e + 24));
    if (v == std::array<float, 3>{0, 0, 0} && w == std::array<float, 3>{0, 1, 0}) starts.push_back({0, 1});
  }
  EXPECT_EQ(starts.size(), 2u) << "edge (0, 1) appended twice";
}

TEST_F(JobsGeometryTest, OutputRunsOfAThousandAndTwentyFourAndAFullArenaDropsTheRest) {
  Shape many;
  for (uint16_t t = 0; t < 500; ++t) {
    const float x = float(t) * 2;
    many.points.push_back({x, 0, 0});
    many.points.push_back({x, 1, 0});
    many.points.push_back({x + 1, 0, 0});
    const uint16_t v = uint16_t(3 * t), e = uint16_t(3 * t);
    many.edges.push_back({v, uint16_t(v + 1)});
    many.edges.push_back({uint16_t(v + 1), uint16_t(v + 2)});
    many.edges.push_back({uint16_t(v + 2), v});
    many.triangles.push_back({uint16_t(2 * e), uint16_t(2 * e + 2), uint16_t(2 * e + 4)});
  }
  Mesh({many});
  RunJob();
  EXPECT_EQ(EdgeCount(), 1500u);
  EXPECT_EQ(U32(EdgeArena(kWorker) + 4), EdgeData(1500 * 48));
  EXPECT_EQ(CapCount(), 500u);
  // Room for 1,200 quads only: the first run of 1,024 fits, the run of 476 does not.
  InitArenas();
  PutU32(EdgeArena(kWorker) + 4, EdgeArena(kWorker) + 8 + workers::kArenaData - 1200 * 48);
  RunJob();
  EXPECT_EQ(EdgeCount(), 1024u);
  EXPECT_EQ(U32(EdgeArena(kWorker) + 4), EdgeArena(kWorker) + 8 + workers::kArenaData - 176 * 48);
}

TEST_F(JobsGeometryTest, AMatrixTransformsThePointsAndWithoutOneTheScaleDoes) {
  constexpr uint32_t kMatrix = 0x40104000u;
  PutWords(kMatrix, {0x40000000u, 0, 0, 0, 0, 0x40000000u, 0, 0, 0, 0, 0x40000000u, 0, 0x3F800000u, 0x3F800000u, 0, 0});
  PutU32(kJob + 16, kMatrix);
  Mesh({OneTriangle()});
  RunJob();
  ASSERT_EQ(CapCount(), 1u);
  EXPECT_EQ(Vertex(CapData(0)), (std::array<float, 3>{1, 1, 0}));
  EXPECT_EQ(Vertex(CapData(12)), (std::array<float, 3>{1, 3, 0}));
  EXPECT_EQ(Vertex(CapData(24)), (std::array<float, 3>{3, 1, 0}));
  InitArenas();
  PutU32(kJob + 16, 0);
  PutFloat(kJob + 24, 3.0f);
  RunJob();
  EXPECT_EQ(Vertex(CapData(12)), (std::array<float, 3>{0, 3, 0}));
}

TEST_F(JobsGeometryTest, SkinnedPointsBlendTheirBonesFromTheSlotTable) {
  constexpr uint32_t kPalette = 0x40106000u;
  // Palette entry 2: rows (1, 0, 0, 10), (0, 1, 0, 0), (0, 0, 1, 0); entry 0 all zero.
  PutWords(kPalette + 96, {0x3F800000u, 0, 0, 0x41200000u, 0, 0x3F800000u, 0, 0, 0, 0, 0x3F800000u, 0});
  PutU32(kJob + 20, kPalette);
  PutWords(0x8201EB80u, {0x3F000000u, 0x3F000000u, 0x3F000000u, 0x3F000000u});  // weights x 0.5
  Shape s = OneTriangle();
  s.bone_words = {(7u << 16) | 2u, (300u << 16) | 1u};  // slot 7 -> entry 2; slot 300 is past the table
  // Weight 2 x 0.5 = 1 on slot 7; the other two weights 0 on slot 7 as well.
  s.skin = {{{2, 0, 0, 0, 7, 7, 7, 0}}, {{2, 0, 0, 0, 7, 7, 7, 0}}, {{2, 0, 0, 0, 7, 7, 7, 0}}};
  Mesh({s});
  RunJob();
  EXPECT_EQ(U32(Context(kWorker) + 768000 + 4 * 7), kPalette + 96);
  EXPECT_EQ(U32(Context(kWorker) + 768000 + 4 * 300), 0u) << "nothing written past the slot table";
  ASSERT_EQ(CapCount(), 1u);
  EXPECT_EQ(Vertex(CapData(0)), (std::array<float, 3>{10, 0, 0}));
  EXPECT_EQ(Vertex(CapData(12)), (std::array<float, 3>{10, 1, 0}));
  EXPECT_EQ(Vertex(CapData(24)), (std::array<float, 3>{11, 0, 0}));
}

TEST_F(JobsGeometryTest, TwoSidedViewsGiveCapPairs) {
  PutU32(kView + 12, 16);
  Mesh({OneTriangle()});
  RunJob();
  EXPECT_EQ(CapCount(), 2u);
  EXPECT_EQ(U32(CapArena(kWorker) + 4), CapData(72));
  EXPECT_EQ(Vertex(CapData(36)), (std::array<float, 3>{1, 0, 5})) << "P2[k] first";
  EXPECT_EQ(Vertex(CapData(60)), (std::array<float, 3>{0, 0, 5}));
}

TEST_F(JobsGeometryTest, BytePointsNeverLieAtZero) {
  Shape s = OneTriangle();
  s.format = 3;
  s.raw = {{0, -1, 0}, {0, 1, 0}, {1, -1, 0}};
  Mesh({s});
  RunJob();
  EXPECT_EQ(Float(Context(kWorker) + 0), 0.5f) << "0 unpacks to +s";
  EXPECT_EQ(Float(Context(kWorker) + 4), -0.5f) << "-1 unpacks to -s";
  EXPECT_EQ(Float(Context(kWorker) + 16 + 4), 1.5f);
}

TEST_F(JobsGeometryTest, NothingIsProducedWithoutAViewKindAContextOrAKnownFormat) {
  struct Case {
    const char* name;
    uint32_t view_kind, context, format;
  };
  const Case cases[] = {
      {"view kind 0", 0, Context(kWorker), 10},
      {"view kind 3", 3, Context(kWorker), 10},
      {"no context in the slot", 2, 0, 10},
      {"an unknown point format", 2, Context(kWorker), 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitArenas();
    Shape s = OneTriangle();
    s.format = 10;
    Mesh({s});
    PutU64(kMesh + 24, c.format);
    PutU32(kView + 180, c.view_kind);
    context_ = c.context;
    auto snap = Snapshot();
    RunJob();
    EXPECT_EQ(CapCount(), 0u);
    EXPECT_EQ(EdgeCount(), 0u);
    EXPECT_TRUE(snap.ChangesOutside({{Context(kWorker), workers::kContextSize},
                                     {GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize}})
                    .empty());
  }
}

TEST_F(JobsGeometryTest, AShapeTooLargeForTheContextIsPassedOverAndTheNextStillRuns) {
  Shape big;
  big.points.resize(16001, {0, 0, 0});
  Mesh({big, OneTriangle()});
  RunJob();
  EXPECT_EQ(CapCount(), 1u) << "only the second shape's cap";
  EXPECT_EQ(EdgeCount(), 3u);
}

TEST_F(JobsGeometryTest, TrianglesAndEdgesNamingPointsOutsideTheShapeArePassedOver) {
  Shape s = OneTriangle();
  s.triangles.push_back({0, 2, 40});   // a half-edge past the edges
  s.edges.push_back({0, 9});           // a vertex past the points
  s.triangles.push_back({0, 2, 6});    // reaches the bad edge's start vertex 0 from half-edge 6: edge 3 from 0
  s.triangles.push_back({0, 2, 7});    // half-edge 7: edge 3 from vertex 9
  Mesh({s});
  RunJob();
  EXPECT_EQ(CapCount(), 1u) << "0-1-0 is degenerate and not selected; vertex 9 and half-edge 40 are outside";
  EXPECT_EQ(EdgeCount(), 3u);
}

}  // namespace
