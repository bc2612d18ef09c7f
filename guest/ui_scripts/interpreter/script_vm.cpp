// The script interpreter: a small stack machine over a compiled script function, with one global
// accumulator that nested runs share, a private operand stack of 64 words, and native calls through the
// registry and the signature records.
//
// A function's words come from the game's script files, so the run keeps to the function: it measures the
// function up to its end marker first (a function without one, or with an instruction of length 0 on its way,
// is not run), and an instruction that would reach past the end marker, a jump that leaves the function, a
// push onto a full operand stack, a pop from an empty one or an instruction of length 0 ends the run there,
// with the accumulator as its result. A native call whose index names no registered native is skipped. A run
// ends, too, after a bounded number of instructions: nothing inside a run waits for anything, so a function
// still running after that many steps loops for ever.
#include <bit>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/interpreter/routines.h"
#include "guest/ui_scripts/interpreter/script_vm.h"
#include "guest/ui_scripts/natives/natives.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_natives;
using namespace script_vm;

namespace {

// The run's locals in its stack frame: the call block, the scratch word, the operand stack.
constexpr uint32_t kCallBlock = 0x00;   // 9 words
constexpr uint32_t kScratch = 0x24;     // 1 word
constexpr uint32_t kStackBottom = 0x30;  // 64 words
constexpr uint32_t kLocals = kStackBottom + 4 * kStackWords;

int32_t SignedField(uint32_t word) { return int32_t(word << 4) >> 20; }  // bits 16..27, bit 27 the sign

class Run {
 public:
  Run(uint8_t* base, Caller& call, uint32_t frame_locals, uint32_t args, uint32_t start,
      uint32_t end)
      : base_(base), call_(call), locals_(frame_locals), args_(args), start_(start), end_(end) {}

  void Execute() {
    uint32_t p = start_;
    for (uint32_t steps = 0; steps < kStepLimit; ++steps) {
      const uint32_t w = vela::Load32(base_, p);
      const uint32_t op = w & 0xFF, length = (w >> 8) & 0xFF, field = (w >> 16) & 0xFFF;
      uint32_t next = 0;
      if (op > kLastOpcode) {
        next = p + 4;
      } else {
        if (length == 0 || !Inside(p, length)) return;  // would run for ever, or reaches past the end marker
        const Step step = Perform(p, w, op, field);
        if (step.stop) return;
        next = step.jump ? p + uint32_t(4 * SignedField(w)) : p + 4 * length;
      }
      if (next < start_ || next > end_) return;  // a jump out of the function
      if ((vela::Load32(base_, next) & 0xFF) == kEndOpcode) return;
      p = next;
    }
  }

 private:
  struct Step {
    bool jump = false;
    bool stop = false;
  };

  // The instruction's words (and any word it reads after the opcode word) lie before the end marker.
  bool Inside(uint32_t p, uint32_t words) const { return uint64_t(p) + 4ull * words <= uint64_t(end_); }

  uint32_t Accumulator() const { return vela::Load32(base_, GA(ScriptVM_Accumulator)); }
  void SetAccumulator(uint32_t v) { vela::Store32(base_, GA(ScriptVM_Accumulator), v); }

  bool Push(uint32_t v) {
    if (depth_ == kStackWords) return false;
    vela::Store32(base_, locals_ + kStackBottom + 4 * depth_++, v);
    return true;
  }
  bool Pop(uint32_t& v) {
    if (depth_ == 0) return false;
    const uint32_t slot = locals_ + kStackBottom + 4 * --depth_;
    v = vela::Load32(base_, slot);
    vela::Store32(base_, slot, 0);
    return true;
  }
  // Pops A (the top) and B (the word below it).
  bool PopTwo(uint32_t& b, uint32_t& a) {
    if (depth_ < 2) return false;
    Pop(a);
    Pop(b);
    return true;
  }

  void TraceEntry() {
    call_(addr::ScriptVM_TraceEntry, {args_, start_});
    trace_checked_ = true;
  }

  static bool IntJump(uint32_t op, int32_t b, int32_t a) {
    switch (op) {
      case kJumpIfEqual: return b == a;
      case kJumpIfNotEqual: return b != a;
      case kJumpIfGreater: return b > a;
      case kJumpIfLess: return b < a;
      case kJumpIfGreaterOrEqual: return !(b < a);
      default: return !(b > a);  // kJumpIfLessOrEqual
    }
  }
  static bool FloatJump(uint32_t op, float b, float a) {
    switch (op) {
      case kJumpIfFloatEqual: return b == a;
      case kJumpIfFloatNotEqual: return !(b == a);
      case kJumpIfFloatGreater: return b > a;
      case kJumpIfFloatLess: return b < a;
      case kJumpIfFloatGreaterOrEqual: return !(b < a);
      default: return !(b > a);  // kJumpIfFloatLessOrEqual
    }
  }

  Step Perform(uint32_t p, uint32_t w, uint32_t op, uint32_t field) {
    const Step advance{}, jump{true, false}, stop{false, true};
    uint32_t a = 0, b = 0;
    switch (op) {
      case kFunctionStart:
        if (trace_ != 0) TraceEntry();
        return advance;
      case kSetTrace:
        trace_ = field;
        if (trace_ != 0 && !trace_checked_) TraceEntry();
        return advance;
      case kJump:
        return jump;
      case kJumpIfAccumulatorZero:
        return Accumulator() == 0 ? jump : advance;
      case kJumpIfEqual: case kJumpIfNotEqual: case kJumpIfGreater: case kJumpIfLess:
      case kJumpIfGreaterOrEqual: case kJumpIfLessOrEqual:
        if (!PopTwo(b, a)) return stop;
        return IntJump(op, int32_t(b), int32_t(a)) ? jump : advance;
      case kJumpIfFloatEqual: case kJumpIfFloatNotEqual: case kJumpIfFloatGreater: case kJumpIfFloatLess:
      case kJumpIfFloatGreaterOrEqual: case kJumpIfFloatLessOrEqual:
        if (!PopTwo(b, a)) return stop;
        return FloatJump(op, std::bit_cast<float>(b), std::bit_cast<float>(a)) ? jump : advance;
      case kPushImmediate: case kPushFloatImmediate:
        if (!Inside(p, 2) || !Push(vela::Load32(base_, p + 4))) return stop;
        return advance;
      case kIntToFloat:
        if (!Pop(a)) return stop;
        Push(std::bit_cast<uint32_t>(float(int32_t(a))));
        return advance;
      case kCallNative:
        return CallNative(p, w, field) ? advance : stop;
      case kCallHandler: {
        if (!Inside(p, 2)) return stop;
        const uint32_t scratch = locals_ + kScratch;
        vela::Store32(base_, scratch, vela::Load32(base_, p + 4));
        SetAccumulator(call_(addr::HandlerRef_Invoke, {scratch, args_}));
        return advance;
      }
      case kPushAccumulator: case kPushAccumulator2:
        return Push(Accumulator()) ? advance : stop;
      case kPopAccumulator:
        if (!Pop(a)) return stop;
        SetAccumulator(a);
        return advance;
      case kPopFloatToInt:
        if (!Pop(a)) return stop;
        SetAccumulator(uint32_t(TruncToS32(double(std::bit_cast<float>(a)))));
        return advance;
      default:  // the no-effect opcodes 0, 2 and 21
        return advance;
    }
  }

  // The native call of instruction word `w` at `p`; false when its operands reach past the end marker.
  bool CallNative(uint32_t p, uint32_t w, uint32_t index) {
    if (index >= RegisteredNatives(base_)) return true;  // no such native: skipped
    const uint32_t entry = EntryAddress(index);
    const uint32_t sig = vela::Load32(base_, entry + 0);
    const bool recorded = sig < kSignatureCount;
    const uint32_t record = recorded ? SignatureAddress(sig) : 0;
    const int32_t cells = recorded ? int32_t(vela::Load32(base_, record + kSigMeasure)) : -1;
    if (cells == kOperandBlock) {
      call_.At(vela::Load32(base_, entry + 4), {p + 4});
      return true;
    }
    uint32_t count = recorded ? vela::Load32(base_, record + kSigCount) : 0;
    if (count > kMaxParameters) count = kMaxParameters;
    if (!Inside(p, count + 1)) return false;
    const uint32_t block = locals_ + kCallBlock;
    vela::Store32(base_, block, w);
    for (uint32_t k = 1; k <= count; ++k) vela::Store32(base_, block + 4 * k, vela::Load32(base_, p + 4 * k));
    const uint32_t mask = recorded ? vela::Load32(base_, record + kSigMask) : 0;
    if (mask != 0 && call_(addr::NativeCall_BindOperands, {block + 4, sig, count, mask, args_}) == 0) return true;
    const uint32_t called = call_(addr::CallNativeBySignature, {index, sig, block, GA(ScriptVM_Accumulator)});
    if (called == 0) {
      const uint32_t hook = vela::Load32(base_, GA(ScriptVM_UnhandledNativeHook));
      if (hook != 0) {
        const uint32_t scratch = locals_ + kScratch;
        vela::Store32(base_, scratch, trace_ != 0 ? 1 : 0);
        SetAccumulator(call_.At(hook, {index, sig, block, scratch}));
      }
    } else if (trace_ != 0) {
      call_(addr::NativeCall_FormatTrace, {index, sig, block + 4, Accumulator()});
    }
    return true;
  }

  uint8_t* base_;
  Caller& call_;
  uint32_t locals_;
  uint32_t args_;
  uint32_t start_;
  uint32_t end_;
  uint32_t depth_ = 0;
  uint32_t trace_ = 0;
  bool trace_checked_ = false;
};

}  // namespace

uint32_t ScriptFunction_End(const uint8_t* base, uint32_t start) {
  uint32_t p = start;
  for (;;) {
    const uint32_t w = vela::Load32(base, p);
    const uint32_t op = w & 0xFF;
    if (op == kEndOpcode) return p;
    const uint32_t length = op > kLastOpcode ? 1 : (w >> 8) & 0xFF;
    if (length == 0) return 0;
    const uint64_t next = uint64_t(p) + 4ull * length;
    if (next > 0xFFFFFFFFull) return 0;
    p = uint32_t(next);
  }
}

// (argument record, code start) -> the accumulator at the end of the run, or 0 when the first instruction is
// not the function start.
PPC_FUNC(ScriptVM_Run) {
  Caller call(ctx, base, addr::ScriptVM_Run);
  const uint32_t args = ctx.r3.u32, start = ctx.r4.u32;
  if ((vela::Load32(base, start) & 0xFF) != kFunctionStart) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t end = ScriptFunction_End(base, start);
  if (end == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base, kLocals);
  Run(base, call, frame.Local(0), args, start, end).Execute();
  ctx.r3.u64 = vela::Load32(base, GA(ScriptVM_Accumulator));
}

}  // namespace guest
