// The scene area's fixture: its routines in the lookup, every routine they call stubbed with a recording
// stub, and a resource allocator whose alloc entry hands out zeroed 16-byte-aligned blocks (or 0 on request)
// and records what it was asked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/scene/routines.h"
#include "guest/assets/scene/scene_records.h"
#include "tests/support/guest_fixture.h"

namespace scene_test {

namespace addr = guest::addr;
namespace sc = guest::scene;

inline constexpr uint32_t kAllocatorTable = 0x83F10000u;
inline constexpr uint32_t kAllocRoutine = 0x82FF0100u, kFreeRoutine = 0x82FF0110u;
inline constexpr uint32_t kHeap = 0x51000000u, kBlockStride = 0x4000u;

class SceneTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::assets_scene);
    for (const uint32_t a : Neighbours()) Stub(a);
    PutU32(guest::resources::kResourceAllocator, kAllocatorTable);
    PutWords(kAllocatorTable, {kAllocRoutine, kFreeRoutine});
    Stub(kAllocRoutine, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = fail_alloc_ == blocks_ + 1 || fail_all_ ? 0 : kHeap + kBlockStride * blocks_;
      ++blocks_;
    });
    Stub(kFreeRoutine);
    ctx().r1.u64 = kStackTop;
  }
  // Every routine of another area that the scene routines call.
  static std::vector<uint32_t> Neighbours();

  uint32_t Call(uint32_t target, std::initializer_list<uint32_t> args) {
    int r = 3;
    for (const uint32_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(target);
    return ctx().r3.u32;
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  uint32_t Block(uint32_t n) const { return kHeap + kBlockStride * n; }
  void PutVec(uint32_t address, std::initializer_list<float> v) {
    uint32_t a = address;
    for (const float f : v) PutFloat(a, f), a += 4;
  }
  std::vector<float> Floats(uint32_t address, uint32_t count) const {
    std::vector<float> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(Float(address + 4 * i));
    return out;
  }

  uint32_t fail_alloc_ = 0;  // the n-th allocation (from 1) gives 0
  bool fail_all_ = false;
  uint32_t blocks_ = 0;
};

inline std::vector<uint32_t> SceneTest::Neighbours() {
  return {addr::BufferElementSize48, addr::Render_SetMatrixPaletteEntry, addr::Render_ApplyRenderResource,
          addr::Render_DrawIndexedTriangles, addr::Mesh_BuildBuffers, addr::ModelDraw_InitContext,
          addr::Model_Destroy,      addr::Pose_Create,       addr::TransformRecord_Create,
          addr::Render_SetWorldMatrix, addr::Render_SetWorldScale, addr::Matrix44_ToConstantRows,
          addr::ModelDraw_BeginPass, addr::ModelDraw_EndPass, addr::Model_HasPass, addr::Model_DrawSortClass,
          addr::Matrix44_Multiply, addr::SceneNode_ComputeWorldMatrix};
}

}  // namespace scene_test
