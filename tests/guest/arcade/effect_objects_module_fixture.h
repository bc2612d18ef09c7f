// The fixture of the effect modules' and stage objects' tests: the effect-object tests' work RAM and shared
// stand-ins, with recording stubs for the other routines of other areas that they call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "guest/arcade/effect_objects/routines.h"
#include "tests/guest/arcade/effect_objects_fixture.h"

namespace effect_objects_module_fixture {

namespace ga = guest::addr;

using effect_objects_fixture::HashOf;
using effect_objects_fixture::kHitObject;  // what Obj_Alloc hands out
using effect_objects_fixture::kNodeTable;
using effect_objects_fixture::kWorkRam;
inline constexpr uint32_t kPool = kWorkRam + 0x1300;
inline constexpr uint32_t kPlayer1 = kWorkRam + 0x700, kPlayer2 = kWorkRam + 0xB00;
inline constexpr uint32_t kEffectScene = effect_objects_fixture::kSceneTree;
inline constexpr uint32_t kRuleSetByte = 0x83A3876Du;
inline constexpr uint32_t Slot(uint32_t k) { return kPool + 192 * k; }

class ModuleTest : public effect_objects_fixture::EffectObjectsTest {
 protected:
  void SetUp() override {
    EffectObjectsTest::SetUp();
    for (const uint32_t target :
         {ga::HdEffect_Update, ga::CurObj_RunWhenPlayersIdle, ga::CurObj_TypeRoutine47, ga::Round_TickCountdown,
          ga::EffectObj_AdvanceStateAndStart, ga::EffectNode_Detach, ga::CurObj_SwitchAnimationKeepFrame,
          ga::CurObj_StartFrame, ga::CurObj_StepAnimation, ga::SoundCmd_PlayAtObjectVariantA2,
          ga::CurObj_StartAnimationFromList, ga::CurObj_CullAndDispatch, ga::Obj_FreeToList5C3,
          ga::EmitterGroup_Stop}) {
      Stub(target);
    }
    Stub(ga::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) {
      uint8_t v = 0;
      if (!random_.empty()) {
        v = random_.front();
        random_.pop_front();
      }
      arc().SetDB(0, v);
    });
    Stub(ga::Obj_AllocFromList5C6, [this](vela::PPCContext&, uint8_t*) { Allocate(list16_); });
  }

  // Runs a routine of the area with A6 = `object`, from a clean call list.
  void RunAt(uint32_t routine, uint32_t object) {
    arc().SetA(6, object);
    ctx().r1.u64 = kStackTop;
    ClearCalls();
    CallGuest(routine);
  }
  std::vector<uint32_t> CallTargets() const { return pugil::testing::Targets(Calls()); }

  std::deque<uint8_t> random_;
  std::deque<uint32_t> list16_;
};

}  // namespace effect_objects_module_fixture
