// What the element tests share: the element routines installed, their neighbours stubbed (a bump heap
// behind the tagged allocator, the draw context's stacks empty unless a test gives them an entry), the
// float constants 0 and 1 and the graphic's and effect element's class tables in place.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/ui/elements/elements.h"
#include "guest/ui/elements/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace element_test {

namespace addr = guest::addr;
namespace el = guest::ui_elements;

class ElementTest : public ui_test::WithCalls<pugil::testing::GuestTest> {
 protected:
  static constexpr uint32_t kHeap = 0x50000000u;
  static constexpr uint32_t kDrawContext = 0x48000000u, kRoot = 0x48100000u, kAssetTable = 0x48200000u;
  // The class tables' construction and release operations, and a spare code address.
  static constexpr uint32_t kConstruct = 0x82FE0000u, kRelease = 0x82FE0010u;
  static constexpr uint32_t kZeroConst = 0x82000AA0u, kOneConst = 0x82000A30u;

  void SetUp() override {
    WithCalls::SetUp();
    ctx().r1.u64 = kStackTop - 0x100;
    InstallTable(guest::routine_lists::ui_elements);
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) {
      if (refuse_ > 0) {
        --refuse_;
        c.r3.u64 = 0;
        return;
      }
      next_ = (next_ + 15u) & ~15u;
      const uint32_t block = next_;
      for (uint32_t i = 0; i < c.r3.u32; ++i) PutU8(block + i, 0xA5);
      next_ += c.r3.u32;
      c.r3.u64 = block;
    });
    for (uint32_t a : {addr::Mem_FreeTagged, addr::DebugLogChannelPrint, addr::Render_SetCullNone,
                       addr::Render_SetCullDefault, addr::UIElement_ApplyRenderState, addr::Screen_DrawQuadPass,
                       addr::DrawContext_ResetStencil, addr::Screen_DrawFullScreenPass, addr::Render_SetDefault2DState,
                       addr::UIElement_SetText, addr::UIElement_DrawChildren, addr::EmitterGroup_Stop,
                       addr::EffectSystem_ReleaseInstance, addr::EffectSystem_SpawnByName, kConstruct, kRelease}) {
      Stub(a);
    }
    Stub(addr::DrawContext_TopColor, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = top_colour_; });
    Stub(addr::DrawContext_TopTransform, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = top_transform_; });
    StubMemoryCopy(addr::Console_memcpy);
    PutU32(el::kDrawContextPtr, kDrawContext);
    PutU32(el::kUIRootPtr, kRoot);
    PutU32(kRoot + 16, kAssetTable);
    PutFloat(kZeroConst, 0.0f);
    PutFloat(kOneConst, 1.0f);
    for (uint32_t table : {el::kGraphicClass, el::kEffectClass}) {
      PutU32(table + 4, kConstruct);
      PutU32(table + 44, kRelease);
    }
  }

  void Refuse(int n) { refuse_ = n; }
  void PutVec(uint32_t address, float x, float y, float z, float w) {
    PutFloat(address, x);
    PutFloat(address + 4, y);
    PutFloat(address + 8, z);
    PutFloat(address + 12, w);
  }
  std::vector<float> Floats(uint32_t address, uint32_t n) const {
    std::vector<float> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(Float(address + 4 * i));
    return out;
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  // A new graphic element of the given size, with the calls its construction made forgotten.
  uint32_t NewGraphic(int32_t w = 32, int32_t h = 32) {
    const uint32_t e = Call(guest::UIGraphic_Create, {uint64_t(int64_t(w)), uint64_t(int64_t(h)), 0xFFFFF0FFu});
    ClearCalls();
    return e;
  }

  uint32_t top_colour_ = 0, top_transform_ = 0;

 private:
  uint32_t next_ = kHeap;
  int refuse_ = 0;
};

}  // namespace element_test
