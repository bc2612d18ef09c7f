// The two text cards and the fixed buffers a native menu edits them through: the number parser, the copy
// of a card into the buffers, and the two menu states that open card 0 and card 1 behind a window task.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/cards.h"
#include "guest/native_services/routines.h"

namespace guest {

namespace cards_detail {

using namespace native_cards;

// A byte copy up to and including the terminator.
void CopyText(uint8_t* base, uint32_t to, uint32_t from) {
  // Nothing but a zero byte in the source ends this loop, so the source must be terminated and the
  // destination must have room for it.
  for (;; ++to, ++from) {
    const uint8_t c = vela::Load8(base, from);
    vela::Store8(base, to, c);
    if (c == 0) break;
  }
}

// Finds the length, then adds digits from the right with a growing place value. "1,234" gives 4 +
// 30 + 200 + 1000 = 1234, empty text gives 0, and a character other than a digit, comma or space
// gives -1.
int32_t ParseNumber(const uint8_t* base, uint32_t text) {
  uint32_t length = 0;
  while (vela::Load8(base, text + length) != 0) ++length;
  uint32_t sum = 0, place = 1;
  for (uint32_t i = length; i-- > 0;) {
    const int8_t c = int8_t(vela::Load8(base, text + i));
    if (c < 0) return -1;
    // A comma leaves the place value alone, while a space counts as the digit 0, so "1 2" gives
    // 102.
    if (c == ',') continue;
    const int8_t digit = c == ' ' ? '0' : c;
    if (digit < '0' || digit > '9') return -1;
    sum += uint32_t(digit - '0') * place;
    place *= 10;
  }
  return int32_t(sum);
}

// The edit buffers and the fields of the card they come from, copied as texts in this order.
struct TextCopy {
  uint32_t buffer, field;
};
constexpr TextCopy kFirstTexts[] = {{kBufferT6, kCardT6}, {kBufferT1, kCardT1}, {kBufferT2, kCardT2}};

void LoadEditBuffers(Caller& call, uint8_t* base, uint32_t index) {
  const uint32_t card = GA(kCards) + kCardSize * index;
  for (const TextCopy& t : kFirstTexts) CopyText(base, GA(t.buffer), card + t.field);
  const int32_t n2 = int32_t(call(addr::NativeSvc_ParseNumber, {card + kCardN2}));
  // Text that does not parse comes back as -1 and is stored as 0.
  vela::Store32(base, GA(kBufferN2), uint32_t(n2 < 0 ? 0 : n2));
  CopyText(base, GA(kBufferT3), card + kCardT3);
  const uint8_t n1 = uint8_t(call(addr::NativeSvc_ParseNumber, {card + kCardN1}));
  // Only the low byte of the result is kept, and a set top bit counts as invalid: -1 arrives as
  // 0xFF and 200 as 0xC8, and both become 0.
  vela::Store8(base, GA(kBufferN1), (n1 & 0x80) ? 0 : n1);
  CopyText(base, GA(kBufferT4), card + kCardT4);
  vela::Store8(base, GA(kBufferK), vela::Load8(base, card + kCardK));
  vela::GuestFill(base, GA(kBufferLine), 0, kLineSize);
  vela::GuestFill(base, GA(kBufferDigits), 0, kDigitsSize);
  uint32_t digits = 0;
  for (uint32_t i = 0; i < kDigitsSize; ++i) {
    const uint8_t c = vela::Load8(base, card + kCardDigits + i);
    if (c == 0) break;
    // Packs the digits to the left, so "12-34" becomes "1234" followed by the zeros of the fill
    // above. Ten digits leave no terminator, so readers must also stop at kDigitsSize.
    if (c >= '0' && c <= '9') vela::Store8(base, GA(kBufferDigits) + digits++, c);
  }
  CopyText(base, GA(kBufferT5), card + kCardT5);
  // The edit line has ten columns for the digits, padded with spaces, and the T5 text from column
  // 10 on. Stopping at the first zero below keeps the padding.
  vela::GuestFill(base, GA(kBufferLine), ' ', kDigitsSize);
  for (uint32_t i = 0; i < kDigitsSize; ++i) {
    const uint8_t c = vela::Load8(base, GA(kBufferDigits) + i);
    if (c == 0) break;
    vela::Store8(base, GA(kBufferLine) + i, c);
  }
  vela::GuestCopy(base, GA(kBufferLine) + kDigitsSize, GA(kBufferT5), kLineSize - kDigitsSize);
  if (index == 1) {
    vela::Store8(base, GA(kBufferCardKind), kCardKind1);
    vela::GuestCopy(base, GA(kBufferL), card + kCardL, kLSize);
  } else {
    bool ended = false;
    for (uint32_t i = 0; i < kLSize; ++i) {
      // Once the first zero is met, the remaining bytes are written as zeros whatever the source
      // holds there.
      const uint8_t c = ended ? 0 : vela::Load8(base, GA(kFixedL) + i);
      ended = ended || c == 0;
      vela::Store8(base, GA(kBufferL) + i, c);
    }
    vela::Store8(base, GA(kBufferCardKind), 0);
  }
}

// The edit buffers copied back into a card, in the card's order.
constexpr TextCopy kBlocksBack[] = {{kBufferT1, kCardT1}, {kBufferT2, kCardT2}, {kBufferT3, kCardT3},
                                    {kBufferT4, kCardT4}, {kBufferDigits, kCardDigits}, {kBufferT5, kCardT5},
                                    {kBufferT6, kCardT6}, {kBufferL, kCardL}};
// Entry i is the size for entry i of kBlocksBack, so both tables and the loop bound of 8 must
// change together. The sizes respect the card layout: T6 at 0x200 with 18 bytes ends at 0x212,
// where N1 begins.
constexpr uint32_t kBlockSizes[] = {128, 128, 64, 64, kDigitsSize, 110, 18, kLSize};
constexpr uint32_t kLineText = kBufferLine + kDigitsSize, kNumberFormat = 0x82003504u;

void StoreEditBuffers(Caller& call, uint8_t* base, uint32_t index) {
  const uint32_t card = GA(kCards) + kCardSize * index;
  // The edit line is the source here: digits and T5 are rebuilt from it before the blocks are
  // copied to the card.
  vela::GuestCopy(base, GA(kBufferDigits), GA(kBufferLine), kDigitsSize);
  uint32_t digits = 0;
  for (uint32_t i = 0; i < kDigitsSize; ++i) {
    const uint8_t c = vela::Load8(base, GA(kBufferLine) + i);
    if (c >= '0' && c <= '9') vela::Store8(base, GA(kBufferDigits) + digits++, c);
  }
  // After ten digits the terminator lands at offset 10 of the buffer, outside the ten bytes copied
  // to the card.
  vela::Store8(base, GA(kBufferDigits) + digits, 0);
  uint32_t length = 0;
  while (vela::Load8(base, GA(kLineText) + length) != 0) ++length;
  vela::GuestCopy(base, GA(kBufferT5), GA(kLineText), length);
  for (uint32_t i = 0; i < 8; ++i) vela::GuestCopy(base, card + kBlocksBack[i].field, GA(kBlocksBack[i].buffer), kBlockSizes[i]);
  call(addr::FormatString, {card + kCardN1, GA(kNumberFormat), vela::Load8(base, GA(kBufferN1))});
  call(addr::FormatString, {card + kCardN2, GA(kNumberFormat), vela::Load32(base, GA(kBufferN2))});
  vela::Store8(base, card + kCardK, vela::Load8(base, GA(kBufferK)));
}

// Runs in two phases across repeated calls: the first starts the form and keeps its task, later
// ones poll that task and load the card once its step passes 1.
void OpenCard(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t step, uint32_t index) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t s = vela::Load8(base, GA(step));
  if (s == 0) {
    call(addr::NativeTask_FreeList, {0});
    vela::Store8(base, GA(step), uint8_t(s + 1));
    vela::Store32(base, GA(kWindowTask), call(addr::EntryForm_Start, {index}));
    return;
  }
  const uint32_t task = vela::Load32(base, GA(kWindowTask));
  if (vela::Load8(base, task + kTaskStep) <= 1) return;
  vela::Store8(base, GA(kMenuNext), 2);
  // Both step bytes are cleared, so whichever opener runs next starts from its first phase.
  vela::Store8(base, GA(kOpenStep0), 0);
  vela::Store8(base, GA(kOpenStep1), 0);
  call(addr::TextCard_LoadEditBuffers, {index});
}

}  // namespace cards_detail

PPC_FUNC(SideProfile_Build) {
  Caller call(ctx, base, addr::SideProfile_Build);
  StackFrame<0x60> frame(ctx, base);
  cards_detail::StoreEditBuffers(call, base, ctx.r3.u32 & 0xFF);
}

PPC_FUNC(TextCard_LoadEditBuffers) {
  Caller call(ctx, base, addr::TextCard_LoadEditBuffers);
  StackFrame<0x60> frame(ctx, base);
  cards_detail::LoadEditBuffers(call, base, ctx.r3.u32 & 0xFF);
}

PPC_FUNC(TextCard_OpenCard0) {
  cards_detail::OpenCard(ctx, base, addr::TextCard_OpenCard0, native_cards::kOpenStep0, 0);
}

PPC_FUNC(TextCard_OpenCard1) {
  cards_detail::OpenCard(ctx, base, addr::TextCard_OpenCard1, native_cards::kOpenStep1, 1);
}

// The result is sign-extended to the full register, so a failure reads as -1 at 32 or 64 bits.
PPC_FUNC(NativeSvc_ParseNumber) {
  ctx.r3.u64 = uint64_t(int64_t(cards_detail::ParseNumber(base, ctx.r3.u32)));
}

}  // namespace guest
