// Records, globals and small vector helpers shared by the effect system's routines.
#pragma once

#include <cmath>
#include <cstdint>

#include "guest/engine/effects/routines.h"
#include "guest/console/crt_sort/routines.h"
#include "guest/console/routines.h"
#include "guest/core/vector.h"
#include "guest/engine/debug/routines.h"
#include "guest/engine/engine_support.h"
#include "guest/engine/frame/routines.h"
#include "guest/engine/math/routines.h"
#include "guest/engine/memory/routines.h"
#include "guest/engine/ui/ui_common.h"
#include "guest/platform/render/routines.h"
#include "guest/platform/services/routines.h"
#include "guest/platform/texture/routines.h"

namespace guest::fx {


// Globals.
inline constexpr uint32_t kEffectWorkerEnabled = 0x83A4ED05u;  // byte
inline constexpr uint32_t kEffectParamTable = 0x847D12E0u;
using eng::kCurrentView;
inline constexpr uint32_t kFrameArenaCursor = 0x83E3D8FCu;
inline constexpr uint32_t kParticleTexture = 0x84805294u;
inline constexpr uint32_t kParticleBlendMode = 0x84805298u;
inline constexpr uint32_t kParticleBatchStart = 0x848052A0u;
inline constexpr uint32_t kParticleBatchCursor = 0x848052A4u;
inline constexpr uint32_t kParticleTextureOff = 0x848052A8u;  // byte
inline constexpr uint32_t kDepthTestOffState = 0x83A4EC54u;
inline constexpr uint32_t kParticleFillScale = 0x83A4EC60u;
inline constexpr uint32_t kCameraBasis = 0x848052C0u;  // X, Y, Z axes, then the camera position
inline constexpr uint32_t kCameraX = 0x848052C0u;
inline constexpr uint32_t kCameraY = 0x848052D0u;
inline constexpr uint32_t kCameraZ = 0x848052E0u;
inline constexpr uint32_t kCameraPosition = 0x848052F0u;
inline constexpr uint32_t kInstanceMatrices = 0x84805300u;   // 256 x 64 bytes
inline constexpr uint32_t kInstanceConstants = 0x84809300u;  // 256 x 16 bytes
inline constexpr uint32_t kMaxInstances = 256;

// Constants of the executable's read-only data.
inline constexpr uint32_t kZero = 0x82000AA0u;     // Q
inline constexpr uint32_t kOne = 0x82000A30u;      // K
inline constexpr uint32_t kNoEndTime = 0x82000A2Cu;
inline constexpr uint32_t kBandLow = 0x8201EB70u;   // lower bound of the near-zero band
inline constexpr uint32_t kBandHigh = 0x82004BCCu;  // upper bound of the near-zero band
inline constexpr uint32_t kZeroVector = 0x8200DAF0u;
inline constexpr uint32_t kOneVector = 0x8200DB00u;
inline constexpr uint32_t kSelectMask = 0x8200DBB0u;
inline constexpr uint32_t kRefVector = 0x8200DB60u;

// Routines of the neighbouring areas.
using eng::kEngineAllocThunk;
using eng::kMemAlloc;
inline constexpr uint32_t kMemFree = ::guest::addr::Mem_Free;
inline constexpr uint32_t kConsoleMemset = ::guest::addr::Console_memset;
inline constexpr uint32_t kConsoleQsort = ::guest::addr::Console_qsort;
inline constexpr uint32_t kFormatString = ::guest::addr::FormatString;
inline constexpr uint32_t kFormatIntTemp = ::guest::addr::FormatIntTemp;
inline constexpr uint32_t kSemaCreate = ::guest::addr::Sema_Create;
inline constexpr uint32_t kThreadStart = ::guest::addr::Thread_Start;
inline constexpr uint32_t kPoolInitInBuffer = ::guest::addr::Pool_InitInBuffer;
using eng::kPoolAlloc;
inline constexpr uint32_t kIntrusiveListRemove = ::guest::addr::IntrusiveList_Remove;
inline constexpr uint32_t kSlotItemInit = ::guest::addr::SlotItem_Init;
inline constexpr uint32_t kEffectSystemWaitIdle = ::guest::addr::UIThread_WaitTurn;
inline constexpr uint32_t kEffectSystemSignalIdle = ::guest::addr::UIThread_ReleaseTurn;
inline constexpr uint32_t kEffectSystemFlushReleases = ::guest::addr::UIThread_DrainQueue;
inline constexpr uint32_t kEffectWorkerMain = ::guest::addr::EffectWorker_Main;
inline constexpr uint32_t kTextMetricsCompute = ::guest::addr::TextMetrics_Compute;
inline constexpr uint32_t kEffectNodeDestroy = ::guest::addr::EffectNode_Destroy;
inline constexpr uint32_t kEffectSystemReleaseInstanceNow = ::guest::addr::EffectSystem_ReleaseInstanceNow;
inline constexpr uint32_t kEffectNodeUpdate = ::guest::addr::EffectNode_Update;
inline constexpr uint32_t kEffectDefFindById = ::guest::addr::EffectDef_FindById;
inline constexpr uint32_t kFrameArenaAllocB = ::guest::addr::FrameArena_AllocB;
inline constexpr uint32_t kParamTableAddEntry = ::guest::addr::ParamTable_AddEntry;
inline constexpr uint32_t kParamTableAddVector = ::guest::addr::ParamTable_AddVector;
inline constexpr uint32_t kParamTableSetVector = ::guest::addr::ParamTable_SetVector;
inline constexpr uint32_t kParamTableSetFloat = ::guest::addr::ParamTable_SetFloat;
inline constexpr uint32_t kColorPackVector = ::guest::addr::Color_PackVector;
inline constexpr uint32_t kSinCosVectors = ::guest::addr::SinCosVectors;
inline constexpr uint32_t kVecInBounds = ::guest::addr::Vec_InBounds;
inline constexpr uint32_t kParticleQuadsDraw = ::guest::addr::ParticleQuads_Draw;
inline constexpr uint32_t kEffectRecordsSort = ::guest::addr::EffectRecords_Sort;
inline constexpr uint32_t kEffectNodeDrawSimple = ::guest::addr::EffectNode_DrawSimple;
using eng::kDebugOutputSink;
inline constexpr uint32_t kRenderGlobalsUpdate = ::guest::addr::RenderGlobals_Update;
inline constexpr uint32_t kVec3Normalize = ::guest::addr::Vec3Normalize;
inline constexpr uint32_t kViewSphereVisible = ::guest::addr::View_SphereVisible;
inline constexpr uint32_t kMatrix44MultiplyInPlace = ::guest::addr::Matrix44_MultiplyInPlace;
inline constexpr uint32_t kMatrix44RotateX = ::guest::addr::Matrix44_RotateX;
inline constexpr uint32_t kMatrix44RotateY = ::guest::addr::Matrix44_RotateY;
inline constexpr uint32_t kMatrix44RotateZ = ::guest::addr::Matrix44_RotateZ;
inline constexpr uint32_t kModelDrawInitContext = ::guest::addr::ModelDraw_InitContext;
inline constexpr uint32_t kModelHasPass = ::guest::addr::Model_HasPass;
inline constexpr uint32_t kModelDrawBeginPass = ::guest::addr::ModelDraw_BeginPass;
inline constexpr uint32_t kModelPartPrepare = ::guest::addr::ModelPart_Prepare;
inline constexpr uint32_t kMeshDraw = ::guest::addr::Mesh_Draw;
inline constexpr uint32_t kModelDrawEndPass = ::guest::addr::ModelDraw_EndPass;

// The renderer's wrappers.
inline constexpr uint32_t kRenderEnableDepthTest = ::guest::addr::Render_EnableDepthTest;
inline constexpr uint32_t kRenderDisableDepthTest = ::guest::addr::Render_DisableDepthTest;
inline constexpr uint32_t kRenderEnableDepthWrite = ::guest::addr::Render_EnableDepthWrite;
inline constexpr uint32_t kRenderDisableDepthWrite = ::guest::addr::Render_DisableDepthWrite;
inline constexpr uint32_t kRenderSetCullDefault = ::guest::addr::Render_SetCullDefault;
inline constexpr uint32_t kRenderSetCullNone = ::guest::addr::Render_SetCullNone;
inline constexpr uint32_t kRenderWriteStateWord = ::guest::addr::Render_WriteStateWord;
inline constexpr uint32_t kRenderSetWorldMatrix = ::guest::addr::Render_SetWorldMatrix;
inline constexpr uint32_t kRenderResetWorldMatrix = ::guest::addr::Render_ResetWorldMatrix;
inline constexpr uint32_t kRenderUnbindTexture0 = ::guest::addr::Render_UnbindTexture0;
inline constexpr uint32_t kRenderBindTexture0 = ::guest::addr::Render_BindTexture0;
inline constexpr uint32_t kRenderSetBlendMode = ::guest::addr::Render_SetBlendMode;

// EffectSystem fields.
namespace sys {
inline constexpr uint32_t kWorkSema = 4, kIdleSema = 8, kWorkItem = 12, kWorkStep = 16;
inline constexpr uint32_t kDeferredCount = 20, kDeferred = 24, kDeferredCapacity = 64;
inline constexpr uint32_t kLiveInstances = 280, kLiveNodes = 284, kCounter = 288, kNodeValue = 292;
inline constexpr uint32_t kStartValue = 300, kInstancePool = 308, kSlotRing = 312, kItemPool = 316;
inline constexpr uint32_t kNodePool = 320, kLibrary = 328, kDrawFlags = 332;
}  // namespace sys

// EffectInstance fields.
namespace inst {
inline constexpr uint32_t kOwner = 0, kDef = 4, kReleased = 8, kSlotCount = 12, kAlive = 16, kSlots = 20;
}  // namespace inst

// EffectNode fields.
namespace node {
inline constexpr uint32_t kFlags = 0, kTime = 4, kEndTime = 8, kInvStart = 12, kPosition = 16;
inline constexpr uint32_t kRadius = 28, kStartPosition = 32, kDirection = 48, kColour = 64;
inline constexpr uint32_t kValue = 80, kValue2 = 84, kRate = 88, kTemplate = 92, kItem = 96, kWord100 = 100;
inline constexpr uint32_t kSystemValue = 104, kWord108 = 108, kStartValue = 112, kInstance = 116;
inline constexpr uint32_t kSlotAddress = 120, kEntry = 124, kParamKey = 128;
inline constexpr uint32_t kRanged = 0x1, kCreated = 0x2, kInstanceReleased = 0x4;
}  // namespace node

// EffectTemplate fields.
namespace tmpl {
inline constexpr uint32_t kId = 0, kOffset = 64, kDelay = 76, kDirection = 112, kReachGroups = 272;
inline constexpr uint32_t kReachScale = 256, kRangedTriple = 320, kRangedStart = 324, kPlainStart = 372;
inline constexpr uint32_t kLifetime = 392, kKeepDirection = 420, kBlendMode = 428, kFlags = 432;
inline constexpr uint32_t kDepthBias = 440, kTrackedLevel = 444, kOneShotLevel = 448, kTexture = 452;
inline constexpr uint32_t kModelSet = 456, kReach = 464;
inline constexpr uint32_t kSize = 496;
inline constexpr uint32_t kFlagRelative = 0x1, kFlagFaceCamera = 0x4, kFlagOrientAlong = 0x20;
inline constexpr uint32_t kFlagRanged = 0x40, kFlagNoDepthTest = 0x400, kFlagParticlesRelative = 0x1000000;
}  // namespace tmpl

// EffectLibrary and EffectDef.
namespace lib {
inline constexpr uint32_t kTemplates = 0, kDefs = 12, kPaused = 32;
inline constexpr uint32_t kStatInstances = 36, kStatNodes = 40, kStatCounter = 44;
inline constexpr uint32_t kTableCount = 0, kTableData = 4, kTableSorted = 8;
inline constexpr uint32_t kDefSize = 1040, kDefCount = 4, kDefEntries = 16, kEntrySize = 128;
}  // namespace lib

// Fixed-size pool record: capacity and the head of the in-use list; each element's link is 8 bytes ahead of
// it and its next link lies at element - 4.
namespace pool {
inline constexpr uint32_t kCapacity = 0, kInUseHead = 20, kLinkSize = 8;
}  // namespace pool

// Element lists of ring items end at a link of 0 or of -8 (an element address of 0).
inline bool IsListEnd(uint32_t link) { return link == 0 || link == 0xFFFFFFF8u; }

inline uint32_t U32(const uint8_t* base, uint32_t address) { return vela::Load32(base, address); }
inline int32_t S32(const uint8_t* base, uint32_t address) { return vela::LoadS32(base, address); }
inline float F32(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, address); }
inline void Put32(uint8_t* base, uint32_t address, uint32_t v) { vela::Store32(base, address, v); }
inline void PutF32(uint8_t* base, uint32_t address, float v) { vela::StoreFloat(base, address, v); }
inline void AddS32(uint8_t* base, uint32_t address, int32_t v) {
  vela::Store32(base, address, uint32_t(WrapAdd(vela::LoadS32(base, address), v)));
}
// A float of the game's data, through the image chooser.
inline float Const(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

// Vectors (guest/core/vector.h): one of the game's data, through the image chooser, and a copy in guest memory.
inline Vec4 ConstV(const uint8_t* base, uint32_t address) { return LoadVec(base, GA(address)); }
inline void CopyV(uint8_t* base, uint32_t dst, uint32_t src) { StoreVec(base, dst, LoadVec(base, src)); }

// The vector unit's element operations: denormal operands and results count as zero, and an invalid
// operation gives the console's NaN.
template <typename Op>
inline Vec4 PerElement(const Vec4& a, const Vec4& b, Op op) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r.e[i] = VectorOp(a.e[i], b.e[i], op);
  return r;
}
inline Vec4 Add(const Vec4& a, const Vec4& b) { return PerElement(a, b, [](float x, float y) { return x + y; }); }
inline Vec4 Sub(const Vec4& a, const Vec4& b) { return PerElement(a, b, [](float x, float y) { return x - y; }); }
inline Vec4 Mul(const Vec4& a, const Vec4& b) { return PerElement(a, b, [](float x, float y) { return x * y; }); }
inline Vec4 Scale(const Vec4& a, float s) { return Mul(a, {{s, s, s, s}}); }
// The reciprocal estimate refined by one Newton-Raphson step. The estimate is taken at full precision here;
// the refinement is the one the game applies.
inline float RefinedReciprocal(float x) {
  const float y0 = 1.0f / x;
  const float e = std::fmaf(-x, y0, 1.0f);
  return std::fmaf(y0, e, y0);
}
inline Vec4 Splat(float s) { return {{s, s, s, s}}; }
// a * b + c and c - a * b per element, each with one rounding (the vector unit's multiply-add forms).
inline Vec4 MulAdd(const Vec4& a, const Vec4& b, const Vec4& c) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r.e[i] = VectorMadd(a.e[i], b.e[i], c.e[i]);
  return r;
}
inline Vec4 NegMulSub(const Vec4& a, const Vec4& b, const Vec4& c) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r.e[i] = VectorMadd(-a.e[i], b.e[i], c.e[i]);
  return r;
}
inline float Dot3(const Vec4& a, const Vec4& b) { return a.e[0] * b.e[0] + a.e[1] * b.e[1] + a.e[2] * b.e[2]; }

// Strictly inside the near-zero band of the game's data.
inline bool InBand(const uint8_t* base, float v) { return Const(base, kBandLow) < v && v < Const(base, kBandHigh); }

// The next-link word of a pool element or list element.
inline uint32_t NextLink(const uint8_t* base, uint32_t element) { return vela::Load32(base, element - 4); }

// The depth test as a template's flags ask for it. The last state set is kept in a global, so the renderer is
// called only on a change.
inline void MatchDepthTest(Caller& call, uint8_t* base, uint32_t template_flags) {
  const uint32_t depth_off = (template_flags & tmpl::kFlagNoDepthTest) != 0 ? 1 : 0;
  if (depth_off == U32(base, GA(kDepthTestOffState))) return;
  Put32(base, GA(kDepthTestOffState), depth_off);
  call(depth_off != 0 ? kRenderDisableDepthTest : kRenderEnableDepthTest);
}

}  // namespace guest::fx
