// The job table's tests: the table at its global address, the constants of the game's data it reads laid out
// with round values, the game's random generator stubbed with a script of words, and helpers to submit and
// run jobs through the table's own routines.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

#include "guest/engine/jobs/job_queue.h"
#include "guest/engine/jobs/routines.h"
#include "tests/support/guest_fixture.h"

namespace jobs_test {

namespace addr = guest::addr;
namespace jobs = guest::jobs;

inline constexpr uint32_t kQueue = jobs::kGlobalQueue;
inline constexpr uint32_t kTable = kQueue + jobs::kParamTableOffset;
inline constexpr uint32_t kQueueBytes = jobs::kParamTableOffset + 1036;
// Parameter blocks the tests lay out.
inline constexpr uint32_t kParams = 0x40000000u;

inline constexpr float kC0 = 0.0f;
inline constexpr float kC1 = 1.0f;
inline constexpr float kWaveStep = 0.25f;
inline constexpr float kDamping = 0.5f;

inline uint32_t Slot(uint32_t i) { return kQueue + jobs::kSlotSize * i; }

class JobsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::engine_jobs);
    PutFloat(jobs::kC0, kC0);
    PutFloat(jobs::kC1, kC1);
    PutFloat(jobs::kWaveStepTime, kWaveStep);
    PutFloat(jobs::kDamping, kDamping);
    Stub(addr::Random_Next, [this](vela::PPCContext& c, uint8_t*) {
      uint32_t word = 0;
      if (!randoms_.empty()) {
        word = randoms_.front();
        randoms_.pop_front();
      }
      c.r3.u64 = word;
    });
    Stub(addr::Texture_FreeMemory);
  }

  void Init() { CallGuest(addr::JobQueue_InitGlobal); }

  uint32_t Submit(int32_t kind, uint32_t argument = 0, uint32_t params = 0) {
    ctx().r3.u64 = kQueue;
    ctx().r4.u64 = uint64_t(int64_t(kind));
    ctx().r5.u64 = argument;
    ctx().r6.u64 = params;
    CallGuest(addr::JobQueue_Submit);
    return ctx().r3.u32;
  }

  // A fresh table and a job of `kind` from a block of these floats at kParams (cleared first); the job
  // takes slot 0, whose fields F reads.
  uint32_t Start(int32_t kind, std::initializer_list<float> block) {
    vela::GuestFill(base(), kParams, 0, 64);
    uint32_t at = kParams;
    for (float f : block) {
      PutFloat(at, f);
      at += 4;
    }
    Init();
    return Submit(kind, 0, kParams);
  }
  float F(uint32_t offset) const { return Float(Slot(0) + offset); }

  void RunFrame(float frame_time) {
    ctx().r3.u64 = kQueue;
    ctx().f1.f64 = double(frame_time);
    CallGuest(addr::JobQueue_RunFrame);
  }

  void CancelKind(int32_t kind) {
    ctx().r3.u64 = kQueue;
    ctx().r4.u64 = uint64_t(int64_t(kind));
    CallGuest(addr::JobQueue_CancelByKind);
  }

  // The random generator's next answers.
  void Randoms(std::initializer_list<uint32_t> words) { randoms_.insert(randoms_.end(), words); }
  void ClearRandoms() { randoms_.clear(); }
  size_t RandomDraws() const { return CallsTo(addr::Random_Next).size(); }

  int32_t State(uint32_t slot) const { return int32_t(U32(slot + jobs::kSlotState)); }
  void SetState(uint32_t slot, int32_t state) { PutU32(slot + jobs::kSlotState, uint32_t(state)); }
  void SetCancel(uint32_t slot) { PutU8(slot + jobs::kSlotCancel, 1); }
  uint32_t Handle(uint32_t slot) const { return U32(slot + jobs::kSlotHandle); }
  int32_t FreeHead() const { return int32_t(U32(kQueue + jobs::kFreeHead)); }

  // A height of the ripple field.
  uint32_t Cell(uint32_t page, uint32_t x, uint32_t y) const {
    return kQueue + jobs::kRipplePages + jobs::kFieldPageSize * page + 2 * (jobs::kFieldColumns * y + x);
  }
  int16_t Height(uint32_t page, uint32_t x, uint32_t y) const { return int16_t(U16(Cell(page, x, y))); }
  void SetHeight(uint32_t page, uint32_t x, uint32_t y, int16_t h) { PutU16(Cell(page, x, y), uint16_t(h)); }

 private:
  std::deque<uint32_t> randoms_;
};

}  // namespace jobs_test
