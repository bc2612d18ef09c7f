// The stage layer file loader: one text record per layer, tokenised in place, each turned into a 64-byte
// StageLayer linked into the stage layer list, its texture loaded under the stage's own resource group.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/stage_layers/routines.h"
#include "guest/startup/stage_layers/stage_layer.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace stage_layer_file_detail {

using namespace stage_layer;

constexpr uint32_t kFileNames = 0x83A38808u;
constexpr uint32_t kResourceGroups = 0x83BE5B48u;
constexpr uint32_t kReadMode = 0x82000A9Cu;
constexpr uint32_t kDelimiters = 0x8200B5A0u;
constexpr uint32_t kZeroFloat = 0x82000AA0u;
constexpr uint32_t kSourceFile = 0x8200DA58u, kOpenFailureLine = 46, kReadFailureLine = 54;
constexpr uint32_t kListPrefix = 0x82000A44u, kListPrefixSize = 10, kListSuffix = 0x82000A34u;

constexpr uint32_t kLineSize = 1028;
// The loader's locals: the disk-file record, the scratch record of list-only mode, the list line.
constexpr uint32_t kLocalRecord = 0, kLocalScratch = 0x20, kLocalLine = 0x60;
constexpr uint32_t kLocalsSize = kLocalLine + kLineSize;

// Copies a zero-terminated guest text to `to`, stopping with room for the terminator before `end`.
uint32_t Append(uint8_t* base, uint32_t to, uint32_t end, uint32_t text) {
  for (uint8_t c = vela::Load8(base, text); c != 0 && to + 1 < end; c = vela::Load8(base, ++text)) {
    vela::Store8(base, to++, c);
  }
  vela::Store8(base, to, 0);
  return to;
}

void BlankComments(uint8_t* base, uint32_t buffer, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) {
    if (vela::Load8(base, buffer + i) != '/' || vela::Load8(base, buffer + i + 1) != '/') continue;
    for (uint32_t j = i; vela::Load8(base, buffer + j) != '\n' && vela::Load8(base, buffer + j) != 0; ++j) {
      vela::Store8(base, buffer + j, ' ');
    }
  }
}

}  // namespace stage_layer_file_detail

// r3 = stage, r4 low byte = list-only: 1 when the whole file was read, 0 otherwise.
PPC_FUNC(StageLayers_Load) {
  using namespace stage_layer_file_detail;
  Caller call(ctx, base, addr::StageLayers_Load);
  StackFrame<0x60> frame(ctx, base, kLocalsSize);
  const uint32_t stage = ctx.r3.u32;
  const bool list_only = uint8_t(ctx.r4.u32) != 0;
  const uint32_t record = frame.Local(kLocalRecord);

  const uint32_t name = vela::Load32(base, GA(kFileNames) + 4 * stage);
  if (call(addr::DiskFile_Open, {record, name, GA(kReadMode)}) == 0) {
    call(addr::HandleDiscReadError, {GA(kSourceFile), kOpenFailureLine});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t size = call(addr::DiskFile_GetSize, {record});
  const uint32_t buffer = call(addr::Mem_Alloc, {size + 1});
  // A refused buffer reads nothing: it counts as a read failure. An empty file has nothing to read, so its
  // read of no bytes is no failure.
  if (buffer == 0 || (size != 0 && call(addr::DiskFile_Read, {record, buffer, size}) == 0)) {
    call(addr::HandleDiscReadError, {GA(kSourceFile), kReadFailureLine});
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::DiskFile_Close, {record});
  const uint32_t group_word = GA(kResourceGroups) + 4 * stage;
  vela::Store32(base, group_word, call(addr::ResourceGroup_Create));
  call(addr::ResourceGroup_SetCurrent, {vela::Load32(base, group_word)});

  vela::Store8(base, buffer + size, 0);
  BlankComments(base, buffer, size);

  const uint32_t delimiters = GA(kDelimiters);
  const uint32_t zero = vela::Load32(base, GA(kZeroFloat));
  auto next_token = [&]() { return call(addr::Console_strtok, {0, delimiters}); };
  auto fail = [&]() {
    call(addr::Mem_Free, {buffer});
    ctx.r3.u64 = 0;
  };

  uint32_t token = call(addr::Console_strtok, {buffer, delimiters});
  uint32_t previous = 0, group_first = 0;
  while (token != 0) {
    uint32_t layer = frame.Local(kLocalScratch);
    if (!list_only) {
      layer = call(addr::Mem_Alloc, {kSize});
      if (layer == 0) return fail();  // no record to hold the layer
      vela::Store32(base, previous ? previous + kNext : GA(kListHead), layer);
    }
    // A new record starts cleared, so one left part-filled by a missing token holds zeros.
    for (uint32_t at = 0; at < kSize; at += 4) vela::Store32(base, layer + at, 0);
    const uint32_t hash = call(addr::HashName, {token});
    vela::Store32(base, layer + kNameHash, hash);

    if (group_first != 0 && vela::Load32(base, group_first + kNameHash) == hash) {
      const uint32_t count = vela::Load32(base, group_first + kGroupCount) + 1;
      vela::Store32(base, group_first + kGroupCount, count);
      uint32_t index = 1;
      for (uint32_t r = vela::Load32(base, group_first + kNext); r != 0; r = vela::Load32(base, r + kNext)) {
        vela::Store32(base, r + kGroupCount, count);
        vela::Store32(base, r + kGroupIndex, index++);
      }
    } else {
      group_first = layer;
      vela::Store32(base, layer + kGroupCount, 1);
      vela::Store32(base, layer + kGroupIndex, 0);
    }

    for (const uint32_t field : {kX, kY, kWidth, kHeight, kDepth, kPeriodA, kPeriodB}) {
      const uint32_t t = next_token();
      if (t == 0) return fail();
      vela::Store32(base, layer + field, call(addr::Console_atoi, {t}));
    }
    for (const auto& [speed, offset] : {std::pair{kSpeedU, kOffsetU}, std::pair{kSpeedV, kOffsetV}}) {
      const uint32_t t = next_token();
      if (t == 0) return fail();
      call(addr::Console_atof, {t});
      vela::StoreFloat(base, layer + speed, float(ctx.f1.f64));
      vela::Store32(base, layer + offset, zero);
    }
    const uint32_t texture_name = next_token();
    if (texture_name == 0) return fail();
    if (list_only) {
      const uint32_t line = frame.Local(kLocalLine), end = line + kLineSize;
      for (uint32_t i = 0; i < kListPrefixSize; ++i) vela::Store8(base, line + i, vela::Load8(base, GA(kListPrefix) + i));
      uint32_t at = line;
      while (at < line + kListPrefixSize && vela::Load8(base, at) != 0) ++at;
      at = Append(base, at, end, texture_name);
      Append(base, at, end, GA(kListSuffix));
      call(addr::DebugOutputSink, {line, GA(kReadMode)});
    } else {
      const uint32_t texture = call(addr::LoadGameFile, {texture_name});
      vela::Store32(base, layer + kTexture, texture);
      if (texture == 0) return fail();
    }
    if (!list_only) previous = layer;
    token = next_token();
  }
  call(addr::Mem_Free, {buffer});
  ctx.r3.u64 = 1;
}

}  // namespace guest
