// The description of one game image and its function table, as the runtime receives them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace vela {

namespace system {
class KernelState;
}

// Maps one guest code address to the native routine that stands for it.
struct FunctionTableEntry {
  uint64_t guest_address;  // zero-extended from 32 bits
  PPCFunc* host_routine;
};
static_assert(sizeof(FunctionTableEntry) == 16);

// 48 bytes, little-endian, natural alignment.
struct PPCImageInfo {
  uint32_t code_base;
  uint32_t code_size;
  uint32_t image_base;
  uint32_t image_size;
  const FunctionTableEntry* function_table;
  uint8_t use_guest_heap;  // exactly 1: the shell creates the guest library heap after loading
  uint8_t padding[7];
  void (*post_setup_callback)(system::KernelState* kernel_state);
  uint64_t reserved;
};
static_assert(sizeof(PPCImageInfo) == 48);
static_assert(offsetof(PPCImageInfo, function_table) == 16);
static_assert(offsetof(PPCImageInfo, use_guest_heap) == 24);
static_assert(offsetof(PPCImageInfo, post_setup_callback) == 32);
static_assert(offsetof(PPCImageInfo, reserved) == 40);

// Number of entries before the terminator: the first entry whose address and routine are both zero.
size_t CountFunctionTableEntries(const FunctionTableEntry* table);

}  // namespace vela
