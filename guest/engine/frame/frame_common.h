// Globals and neighbouring routines shared by the engine's frame routines.
#pragma once

#include <cstdint>

#include "guest/engine/engine_support.h"
#include "guest/platform/render/routines.h"

namespace guest::frm {

// Engine globals.
inline constexpr uint32_t kEngineOptions = 0x8480BCD0u;
inline constexpr uint32_t kEngineOptionsSet = 0x8480BC96u;
inline constexpr uint32_t kGameArgList = 0x8480BC88u;
inline constexpr uint32_t kGameArgCount = 0x8480BC8Cu;
inline constexpr uint32_t kDeviceAllocCallbacks = 0x8480BC60u;
inline constexpr uint32_t kAssetAllocCallbacks = 0x8480BC74u;
inline constexpr uint32_t kMainView = 0x8480BC90u;
inline constexpr uint32_t kExitRequested = 0x8480BC94u;
inline constexpr uint32_t kDeviceSelectPending = 0x8480BC95u;  // ContentInstallRequested
inline constexpr uint32_t kHoldFrameCallback = 0x8480BCA0u;
inline constexpr uint32_t kDisplayHoldMode = 0x8480BCA4u;
inline constexpr uint32_t kDisplayHoldRequest = 0x8480BCA8u;
inline constexpr uint32_t kUiPassRequest = 0x8480BCACu;
inline constexpr uint32_t kExitMessage = 0x8480BBE0u;
using eng::kCurrentView;
inline constexpr uint32_t kDeviceSelectDone = 0x8481A2E5u;
inline constexpr uint32_t kDeviceSelectResult = 0x83A4F0A4u;
inline constexpr uint32_t kFrameRecord = 0x83A4EB40u;
inline constexpr uint32_t kUnitDepth = 0x82000A30u;  // depth of every clear of the frame services

// Display and render routines of the platform layer.
inline constexpr uint32_t kDisplayBeginFrame = ::guest::addr::Display_BeginFrame;
inline constexpr uint32_t kDisplayPresent = ::guest::addr::Display_Present;
inline constexpr uint32_t kDisplayGetModeFlag = ::guest::addr::Display_GetModeFlag;
inline constexpr uint32_t kRenderClear = ::guest::addr::Render_Clear;

// Render_Clear of colour, stencil and depth to 0, 0 and the unit depth.
inline void ClearAll(vela::PPCContext& ctx, uint8_t* base, float depth, uint32_t from) {
  ctx.r3.u64 = 7;
  ctx.r4.u64 = 0;
  ctx.r5.u64 = 0;
  ctx.f1.f64 = double(depth);
  // Through the image chooser, like every other guest call.
  CallA(ctx, base, kRenderClear, from);
}

}  // namespace guest::frm
