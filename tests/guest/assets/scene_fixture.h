// The scene area's fixture: its routines in the lookup and every routine they call stubbed with a recording
// stub.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/assets/scene/routines.h"
#include "guest/assets/scene/scene_records.h"
#include "tests/guest/assets/assets_test_support.h"

namespace scene_test {

namespace addr = guest::addr;
namespace sc = guest::scene;

using assets_test::kAllocRoutine;
using assets_test::kFreeRoutine;

class SceneTest : public assets_test::AssetsTest {
 protected:
  void SetUp() override {
    AssetsTest::SetUp();
    InstallTable(guest::routine_lists::assets_scene);
    for (const uint32_t a : Neighbours()) Stub(a);
  }
  // Every routine of another area that the scene routines call.
  static std::vector<uint32_t> Neighbours();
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
