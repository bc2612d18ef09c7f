// The playback pool and its records: creating and destroying the pool, making, binding and releasing records,
// starting the playback object of an entry, playing and stopping, and passing the selector index on.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/playback/playback.h"
#include "guest/ui_scripts/playback/routines.h"

namespace guest {

namespace playback_pool {

namespace {

constexpr uint32_t kPathBuffer = 0x100;  // the start's stack buffer for the formatted path
constexpr uint32_t kRecordPathSize = 128;   // the record's path at +428
constexpr uint32_t kFormatArguments = 0x10;  // the one 8-byte argument slot of the path format, rounded up
// Bits of the flags word that PlaybackEntry_Start builds for the object's start. They are separate
// from the record's own flag bits, although some values coincide.
constexpr uint32_t kStartLoop = 0x1, kStartLoopRequest = 0x2, kStartFlag8 = 0x8, kStartNamed = 0x20;
// Selectors 0 to 10 are passed on to objects. Any negative value means that none is applied, and
// -1 is what a too large one is turned into.
constexpr int32_t kLastSelector = 10, kNoSelector = -1;
constexpr int32_t kNoHeader = -2;

uint32_t Pool(const uint8_t* base) { return vela::Load32(base, GA(playback::global::kPool)); }

// The two words are adjacent, 4 bytes apart, and are cleared with separate 32-bit stores.
void ClearManagerWords(uint8_t* base) {
  vela::Store32(base, GA(playback::global::kManagerWords), 0);
  vela::Store32(base, GA(playback::global::kManagerWords) + 4, 0);
}

bool EmptyText(const uint8_t* base, uint32_t text) { return text == 0 || vela::Load8(base, text) == 0; }

// Formats the path of `text` into `size` bytes at `destination`, cut to size - 1 characters and always
// terminated. The text comes from the string table, which the player can replace, so the path is never
// written past its buffer. `arguments` is an 8-byte slot of the caller's frame that holds the argument list.
void FormatPath(Caller& call, uint8_t* base, uint32_t destination, uint32_t size, uint32_t text,
                uint32_t arguments) {
  // The formatter reads its arguments from memory, so the text's address is written as one 8-byte
  // value and the slot's address is passed as the list. The slot must stay valid until the call
  // returns.
  vela::Store64(base, arguments, text);
  call(addr::Console_vsnprintf, {destination, size - 1, GA(playback::data::kPathFormat), arguments});
  // For the record's 128-byte path the formatter may write 127 characters, and byte 127 is set to
  // 0 here. A path that was cut therefore still ends inside its field.
  vela::Store8(base, destination + size - 1, 0);
}

}  // namespace

}  // namespace playback_pool

// () -> a block of the pool, or 0 (logged) when none is left.
PPC_FUNC(PlaybackPool_Alloc) {
  Caller call(ctx, base, addr::PlaybackPool_Alloc);
  const uint32_t block = call(addr::Pool_Alloc, {playback_pool::Pool(base)});
  if (block == 0) call(addr::DebugLogChannelPrint, {GA(playback::data::kMsgUnknown)});
  ctx.r3.u64 = block;
}

// The element is told to drop its attached object before the record's block goes back to the pool,
// so it is not left pointing at a freed record. The playback object itself is not stopped or
// released here. The result is 0 in each case.
PPC_FUNC(PlaybackRecord_Release) {
  using namespace playback;
  Caller call(ctx, base, addr::PlaybackRecord_Release);
  const uint32_t rec = ctx.r3.u32;
  const uint32_t element = vela::Load32(base, rec + record::kElement);
  if (element != 0) call(addr::UIGraphic_SetAttachedObject, {element, 0});
  call(addr::PlaybackRecord_Free, {rec});
  ctx.r3.u64 = 0;
}

// Starting marks the record as pending, runs the play operation and turns pending into playing
// only if the object's state is then 9. Flags 0x20 become 0x120 before the operation and 0x22 once
// it plays; in another state kStartPending stays set. Without an object a start changes no flags,
// while a stop still clears both bits. The manager's words are cleared on each path.
PPC_FUNC(PlaybackRecord_SetPlaying) {
  using namespace playback;
  Caller call(ctx, base, addr::PlaybackRecord_SetPlaying);
  const uint32_t rec = ctx.r3.u32;
  const bool play = ctx.r4.u32 != 0;
  uint32_t object = vela::Load32(base, rec + record::kObject);
  if (play) {
    if (object != 0) {
      // Set before the operation, so guest code that runs during it already finds the start marked
      // as pending.
      vela::Store32(base, rec + record::kFlags, vela::Load32(base, rec + record::kFlags) | flag::kStartPending);
      call.Virtual(object, object::kOpPlay);
      object = vela::Load32(base, rec + record::kObject);
      if (vela::Load32(base, object + object::kState) == object::kStatePlaying) {
        // The flags are loaded again rather than reused, so changes made to them during the play
        // operation are kept.
        const uint32_t flags = vela::Load32(base, rec + record::kFlags);
        vela::Store32(base, rec + record::kFlags, (flags & ~flag::kStartPending) | flag::kPlaying);
      }
    }
  } else {
    const uint32_t flags = vela::Load32(base, rec + record::kFlags);
    // Both bits go before the stop operation runs, which also ends a start that was still pending.
    vela::Store32(base, rec + record::kFlags, flags & ~(flag::kStartPending | flag::kPlaying));
    if (object != 0) call.Virtual(object, object::kOpStop);
  }
  playback_pool::ClearManagerWords(base);
}

PPC_FUNC(PlaybackRecord_TogglePlaying) {
  Caller call(ctx, base, addr::PlaybackRecord_TogglePlaying);
  const uint32_t rec = ctx.r3.u32;
  // Only kPlaying decides. A record whose start is still pending counts as not playing, so
  // toggling it asks for play again instead of stopping it.
  const bool playing = (vela::Load32(base, rec + playback::record::kFlags) & playback::flag::kPlaying) != 0;
  call.Tail(addr::PlaybackRecord_SetPlaying, {rec, playing ? 0u : 1u});
}

PPC_FUNC(PlaybackPool_Destroy) {
  Caller call(ctx, base, addr::PlaybackPool_Destroy);
  const uint32_t pool = playback_pool::Pool(base);
  if (pool != 0) {
    // Releasing a record takes its block off the list being walked. That works because
    // ForEachRecord reads the next link before it visits a record.
    playback_record_ops::ForEachRecord(base, pool,
                                       [&](uint32_t rec) { call(addr::PlaybackRecord_Release, {rec}); });
    // The order matters: records are released while the pool can still take their blocks back,
    // then the pool gives up its storage, and its header is freed last. With no pool, none of this
    // runs and the result is still 0.
    call(addr::Pool_Release, {pool});
    call(addr::Mem_Free, {pool});
  }
  ctx.r3.u64 = 0;
}

// A selector above 10 becomes -1; a selector of 0 or more is passed to every record's object.
PPC_FUNC(Playback_SetSelector) {
  using namespace playback;
  Caller call(ctx, base, addr::Playback_SetSelector);
  int32_t selector = int32_t(ctx.r3.u32);
  if (selector > playback_pool::kLastSelector) {
    call(addr::DebugLogPrintA, {GA(data::kMsgBadSelector), uint32_t(selector)});
    selector = playback_pool::kNoSelector;
  }
  // Stored even when it is negative or no pool exists, because PlaybackRecord_RequestPlay reads it
  // later and applies it to the object of the record being played. For example, 11 is logged and
  // stored as -1, and no object is told; 10 is stored and passed to the object of each record that
  // has one.
  vela::Store32(base, GA(global::kSelector), uint32_t(selector));
  const uint32_t pool = playback_pool::Pool(base);
  if (selector < 0 || pool == 0) return;
  playback_record_ops::ForEachRecord(base, pool, [&](uint32_t rec) {
    const uint32_t object = vela::Load32(base, rec + record::kObject);
    if (object != 0) call.Virtual(object, object::kOpSetSelector, {uint32_t(selector)});
  });
}

// Takes a block from the pool and puts it in its starting state: idle, with no object, element or
// handler. The entry index and the path are not set here but in PlaybackRecord_Bind. The result is
// 0 when there is no pool or no block is left, so callers must check it before using the record.
PPC_FUNC(PlaybackRecord_Create) {
  using namespace playback;
  Caller call(ctx, base, addr::PlaybackRecord_Create);
  const uint32_t id = ctx.r3.u32;
  if (playback_pool::Pool(base) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t rec = call(addr::PlaybackPool_Alloc);
  if (rec != 0) {
    vela::Store32(base, rec + record::kId, id);
    vela::Store32(base, rec + record::kFlags, flag::kIdle);
    // Each text is emptied by its first byte alone; the other bytes keep what the block held
    // before.
    vela::Store8(base, rec + record::kName, 0);
    vela::Store8(base, rec + record::kCurrentText, 0);
    vela::Store8(base, rec + record::kEntryText, 0);
    vela::Store32(base, rec + record::kToken, 0);
    // Copied as a raw 32-bit word, so the float's bits arrive unchanged. PlaybackRecord_Bind later
    // reads the field as a float.
    vela::Store32(base, rec + record::kStartParameter, vela::Load32(base, GA(global::kStartParameter)));
    vela::Store32(base, rec + record::kObject, 0);
    vela::Store32(base, rec + record::kElement, 0);
    vela::Store32(base, rec + record::kWord400, 0);
    vela::Store32(base, rec + record::kHandler, record::kHandlerNone);
  }
  ctx.r3.u64 = rec;
}

// Formats the entry's path, turns the entry's words into start flags and asks the registry for an
// object that reports its events to PlaybackRecord_OnEvent. The new object is kept in the entry,
// where later binds find it. An entry without text returns 0 before anything is started, and its
// live object word stays as it was.
PPC_FUNC(PlaybackEntry_Start) {
  using namespace playback;
  Caller call(ctx, base, addr::PlaybackEntry_Start);
  StackFrame<0x50> frame(ctx, base, playback_pool::kPathBuffer + playback_pool::kFormatArguments);
  const uint32_t rec = ctx.r3.u32, at = ctx.r4.u32;
  const bool loop_request = ctx.r5.u32 != 0, named = ctx.r6.u32 != 0;
  // The arguments are taken out of the registers before the first call, since calls use the same
  // registers for their own arguments and results.
  const double parameter = ctx.f1.f64;
  const uint32_t text = call(addr::StringTable_GetText, {vela::Load32(base, at + entry::kKey)});
  if (playback_pool::EmptyText(base, text)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t path = frame.Local(0);
  playback_pool::FormatPath(call, base, path, playback_pool::kPathBuffer, text,
                            frame.Local(playback_pool::kPathBuffer));
  // The two entry words work in reverse: a nonzero word leaves its bit out. With both words 0, a
  // loop request and no name match, the flags are 0x1 + 0x2 + 0x8 = 0xB; a name match adds 0x20
  // and gives 0x2B.
  uint32_t flags = 0;
  if (vela::Load32(base, at + entry::kNoLoopingOnEvent) == 0) flags |= playback_pool::kStartLoop;
  if (loop_request) flags |= playback_pool::kStartLoopRequest;
  if (named) flags |= playback_pool::kStartNamed;
  if (vela::Load32(base, at + entry::kNoFlag8) == 0) flags |= playback_pool::kStartFlag8;
  int32_t language = -1;
  if (vela::Load32(base, at + entry::kUsesLanguage) != 0) {
    // Only the low 16 bits of the result count, and they are sign-extended: 0xFFFF becomes -1, the
    // same value an entry that uses no language passes.
    language = int16_t(uint16_t(call(addr::GetCurrentLanguage)));
  }
  const uint32_t object =
      call(addr::ObjectRegistry_StartByKind,
           {rec, GACode(addr::PlaybackRecord_OnEvent), vela::Load32(base, at + entry::kStartArg5), path, flags,
            uint32_t(language), vela::Load32(base, at + entry::kStartArg9),
            vela::Load32(base, at + entry::kStartArg10)},
           {parameter});
  // A failed start stores 0 as well, so the next bind of this entry tries to start it again.
  vela::Store32(base, at + entry::kLiveObject, object);
  ctx.r3.u64 = object;
}

// Connects a record to the entry of a string id: it formats the path, looks up the entry, takes
// over the entry's live object or starts one, then copies the entry's text and turns looping on.
// If no object results, the path and entry index are already written, but the entry text and the
// flags keep their earlier values.
PPC_FUNC(PlaybackRecord_Bind) {
  using namespace playback;
  Caller call(ctx, base, addr::PlaybackRecord_Bind);
  StackFrame<0x50> frame(ctx, base, playback_pool::kFormatArguments);
  const uint32_t rec = ctx.r3.u32, string_id = ctx.r4.u32;
  uint32_t text = call(addr::StringTable_GetText, {string_id});
  // When the string id has no text, the path is built from the record's own name, so a name set
  // beforehand serves as the fallback.
  if (playback_pool::EmptyText(base, text)) text = rec + record::kName;
  // The path is the last field of the record: 428 + 128 = 556, the record size. One byte more
  // would run past the end of the record.
  playback_pool::FormatPath(call, base, rec + record::kPath, playback_pool::kRecordPathSize, text, frame.Local(0));
  const uint32_t index = call(addr::PlaybackEntry_IndexOf, {string_id});
  vela::Store32(base, rec + record::kEntryIndex, index);
  const uint32_t at = GA(global::kEntryTable) + entry::kSize * index;
  const uint32_t name_hash = call(addr::HashName, {GA(data::kStartNameText)});
  // The named start is for one record only, the one whose id equals the hash of the start name.
  const uint32_t named = vela::Load32(base, rec + record::kId) == name_hash ? 1 : 0;
  // An object that is already live is shared, not started again. In that case neither the record's
  // start parameter nor the named flag has any effect here.
  uint32_t object = vela::Load32(base, at + entry::kLiveObject);
  if (object == 0) {
    const double parameter = vela::LoadFloat(base, rec + record::kStartParameter);
    object = call(addr::PlaybackEntry_Start, {rec, at, 1, named}, {parameter});
  }
  vela::Store32(base, rec + record::kObject, object);
  if (object == 0) {
    call(addr::DebugLogChannelPrint, {GA(data::kMsgNoObject), rec + record::kPath});
    return;
  }
  const uint32_t entry_text = call(addr::StringTable_GetText, {vela::Load32(base, at + entry::kTextId)});
  if (entry_text != 0) {
    playback_record_ops::CopyTextN(base, rec + record::kEntryText, entry_text, record::kTextLength);
  } else {
    vela::Store8(base, rec + record::kEntryText, 0);  // no text to copy: the text stays empty
  }
  // Needed for texts of 127 characters or more, which CopyTextN leaves without a terminator. The
  // byte is at 268 + 127 = 395, right before the float at 396.
  vela::Store8(base, rec + record::kEntryText + record::kTextLength, 0);
  vela::Store32(base, rec + record::kFlags, vela::Load32(base, rec + record::kFlags) | flag::kLooping);
}

// Replaces an existing pool, records included, so record addresses obtained earlier are no longer
// valid after this call. The result is 0, or -2 when the header could not be allocated.
PPC_FUNC(PlaybackPool_Create) {
  using namespace playback;
  Caller call(ctx, base, addr::PlaybackPool_Create);
  const uint32_t per_chunk = ctx.r3.u32;
  if (playback_pool::Pool(base) != 0) {
    call(addr::DebugLogPrintA, {GA(data::kMsgPoolExists)});
    call(addr::PlaybackPool_Destroy);
  }
  const uint32_t header = call(addr::Mem_Alloc, {pool::kHeaderSize});
  // Stored before the check, so a failed allocation leaves 0 in the global and later operations
  // see that there is no pool.
  vela::Store32(base, GA(global::kPool), header);
  if (header != 0) call(addr::Pool_Init, {header, record::kSize, record::kAlignment, per_chunk, 0});
  if (playback_pool::Pool(base) != 0) {
    vela::Store32(base, GA(global::kPoolChunk), per_chunk);
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::DebugLogChannelPrint, {GA(data::kMsgNoPoolHeader)});
  ctx.r3.u64 = uint32_t(playback_pool::kNoHeader);
}

}  // namespace guest
