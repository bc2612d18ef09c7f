// The render blocks' fixture: the folder's routines in the lookup, the game's constants the conversions read
// laid out with values of the test's choosing, the platform layer's and the other shader code's routines
// stubbed (the natural-order blend codes and the face codes answering from their tables), the game's stream
// writers as recording appenders, and builders for blocks and their owner shaders.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "guest/assets/render_blocks/program_params.h"
#include "guest/assets/render_blocks/render_blocks.h"
#include "guest/assets/render_blocks/routines.h"
#include "tests/support/guest_fixture.h"

namespace render_blocks_test {

namespace addr = guest::addr;
namespace rb = guest::render_blocks;
namespace stage = guest::render_blocks::stage;
namespace comb = guest::render_blocks::combiner;
namespace prog = guest::render_blocks::program;

inline constexpr uint32_t kBlock = 0x50000000u;   // the block under test
inline constexpr uint32_t kOwner = 0x50010000u;   // its owner shader
inline constexpr uint32_t kStream = 0x50100000u;  // where a written stream goes
inline constexpr uint32_t kCursor = 0x500FFF00u;  // the stream's cursor word
inline constexpr uint32_t kWriters = 0x82FF0200u; // the synthetic appenders: 16-bit, 32-bit, float
// Where the table-reached routines of the folder are placed for a test.
inline constexpr uint32_t kTableRoutines = 0x82FF0400u;

// The constants' values: simple scales whose products are exact.
inline constexpr float kHalfValue = 0.5f, kColourScaleValue = 255.0f, kLevelScaleValue = 256.0f;
inline constexpr float kUnscaleValue = 1.0f / 256.0f, kBiasScaleValue = 16.0f, kBiasUnscaleValue = 1.0f / 16.0f;

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

class RenderBlocksTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::assets_render_blocks);
    PutFloat(rb::kOne, 1.0f);
    PutFloat(rb::kZero, 0.0f);
    PutFloat(rb::kHalf, kHalfValue);
    PutFloat(rb::kColourScale, kColourScaleValue);
    PutFloat(rb::kLevelScale, kLevelScaleValue);
    PutFloat(rb::kColourUnscale, kUnscaleValue);
    PutFloat(rb::kBiasScale, kBiasScaleValue);
    PutFloat(rb::kBiasUnscale, kBiasUnscaleValue);
    Stub(addr::BlendEquation_ToCode,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rb::BlendEquation_FromIndex(c.r3.u32); });
    Stub(addr::BlendFactor_ToCode,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rb::BlendFactor_FromIndexNatural(c.r3.u32); });
    Stub(addr::CullFace_ToCode, [](vela::PPCContext& c, uint8_t*) {
      const uint32_t i = c.r3.u32;
      c.r3.u64 = i == 0 ? 0 : i == 1 ? 0x404 : i == 3 ? 0x408 : 0x405;
    });
    for (const uint32_t a : {addr::Render_SetCurrentRenderResource, addr::Render_UnbindTexture,
                             addr::Render_SetTextureFilterEx, addr::Render_SetTextureAddressMode,
                             addr::Texture_FreeMemory, addr::TextureTransform_SetIdentity, addr::Mem_DeleteObject,
                             addr::TextureResourceC_Destruct}) {
      Stub(a);
    }
    PutWords(rb::kStreamWriters, {kWriters, kWriters + 0x10, kWriters + 0x20});
    Stub(kWriters, [this](vela::PPCContext& c, uint8_t*) { Append(c.r3.u32, 2, c.r4.u32); });
    Stub(kWriters + 0x10, [this](vela::PPCContext& c, uint8_t*) { Append(c.r3.u32, 4, c.r4.u32); });
    // The float writer stores f1 as a single, as the console's single store does: a NaN keeps its payload.
    Stub(kWriters + 0x20, [this](vela::PPCContext& c, uint8_t*) {
      const uint64_t d = c.f1.u64;
      const bool nan = ((d >> 52) & 0x7FF) == 0x7FF && (d & 0xFFFFFFFFFFFFFull) != 0;
      Append(c.r3.u32, 4,
             nan ? uint32_t(d >> 63) << 31 | 0x7F800000u | uint32_t((d >> 29) & 0x7FFFFFu) : Bits(float(c.f1.f64)));
    });
    PutU32(kCursor, kStream);
  }

  // The big-endian appenders of the game's stream writers.
  void Append(uint32_t cursor, uint32_t width, uint32_t value) {
    const uint32_t at = U32(cursor);
    if (width == 2) PutU16(at, uint16_t(value));
    if (width == 4) PutU32(at, value);
    PutU32(cursor, at + width);
  }

  // Calls a guest routine with integer arguments from r3; returns r3.
  uint32_t Call(uint32_t address, std::initializer_list<uint64_t> args) {
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(address);
    return ctx().r3.u32;
  }
  // Runs one of the folder's table-reached routines from a code address of the test's choosing.
  uint32_t CallRoutine(vela::PPCFunc* fn, std::initializer_list<uint64_t> args) {
    Install(kTableRoutines, fn);
    return Call(kTableRoutines, args);
  }

  // A stage block with distinct bytes everywhere (so that a write shows what it changed) and an owner.
  void FillBlock(uint32_t block, uint32_t size, uint32_t owner) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = uint8_t(0x11 + 7 * i);
    PutBytes(block, bytes);
    PutU32(block + (size == stage::kSize ? stage::kOwner : comb::kOwner), owner);
  }
};

// A combiner block of the allocator's 0xCD bytes with its owner, given its defaults.
class RenderBlocksCombinerTest : public RenderBlocksTest {
 protected:
  void SetUp() override {
    RenderBlocksTest::SetUp();
    Fresh();
  }
  // A block full of 0xCD with its owner, then its defaults.
  void Fresh() {
    PutBytes(kBlock, std::vector<uint8_t>(comb::kSize + 16, 0xCD));
    PutU32(kBlock, kOwner);
    Call(addr::CombinerBlock_InitDefaults, {kBlock});
  }
  uint32_t Get(int32_t id) { return CallRoutine(rb::CombinerBlock_GetParam, {kBlock, uint64_t(int64_t(id))}); }
  void Set(int32_t id, uint32_t value) {
    CallRoutine(rb::CombinerBlock_SetParam, {kBlock, uint64_t(int64_t(id)), value});
  }
  std::vector<uint32_t> Words(uint32_t at, uint32_t count) {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < count; ++i) words.push_back(U32(at + 4 * i));
    return words;
  }
};

}  // namespace render_blocks_test
