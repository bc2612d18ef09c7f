// The records' fixture: the resource tree's fixture (its allocator, stubs and builders) with the records'
// own routines installed beside the tree's, and the platform layer's texture header set-up stubbed.
#pragma once

#include "guest/assets/records/records.h"
#include "guest/assets/records/routines.h"
#include "tests/guest/assets/resources/resources_fixture.h"

namespace records_test {

using namespace resources_test;
namespace rec = guest::records;

class RecordsTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    InstallTable(guest::routine_lists::assets_records);
    Stub(addr::Texture_Init);
    Stub(addr::Texture_InitWithMemory, [this](vela::PPCContext& c, uint8_t*) { stack_word_ = U32(c.r1.u32 + 0x54); });
    Stub(addr::Texture_InitPlaceholder);
    for (const uint32_t a : {addr::Pose_SetAnimation, addr::Pose_Advance, addr::Material_UpdateStage,
                             addr::Mesh_ReleaseBuffers}) {
      Stub(a);
    }
    // The material release and the animation destroy stay the tree fixture's stand-ins, so that the routines
    // that call them show what they hand on; their own tests install them.
    Stub(addr::Material_Release, [](vela::PPCContext& c, uint8_t* b) {
      res::DropReference(b, c.r3.u32 + res::kShaderCount);
    });
    Stub(addr::Animation_Destroy);
  }

  uint32_t stack_word_ = 0;  // the ninth argument the memory set-up found on its caller's stack
};

}  // namespace records_test
