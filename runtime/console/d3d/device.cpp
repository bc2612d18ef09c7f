// The recording device's host-side state: the call log, the guest arena and the record's field access.
#include "runtime/console/d3d/device.h"

#include <fmt/format.h>

#include <iterator>

#include "guest/console/d3d/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace vela::d3d {

namespace device_detail {

// Tells where one render state is kept in the guest record. ReadRenderState and WriteRenderState
// both go by it, so a state is read back from the place it was written to. Shift and width take
// part only for kind 2; the other kinds move a whole word or byte.
struct Field {
  uint32_t offset;  // in the record
  uint8_t kind;     // 0 word, 1 byte, 2 bit field of the depth-control word
  uint8_t shift;
  uint8_t width;
};

// States that share the depth-control word or have a byte of their own are listed one by one; the
// rest fall to the default case, a shadow word picked by the state's id.
Field FieldOf(RenderState state) {
  using S = RenderState;
  switch (state) {
    case S::kZEnable:
      return {rec::kDepthControl, 2, rec::kDcZEnable, 1};
    case S::kZWriteEnable:
      return {rec::kDepthControl, 2, rec::kDcZWriteEnable, 1};
    case S::kZFunc:
      return {rec::kDepthControl, 2, rec::kDcZFunc, 3};
    case S::kStencilEnable:
      return {rec::kDepthControl, 2, rec::kDcStencilEnable, 1};
    case S::kTwoSidedStencil:
      return {rec::kDepthControl, 2, rec::kDcTwoSided, 1};
    // The word holds each face's stencil fields as func, fail, pass, zfail, while the enum runs
    // func, fail, zfail, pass. Bit positions therefore can't be worked out from the ids and each
    // state needs its own case.
    case S::kStencilFuncFront:
      return {rec::kDepthControl, 2, rec::kDcFrontFunc, 3};
    case S::kStencilFailFront:
      return {rec::kDepthControl, 2, rec::kDcFrontFail, 3};
    case S::kStencilPassFront:
      return {rec::kDepthControl, 2, rec::kDcFrontPass, 3};
    case S::kStencilZFailFront:
      return {rec::kDepthControl, 2, rec::kDcFrontZFail, 3};
    case S::kStencilFuncBack:
      return {rec::kDepthControl, 2, rec::kDcBackFunc, 3};
    case S::kStencilFailBack:
      return {rec::kDepthControl, 2, rec::kDcBackFail, 3};
    case S::kStencilPassBack:
      return {rec::kDepthControl, 2, rec::kDcBackPass, 3};
    case S::kStencilZFailBack:
      return {rec::kDepthControl, 2, rec::kDcBackZFail, 3};
    case S::kStencilRefFront:
      return {rec::kStencilRefFront, 1, 0, 8};
    case S::kStencilMaskFront:
      return {rec::kStencilMaskFront, 1, 0, 8};
    case S::kStencilRefBack:
      return {rec::kStencilRefBack, 1, 0, 8};
    case S::kStencilMaskBack:
      return {rec::kStencilMaskBack, 1, 0, 8};
    // Example: kBlendOp has id 4, so its word is at 0x2A00 + 16 = 0x2A10. The area ends where
    // kTextures starts, at 0x2A80, which leaves room for ids 0 to 31; a larger id would land in
    // the texture shadows.
    default:
      return {rec::kRenderStates + 4u * uint32_t(state), 0, 0, 32};
  }
}

}  // namespace device_detail

// The switch has no default case, so a compiler that checks enum switches can point out an
// operation added to Op without a name here. A value outside the enum drops through to "?".
const char* OpName(Op op) {
  switch (op) {
    case Op::kCreateDevice:
      return "CreateDevice";
    case Op::kCreateTexture:
      return "CreateTexture";
    case Op::kSetRenderState:
      return "SetRenderState";
    case Op::kSetDeviceStateBit:
      return "SetDeviceStateBit";
    case Op::kSetSamplerState:
      return "SetSamplerState";
    case Op::kSetTexture:
      return "SetTexture";
    case Op::kSetVertexShaderConstantF:
      return "SetVertexShaderConstantF";
    case Op::kSetPixelShaderConstantF:
      return "SetPixelShaderConstantF";
    case Op::kSetStreamSource:
      return "SetStreamSource";
    case Op::kSetIndices:
      return "SetIndices";
    case Op::kSetViewport:
      return "SetViewport";
    case Op::kSetRenderTarget:
      return "SetRenderTarget";
    case Op::kSetDepthStencilSurface:
      return "SetDepthStencilSurface";
    case Op::kClear:
      return "Clear";
    case Op::kBeginTiling:
      return "BeginTiling";
    case Op::kEndTiling:
      return "EndTiling";
    case Op::kResolve:
      return "Resolve";
    case Op::kDrawPrimitiveUP:
      return "DrawPrimitiveUP";
    case Op::kDrawIndexedPrimitive:
      return "DrawIndexedPrimitive";
    case Op::kPrePresent:
      return "PrePresent";
    case Op::kPresent:
      return "Present";
    case Op::kFillTextureHeader:
      return "FillTextureHeader";
    case Op::kSetTextureAddress:
      return "SetTextureAddress";
    case Op::kDescribeLevel:
      return "DescribeLevel";
    case Op::kGetLevelSurface:
      return "GetLevelSurface";
    case Op::kLockSurface:
      return "LockSurface";
    case Op::kUnlockSurface:
      return "UnlockSurface";
    case Op::kLockTextureLevel:
      return "LockTextureLevel";
    case Op::kUnlockTextureLevel:
      return "UnlockTextureLevel";
    case Op::kTileLevel:
      return "TileLevel";
    case Op::kUntileLevel:
      return "UntileLevel";
    case Op::kFillSurfaceHeader:
      return "FillSurfaceHeader";
    case Op::kCreateVertexShader:
      return "CreateVertexShader";
    case Op::kCreatePixelShader:
      return "CreatePixelShader";
    case Op::kCreateVertexDeclaration:
      return "CreateVertexDeclaration";
    case Op::kSetVertexShader:
      return "SetVertexShader";
    case Op::kSetPixelShader:
      return "SetPixelShader";
    case Op::kSetVertexDeclaration:
      return "SetVertexDeclaration";
    case Op::kBindShaderToDeclaration:
      return "BindShaderToDeclaration";
    case Op::kSetVertexShaderConstantB:
      return "SetVertexShaderConstantB";
    case Op::kSetPixelShaderConstantB:
      return "SetPixelShaderConstantB";
    case Op::kRelease:
      return "Release";
    case Op::kCreateVertexBuffer:
      return "CreateVertexBuffer";
    case Op::kCreateIndexBuffer:
      return "CreateIndexBuffer";
    case Op::kLockVertexBuffer:
      return "LockVertexBuffer";
    case Op::kLockIndexBuffer:
      return "LockIndexBuffer";
    case Op::kUnlockVertexBuffer:
      return "UnlockVertexBuffer";
    case Op::kUnlockIndexBuffer:
      return "UnlockIndexBuffer";
    case Op::kReleaseResource:
      return "ReleaseResource";
    case Op::kReset:
      return "Reset";
    case Op::kPersistDisplay:
      return "PersistDisplay";
    case Op::kSetPresentInterval:
      return "SetPresentInterval";
  }
  return "?";
}

const char* RenderStateName(RenderState state) {
  // Indexed by the enum's value, so the names must stand in the order of RenderState.
  static constexpr const char* kNames[] = {"CullMode",
                                           "FillMode",
                                           "AlphaTestEnable",
                                           "AlphaBlendEnable",
                                           "BlendOp",
                                           "SrcBlend",
                                           "DestBlend",
                                           "AlphaRef",
                                           "AlphaFunc",
                                           "ColorWriteEnable0",
                                           "ZEnable",
                                           "ZWriteEnable",
                                           "ZFunc",
                                           "StencilEnable",
                                           "TwoSidedStencil",
                                           "StencilFuncFront",
                                           "StencilFailFront",
                                           "StencilZFailFront",
                                           "StencilPassFront",
                                           "StencilFuncBack",
                                           "StencilFailBack",
                                           "StencilZFailBack",
                                           "StencilPassBack",
                                           "StencilRefFront",
                                           "StencilMaskFront",
                                           "StencilRefBack",
                                           "StencilMaskBack"};
  // Catches a state added without a name, but only by count: two names in swapped places would
  // still compile.
  static_assert(std::size(kNames) == size_t(RenderState::kCount));
  return state < RenderState::kCount ? kNames[size_t(state)] : "?";
}

Recorder& Recorder::Get() {
  static Recorder recorder;
  return recorder;
}

// The arena returns to its default block, so a host that had set its own must call SetArena again.
// Guest addresses handed out earlier become stale, since the next Allocate starts from the
// beginning of the block.
void Recorder::Reset() {
  calls_.clear();
  arena_ = Arena{};
  next_ = 0;
  create_device_result = 0;
}

// Returns copies in call order, so the result outlives a later Clear or Reset.
std::vector<Call> Recorder::CallsOf(Op op) const {
  std::vector<Call> out;
  for (const auto& c : calls_) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

std::vector<Op> Recorder::Ops() const {
  std::vector<Op> out;
  out.reserve(calls_.size());
  for (const auto& c : calls_) out.push_back(c.op);
  return out;
}

// next_ is an offset from the arena's base and has no meaning in another block, hence the rewind.
// Setting the same arena again hands out the same addresses a second time.
void Recorder::SetArena(Arena arena) {
  arena_ = arena;
  next_ = 0;
}

// A bump allocator: blocks are never given back singly, only all together by Reset or SetArena.
// Example: from an empty arena, a block of 20 bytes starts at 0 and leaves next_ at 20, so the
// following one starts at 32. The alignment is that of the offset; the address is aligned only if
// the arena's base is.
uint32_t Recorder::Allocate(uint8_t* base, uint32_t size) {
  const uint32_t start = (next_ + 15u) & ~15u;
  // The test for start comes first so that the subtraction can't wrap below zero, and comparing
  // the remainder avoids an overflow in start + size. A refused request leaves next_ alone, so a
  // smaller one may still fit.
  if (size == 0 || start > arena_.size || arena_.size - start < size) return 0;
  next_ = start + size;
  const uint32_t address = arena_.base + start;
  // Needed because a rewound arena hands out memory that still holds older contents.
  vela::GuestFill(base, address, 0, size);
  return address;
}

// Gives 0 when the arena has no room. The zeroed record already holds a valid interval code,
// kPresentDefault, so a present waits one blank.
uint32_t NewDevice(uint8_t* base) { return Log().Allocate(base, rec::kSize); }

uint32_t ReadRenderState(const uint8_t* base, uint32_t device, RenderState state) {
  const auto f = device_detail::FieldOf(state);
  switch (f.kind) {
    case 1:
      return vela::Load8(base, device + f.offset);
    case 2:
      // Example: kZFunc with the word at 0x36 gives (0x36 >> 4) & 7 = 3.
      return (vela::Load32(base, device + f.offset) >> f.shift) & ((1u << f.width) - 1u);
    default:
      return vela::Load32(base, device + f.offset);
  }
}

void WriteRenderState(uint8_t* base, uint32_t device, RenderState state, uint32_t value) {
  const auto f = device_detail::FieldOf(state);
  switch (f.kind) {
    case 1:
      // Only the low 8 bits are kept.
      vela::Store8(base, device + f.offset, uint8_t(value));
      break;
    case 2: {
      // The neighbouring fields must survive, so the word is read, changed and stored back.
      // Example: writing 5 to kZFunc with the word at 0x36 clears mask 0x70 to leave 0x06, then
      // adds 0x50 for 0x56. A value too wide is cut to the field: 9 is stored as 1.
      const uint32_t mask = ((1u << f.width) - 1u) << f.shift;
      const uint32_t word = vela::Load32(base, device + f.offset);
      vela::Store32(base, device + f.offset, (word & ~mask) | ((value << f.shift) & mask));
      break;
    }
    default:
      vela::Store32(base, device + f.offset, value);
      break;
  }
}

// The codes are not the counts: three blanks is code 4, and a code of 3 falls to the default and
// waits one.
uint32_t VerticalBlanksPerPresent(uint32_t code) {
  switch (code) {
    case rec::kPresentImmediate:
      return 0;
    case rec::kPresentTwo:
      return 2;
    case rec::kPresentThree:
      return 3;
    default:
      return 1;
  }
}

uint32_t VerticalBlanksPerPresent(const uint8_t* base, uint32_t device) {
  return VerticalBlanksPerPresent(vela::Load32(base, device + rec::kPresentInterval));
}

// The table is built by including the routine list with GUEST and IMPORT expanding to an address
// and function pair, and the other macros to nothing. It is static, so the pointer stays valid;
// walk it until the entry with a null function.
const vela::FunctionTableEntry* StandInTable() {
  using namespace guest;
  static const vela::FunctionTableEntry kTable[] = {
// Every routine of the list; the port's hooks in front of some of them and the kernel's thunk are not stand-ins.
#define GUEST(name, a, b) {addr::name, &name},
#define HOOK(name, a, b, replaced)
#define HOOK_A(name, a, replaced)
#define HOOK_B(name, b, replaced)
#define THUNK(name, a, b)
#define IMPORT(name) {addr::name, &thunks::name},
#include "runtime/console/d3d/routines.def"
#undef IMPORT
#undef GUEST
#undef HOOK
#undef HOOK_A
#undef HOOK_B
#undef THUNK
      {0, nullptr},
  };
  return kTable;
}

// One line of text per call. The stack words and the copied data are left out.
std::string Describe(const Call& call) {
  std::string text = fmt::format("{} @{:08X} r3={:08X}", OpName(call.op), call.routine, call.r[0]);
  // For a state setter, the state's name with its old and new value says more than the raw
  // registers, which are skipped apart from r3.
  if (call.op == Op::kSetRenderState) {
    text += fmt::format(" {} {} -> {}", RenderStateName(RenderState(call.state)), call.old_value, call.value);
  } else {
    // r[0] is r3 and is already printed, so the loop covers r[1] to r[7], shown as r4 to r10.
    for (int i = 1; i < 8; ++i) text += fmt::format(" r{}={:X}", i + 3, call.r[i]);
    text += fmt::format(" f1={}", call.f1);
  }
  if (call.mask) text += fmt::format(" mask={:016X}", call.mask);
  return text;
}

}  // namespace vela::d3d
