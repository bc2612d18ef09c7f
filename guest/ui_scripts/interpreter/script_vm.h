// The script interpreter's instruction set, its globals, and the measure of a script function.
#pragma once

#include <cstdint>

namespace guest::script_vm {

// Opcodes: the low byte of an instruction word.
enum : uint32_t {
  kNop = 0,
  kFunctionStart = 1,
  kNop2 = 2,
  kSetTrace = 3,
  kJump = 4,
  kJumpIfAccumulatorZero = 5,
  kJumpIfEqual = 6,
  kJumpIfNotEqual = 7,
  kJumpIfGreater = 8,
  kJumpIfLess = 9,
  kJumpIfGreaterOrEqual = 10,
  kJumpIfLessOrEqual = 11,
  kJumpIfFloatEqual = 12,
  kJumpIfFloatNotEqual = 13,
  kJumpIfFloatGreater = 14,
  kJumpIfFloatLess = 15,
  kJumpIfFloatGreaterOrEqual = 16,
  kJumpIfFloatLessOrEqual = 17,
  kPushImmediate = 18,
  kPushFloatImmediate = 19,
  kIntToFloat = 20,
  kNop21 = 21,
  kCallNative = 22,
  kCallHandler = 23,
  kPushAccumulator = 24,
  kPopAccumulator = 25,
  kPushAccumulator2 = 26,
  kPopFloatToInt = 27,
  kLastOpcode = 27,
  kEndOpcode = 0xFF,
};

// The accumulator, which is also the native calls' result cell, and the routine for native calls the
// marshaller does not make (0 for none).
inline constexpr uint32_t ScriptVM_Accumulator = 0x8484B648u;
inline constexpr uint32_t ScriptVM_UnhandledNativeHook = 0x8484B638u;
// The operand stack's depth.
inline constexpr uint32_t kStackWords = 64;
// The instructions one run may execute before it is taken to loop for ever.
inline constexpr uint32_t kStepLimit = 1u << 20;

}  // namespace guest::script_vm

namespace guest {

// The address of a script function's end marker, found by walking its instructions from `start` by their
// lengths as a run does; 0 when an instruction of length 0 or the top of the address space comes first.
uint32_t ScriptFunction_End(const uint8_t* base, uint32_t start);

}  // namespace guest
