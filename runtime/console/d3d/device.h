// The console Direct3D runtime stand-in: a recording device.
//
// The device record lives in guest memory, where the game's own render code reads and writes parts of it (the
// shader-constant shadows, their dirty masks and the texture fetch constants). Every runtime routine the game
// calls also appends one entry to a host-side call log, which tests and diagnostics read.
//
// Other stand-in routines of the Direct3D runtime (textures, surfaces, shaders, declarations) add their own
// operations here: extend `Op`, keep the record layout below in one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/vela/ppc/image.h"

namespace vela::d3d {

// Offsets in the guest device record (big-endian fields). The first group is shared with the game's code.
namespace rec {
inline constexpr uint32_t kVertexConstDirty = 0x000;  // u64, bit 63 = registers 0..3
inline constexpr uint32_t kPixelConstDirty = 0x008;   // u64, bit 63 = registers 0..3
inline constexpr uint32_t kFetchDirty = 0x018;        // u64, stage s = 0x80000000 >> s
inline constexpr uint32_t kFetchConstants = 0x480;    // 32 stages of 6 words
inline constexpr uint32_t kFetchStride = 24;
inline constexpr uint32_t kVertexConstants = 0x780;    // 256 registers of 4 floats
inline constexpr uint32_t kPixelConstants = 0x1780;    // 256 registers of 4 floats
inline constexpr uint32_t kStencilMaskBack = 0x28FE;   // byte
inline constexpr uint32_t kStencilRefBack = 0x28FF;    // byte
inline constexpr uint32_t kStencilMaskFront = 0x2902;  // byte
inline constexpr uint32_t kStencilRefFront = 0x2903;   // byte
inline constexpr uint32_t kDepthControl = 0x2934;      // u32, layout below
inline constexpr uint32_t kStateWordA = 0x2948;        // u32; bit 21 set by SetDeviceStateBitA
inline constexpr uint32_t kStateWordB = 0x29C0;        // u32; bit 0 set by SetDeviceStateBitB
inline constexpr uint32_t kPresentInterval = 0x351C;   // u32: the presentation-interval code, below

// The stand-in's own shadow of everything else it is told.
inline constexpr uint32_t kRenderStates = 0x2A00;   // u32 per RenderState below that has no hardware field
inline constexpr uint32_t kTextures = 0x2A80;       // u32 per stage: texture header bound, 32 stages
inline constexpr uint32_t kRenderTargets = 0x2B00;  // u32 per colour target 0..3: surface bound
inline constexpr uint32_t kDepthStencil = 0x2B10;   // u32: depth surface bound
inline constexpr uint32_t kViewport = 0x2B20;       // x, y, width, height (u32), min z, max z (f32)
inline constexpr uint32_t kStreamSource = 0x2B40;   // stream 0: buffer, offset, stride (u32)
inline constexpr uint32_t kIndices = 0x2B4C;        // u32: index buffer
inline constexpr uint32_t kTilingOpen = 0x2B50;     // u32: 1 between BeginTiling and EndTiling
inline constexpr uint32_t kLastPresented = 0x2B54;  // u32: texture header of the last present
inline constexpr uint32_t kPresentCount = 0x2B58;   // u32
inline constexpr uint32_t kVertexShader = 0x2B5C;   // u32: shader object set
inline constexpr uint32_t kPixelShader = 0x2B60;    // u32: shader object set
inline constexpr uint32_t kVertexDecl = 0x2B64;     // u32: declaration object set
inline constexpr uint32_t kVertexBools = 0x2B80;    // u32 per boolean register, 32 registers
inline constexpr uint32_t kPixelBools = 0x2C00;     // u32 per boolean register, 32 registers
inline constexpr uint32_t kSize = 0x3600;

// Fields of the depth-control word.
inline constexpr uint32_t kDcStencilEnable = 0;  // bit
inline constexpr uint32_t kDcZEnable = 1;        // bit
inline constexpr uint32_t kDcZWriteEnable = 2;   // bit
inline constexpr uint32_t kDcZFunc = 4;          // 3 bits
inline constexpr uint32_t kDcTwoSided = 7;       // bit
inline constexpr uint32_t kDcFrontFunc = 8, kDcFrontFail = 11, kDcFrontPass = 14, kDcFrontZFail = 17;
inline constexpr uint32_t kDcBackFunc = 20, kDcBackFail = 23, kDcBackPass = 26, kDcBackZFail = 29;
// Presentation-interval codes: how many vertical blanks each present waits for.
inline constexpr uint32_t kPresentImmediate = 0x80000000u;  // none
inline constexpr uint32_t kPresentDefault = 0;              // one
inline constexpr uint32_t kPresentOne = 1, kPresentTwo = 2, kPresentThree = 4;
// Fields of fetch-constant word 3.
inline constexpr uint32_t kFetchMagFilter = 19, kFetchMinFilter = 21, kFetchMipFilter = 23;  // 2 bits each
}  // namespace rec

// The render states the setters change, one id each.
enum class RenderState : uint8_t {
  kCullMode,
  kFillMode,
  kAlphaTestEnable,
  kAlphaBlendEnable,
  kBlendOp,
  kSrcBlend,
  kDestBlend,
  kAlphaRef,
  kAlphaFunc,
  kColorWriteEnable0,
  kZEnable,
  kZWriteEnable,
  kZFunc,
  kStencilEnable,
  kTwoSidedStencil,
  kStencilFuncFront,
  kStencilFailFront,
  kStencilZFailFront,
  kStencilPassFront,
  kStencilFuncBack,
  kStencilFailBack,
  kStencilZFailBack,
  kStencilPassBack,
  kStencilRefFront,
  kStencilMaskFront,
  kStencilRefBack,
  kStencilMaskBack,
  kCount
};

// Sampler states set through the runtime (the mip filter and address modes go straight into the fetch constant).
enum class SamplerState : uint8_t { kMinFilter, kMagFilter };

enum class Op : uint8_t {
  kCreateDevice,
  kCreateTexture,
  kSetRenderState,
  kSetDeviceStateBit,
  kSetSamplerState,
  kSetTexture,
  kSetVertexShaderConstantF,
  kSetPixelShaderConstantF,
  kSetStreamSource,
  kSetIndices,
  kSetViewport,
  kSetRenderTarget,
  kSetDepthStencilSurface,
  kClear,
  kBeginTiling,
  kEndTiling,
  kResolve,
  kDrawPrimitiveUP,
  kDrawIndexedPrimitive,
  kPrePresent,
  kPresent,
  // Textures, surfaces, shaders and declarations (textures.cpp).
  kFillTextureHeader,
  kSetTextureAddress,
  kDescribeLevel,
  kGetLevelSurface,
  kLockSurface,
  kUnlockSurface,
  kLockTextureLevel,
  kUnlockTextureLevel,
  kTileLevel,
  kUntileLevel,
  kFillSurfaceHeader,
  kCreateVertexShader,
  kCreatePixelShader,
  kCreateVertexDeclaration,
  kSetVertexShader,
  kSetPixelShader,
  kSetVertexDeclaration,
  kBindShaderToDeclaration,
  kSetVertexShaderConstantB,
  kSetPixelShaderConstantB,
  kRelease,
  // Vertex and index buffers (buffers.cpp).
  kCreateVertexBuffer,
  kCreateIndexBuffer,
  kLockVertexBuffer,
  kLockIndexBuffer,
  kUnlockVertexBuffer,
  kUnlockIndexBuffer,
  kReleaseResource,
  // The device reset and the persisted display of a launch (display_handover.cpp).
  kReset,
  kPersistDisplay,
  // The presentation interval (runtime.cpp).
  kSetPresentInterval,
};

const char* OpName(Op op);
const char* RenderStateName(RenderState state);

// One runtime call as the stand-in saw it.
struct Call {
  Op op{};
  uint32_t routine = 0;  // guest address of the runtime routine (image A)
  uint32_t r[8] = {};    // r3..r10 as passed (low words)
  double f1 = 0;
  uint32_t stack[2] = {};  // the two stack-passed words, for routines that take them
  // Setters: which state, the shadow value before and the value given.
  uint32_t state = 0;
  uint32_t old_value = 0;
  uint32_t value = 0;
  // Shader constants: the 64-bit dirty-group mask; the bytes copied (constants, viewport record, tile rectangles).
  uint64_t mask = 0;
  std::vector<uint8_t> data;

  uint32_t device() const { return r[0]; }
  bool changed() const { return old_value != value; }
};

// Where the stand-in takes guest memory for the device record and the textures it creates. The host points it
// at a block of guest memory once; the default is a block below the guest stacks of the test fixture.
struct Arena {
  uint32_t base = 0x6F000000u;
  uint32_t size = 0x00800000u;
};

// The host-side state of the stand-in. One per process; the game has one device.
class Recorder {
 public:
  static Recorder& Get();

  // Forgets every call, rewinds the arena and restores the defaults below.
  void Reset();

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> CallsOf(Op op) const;
  std::vector<Op> Ops() const;
  void Clear() { calls_.clear(); }
  void Append(Call call) { calls_.push_back(std::move(call)); }

  void SetArena(Arena arena);
  // Guest address of a new zeroed block (16-byte aligned), or 0 when the arena is full.
  uint32_t Allocate(uint8_t* base, uint32_t size);

  // The result CreateDevice returns (0 = success; a negative value makes creation fail).
  int32_t create_device_result = 0;

 private:
  std::vector<Call> calls_;
  Arena arena_{};
  uint32_t next_ = 0;
};

inline Recorder& Log() { return Recorder::Get(); }

// Makes a device record without the game's creation call: zeroed, in the arena. Returns its guest address.
uint32_t NewDevice(uint8_t* base);

// Field access on a device record.
uint32_t ReadRenderState(const uint8_t* base, uint32_t device, RenderState state);
void WriteRenderState(uint8_t* base, uint32_t device, RenderState state, uint32_t value);

// The vertical blanks a present of the device waits for, from the presentation-interval code the device keeps:
// the immediate code none, the default and one 1, two 2, three 3. The display set-up takes its wait from here; a
// code the runtime does not know waits one, as the default does.
uint32_t VerticalBlanksPerPresent(uint32_t code);
uint32_t VerticalBlanksPerPresent(const uint8_t* base, uint32_t device);

// Image A addresses and routines of every stand-in of this runtime, ending with a zero entry, for installing
// them into a lookup (tests; the generated function tables hold them too).
const vela::FunctionTableEntry* StandInTable();

std::string Describe(const Call& call);

// Texture headers (52 bytes) as the stand-in fills them. The last 24 bytes are the GPU fetch constant: word 1
// holds the GPU data format in bits 0..5 and the base address in bits 12..31, word 3 the four 3-bit component
// selectors in bits 1..12. The words before it are the stand-in's own description of the memory.
namespace tex {
inline constexpr uint32_t kHeaderSize = 52;
inline constexpr uint32_t kType = 0;       // u32: kTypeTexture
inline constexpr uint32_t kRefCount = 4;   // u32
inline constexpr uint32_t kFormat = 8;     // u32: the Direct3D format (0x100 = tiled)
inline constexpr uint32_t kWidth = 12;     // u16
inline constexpr uint32_t kHeight = 14;    // u16
inline constexpr uint32_t kLevels = 16;    // u32
inline constexpr uint32_t kPitch = 20;     // u32: the pitch given for level 0
inline constexpr uint32_t kAddress = 24;   // u32: the memory
inline constexpr uint32_t kFetch = 28;     // 6 words
inline constexpr uint32_t kIdentitySwizzle = 0x688;  // X, Y, Z, W from X, Y, Z, W
// Objects the stand-in hands out: a type word, a reference count, then what the object refers to.
inline constexpr uint32_t kTypeTexture = 3, kTypeSurface = 4, kTypeVertexShader = 5, kTypePixelShader = 6,
                          kTypeDeclaration = 7, kTypeRenderSurface = 8, kTypeVertexBuffer = 9,
                          kTypeIndexBuffer = 10;
}  // namespace tex

// The memory layout of one level: levels follow each other; rows of a level are aligned to 32 texels (128 for
// the block-compressed formats), pitches to 256 bytes. The tiled layout has the same sizes; its rows are stored
// bottom row first, which is all the stand-in's tiling does.
struct LevelLayout {
  uint32_t width = 0, height = 0;  // of the level, at least 1
  uint32_t pitch = 0;              // bytes per row (of blocks, for block formats)
  uint32_t rows = 0;
  uint32_t size = 0;    // pitch x rows
  uint32_t offset = 0;  // from the texture's memory
};
// `format` is a Direct3D format or a GPU format number (only its low 6 bits count); `pitch` raises level 0's.
LevelLayout TextureLevel(uint32_t format, uint32_t width, uint32_t height, uint32_t level, uint32_t pitch = 0);
// Bytes of all `levels` levels.
uint32_t TextureSize(uint32_t format, uint32_t width, uint32_t height, uint32_t levels, uint32_t pitch = 0);

}  // namespace vela::d3d
