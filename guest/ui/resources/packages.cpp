// Resource packages: a file of typed chunks behind the header "SG28" "XT03". Loading one links every
// chunk not loaded yet under the current resource group, keeps the first shared data block, and builds an
// instance from the model named by the file's base name.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/resources/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace resource_packages {
namespace {

// The package file name: the caller's name and the extension, in a local buffer.
constexpr uint32_t kNameBufferBytes = 1024;
constexpr uint32_t kExtension = 0x82027EA0u, kOpenMode = 0x82000A9Cu;
// The file handle (its bytes and their count) and the chunk reader (start, cursor, size).
constexpr uint32_t kHandleBytes = 16, kHandleData = 4, kHandleSize = 8;
constexpr uint32_t kReaderBytes = 12, kReaderCursor = 4;
constexpr uint32_t kCloseRelease = 1;

// Chunk types.
constexpr uint32_t kChunkData = 2, kChunkResource = 3, kChunkKind4 = 4, kChunkKind5 = 5, kChunkKind6 = 6;

// The load flags: bit 1 loads with slot 255 active, bit 8 (without bit 1) with slot 0.
constexpr uint32_t kLoadFlagsWord = 0x83A4EB04u, kFlagSlot255 = 0x1, kFlagSlot0 = 0x8;
constexpr uint32_t kSlotAll = 255, kSlotShared = 0;
constexpr uint32_t kCurrentGroupWord = 0x83E5EF7Cu;
constexpr uint32_t kInstanceKind = 1;

uint32_t Length(const uint8_t* base, uint32_t text, uint32_t limit) {
  uint32_t n = 0;
  while (n < limit && vela::Load8(base, text + n) != 0) ++n;
  return n;
}

// The package file name in `buffer`; false when it does not fit (the name may come from a screen set).
bool PackageFileName(uint8_t* base, uint32_t buffer, uint32_t name) {
  const uint32_t extension = GA(kExtension);
  const uint32_t name_length = Length(base, name, kNameBufferBytes);
  const uint32_t extension_length = Length(base, extension, kNameBufferBytes);
  if (name_length + extension_length >= kNameBufferBytes) return false;
  vela::GuestCopy(base, buffer, name, name_length);
  vela::GuestCopy(base, buffer + name_length, extension, extension_length);
  vela::Store8(base, buffer + name_length + extension_length, 0);
  return true;
}

// The base name: after the last backslash; without one, after the last slash; else the whole name.
uint32_t BaseName(const uint8_t* base, uint32_t name) {
  const uint32_t length = Length(base, name, kNameBufferBytes);
  uint32_t after_backslash = 0, after_slash = 0;
  bool backslash = false, slash = false;
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t c = vela::Load8(base, name + i);
    if (c == '\\') {
      backslash = true;
      after_backslash = i + 1;
    } else if (c == '/') {
      slash = true;
      after_slash = i + 1;
    }
  }
  return name + (backslash ? after_backslash : slash ? after_slash : 0);
}

// The slot the flags ask for, or none.
bool SlotOf(uint32_t flags, uint32_t* slot) {
  if ((flags & kFlagSlot255) != 0) {
    *slot = kSlotAll;
    return true;
  }
  if ((flags & kFlagSlot0) != 0) {
    *slot = kSlotShared;
    return true;
  }
  return false;
}

// A named chunk: skipped when one of its name is loaded, else loaded under the current group.
void LoadNamed(Caller& call, uint8_t* base, uint32_t reader, uint32_t find, uint32_t load, bool with_flags) {
  const uint32_t name = call(addr::ChunkReader_PeekName, {reader});
  if (call(find, {name}) != 0) {
    call(addr::ChunkReader_SkipBlock, {reader});
    return;
  }
  const uint32_t group = vela::Load32(base, GA(kCurrentGroupWord));
  if (with_flags) {
    call(load, {reader, group, 0});
  } else {
    call(load, {reader, group});
  }
}

}  // namespace
}  // namespace resource_packages

PPC_FUNC(ResourcePackage_Exists) {
  namespace rp = resource_packages;
  Caller call(ctx, base, addr::ResourcePackage_Exists);
  StackFrame<0x60> frame(ctx, base, rp::kNameBufferBytes + rp::kHandleBytes);
  const uint32_t buffer = frame.Local(0), handle = frame.Local(rp::kNameBufferBytes);
  if (!rp::PackageFileName(base, buffer, ctx.r3.u32)) {
    ctx.r3.u64 = 0;
    return;
  }
  if (call(addr::File_Open, {handle, buffer, GA(rp::kOpenMode)}) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::File_Close, {handle, rp::kCloseRelease});
  ctx.r3.u64 = 1;
}

PPC_FUNC(ResourcePackage_LoadInstance) {
  namespace rp = resource_packages;
  Caller call(ctx, base, addr::ResourcePackage_LoadInstance);
  StackFrame<0x60> frame(ctx, base, rp::kNameBufferBytes + rp::kHandleBytes + rp::kReaderBytes + 4);
  const uint32_t buffer = frame.Local(0), handle = frame.Local(rp::kNameBufferBytes);
  const uint32_t reader = frame.Local(rp::kNameBufferBytes + rp::kHandleBytes);
  const uint32_t name = ctx.r3.u32;
  if (!rp::PackageFileName(base, buffer, name)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t base_name = rp::BaseName(base, name);
  if (call(addr::File_Open, {handle, buffer, GA(rp::kOpenMode)}) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t bytes = vela::Load32(base, handle + rp::kHandleData), size = vela::Load32(base, handle + rp::kHandleSize);
  if (call(addr::ParseTexture, {reader, bytes, size}) == 0) {
    call(addr::File_Close, {handle, rp::kCloseRelease});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t flags = vela::Load32(base, GA(rp::kLoadFlagsWord));
  uint32_t slot = 0;
  const bool with_slot = rp::SlotOf(flags, &slot);
  if (with_slot) call(addr::ActiveSlot_Push, {slot});
  uint32_t data = 0;
  for (uint32_t type = call(addr::ChunkReader_PeekWord, {reader}); type != 0;
       type = call(addr::ChunkReader_PeekWord, {reader})) {
    const uint32_t cursor = vela::Load32(base, reader + rp::kReaderCursor);
    switch (type) {
      case rp::kChunkData:
        if (data == 0) {
          if (with_slot) call(addr::ActiveSlot_Pop);
          data = call(addr::PackageData_Load, {reader});
          if (with_slot) call(addr::ActiveSlot_Push, {slot});
        } else {
          call(addr::ChunkReader_SkipBlock, {reader});
        }
        break;
      case rp::kChunkResource:
        rp::LoadNamed(call, base, reader, addr::Resource_FindByName, addr::ChunkReader_LoadChild, true);
        break;
      case rp::kChunkKind4:
        rp::LoadNamed(call, base, reader, addr::ResourceKind4_FindByName, addr::ResourceKind4_Load, false);
        break;
      case rp::kChunkKind5:
        rp::LoadNamed(call, base, reader, addr::ResourceKind5_FindByName, addr::ResourceKind5_Load, false);
        break;
      case rp::kChunkKind6:
        rp::LoadNamed(call, base, reader, addr::ResourceKind6_FindByName, addr::ResourceKind6_Load, false);
        break;
      default: call(addr::ChunkReader_SkipBlock, {reader}); break;
    }
    // A chunk whose length would take the cursor back (or nowhere) ends the list: the file is the player's.
    if (vela::Load32(base, reader + rp::kReaderCursor) <= cursor) break;
  }
  call(addr::File_Close, {handle, rp::kCloseRelease});
  const uint32_t source = call(addr::ResourceKind6_FindByName, {base_name});
  if (with_slot) call(addr::ActiveSlot_Pop);
  if (source != 0) {
    const uint32_t instance = call(addr::PackageInstance_Create, {rp::kInstanceKind});
    call(addr::PackageInstance_SetSource, {instance, source});
    call(addr::PackageInstance_SetData, {instance, data});
    ctx.r3.u64 = instance;
    return;
  }
  if (data != 0) call(addr::PackageData_Release, {data});
  ctx.r3.u64 = 0;
}

}  // namespace guest
