// The front-end drawers' fixture: the frame arena and the front-end routines installed, the small vertex and
// texture helpers and the device calls stubbed to do what they do (so the vertices land in the arena), every
// draw captured with what was bound for it, and art records laid out in a spare part of guest memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/presentation/frontend/routines.h"
#include "guest/presentation/scene/routines.h"
#include "tests/guest/assets/guest_calls.h"
#include "tests/support/guest_fixture.h"

namespace frontend_test {

namespace addr = guest::addr;

inline constexpr uint32_t kArenaLimit = 0x83E3D8F8u, kArenaCursor = 0x83E3D8FCu, kArenaIndex = 0x83E3D900u;
inline constexpr uint32_t kArenaBuffer0 = 0x83E3D908u;
inline constexpr uint32_t kArtArea = 0x40000000u;  // where the tests' art records lie
inline constexpr uint32_t kWorkRam = 0x41000000u;

// A textured strip of four vertices, as the device saw it.
struct Strip {
  uint64_t lr;
  uint32_t kind, count, vertices, texture;
  float x[4], y[4], z[4], u[4], v[4];
  uint32_t colour[4];  // as stored: 0xAABBGGRR
};

// A scaled quad, with the texture and the palette word bound for it.
struct Quad {
  uint32_t texture, palette;
  double x, y, w, h;
  uint32_t colour, mirror;
};

class FrontendTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_scene);
    InstallTable(guest::routine_lists::presentation_frontend);
    StubNeighbours();
    OpenArena();
    PutU32(0x83E09CC0u, kWorkRam);
    PutU32(0x83CD52DCu, kWorkRam);  // A5
  }

  // The neighbours' recording stubs, at their places in the running image.
  void StubNeighbours() {
    Stub(guest::GA(addr::FrameArena_Overflow));
    Stub(guest::GA(addr::SubObjectAt4), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 4u; });
    Stub(guest::GA(addr::Render_BindTexture0), [this](vela::PPCContext& c, uint8_t*) { bound_ = c.r3.u32; });
    Stub(guest::GA(addr::Render_SetTextureAddressMode0));
    Stub(guest::GA(addr::Vec3Set), [this](vela::PPCContext& c, uint8_t*) {
      PutFloat(c.r3.u32, float(c.f1.f64));
      PutFloat(c.r3.u32 + 4, float(c.f2.f64));
      PutFloat(c.r3.u32 + 8, float(c.f3.f64));
    });
    Stub(guest::GA(addr::Vec3Copy), [this](vela::PPCContext& c, uint8_t*) {
      for (uint32_t i = 0; i < 12; i += 4) PutU32(c.r3.u32 + i, U32(c.r4.u32 + i));
    });
    Stub(guest::GA(addr::Vertex_SetTexCoord), [this](vela::PPCContext& c, uint8_t*) {
      PutFloat(c.r3.u32 + 16, float(c.f1.f64));
      PutFloat(c.r3.u32 + 20, float(c.f2.f64));
    });
    Stub(guest::GA(addr::Vertex_SetColor), [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t v = c.r4.u32;
      PutU32(c.r3.u32 + 12, (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16));
    });
    Stub(guest::GA(addr::TextureDesc_GetWidth),
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U16(c.r3.u32); });
    Stub(guest::GA(addr::TextureDesc_GetHeight),
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U16(c.r3.u32 + 2); });
    Stub(guest::GA(addr::Render_DrawTexturedPrimitives), [this](vela::PPCContext& c, uint8_t*) {
      Strip s{c.lr, c.r3.u32, c.r4.u32, c.r5.u32, bound_};
      for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t v = c.r5.u32 + 24 * i;
        s.x[i] = Float(v);
        s.y[i] = Float(v + 4);
        s.z[i] = Float(v + 8);
        s.colour[i] = U32(v + 12);
        s.u[i] = Float(v + 16);
        s.v[i] = Float(v + 20);
      }
      strips_.push_back(s);
    });
    Stub(guest::GA(addr::SpriteQuad_BuildScaled), [this](vela::PPCContext& c, uint8_t*) {
      quads_.push_back({bound_, bound_ ? U32(bound_ + 80) : 0, c.f1.f64, c.f2.f64, c.f3.f64, c.f4.f64, c.r7.u32,
                        c.r8.u32 & 0xFFu});
    });
  }

  void OpenArena() {
    PutU32(kArenaIndex, 0);
    PutU32(kArenaCursor, kArenaBuffer0);
    PutU32(kArenaLimit, kArenaBuffer0 + 0x10000u);
  }
  uint32_t ArenaUsed() const { return U32(kArenaCursor) - kArenaBuffer0; }

  // An art record of the given texture size and palette word; its descriptor is the record + 4.
  uint32_t Art(uint16_t width = 64, uint16_t height = 32, uint32_t palette = 0) {
    const uint32_t record = kArtArea + 0x100u * next_art_++;
    PutU16(record + 4, width);
    PutU16(record + 6, height);
    PutU32(record + 84, palette);
    return record;
  }

  void Call(uint32_t routine, uint32_t r3 = 0) {
    ClearCalls();
    strips_.clear();
    quads_.clear();
    bound_ = 0;
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = r3;
    CallGuest(routine);
  }
  std::vector<uint32_t> Targets() const { return guest_calls::TargetsOf(Calls()); }
  // Changes outside the stack, the arena's words and buffers and the listed ranges.
  std::vector<pugil::testing::ByteChange> ChangesBeyond(const pugil::testing::MemorySnapshot& before,
                                                         std::initializer_list<std::pair<uint32_t, uint32_t>> more = {}) {
    std::vector<pugil::testing::ByteChange> out;
    for (const auto& c : before.ChangesOutside({{kStackTop - kStackSize, kStackSize + 0x100}, {kArenaLimit, 12},
                                                {kArenaBuffer0, 0x20000}})) {
      bool allowed = false;
      for (const auto& [start, size] : more) allowed = allowed || (c.address >= start && c.address - start < size);
      if (!allowed) out.push_back(c);
    }
    return out;
  }

  std::vector<Strip> strips_;
  std::vector<Quad> quads_;
  uint32_t bound_ = 0;
  uint32_t next_art_ = 0;
};

}  // namespace frontend_test
