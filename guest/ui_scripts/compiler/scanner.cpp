// The script scanner: a table-driven automaton of the lex family over a NUL-terminated script text, with its
// input buffers, the actions of its patterns (which token each returns, with which value) and its helpers.
// One scanner serves the whole program; compiling runs on one thread at a time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/scan_format.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/compiler/compiler.h"
#include "guest/ui_scripts/compiler/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scanner_detail {

using namespace script_compiler;

// The class a NUL takes when the automaton is re-entered over the characters of a token (the lex rule).
inline constexpr uint32_t kNulClass = 1;

// The last accepting state and position of the match in progress. The scanner keeps them between its own
// steps only; one compilation runs at a time.
struct Backup {
  uint32_t state = 0;
  uint32_t pos = 0;
};
Backup g_backup;

int32_t Accept(const uint8_t* base, uint32_t state) { return int16_t(vela::Load16(base, GA(kScanAccept) + 2 * state)); }

// One step of the automaton from `state` on character class `cls`.
uint32_t Step(const uint8_t* base, uint32_t state, uint32_t cls) {
  for (;;) {
    const int32_t row = int16_t(vela::Load16(base, GA(kScanBase) + 2 * state));
    const uint32_t at = uint32_t(row + int32_t(cls));
    if (uint32_t(int16_t(vela::Load16(base, GA(kScanCheck) + 2 * at))) == state) {
      return uint32_t(int16_t(vela::Load16(base, GA(kScanNext) + 2 * at)));
    }
    state = uint32_t(int16_t(vela::Load16(base, GA(kScanDefault) + 2 * state)));
    if (state >= kScanFirstTemplateState) cls = vela::Load32(base, GA(kScanMeta) + 4 * cls);
  }
}

uint32_t ClassOf(const uint8_t* base, uint8_t c) { return vela::Load32(base, GA(kScanClass) + 4 * c); }

void Remember(const uint8_t* base, uint32_t state, uint32_t pos) {
  if (Accept(base, state) != 0) g_backup = {state, pos};
}

uint32_t Current(const uint8_t* base) { return vela::Load32(base, GA(kCurrentBuffer)); }
uint32_t Pos(const uint8_t* base) { return vela::Load32(base, Current(base) + kBufPos); }
void SetPos(uint8_t* base, uint32_t pos) { vela::Store32(base, Current(base) + kBufPos, pos); }

uint32_t Alloc(Caller& call, uint32_t size) { return call(addr::ScriptScanner_Alloc, {size}); }

void Fatal(Caller& call, uint32_t text) { call(addr::ScriptScanner_FatalError, {GA(text)}); }

// The token code of each pattern that returns a token whose value stays as it was; 0 for the others.
constexpr uint32_t PlainToken(uint32_t pattern) {
  switch (pattern) {
    case 13: return 262;
    case 14: return 263;
    case 15: return 264;
    case 16: return 265;
    case 17: return 266;
    case 18: return 277;
    case 19: return 278;
    case 20: case 45: return 268;
    case 21: case 46: return 269;
    case 22: case 47: return 273;
    case 23: case 48: return 272;
    case 24: case 49: return 271;
    case 25: case 50: return 270;
    case 26: case 51: return 275;
    case 27: case 52: return 276;
    case 28: case 53: return 274;
    case 36: return 267;
    case 37: return ':';
    case 38: return ';';
    case 39: return '(';
    case 40: return ')';
    case 41: return '{';
    case 42: return '}';
    case 43: return ',';
    case 44: return '.';
    default: return 0;
  }
}

enum class Next { kMatch, kFindAction, kAction };

// An integer read from a text with a scan format into a local that starts as 0.
uint64_t ParseInt(vela::PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t format) {
  StackFrame<0x60> frame(ctx, base, 16);
  vela::Store32(base, frame.Local(0), 0);
  if (text != 0) ScanFormat(base, text, GA(format), {frame.Local(0)});
  return uint64_t(int64_t(int32_t(vela::Load32(base, frame.Local(0)))));
}

}  // namespace scanner_detail

namespace sd = scanner_detail;
namespace sc = script_compiler;

// () -> the state the automaton reaches from the start state over the token's characters so far.
PPC_FUNC(ScriptScanner_PreviousState) {
  uint32_t state = vela::Load32(base, GA(sc::kStartState));
  const uint32_t end = sd::Pos(base);
  for (uint32_t p = vela::Load32(base, GA(sc::kTokenText)); p < end; ++p) {
    const uint8_t c = vela::Load8(base, p);
    const uint32_t cls = c != 0 ? sd::ClassOf(base, c) : sd::kNulClass;
    sd::Remember(base, state, p);
    state = sd::Step(base, state, cls);
  }
  ctx.r3.u64 = state;
}

// (state) -> the state after a NUL, or 0 when the NUL jams.
PPC_FUNC(ScriptScanner_TryNulTransition) {
  const uint32_t state = ctx.r3.u32;
  sd::Remember(base, state, sd::Pos(base));
  const uint32_t next = sd::Step(base, state, sd::kNulClass);
  ctx.r3.u64 = next == sc::kScanJamState ? 0 : next;
}

// The current buffer's count, position and input handle become the scanner's; the held character is read.
PPC_FUNC(ScriptScanner_LoadBufferState) {
  const uint32_t buffer = sd::Current(base);
  const uint32_t pos = vela::Load32(base, buffer + sc::kBufPos);
  vela::Store32(base, GA(sc::kTokenText), pos);
  vela::Store32(base, GA(sc::kScanInput), vela::Load32(base, buffer + sc::kBufInput));
  vela::Store8(base, GA(sc::kHeldChar), vela::Load8(base, pos));
}

PPC_FUNC(ScriptScanner_FlushBuffer) {
  Caller call(ctx, base, addr::ScriptScanner_FlushBuffer);
  const uint32_t buffer = ctx.r3.u32;
  if (buffer == 0) return;
  const uint32_t chars = vela::Load32(base, buffer + sc::kBufChars);
  vela::Store32(base, buffer + sc::kBufCount, 0);
  vela::Store8(base, chars, 0);
  vela::Store8(base, chars + 1, 0);
  vela::Store32(base, buffer + sc::kBufPos, chars);
  vela::Store32(base, buffer + sc::kBufAtLineStart, 1);
  vela::Store32(base, buffer + sc::kBufStatus, sc::kBufStatusNew);
  if (buffer == sd::Current(base)) call(addr::ScriptScanner_LoadBufferState);
}

PPC_FUNC(ScriptScanner_SwitchToBuffer) {
  Caller call(ctx, base, addr::ScriptScanner_SwitchToBuffer);
  const uint32_t buffer = ctx.r3.u32;
  const uint32_t current = sd::Current(base);
  if (buffer == current) return;
  if (current != 0) {
    // The held character goes back into the text; the position stays in the buffer.
    vela::Store8(base, vela::Load32(base, current + sc::kBufPos), vela::Load8(base, GA(sc::kHeldChar)));
  }
  vela::Store32(base, GA(sc::kCurrentBuffer), buffer);
  call(addr::ScriptScanner_LoadBufferState);
}

// (message): written to the standard error stream; the program ends with exit status 2.
PPC_FUNC(ScriptScanner_FatalError) {
  const uint32_t text = ctx.r3.u32;
  std::string message;
  for (uint32_t p = text; p != 0 && vela::Load8(base, p) != 0 && message.size() < 4096; ++p)
    message.push_back(char(vela::Load8(base, p)));
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(2);
}

PPC_FUNC(ScriptScanner_Alloc) {
  Caller call(ctx, base, addr::ScriptScanner_Alloc);
  call.Tail(addr::ScriptMem_Alloc, {ctx.r3.u32, GA(sc::kScanSourceTag), 1866, 0});
}

PPC_FUNC(ScriptScanner_Free) { TailA(ctx, base, addr::ScriptMem_Free); }

// (text) -> the integer the first scan format reads, 0 when none; the second reads with the other format.
PPC_FUNC(ScriptScanner_ParseIntA) { ctx.r3.u64 = sd::ParseInt(ctx, base, ctx.r3.u32, sc::kIntFormatA); }
PPC_FUNC(ScriptScanner_ParseIntB) { ctx.r3.u64 = sd::ParseInt(ctx, base, ctx.r3.u32, sc::kIntFormatB); }

// (text) -> f1 = the float the float format reads, 0.0 when none.
PPC_FUNC(ScriptScanner_ParseFloat) {
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t text = ctx.r3.u32;
  vela::StoreFloat(base, frame.Local(0), vela::LoadFloat(base, GA(sc::kFloatZero)));
  if (text != 0) ScanFormat(base, text, GA(sc::kFloatFormat), {frame.Local(0)});
  ctx.f1.f64 = double(vela::LoadFloat(base, frame.Local(0)));
}

PPC_FUNC(ScriptScanner_Nop) {}

PPC_FUNC(ScriptScanner_RequestRestart) { vela::Store32(base, GA(sc::kScanRestartRequest), 1); }

PPC_FUNC(ReturnOne) { ctx.r3.u64 = 1; }

// (block, new size) -> a new block holding the first `new size` bytes of the old one, which is freed.
PPC_FUNC(ScriptScanner_Realloc) {
  Caller call(ctx, base, addr::ScriptScanner_Realloc);
  const uint32_t old = ctx.r3.u32, size = ctx.r4.u32;
  const uint32_t block = call(addr::ScriptMem_Alloc, {size, GA(sc::kScanSourceTag), 31, 0});
  for (uint32_t i = 0; i < size && block != 0; ++i) vela::Store8(base, block + i, vela::Load8(base, old + i));
  call(addr::ScriptScanner_Free, {old});
  ctx.r3.u64 = block;
}

PPC_FUNC(ScriptScanner_ReallocForward) { TailA(ctx, base, addr::ScriptScanner_Realloc); }

PPC_FUNC(ScriptScanner_DeleteBuffer) {
  Caller call(ctx, base, addr::ScriptScanner_DeleteBuffer);
  const uint32_t buffer = ctx.r3.u32;
  if (buffer == 0) return;
  if (buffer == sd::Current(base)) vela::Store32(base, GA(sc::kCurrentBuffer), 0);
  if (vela::Load32(base, buffer + sc::kBufOwnsChars) != 0)
    call(addr::ScriptScanner_Free, {vela::Load32(base, buffer + sc::kBufChars)});
  call(addr::ScriptScanner_Free, {buffer});
}

PPC_FUNC(ScriptScanner_InitBuffer) {
  Caller call(ctx, base, addr::ScriptScanner_InitBuffer);
  const uint32_t buffer = ctx.r3.u32, input = ctx.r4.u32;
  call(addr::ScriptScanner_FlushBuffer, {buffer});
  vela::Store32(base, buffer + sc::kBufInput, input);
  vela::Store32(base, buffer + sc::kBufRefill, 1);
  vela::Store32(base, buffer + sc::kBufInteractive, 0);
}

// (character array, size with its two final NULs) -> a buffer over the array made current, or 0.
PPC_FUNC(ScriptScanner_ScanBuffer) {
  Caller call(ctx, base, addr::ScriptScanner_ScanBuffer);
  const uint32_t chars = ctx.r3.u32, size = ctx.r4.u32;
  if (size < 2 || vela::Load8(base, chars + size - 2) != 0 || vela::Load8(base, chars + size - 1) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t buffer = sd::Alloc(call, sc::kBufBytes);
  if (buffer == 0) sd::Fatal(call, sc::kScanNoBufferText);
  vela::Store32(base, buffer + sc::kBufSize, size - 2);
  vela::Store32(base, buffer + sc::kBufCount, size - 2);
  vela::Store32(base, buffer + sc::kBufChars, chars);
  vela::Store32(base, buffer + sc::kBufPos, chars);
  vela::Store32(base, buffer + sc::kBufInput, 0);
  vela::Store32(base, buffer + sc::kBufOwnsChars, 0);
  vela::Store32(base, buffer + sc::kBufInteractive, 0);
  vela::Store32(base, buffer + sc::kBufAtLineStart, 1);
  vela::Store32(base, buffer + sc::kBufRefill, 0);
  vela::Store32(base, buffer + sc::kBufStatus, sc::kBufStatusNew);
  call(addr::ScriptScanner_SwitchToBuffer, {buffer});
  ctx.r3.u64 = buffer;
}

// (bytes, count) -> a current buffer over a copy of the bytes with two NULs after them.
PPC_FUNC(ScriptScanner_ScanBytes) {
  Caller call(ctx, base, addr::ScriptScanner_ScanBytes);
  const uint32_t bytes = ctx.r3.u32, count = ctx.r4.u32;
  const uint32_t chars = sd::Alloc(call, count + 2);
  if (chars == 0) sd::Fatal(call, sc::kScanNoBytesText);
  for (uint32_t i = 0; i < count; ++i) vela::Store8(base, chars + i, vela::Load8(base, bytes + i));
  vela::Store8(base, chars + count, 0);
  vela::Store8(base, chars + count + 1, 0);
  const uint32_t buffer = call(addr::ScriptScanner_ScanBuffer, {chars, count + 2});
  if (buffer == 0) sd::Fatal(call, sc::kScanNoBytesText);
  vela::Store32(base, buffer + sc::kBufOwnsChars, 1);
  ctx.r3.u64 = buffer;
}

PPC_FUNC(ScriptScanner_CreateBuffer) {
  Caller call(ctx, base, addr::ScriptScanner_CreateBuffer);
  const uint32_t input = ctx.r3.u32, size = ctx.r4.u32;
  const uint32_t buffer = sd::Alloc(call, sc::kBufBytes);
  if (buffer == 0) sd::Fatal(call, sc::kScanNoCreateText);
  vela::Store32(base, buffer + sc::kBufSize, size);
  const uint32_t chars = sd::Alloc(call, size + 2);
  if (chars == 0) sd::Fatal(call, sc::kScanNoCreateText);
  vela::Store32(base, buffer + sc::kBufChars, chars);
  vela::Store32(base, buffer + sc::kBufOwnsChars, 1);
  call(addr::ScriptScanner_InitBuffer, {buffer, input});
  ctx.r3.u64 = buffer;
}

// (text) -> a current buffer over a copy of the text up to its NUL.
PPC_FUNC(ScriptScanner_ScanString) {
  Caller call(ctx, base, addr::ScriptScanner_ScanString);
  const uint32_t text = ctx.r3.u32;
  uint32_t count = 0;
  while (vela::Load8(base, text + count) != 0) ++count;
  call.Tail(addr::ScriptScanner_ScanBytes, {text, count});
}

PPC_FUNC(ScriptScanner_Restart) {
  Caller call(ctx, base, addr::ScriptScanner_Restart);
  const uint32_t input = ctx.r3.u32;
  if (sd::Current(base) == 0) {
    const uint32_t buffer = call(addr::ScriptScanner_CreateBuffer,
                                 {vela::Load32(base, GA(sc::kScanInput)), sc::kScanDefaultBufferChars});
    vela::Store32(base, GA(sc::kCurrentBuffer), buffer);
  }
  call(addr::ScriptScanner_InitBuffer, {sd::Current(base), input});
  call(addr::ScriptScanner_LoadBufferState);
}

// () -> continue scanning, end of file or last match, for the current buffer at its end.
PPC_FUNC(ScriptScanner_FillBuffer) {
  Caller call(ctx, base, addr::ScriptScanner_FillBuffer);
  const uint32_t buffer = sd::Current(base);
  const uint32_t chars = vela::Load32(base, buffer + sc::kBufChars);
  const uint32_t count = vela::Load32(base, buffer + sc::kBufCount);
  const uint32_t pos = sd::Pos(base), text = vela::Load32(base, GA(sc::kTokenText));
  if (pos > chars + count + 1) sd::Fatal(call, sc::kScanMissedEndText);
  if (vela::Load32(base, buffer + sc::kBufRefill) == 0) {
    ctx.r3.u64 = pos - text == 1 ? sc::kFillEndOfFile : sc::kFillLastMatch;
    return;
  }
  // A buffer on an input handle: the unread characters move to the front. Reading from an input handle
  // reads nothing here (script text always comes in memory), which ends the input.
  const uint32_t keep = pos - text - 1;
  for (uint32_t i = 0; i < keep; ++i) vela::Store8(base, chars + i, vela::Load8(base, text + i));
  vela::Store32(base, buffer + sc::kBufCount, keep);
  if (keep == 0) {
    call(addr::ScriptScanner_Restart, {vela::Load32(base, GA(sc::kScanInput))});
    vela::Store32(base, buffer + sc::kBufStatus, sc::kBufStatusEofPending);
    ctx.r3.u64 = sc::kFillEndOfFile;
  } else {
    vela::Store32(base, buffer + sc::kBufStatus, sc::kBufStatusEofPending);
    ctx.r3.u64 = sc::kFillLastMatch;
  }
  const uint32_t now = vela::Load32(base, buffer + sc::kBufCount);
  vela::Store8(base, chars + now, 0);
  vela::Store8(base, chars + now + 1, 0);
  vela::Store32(base, GA(sc::kTokenText), chars);
}

// () -> the next token's code; its value (where it has one) in the token value word.
PPC_FUNC(ScriptScanner_NextToken) {
  Caller call(ctx, base, addr::ScriptScanner_NextToken);
  StackFrame<0x60> frame(ctx, base);
  if (vela::Load32(base, GA(sc::kScanRestartRequest)) != 0) {
    vela::Store32(base, GA(sc::kStartState), 3);
    vela::Store32(base, GA(sc::kScanRestartRequest), 0);
  }
  if (vela::Load32(base, GA(sc::kScanInitPending)) != 0) {
    vela::Store32(base, GA(sc::kScanInitPending), 0);
    if (vela::Load32(base, GA(sc::kStartState)) == 0) vela::Store32(base, GA(sc::kStartState), 1);
    if (sd::Current(base) == 0) {
      const uint32_t buffer = call(addr::ScriptScanner_CreateBuffer,
                                   {vela::Load32(base, GA(sc::kScanInput)), sc::kScanDefaultBufferChars});
      vela::Store32(base, GA(sc::kCurrentBuffer), buffer);
    }
    call(addr::ScriptScanner_LoadBufferState);
  }
  const auto start_state = [&] { return vela::Load32(base, GA(sc::kStartState)); };
  for (;;) {
    // A token starts where the last one ended, with its held character put back.
    uint32_t cp = sd::Pos(base);
    vela::Store8(base, cp, vela::Load8(base, GA(sc::kHeldChar)));
    uint32_t bp = cp;
    uint32_t state = start_state();
    sd::g_backup = {state, cp};
    sd::Next next = sd::Next::kMatch;
    int32_t act = 0;
    bool token_done = false, returned = false;
    while (!token_done) {
      if (next == sd::Next::kMatch) {
        do {
          const uint32_t cls = sd::ClassOf(base, vela::Load8(base, cp));
          sd::Remember(base, state, cp);
          state = sd::Step(base, state, cls);
          ++cp;
        } while (state != sc::kScanJamState);
        cp = sd::g_backup.pos;
        state = sd::g_backup.state;
        next = sd::Next::kFindAction;
      }
      if (next == sd::Next::kFindAction) {
        act = sd::Accept(base, state);
        // The token text, its length and the held character; a NUL ends the text.
        vela::Store32(base, GA(sc::kTokenText), bp);
        vela::Store32(base, GA(sc::kTokenLength), cp - bp);
        vela::Store8(base, GA(sc::kHeldChar), vela::Load8(base, cp));
        vela::Store8(base, cp, 0);
        sd::SetPos(base, cp);
        next = sd::Next::kAction;
      }
      const uint32_t text = vela::Load32(base, GA(sc::kTokenText));
      const uint32_t length = vela::Load32(base, GA(sc::kTokenLength));
      const auto give = [&](uint32_t code) {
        ctx.r3.u64 = code;
        token_done = returned = true;
      };
      const auto value = [&](uint32_t v) { vela::Store32(base, GA(sc::kTokenValue), v); };
      switch (act) {
        case 0: {
          // Back up to the last accepting position. Tables that accept nothing there would back up for
          // ever: the input ends instead.
          vela::Store8(base, cp, vela::Load8(base, GA(sc::kHeldChar)));
          if (sd::Accept(base, sd::g_backup.state) == 0) {
            give(sc::kTokenEnd);
            break;
          }
          cp = sd::g_backup.pos;
          state = sd::g_backup.state;
          next = sd::Next::kFindAction;
          break;
        }
        case 1:
          vela::Store32(base, GA(sc::kStartState), 1 + 2 * 1);
          token_done = true;
          break;
        case 7:
          vela::Store32(base, GA(sc::kStartState), 1 + 2 * 2);
          token_done = true;
          break;
        case 2: case 3: case 4: case 5: case 6: case 9: case 10: case 55:
          // Skipped; the echo of unmatched text goes to an output stream that shows nothing.
          token_done = true;
          break;
        case 8: {
          // The match's last character goes back to the input.
          vela::Store8(base, cp, vela::Load8(base, GA(sc::kHeldChar)));
          cp = bp + (length > 0 ? length - 1 : 0);
          vela::Store32(base, GA(sc::kTokenLength), cp - bp);
          vela::Store8(base, GA(sc::kHeldChar), vela::Load8(base, cp));
          vela::Store8(base, cp, 0);
          sd::SetPos(base, cp);
          token_done = true;
          break;
        }
        case 11: case 12:
          value(call(addr::ScriptString_CopyToken, {text}));
          give(sc::kTokenString);
          break;
        case 29: value(1); give(sc::kTokenInt); break;
        case 30: value(0); give(sc::kTokenInt); break;
        case 31:
          value(call(addr::ScriptString_Duplicate, {text}));
          give(sc::kTokenName);
          break;
        case 32: case 33: {
          call(addr::ScriptScanner_ParseFloat, {text});
          const float f = float(ctx.f1.f64);
          uint32_t bits;
          static_assert(sizeof bits == sizeof f);
          __builtin_memcpy(&bits, &f, 4);
          value(bits);
          give(sc::kTokenFloat);
          break;
        }
        case 34: value(call(addr::ScriptScanner_ParseIntA, {text})); give(sc::kTokenInt); break;
        case 35: value(call(addr::ScriptScanner_ParseIntB, {text})); give(sc::kTokenInt); break;
        case 54:
          call(addr::DebugOutputSink, {4, 4, GA(sc::kScanSkipTextA), GA(sc::kScanSkipTextB), text});
          token_done = true;
          break;
        case 56: {
          // The end of the buffer's characters.
          const uint32_t matched = cp - bp - 1;
          vela::Store8(base, cp, vela::Load8(base, GA(sc::kHeldChar)));
          const uint32_t buffer = sd::Current(base);
          if (vela::Load32(base, buffer + sc::kBufStatus) == sc::kBufStatusNew) {
            vela::Store32(base, buffer + sc::kBufInput, vela::Load32(base, GA(sc::kScanInput)));
            vela::Store32(base, buffer + sc::kBufStatus, sc::kBufStatusNormal);
          }
          const uint32_t chars = vela::Load32(base, buffer + sc::kBufChars);
          const uint32_t count = vela::Load32(base, buffer + sc::kBufCount);
          if (cp <= chars + count) {
            // A NUL inside the text.
            sd::SetPos(base, bp + matched);
            state = call(addr::ScriptScanner_PreviousState);
            const uint32_t nul = call(addr::ScriptScanner_TryNulTransition, {state});
            if (nul != 0) {
              cp = bp + matched + 1;
              sd::SetPos(base, cp);
              state = nul;
              next = sd::Next::kMatch;
            } else {
              cp = sd::g_backup.pos;
              state = sd::g_backup.state;
              next = sd::Next::kFindAction;
            }
            break;
          }
          sd::SetPos(base, cp);
          const uint32_t fill = call(addr::ScriptScanner_FillBuffer);
          bp = vela::Load32(base, GA(sc::kTokenText));
          if (fill == sc::kFillEndOfFile) {
            call(addr::ReturnOne);
            sd::SetPos(base, bp);
            act = int32_t(57 + (start_state() - 1) / 2);
            next = sd::Next::kAction;
            continue;
          }
          sd::SetPos(base, fill == sc::kFillContinue ? bp + matched
                                                     : vela::Load32(base, buffer + sc::kBufChars) +
                                                           vela::Load32(base, buffer + sc::kBufCount));
          state = call(addr::ScriptScanner_PreviousState);
          cp = sd::Pos(base);
          next = fill == sc::kFillContinue ? sd::Next::kMatch : sd::Next::kFindAction;
          break;
        }
        case 57: case 58: case 59:
          give(sc::kTokenEnd);
          break;
        default:
          if (const uint32_t code = sd::PlainToken(uint32_t(act))) {
            give(code);
          } else {
            token_done = true;  // a pattern without an action: nothing
          }
          break;
      }
      if (token_done) break;
    }
    if (returned) return;
  }
}

}  // namespace guest
