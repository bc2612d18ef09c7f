// The fixture of the texture, target and effect tests: the render fixture's recording device, every routine
// of the texture, targets and effects lists in the lookup, and stand-ins for the engine allocator and the
// physical allocator that hand out blocks from fixed test regions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "guest/platform/effects/routines.h"
#include "guest/platform/targets/routines.h"
#include "guest/platform/texture/routines.h"
#include "runtime/console/d3d/device.h"
#include "tests/guest/platform/render/render_fixture.h"

namespace texture_test {

using vela::d3d::Op;
namespace tex = vela::d3d::tex;

inline const vela::FunctionTableEntry* const kOwnRoutines[] = {guest::routine_lists::platform_texture,
                                                               guest::routine_lists::platform_targets,
                                                               guest::routine_lists::platform_effects};

// Addresses of the engine and system routines these routines call.
inline constexpr uint32_t kPhysicalAlloc = 0x839C4030u, kPhysicalFree = 0x839C40B8u;
inline constexpr uint32_t kMemAlloc16 = 0x8242E188u, kMemAlloc16B = 0x8242E198u, kMemDelete = 0x8242D390u;
inline constexpr uint32_t kAtExit = 0x83A00058u, kDeclFromEntry = 0x823FC890u, kMemset = 0x839FF3C0u;
inline constexpr uint32_t kPhysicalRegion = 0x50000000u, kHeapRegion = 0x48000000u;

class TextureTest : public render_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The render fixture stubs some of these routines; keep its stub entries so that a test can stub them again.
    for (uint32_t a : {render_test::kSelectVertexShader, render_test::kSelectPixelShader, render_test::kSelectVertexDecl,
                       render_test::kSetVertexFormatKey, render_test::kTextureTransformSetIdentity,
                       render_test::kTextureTransformSetFromMatrix}) {
      render_stubs_[a] = vela::LookupFunction(base(), a);
    }
    for (const auto* list : kOwnRoutines) InstallTable(list);
    next_physical_ = kPhysicalRegion;
    next_heap_ = kHeapRegion;
    Stub(kPhysicalAlloc, [this](vela::PPCContext& c, uint8_t*) {
      if (fail_physical_) {
        c.r3.u64 = 0;
        return;
      }
      const uint32_t size = (c.r3.u32 + 0xFFFu) & ~0xFFFu;
      c.r3.u64 = next_physical_;
      next_physical_ += size == 0 ? 0x1000u : size;
    });
    Stub(kPhysicalFree);
    auto heap = [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t size = (c.r3.u32 + 15u) & ~15u;
      c.r3.u64 = next_heap_;
      next_heap_ += size == 0 ? 16 : size;
    };
    Stub(kMemAlloc16, heap);
    Stub(kMemAlloc16B, heap);
    Stub(kMemDelete);
    Stub(kAtExit, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    PutU32(0x83A38C70u, 0);  // no scratch block unless a test asks for one
  }

  // Texture_Init(record, width, height, code, palette code, flags).
  void Init(uint32_t record, uint32_t w, uint32_t h, uint32_t code, uint32_t palette, uint32_t flags) {
    ctx().r3.u64 = record;
    ctx().r4.u64 = w;
    ctx().r5.u64 = h;
    ctx().r6.u64 = code;
    ctx().r7.u64 = palette;
    ctx().r8.u64 = flags;
    ctx().r9.u64 = 0;
    CallGuest(guest::addr::Texture_Init);
  }

  uint32_t Lock(uint32_t record, uint32_t level, uint32_t flags, uint32_t pitch_word = 0x40FF0000u) {
    ctx().r3.u64 = record;
    ctx().r4.u64 = level;
    ctx().r5.u64 = pitch_word;
    ctx().r6.u64 = flags;
    CallGuest(guest::addr::Texture_LockLevel);
    return ctx().r3.u32;
  }

  void Unlock(uint32_t record, uint32_t level, uint32_t flags) {
    ctx().r3.u64 = record;
    ctx().r4.u64 = level;
    ctx().r5.u64 = flags;
    CallGuest(guest::addr::Texture_UnlockLevel);
  }

  void Call1(uint32_t routine, uint32_t a) {
    ctx().r3.u64 = a;
    CallGuest(routine);
  }

  // The memory a record's header points at.
  uint32_t Memory(uint32_t record) { return U32(record + 28 + tex::kAddress); }
  uint32_t HeaderFormat(uint32_t record) { return U32(record + 28 + tex::kFormat); }

  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }

  // Stub(), also for the routines the render fixture had stubbed before this fixture put the real ones in place.
  void StubOwn(uint32_t address, std::function<void(vela::PPCContext&, uint8_t*)> action = nullptr) {
    auto it = render_stubs_.find(address);
    if (it != render_stubs_.end()) Install(address, it->second);
    Stub(address, std::move(action));
  }

  bool fail_physical_ = false;

 private:
  std::map<uint32_t, vela::PPCFunc*> render_stubs_;
  uint32_t next_physical_ = 0, next_heap_ = 0;
};

}  // namespace texture_test
