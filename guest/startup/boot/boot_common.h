// Globals, constants and neighbouring routines of the boot logos and the start-up's paced frame. Their
// routines keep StackFrame<0x70> frames without locals. The per-image accessors give addresses of the running
// image already (called through CallResolved); the image A constants go through the image chooser.
#pragma once

#include <cstdint>

#include "guest/startup/boot/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/platform/files/routines.h"
#include "guest/platform/render/routines.h"
#include "guest/platform/texture/routines.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::boot {

// The address that holds in the running image: the release image's or the Title Update's.
inline uint32_t PerImage(uint32_t a, uint32_t b) { return ActiveImage() == Image::Base013 ? a : b; }

// Globals (words unless named a byte).
inline uint32_t PacingTimer() { return PerImage(0x83E381B8u, 0x83E386D0u); }       // EngineTimer
inline uint32_t PacingTimerGuard() { return PerImage(0x83E381C8u, 0x83E386E0u); }  // bit 0: started
inline uint32_t FrameTimeTimer() { return PerImage(0x83E38128u, 0x83E38640u); }    // EngineTimer
inline uint32_t LoadingFrameWord() { return PerImage(0x83E3A038u, 0x83E3A558u); }
inline uint32_t SystemUiShown() { return PerImage(0x83E37F7Fu, 0x83E38497u); }  // byte
inline uint32_t FadePhase() { return PerImage(0x83E37FA4u, 0x83E384BCu); }      // 0 in, 2 holding, 1 out
inline uint32_t BootLogoState() { return PerImage(0x83E381B0u, 0x83E386C8u); }  // 0 A, 1 B, 2 finishing
inline uint32_t BootDone() { return PerImage(0x83E37F66u, 0x83E3847Eu); }       // byte
inline uint32_t StartupPhase() { return PerImage(0x83E37F6Cu, 0x83E38484u); }
inline uint32_t FrontEndReady() { return PerImage(0x83E37F58u, 0x83E38470u); }    // byte
inline uint32_t FrontEndEntered() { return PerImage(0x83E37F57u, 0x83E3846Fu); }  // byte
inline uint32_t WidescreenFlag() { return PerImage(0x83C1A828u, 0x83C1A8A8u); }   // byte
inline uint32_t FadeTimer() { return PerImage(0x83E37FB8u, 0x83E384D0u); }        // EngineTimer
inline uint32_t HoldTimer() { return PerImage(0x83E37FA8u, 0x83E384C0u); }        // EngineTimer
inline uint32_t LogoA() { return PerImage(0x83BE5AA4u, 0x83BE5B24u); }            // resource pointer
inline uint32_t LogoB() { return PerImage(0x83BE5AA8u, 0x83BE5B28u); }            // resource pointer
inline constexpr uint32_t kPresentationWord = 0x83A2130Cu;                        // both images

// Floats of the executable's read-only data.
inline uint32_t LowerClampF() { return PerImage(0x82000AA0u, 0x82059EB4u); }  // also left and top
inline constexpr uint32_t kUnitF = 0x82000A30u;     // fade length, upper clamp, depth clear, near plane
inline constexpr uint32_t kDtLimitF = 0x82000D08u;  // longest frame time passed on
inline constexpr uint32_t kScreenWidthF = 0x82000EA0u;
inline constexpr uint32_t kScreenHeightF = 0x82000E9Cu;
inline constexpr uint32_t kFarF = 0x82000E98u;
inline constexpr uint32_t kNarrowTopF = 0x82006444u;  // vertical bounds of the view outside widescreen
inline uint32_t NarrowBottomF() { return PerImage(0x8200D53Cu, 0x8200D594u); }
inline constexpr uint32_t kLogoWidthF = 0x82004B24u;
inline constexpr uint32_t kLogoHeightF = 0x82000E94u;
inline constexpr uint32_t kAlphaScaleF = 0x82004BB0u;
inline constexpr uint32_t kLogoHoldF = 0x82000CF4u;      // seconds before a logo may end by itself
inline constexpr uint32_t kLogoBMinimumF = 0x82004E80u;  // seconds logo B shows before it may end at all

// Neighbouring routines whose places in both images the lists give.
inline uint32_t DisplayGetModeFlag() { return PerImage(addr::Display_GetModeFlag, addr_b::Display_GetModeFlag); }
inline uint32_t RenderBindTexture0() { return PerImage(addr::Render_BindTexture0, addr_b::Render_BindTexture0); }
inline uint32_t RenderSetOrthoView() {
  return PerImage(addr::Render_SetOrthoProjection, addr_b::Render_SetOrthoProjection);
}
inline uint32_t OverlayPassRender() { return PerImage(addr::OverlayPass_Render, addr_b::OverlayPass_Render); }
inline uint32_t ErrorPopupShow() { return PerImage(addr::ErrorPopup_Show, addr_b::ErrorPopup_Show); }
inline uint32_t DisplaySetPresentInterval() {
  return PerImage(addr::Display_SetPresentInterval, addr_b::Display_SetPresentInterval);
}
inline uint32_t SpriteQuadBuildScaled() { return PerImage(addr::SpriteQuad_BuildScaled, addr_b::SpriteQuad_BuildScaled); }
inline uint32_t RefCountedGetCount() { return PerImage(addr::RefCounted_GetCount, addr_b::RefCounted_GetCount); }
inline uint32_t RefCountedRelease() { return PerImage(addr::RefCounted_Release, addr_b::RefCounted_Release); }

// Releases the reference-counted resource a word holds until no reference is left, and clears the word.
void FullyRelease(Caller& call, uint8_t* base, uint32_t word);
// The screen frame's UI routine, installed as the loading-frame routine when the logos finish.
inline uint32_t UiFrameRun() { return PerImage(addr::UiFrame_Run, addr_b::UiFrame_Run); }
// Their Title Update places are not known: the image chooser decides (GA).
inline constexpr uint32_t kLoadingFrameSetRoutine = addr::DiskFile_SetWaitCallback;
inline constexpr uint32_t kSpriteQuadBuild = ::guest::addr::SpriteQuad_Build;
inline constexpr uint32_t kSubObjectAt4 = ::guest::addr::SubObjectAt4;
inline constexpr uint32_t kInputFindPressingUser = ::guest::addr::Input_FindPressingUser;
inline constexpr uint32_t kInputFindAcceptingUser = ::guest::addr::Input_FindAcceptingUser;

inline float LoadF(uint8_t* base, uint32_t address) { return vela::LoadFloat(base, address); }

}  // namespace guest::boot
