// The guest register file that every translated routine receives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vela {

// One 64-bit general-purpose or floating-point register with the views guest code uses.
union PPCRegister {
  int8_t s8;
  uint8_t u8;
  int16_t s16;
  uint16_t u16;
  int32_t s32;
  uint32_t u32;
  int64_t s64;
  uint64_t u64;
  float f32;
  double f64;
};
static_assert(sizeof(PPCRegister) == 8);

struct PPCXERRegister {
  uint8_t so;
  uint8_t ov;
  uint8_t ca;
};

// One condition-register field; each flag is a byte holding 0 or 1.
struct PPCCRRegister {
  uint8_t lt;
  uint8_t gt;
  uint8_t eq;
  uint8_t so;

  template <typename T>
  void compare(T left, T right, const PPCXERRegister& xer) {
    lt = left < right;
    gt = left > right;
    eq = left == right;
    so = xer.so;
  }
};

// A vector register. Its bytes are reversed against guest memory: u8[15] holds the byte at the lowest address.
union alignas(16) PPCVRegister {
  int8_t s8[16];
  uint8_t u8[16];
  int16_t s16[8];
  uint16_t u16[8];
  int32_t s32[4];
  uint32_t u32[4];
  int64_t s64[2];
  uint64_t u64[2];
  float f32[4];
  double f64[2];
};
static_assert(sizeof(PPCVRegister) == 16);

// Field order is fixed: the runtime and the generated code agree on it.
struct PPCContext {
  PPCRegister r3;
  PPCRegister r0;
  PPCRegister r1;  // stack pointer
  PPCRegister r2;
  PPCRegister r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, r16, r17;
  PPCRegister r18, r19, r20, r21, r22, r23, r24, r25, r26, r27, r28, r29, r30, r31;
  uint64_t lr;
  uint64_t ctr;
  PPCXERRegister xer;
  uint32_t reserved;  // value seen by the last load-reserve
  uint32_t msr;
  PPCCRRegister cr0, cr1, cr2, cr3, cr4, cr5, cr6, cr7;
  uint32_t fpscr;  // host floating-point control-word image
  uint32_t unresolved_target;  // guest target of the last indirect call that found no routine
  PPCRegister f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15;
  PPCRegister f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31;
  PPCVRegister v[128];

  // Register n (0..31) of each file, whatever its place in the record. The registers are separate members,
  // so they are reached through a table of member pointers, never by stepping a pointer from one member to
  // the next.
  PPCRegister& gpr(int n) { return this->*kGpr[unsigned(n) & 31u]; }
  const PPCRegister& gpr(int n) const { return this->*kGpr[unsigned(n) & 31u]; }
  PPCRegister& fpr(int n) { return this->*kFpr[unsigned(n) & 31u]; }
  const PPCRegister& fpr(int n) const { return this->*kFpr[unsigned(n) & 31u]; }
  PPCCRRegister& cr(int n) { return this->*kCr[unsigned(n) & 7u]; }
  const PPCCRRegister& cr(int n) const { return this->*kCr[unsigned(n) & 7u]; }

 private:
  using R = PPCRegister PPCContext::*;
  using C = PPCCRRegister PPCContext::*;
  static constexpr R kGpr[32] = {
      &PPCContext::r0,  &PPCContext::r1,  &PPCContext::r2,  &PPCContext::r3,  &PPCContext::r4,  &PPCContext::r5,
      &PPCContext::r6,  &PPCContext::r7,  &PPCContext::r8,  &PPCContext::r9,  &PPCContext::r10, &PPCContext::r11,
      &PPCContext::r12, &PPCContext::r13, &PPCContext::r14, &PPCContext::r15, &PPCContext::r16, &PPCContext::r17,
      &PPCContext::r18, &PPCContext::r19, &PPCContext::r20, &PPCContext::r21, &PPCContext::r22, &PPCContext::r23,
      &PPCContext::r24, &PPCContext::r25, &PPCContext::r26, &PPCContext::r27, &PPCContext::r28, &PPCContext::r29,
      &PPCContext::r30, &PPCContext::r31};
  static constexpr R kFpr[32] = {
      &PPCContext::f0,  &PPCContext::f1,  &PPCContext::f2,  &PPCContext::f3,  &PPCContext::f4,  &PPCContext::f5,
      &PPCContext::f6,  &PPCContext::f7,  &PPCContext::f8,  &PPCContext::f9,  &PPCContext::f10, &PPCContext::f11,
      &PPCContext::f12, &PPCContext::f13, &PPCContext::f14, &PPCContext::f15, &PPCContext::f16, &PPCContext::f17,
      &PPCContext::f18, &PPCContext::f19, &PPCContext::f20, &PPCContext::f21, &PPCContext::f22, &PPCContext::f23,
      &PPCContext::f24, &PPCContext::f25, &PPCContext::f26, &PPCContext::f27, &PPCContext::f28, &PPCContext::f29,
      &PPCContext::f30, &PPCContext::f31};
  static constexpr C kCr[8] = {&PPCContext::cr0, &PPCContext::cr1, &PPCContext::cr2, &PPCContext::cr3,
                               &PPCContext::cr4, &PPCContext::cr5, &PPCContext::cr6, &PPCContext::cr7};
};

static_assert(offsetof(PPCContext, r3) == 0);
static_assert(offsetof(PPCContext, r0) == 8);
static_assert(offsetof(PPCContext, r4) == 32);
static_assert(offsetof(PPCContext, r31) == 8 * 31);
static_assert(offsetof(PPCContext, lr) == 8 * 32);
static_assert(offsetof(PPCContext, f0) % 8 == 0);
static_assert(offsetof(PPCContext, v) % 16 == 0);

// Every guest routine, hook and stand-in has this shape.
using PPCFunc = void(PPCContext& ctx, uint8_t* base);

}  // namespace vela

// Guest routines often leave one of the two unused.
#define PPC_FUNC(name) void name([[maybe_unused]] ::vela::PPCContext& ctx, [[maybe_unused]] uint8_t* base)
