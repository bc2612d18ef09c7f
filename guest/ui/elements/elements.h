// The user interface's graphic element (kind 0, 544 bytes) and effect element (kind 3, 416 bytes), and the
// fields every element kind shares that their colour and world-matrix refresh uses:
//   +0 class table, +20 object type (3), +24 depth, +96/+100/+104 the three lists, +112 flags (0x10 world
//   matrix stale, 0x20 colour stale, 0x200 draw the screen-resource pass, 0x20000 effect placed in the
//   world), +128 position, +144 scale, +160 own colour, +276..+279 draw states, +288 local matrix,
//   +368 kind, +448 world matrix, +512 effective colour.
// Graphic: +384 named image slot, +388 image, +392/+396 width and height, +400..+428 the four corners' (u, v),
//   +432 the UV rectangle (vStart, uStart, vEnd, uEnd), +528 attached engine object.
// Effect element: +384 effect key (-1 = none), +388 running instance, +400 the effect's last place.
// The operations here without a guest address are the classes' virtual operations and the setters they
// share; their callers in this port call them directly.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::ui_elements {

inline constexpr uint32_t kClassTable = 0, kObjectType = 20, kDepth = 24, kFlags = 112, kPosition = 128,
                          kScale = 144, kColour = 160, kLocalMatrix = 288, kKind = 368, kWorldMatrix = 448,
                          kEffectiveColour = 512;
inline constexpr uint32_t kFlagMatrixStale = 0x10, kFlagColourStale = 0x20, kFlagResourcePass = 0x200,
                          kFlagInWorld = 0x20000;
inline constexpr uint32_t kElementObjectType = 3;

// Graphic.
inline constexpr uint32_t kGraphicSize = 544, kGraphicClass = 0x82022ADCu;
inline constexpr uint32_t kImageSlot = 384, kImage = 388, kWidth = 392, kHeight = 396, kCorners = 400,
                          kUvRect = 432, kAttached = 528;
// The engine object a graphic can show: +4 flags (0x20 not drawn), +412 picture, +416 render texture.
inline constexpr uint32_t kObjectFlags = 4, kObjectPicture = 412, kObjectTexture = 416, kObjectHidden = 0x20;
// A picture: u16 width +4, height +6, texture width +8, texture height +10.
inline constexpr uint32_t kPictureWidth = 4, kPictureHeight = 6, kPictureTextureWidth = 8,
                          kPictureTextureHeight = 10;
inline constexpr uint32_t kQuadSize = 96, kVertexSize = 24;

// Effect element.
inline constexpr uint32_t kEffectSize = 416, kEffectClass = 0x82022B3Cu;
inline constexpr uint32_t kEffectKey = 384, kInstance = 388, kEffectPlace = 400;
inline constexpr uint32_t kNoEffect = 0xFFFFFFFFu;

// Globals: the draw context, the user-interface root and the effect manager of the user interface.
inline constexpr uint32_t kDrawContextPtr = 0x8481899Cu, kUIRootPtr = 0x847FAF4Cu, kUIEffectManager = 0x847FAFB8u;

// Graphic operations reached through the class table, and the setters they share.
int32_t UIGraphic_Destroy(Caller& call, uint8_t* base, uint32_t element);
int32_t UIGraphic_ClearImageSlot(uint8_t* base, uint32_t element);
uint32_t UIGraphic_GetAttachedObject(const uint8_t* base, uint32_t element);
int32_t UIGraphic_SetImageByName(Caller& call, uint8_t* base, uint32_t element, uint32_t name, uint32_t extra);
// ctx is the calling routine's register file: the rectangle passes through a frame on its stack.
int32_t UIGraphic_SetUvRect4(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t element, float v_start,
                             float u_start, float v_end, float u_end);
int32_t UIGraphic_SetCornerUvs(Caller& call, uint8_t* base, uint32_t element, uint32_t rect);
int32_t UIGraphic_Update(Caller& call, uint8_t* base, uint32_t element, double step);
int32_t UIGraphic_BuildQuad(uint8_t* base, uint32_t element, uint32_t quad, uint32_t colour);
int32_t UIGraphic_Draw(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t element);

// Effect element operations reached through the class table.
int32_t UIEffect_SetEffectName(Caller& call, uint8_t* base, uint32_t element, uint32_t name);
int32_t UIEffect_ClearEffect(Caller& call, uint8_t* base, uint32_t element);
int32_t UIEffect_StopEffect(Caller& call, uint8_t* base, uint32_t element, uint32_t hard);
int32_t UIEffect_Update(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t element, double step);
int32_t UIEffect_Restart(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t element);
int32_t UIEffect_Place(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t element);

}  // namespace guest::ui_elements
