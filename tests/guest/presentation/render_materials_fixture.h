// Render materials on synthetic guest memory: a material record, the recording Direct3D device behind the
// device word, and the game's zero and one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/presentation/render_materials/routines.h"
#include "runtime/console/d3d/device.h"
#include "tests/support/guest_fixture.h"

namespace render_materials_test {

namespace addr = guest::addr;
namespace rec = vela::d3d::rec;
using vela::d3d::Op;

inline constexpr uint32_t kRenderDevice = 0x83E5DA18u, kZero = 0x82000AA0u, kOne = 0x82000A30u;
// A material away from 16-byte alignment, as the game's globals lie.
inline constexpr uint32_t kMaterial = 0x40002004u, kVtable = 0x40003000u;

class RenderMaterialsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    vela::d3d::Log().Reset();
    InstallTable(vela::d3d::StandInTable());
    InstallTable(guest::routine_lists::presentation_render_materials);
    Stub(addr::DebugOutputSink);
    device_ = vela::d3d::NewDevice(base());
    PutU32(kRenderDevice, device_);
    PutFloat(kZero, 0.0f);
    PutFloat(kOne, 1.0f);
    ctx().r1.u64 = kStackTop;
  }

  // Every word from +8 to +400 a float of its own offset, then the slots' kinds and integers.
  void FillMaterial(uint32_t slots = 4) {
    for (uint32_t o = 8; o < 400; o += 4) PutFloat(kMaterial + o, float(o));
    for (uint32_t k = 0; k < slots; ++k) SetSlot(k, int32_t(k % 3), 0, int32_t(10 * k + 1), -int32_t(k));
  }
  void SetSlot(uint32_t k, int32_t kind, uint32_t texture, int32_t first, int32_t second) {
    const uint32_t slot = kMaterial + 72 + 32 * k;
    PutU32(slot, uint32_t(kind));
    PutU32(slot + 4, texture);
    PutU32(slot + 8, uint32_t(first));
    PutU32(slot + 12, uint32_t(second));
  }

  void Run(uint32_t routine) {
    vela::d3d::Log().Clear();
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = kMaterial;
    CallGuest(routine);
  }

  uint32_t VertexReg(uint32_t r) const { return device_ + rec::kVertexConstants + 16 * r; }
  uint32_t PixelReg(uint32_t r) const { return device_ + rec::kPixelConstants + 16 * r; }
  std::vector<float> Reg(uint32_t at) const { return {Float(at), Float(at + 4), Float(at + 8), Float(at + 12)}; }
  std::vector<float> Field(uint32_t offset) const { return Reg(kMaterial + offset); }

  uint32_t device_ = 0;
};

}  // namespace render_materials_test
