// The render tests' fixture: a recording Direct3D device in guest memory, the renderer's routines and the
// runtime stand-ins in the lookup, and helpers for render-target objects with their virtual tables.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "guest/console/d3d/routines.h"
#include "guest/console/routines.h"
#include "guest/platform/render/routines.h"
#include "runtime/console/d3d/device.h"
#include "runtime/console/kernel/imports.h"
#include "guest/console/kernel/routines.h"
#include "tests/support/guest_fixture.h"

namespace render_test {

// Game globals the tests lay out or read.
inline constexpr uint32_t kRenderDevice = 0x83E5DA18u;
// This word and the next hold the guest address of an object rather than the object itself; a test
// builds the object with MakeTarget and stores its address here.
inline constexpr uint32_t kDisplayObjectTable = 0x83E5DA00u;
inline constexpr uint32_t kDisplayDepthObject = 0x83E5DA14u;
// The two mirrors are adjacent single bytes, so a test has to write them with PutU8. A 32-bit
// write here would also overwrite the stencil mirror and reach into the display word at
// 0x83E5DA34.
inline constexpr uint32_t kDepthTestMirror = 0x83E5DA32u;
inline constexpr uint32_t kStencilMirror = 0x83E5DA33u;
// The renderer loads these floats by address, so RenderTest::SetUp stores 0, 1, -1 and 2 here. A
// test whose routine needs another constant has to store that one itself.
inline constexpr uint32_t kK0 = 0x82000AA0u, kK1 = 0x82000A30u, kK2 = 0x82000A2Cu, kK3 = 0x82000AE0u;

// Routines of other parts of the renderer, stubbed in these tests.
inline constexpr uint32_t kSelectVertexShader = 0x823FA130u;
inline constexpr uint32_t kSelectPixelShader = 0x823FA3A0u;
inline constexpr uint32_t kSelectVertexDecl = 0x823FA420u;
inline constexpr uint32_t kSetVertexFormatKey = 0x823FA450u;
inline constexpr uint32_t kTextureTransformSetIdentity = 0x823F99C8u;
inline constexpr uint32_t kTextureTransformSetFromMatrix = 0x823F9A08u;

// Pairs guest addresses with the host functions that implement them. The table is a static inside
// an inline function, so the translation units that include the header share one copy and the
// returned pointer stays valid. InstallTable gets just the pointer, which makes the closing {0,
// nullptr} row the end mark: a new routine goes above it. A renderer routine that is called by
// address has to be listed here, unless a test stubs it.
inline const vela::FunctionTableEntry* RenderTable() {
  static const vela::FunctionTableEntry kTable[] = {
      {guest::addr::FrameArena_Reset, &guest::FrameArena_Reset},
      {guest::addr::FrameArena_Flip, &guest::FrameArena_Flip},
      {guest::addr::Display_GetVideoModeFlag, &guest::Display_GetVideoModeFlag},
      {guest::addr::Display_SetDeviceParams, &guest::Display_SetDeviceParams},
      {guest::addr::Display_GetModeFlag, &guest::Display_GetModeFlag},
      {guest::addr::DisplayObject0_CallSlot1, &guest::DisplayObject0_CallSlot1},
      {guest::addr::DisplayObject0_CallSlot2, &guest::DisplayObject0_CallSlot2},
      {guest::addr::Display_GetViewExtents, &guest::Display_GetViewExtents},
      {guest::addr::FrameArena_Overflow, &guest::FrameArena_Overflow},
      {guest::addr::Display_GetModeWordA, &guest::Display_GetModeWordA},
      {guest::addr::Display_GetModeWordB, &guest::Display_GetModeWordB},
      {guest::addr::Display_GetPixelAspect, &guest::Display_GetPixelAspect},
      {guest::addr::Display_GetAspectConstant, &guest::Display_GetAspectConstant},
      {guest::addr::Render_ClampRect, &guest::Render_ClampRect},
      {guest::addr::Render_GetViewportWidth, &guest::Render_GetViewportWidth},
      {guest::addr::Render_GetViewportHeight, &guest::Render_GetViewportHeight},
      {guest::addr::Render_ClearLightColor, &guest::Render_ClearLightColor},
      {guest::addr::BufferElementSize48, &guest::BufferElementSize48},
      {guest::addr::Display_GetTargets, &guest::Display_GetTargets},
      {guest::addr::Render_SetCurrentRenderResource, &guest::Render_SetCurrentRenderResource},
      {guest::addr::Render_InvalidateClearState, &guest::Render_InvalidateClearState},
      {guest::addr::Render_SetParamBlock, &guest::Render_SetParamBlock},
      {guest::addr::RenderResource_GetByte4, &guest::RenderResource_GetByte4},
      {guest::addr::RenderResource_SetByte4, &guest::RenderResource_SetByte4},
      {guest::addr::RenderResourceBase_DeletingDestructor, &guest::RenderResourceBase_DeletingDestructor},
      {guest::addr::Render_ApplyViewport, &guest::Render_ApplyViewport},
      {guest::addr::Render_SetViewport, &guest::Render_SetViewport},
      {guest::addr::Render_EnableAlphaTest, &guest::Render_EnableAlphaTest},
      {guest::addr::Render_DisableAlphaTest, &guest::Render_DisableAlphaTest},
      {guest::addr::Render_EnableDepthTest, &guest::Render_EnableDepthTest},
      {guest::addr::Render_DisableDepthTest, &guest::Render_DisableDepthTest},
      {guest::addr::Render_EnableDepthWrite, &guest::Render_EnableDepthWrite},
      {guest::addr::Render_DisableDepthWrite, &guest::Render_DisableDepthWrite},
      {guest::addr::Render_EnableAlphaBlend, &guest::Render_EnableAlphaBlend},
      {guest::addr::Render_DisableAlphaBlend, &guest::Render_DisableAlphaBlend},
      {guest::addr::Render_SetCullDefault, &guest::Render_SetCullDefault},
      {guest::addr::Render_SetCullNone, &guest::Render_SetCullNone},
      {guest::addr::Render_SetStateFloatPair, &guest::Render_SetStateFloatPair},
      {guest::addr::Render_SetColorWriteAll, &guest::Render_SetColorWriteAll},
      {guest::addr::Render_SetColorWriteAlphaOnly, &guest::Render_SetColorWriteAlphaOnly},
      {guest::addr::Render_Clear, &guest::Render_Clear},
      {guest::addr::Render_WriteStateBlock, &guest::Render_WriteStateBlock},
      {guest::addr::Render_WriteStateWord, &guest::Render_WriteStateWord},
      {guest::addr::Render_SetFloatState, &guest::Render_SetFloatState},
      {guest::addr::Render_SetCullMode, &guest::Render_SetCullMode},
      {guest::addr::Render_SetWireframe, &guest::Render_SetWireframe},
      {guest::addr::Render_SetLight, &guest::Render_SetLight},
      {guest::addr::Render_SetLightColor, &guest::Render_SetLightColor},
      {guest::addr::Render_SetLightParams, &guest::Render_SetLightParams},
      {guest::addr::Render_SetFog, &guest::Render_SetFog},
      {guest::addr::Render_SetAlphaTestFunc, &guest::Render_SetAlphaTestFunc},
      {guest::addr::Render_SetDepthFunc, &guest::Render_SetDepthFunc},
      {guest::addr::Render_SetBlendAlpha, &guest::Render_SetBlendAlpha},
      {guest::addr::Render_SetBlendAdditive, &guest::Render_SetBlendAdditive},
      {guest::addr::Render_SetBlendSubtractive, &guest::Render_SetBlendSubtractive},
      {guest::addr::Render_SetBlendScreen, &guest::Render_SetBlendScreen},
      {guest::addr::Render_SetBlendOpaque, &guest::Render_SetBlendOpaque},
      {guest::addr::Render_SetBlendMultiply, &guest::Render_SetBlendMultiply},
      {guest::addr::Render_SetBlendMax, &guest::Render_SetBlendMax},
      {guest::addr::Render_SetBlendMin, &guest::Render_SetBlendMin},
      {guest::addr::Render_ResetViewMatrix, &guest::Render_ResetViewMatrix},
      {guest::addr::Render_SetViewMatrix, &guest::Render_SetViewMatrix},
      {guest::addr::Render_SetWorldMatrix, &guest::Render_SetWorldMatrix},
      {guest::addr::Render_ResetWorldMatrix, &guest::Render_ResetWorldMatrix},
      {guest::addr::Render_SetWorldScale, &guest::Render_SetWorldScale},
      {guest::addr::Render_SetProjectionMatrix, &guest::Render_SetProjectionMatrix},
      {guest::addr::Render_SetOrthoProjection, &guest::Render_SetOrthoProjection},
      {guest::addr::Render_SetPerspectiveProjection, &guest::Render_SetPerspectiveProjection},
      {guest::addr::Matrix44_ToConstantRows, &guest::Matrix44_ToConstantRows},
      {guest::addr::Render_SetMatrixPaletteEntry, &guest::Render_SetMatrixPaletteEntry},
      {guest::addr::Render_ResetMatrixPaletteEntry, &guest::Render_ResetMatrixPaletteEntry},
      {guest::addr::Render_BindTargets, &guest::Render_BindTargets},
      {guest::addr::Render_UploadLighting, &guest::Render_UploadLighting},
      {guest::addr::Render_ApplyRenderResource, &guest::Render_ApplyRenderResource},
      {guest::addr::Render_DrawIndexedTriangles, &guest::Render_DrawIndexedTriangles},
      {guest::addr::Render_BindTexture, &guest::Render_BindTexture},
      {guest::addr::Render_UnbindTexture, &guest::Render_UnbindTexture},
      {guest::addr::Render_SetTextureFilter, &guest::Render_SetTextureFilter},
      {guest::addr::Render_SetTextureFilterEx, &guest::Render_SetTextureFilterEx},
      {guest::addr::Render_SetTextureAddressMode, &guest::Render_SetTextureAddressMode},
      {guest::addr::Render_SetTextureMatrix, &guest::Render_SetTextureMatrix},
      {guest::addr::Render_ResetTextureMatrix, &guest::Render_ResetTextureMatrix},
      {guest::addr::Render_BeginShaderPair, &guest::Render_BeginShaderPair},
      {guest::addr::Render_EndShaderPair, &guest::Render_EndShaderPair},
      {guest::addr::Render_EmptyRoutine, &guest::Render_EmptyRoutine},
      {guest::addr::Render_DrawQuadsUP, &guest::Render_DrawQuadsUP},
      {guest::addr::Render_DrawPrimitivesUP, &guest::Render_DrawPrimitivesUP},
      {guest::addr::Render_DrawQuadsWithResource, &guest::Render_DrawQuadsWithResource},
      {guest::addr::Render_EnableStencilWrite, &guest::Render_EnableStencilWrite},
      {guest::addr::Render_ResetStencil, &guest::Render_ResetStencil},
      {guest::addr::Render_EnableTwoSidedStencil, &guest::Render_EnableTwoSidedStencil},
      {guest::addr::Render_DisableStencil, &guest::Render_DisableStencil},
      {guest::addr::Render_SetStencilFunc, &guest::Render_SetStencilFunc},
      {guest::addr::Render_SetStencilMask, &guest::Render_SetStencilMask},
      {guest::addr::Render_SetStencilOps, &guest::Render_SetStencilOps},
      {guest::addr::RenderResource_Construct, &guest::RenderResource_Construct},
      {guest::addr::RenderResource_Destruct, &guest::RenderResource_Destruct},
      {guest::addr::RenderResource_DeletingDestructor, &guest::RenderResource_DeletingDestructor},
      {guest::addr::Render_ResetStageBindings, &guest::Render_ResetStageBindings},
      {guest::addr::Device_Create, &guest::Device_Create},
      {guest::addr::Display_SetVideoMode, &guest::Display_SetVideoMode},
      {guest::addr::Display_Setup, &guest::Display_Setup},
      {guest::addr::Display_BeginFrame, &guest::Display_BeginFrame},
      {guest::addr::Display_PillarboxPass, &guest::Display_PillarboxPass},
      {guest::addr::Display_InterlacePass, &guest::Display_InterlacePass},
      {guest::addr::Display_Present, &guest::Display_Present},
      {guest::addr::Render_UnbindTexture0, &guest::Render_UnbindTexture0},
      {guest::addr::Render_DrawTexturedQuads, &guest::Render_DrawTexturedQuads},
      {guest::addr::Render_DrawTexturedPrimitives, &guest::Render_DrawTexturedPrimitives},
      {guest::addr::Render_DrawColouredPrimitives, &guest::Render_DrawColouredPrimitives},
      {guest::addr::Render_SetTextureFilter0, &guest::Render_SetTextureFilter0},
      {guest::addr::Render_SetTextureAddressMode0, &guest::Render_SetTextureAddressMode0},
      {guest::addr::Render_ResetTextureMatrix0, &guest::Render_ResetTextureMatrix0},
      {guest::addr::Render_SetTextureMatrix0, &guest::Render_SetTextureMatrix0},
      {guest::addr::Render_SetBlendMode, &guest::Render_SetBlendMode},
      {0, nullptr},
  };
  return kTable;
}

// Gives a test a fresh guest environment with a recording device. Code under test runs through
// CallGuest; its Direct3D calls end up in the shared log, calls to stubs in the list behind
// CallsTo, and other effects stay in guest memory. Derived fixtures run this SetUp first and then
// add their own objects, constants and stubs.
class RenderTest : public pugil::testing::GuestTest {
 protected:
  // Fake render targets and their virtual routines live here.
  static constexpr uint32_t kObjects = 0x40000000u;
  // MakeTarget hands out blocks of 0x100 bytes from here: 0x82170000 for a test's first target,
  // 0x82170100 for the second. The addresses serve as keys for the stubs; no instructions are
  // written there.
  static constexpr uint32_t kSlotCode = 0x82170000u;  // code addresses for the fake virtual routines

  // The order matters: the base class comes first because the steps below use its guest memory and
  // routine lookup, and the tables go in before a test's own Stub calls, which can then replace an
  // installed routine.
  void SetUp() override {
    GuestTest::SetUp();
    // The recorder and the current video mode outlive a single test, so both are put back to their
    // starting state; otherwise calls or a mode left by an earlier test would show up in this one.
    vela::d3d::Log().Reset();
    guest::console::CurrentVideoMode() = guest::console::VideoMode{};
    InstallTable(vela::d3d::StandInTable());
    InstallTable(RenderTable());
    Install(guest::addr::Console_memcpy, &guest::Console_memcpy);
    Install(guest::addr::XGetVideoMode, &guest::thunks::XGetVideoMode);
    Install(guest::addr::Console_memset, &guest::Console_memset);
    Install(guest::addr::Console_memset_2, &guest::Console_memset_2);
    // Stubbed with no handler: a call is recorded with its registers in place of running the real
    // routine, which lets tests check the shader or declaration index in r3.
    for (uint32_t a : {kSelectVertexShader, kSelectPixelShader, kSelectVertexDecl, kSetVertexFormatKey,
                       kTextureTransformSetIdentity, kTextureTransformSetFromMatrix}) {
      Stub(a);
    }
    // NewDevice returns a guest address. The renderer finds its device through the global at
    // kRenderDevice, so the address has to be there before a render routine runs.
    device_ = vela::d3d::NewDevice(base());
    PutU32(kRenderDevice, device_);
    PutFloat(kK0, 0.0f);
    PutFloat(kK1, 1.0f);
    PutFloat(kK2, -1.0f);
    PutFloat(kK3, 2.0f);
  }

  // Returns the shared recorder itself, not a copy: log().Clear() in mid-test also empties what
  // D3DCalls and later checks see.
  vela::d3d::Recorder& log() { return vela::d3d::Log(); }
  uint32_t device() const { return device_; }

  // A render target object at `address` whose virtual slots 1, 2 and 5 answer width, height and texture.
  void MakeTarget(uint32_t address, int32_t width, int32_t height, uint32_t texture = 0, bool tiled = false) {
    // The virtual table sits 0x200 bytes into the object and takes six words, so fake objects need
    // at least 0x218 bytes between them, and the fields a test lays out must stay below 0x200.
    const uint32_t table = address + 0x200;
    const uint32_t code = kSlotCode + 0x100 * next_target_++;
    PutU32(address, table);
    // Slot n sits at table + 4n and holds code + 4n, so slot 5 is at offset 20. Slots 0, 3 and 4
    // are null, since they have no answer to give.
    PutWords(table, {0, code + 4, code + 8, 0, 0, code + 20});
    // The inner lambda copies value because the stub runs after MakeTarget has returned, when a
    // reference to the parameter would dangle.
    auto answer = [](uint64_t value) { return [value](vela::PPCContext& c, uint8_t*) { c.r3.u64 = value; }; };
    // The cast to uint32_t before widening zero-extends: -1 becomes 0x00000000FFFFFFFF in r3, with
    // the upper half clear.
    Stub(code + 4, answer(uint32_t(width)));
    Stub(code + 8, answer(uint32_t(height)));
    Stub(code + 20, answer(texture));
    // Nonzero sends begin and present down the tiling path.
    PutU8(address + 176, tiled ? 1 : 0);
    // Making a target again at the same address replaces this entry, so SlotAddress then gives the
    // newer stubs.
    slot_code_[address] = code;
  }
  // Gives the stub address behind a virtual slot, for use with CallsTo or Stub; for a test's first
  // target, slot 2 is 0x82170008. The object must have come from MakeTarget: for an unknown
  // address the map inserts 0 and the result is just 4 x slot.
  uint32_t SlotAddress(uint32_t object, uint32_t slot) { return slot_code_[object] + 4 * slot; }

  // Runtime calls of one kind, as (state id, old value, value given) for the render-state setters.
  std::vector<vela::d3d::Call> D3DCalls(vela::d3d::Op op) const { return vela::d3d::Log().CallsOf(op); }

  // n is the register number, so SetF(1, v) fills f1. The registers hold doubles, and rounding to
  // single happens when guest code stores the value.
  void SetF(int n, double v) { ctx().fpr(n).f64 = v; }

 private:
  uint32_t device_ = 0;
  // Counts the targets made in this test; googletest builds a new fixture object per test, so the
  // numbering restarts at 0.
  uint32_t next_target_ = 0;
  std::map<uint32_t, uint32_t> slot_code_;
};

}  // namespace render_test
