// The sprite drawer's tests: the drawer, the layer pass, the vector and vertex helpers, the keyed-table
// lookup and the frame arena installed from their lists; the device layer, the views and the HD effect
// system stubbed; sprite records, frames and texture descriptors laid out by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/console/routines.h"
#include "guest/presentation/art_tables/routines.h"
#include "guest/presentation/quads/routines.h"
#include "guest/presentation/scene/routines.h"
#include "guest/presentation/sprites/routines.h"
#include "tests/guest/presentation/quads_vertex_reader.h"
#include "tests/support/guest_fixture.h"

namespace sprites_test {

namespace addr = guest::addr;

inline constexpr uint32_t kSpriteList = 0x83B85320u, kRecordSize = 32;
inline constexpr uint32_t kFrames = 0x40000000u, kDescriptors = 0x40100000u, kPalettes = 0x40200000u;
inline constexpr uint32_t kWorkRam = 0x41000000u, kPlayer0 = kWorkRam + 0x700, kPlayer1 = kWorkRam + 0xB00;
inline constexpr uint32_t kEffectTable = 0x847FAF6Cu + 12, kEffectEntries = 0x40300000u;
inline constexpr uint32_t kLimit = 0x83E3D8F8u, kCursor = 0x83E3D8FCu, kIndex = 0x83E3D900u;
inline constexpr uint32_t kBuffer0 = 0x83E3D908u, kFrameOpen = 0x83E5DA53u;
inline constexpr uint32_t kDepthCounter = 0x83BE5B8Cu;
inline constexpr uint32_t kSideColour0 = 0x83C13392u, kSideColour1 = 0x83C13391u;
inline constexpr uint32_t kEffectSlot0 = 0x83BE5BF4u, kEffectSlot1 = 0x83BE5BF8u;

// The game's constants, as these tests choose them.
inline constexpr float kScale = 2.0f, kOffset = 0.5f, kLayerStep = 0.125f, kCounterStep = 1.0f / 1024;
inline constexpr float kScreenW = 1280.0f, kScreenH = 720.0f;

struct Record {
  uint16_t image = 0, frame_word = 0;
  int16_t x = 0, y = 0;
  uint16_t layer = 0;
  uint32_t descriptor = 0, frame = 0, effect = 0;
};

using quads_test::Vertex;

class SpritesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_quads);
    InstallTable(guest::routine_lists::presentation_scene);
    InstallTable(guest::routine_lists::presentation_art_tables);
    InstallTable(guest::routine_lists::presentation_sprites);
    Install(addr::Console_memcpy, &guest::Console_memcpy);
    for (const uint32_t t : {addr::FrameArena_Overflow, addr::Render_SetOrthoProjection, addr::FightAreaView_Setup,
                             addr::HdEffect_Spawn, addr::HdEffect_Update, addr::HdEffect_SpawnFromDescriptor,
                             addr::EmitterGroup_Stop}) {
      Stub(t);
    }
    StubDevice();
    Stub(addr::NetMatch_IsRunning, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = net_running_ ? 1 : 0; });
    // A name's key is its address with a mark: the tests see which name was hashed.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x4B000000u | (c.r3.u32 & 0xFFFFu); });
    Stub(addr::AddTwelve, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 12u; });
    OpenArena();
    PutU32(0x83CD52DCu, kWorkRam);
    PutU32(0x83E09CC0u, kWorkRam);
    PutU32(kEffectTable + 4, kEffectEntries);
    PutFloat(0x82000B28u, kScale);
    PutFloat(0x82000AE0u, kScale);
    PutFloat(0x82000AE8u, kOffset);
    PutFloat(0x82000E18u, kLayerStep);
    PutFloat(0x82000E1Cu, kCounterStep);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000A2Cu, -1.0f);
    PutFloat(0x82000AD8u, 0.5f);
    PutFloat(0x82000E9Cu, kScreenH);
    PutFloat(0x82000EA0u, kScreenW);
    PutFloat(0x82000E98u, 100.0f);
    PutFloat(0x82000E94u, 224.0f);
    PutFloat(0x82000CD8u, 192.0f);
    PutFloat(0x83A21350u, 1.0f);
  }

  // The device layer: recording stubs. The integration test replaces them with the platform's routines.
  virtual void StubDevice() {
    for (const uint32_t t : {addr::Render_BindTexture0, addr::Render_SetTextureFilter0,
                             addr::Render_DrawTexturedPrimitives}) {
      Stub(t);
    }
  }

  void OpenArena() {
    PutU32(kIndex, 0);
    PutU32(kCursor, kBuffer0);
    PutU32(kLimit, kBuffer0 + 0x10000u);
    PutU8(kFrameOpen, 1);
  }

  static uint32_t RecordAt(uint32_t index) { return kSpriteList + kRecordSize * index; }
  void PutRecord(uint32_t index, const Record& r) {
    const uint32_t at = RecordAt(index);
    PutU32(at, r.effect);
    PutU16(at + 8, r.image);
    PutU16(at + 10, r.frame_word);
    PutU16(at + 12, uint16_t(r.x));
    PutU16(at + 14, uint16_t(r.y));
    PutU16(at + 20, r.layer);
    PutU32(at + 24, r.descriptor);
    PutU32(at + 28, r.frame);
  }
  // A sprite frame of the given size and origin, numbered n.
  uint32_t PutFrame(uint32_t n, uint16_t w, uint16_t h, int16_t ox = 0, int16_t oy = 0) {
    const uint32_t at = kFrames + 32 * n;
    PutU16(at + 12, uint16_t(ox));
    PutU16(at + 14, uint16_t(oy));
    PutU16(at + 16, w);
    PutU16(at + 18, h);
    return at;
  }
  // A texture descriptor numbered n: the picture w x h in a stored sw x sh texture, with a palette word.
  uint32_t PutDescriptor(uint32_t n, uint16_t w, uint16_t h, uint16_t sw, uint16_t sh, uint32_t palette = 0) {
    const uint32_t at = kDescriptors + 0x100 * n;
    PutU16(at, w);
    PutU16(at + 2, h);
    PutU16(at + 4, sw);
    PutU16(at + 6, sh);
    PutU32(at + 80, palette);
    return at;
  }
  // A palette art record numbered n whose own palette word (+84) is `palette`.
  uint32_t PutPaletteRecord(uint32_t n, uint32_t palette) {
    const uint32_t at = kPalettes + 0x100 * n;
    PutU32(at + 84, palette);
    return at;
  }

  // One record drawn on its own.
  void Draw(uint32_t index = 0) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = RecordAt(index);
    CallGuest(addr::Sprite_Draw);
  }
  // A layer pass of the list.
  void DrawLayer(uint32_t layer) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = layer;
    CallGuest(addr::SpriteList_DrawLayer);
  }

  std::vector<Vertex> Quad(uint32_t at) const { return quads_test::TexturedQuadAt(base(), at); }
  // The vertices of every recorded textured draw.
  std::vector<std::vector<Vertex>> DrawnQuads() const {
    std::vector<std::vector<Vertex>> out;
    for (const auto& c : CallsTo(addr::Render_DrawTexturedPrimitives)) out.push_back(Quad(c.r5()));
    return out;
  }
  // The quad the drawer makes of a sprite at (x, y) arcade pixels of w x h, with the given texture
  // coordinate extents, depth and colour (not mirrored).
  static std::vector<Vertex> ExpectedQuad(float x, float y, float w, float h, float u, float v, float z,
                                          uint32_t colour = 0xFFFFFFFFu) {
    const float x0 = x * kScale + kOffset, y0 = y * kScale + kOffset;
    const float x1 = x0 + w * kScale, y1 = y0 + h * kScale;
    const uint32_t c = (colour & 0xFF00FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16);
    return {{x0, kScreenH - y0, z, c, 0, 0}, {x0, kScreenH - y1, z, c, 0, v},
            {x1, kScreenH - y0, z, c, u, 0}, {x1, kScreenH - y1, z, c, u, v}};
  }
  static float Depth(uint16_t layer, int nth) { return float(8 - layer) * kLayerStep + kCounterStep * float(nth); }

  // The art most cases draw: a 32 x 48 frame (origin 6, 10) whose picture fills the top left of a 64 x 64
  // texture.
  void PutStandardArt() {
    frame_ = PutFrame(0, 32, 48, 6, 10);
    descriptor_ = PutDescriptor(0, 32, 48, 64, 64);
  }

  bool net_running_ = false;
  uint32_t frame_ = 0, descriptor_ = 0;
};

}  // namespace sprites_test
