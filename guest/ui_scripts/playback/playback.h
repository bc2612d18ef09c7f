// The playback records that bind UI elements to the playback objects of the media module, their pool and
// the table of playback entries: record fields, flag bits, the object's operations and the globals.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::playback {

// PlaybackRecord (the PlaybackObject of the natives), 556 bytes, a block of the playback pool.
namespace record {
inline constexpr uint32_t kId = 0, kFlags = 4, kEntryIndex = 8, kName = 12, kCurrentText = 140;
inline constexpr uint32_t kEntryText = 268, kFloat396 = 396, kWord400 = 400, kStartParameter = 408;
inline constexpr uint32_t kToken = 412, kObject = 416, kHandler = 420, kElement = 424, kPath = 428;
inline constexpr uint32_t kSize = 556, kAlignment = 16;
inline constexpr uint32_t kTextLength = 127;  // characters of each 128-byte text before its terminator
inline constexpr uint32_t kHandlerNone = 0x3FFFFu;
}  // namespace record

namespace flag {
inline constexpr uint32_t kPlayRequested = 0x1, kPlaying = 0x2, kLooping = 0x4, kElementLinked = 0x10;
inline constexpr uint32_t kIdle = 0x20, kTextChanged = 0x80, kStartPending = 0x100;
}  // namespace flag

// The pool's block list: head word in the pool header, the link words in the 8 bytes before each record.
namespace pool {
inline constexpr uint32_t kHeaderSize = 44, kListHead = 20;
inline constexpr uint32_t kLinkNext = 4;  // a link L names the record at L + kRecordFromLink
inline constexpr uint32_t kRecordFromLink = 8;
}  // namespace pool

// PlaybackEntry (the PlaybackStreamRecord of the natives), 40 bytes, 32 of them in the entry table.
namespace entry {
inline constexpr uint32_t kKey = 0, kStartArg5 = 4, kStartArg9 = 8, kStartArg10 = 12, kUsesLanguage = 16;
inline constexpr uint32_t kTextId = 20, kNoLoopingOnEvent = 24, kNoFlag8 = 32, kLiveObject = 36;
inline constexpr uint32_t kSize = 40;
}  // namespace entry

// The playback object of the media module: its state word and its operations (class-table slots).
namespace object {
inline constexpr uint32_t kState = 4, kToken = 544;
inline constexpr uint32_t kStateReleased = 0, kStatePrepared = 6, kStateStarting = 7, kStateStarting2 = 8;
inline constexpr uint32_t kStatePlaying = 9, kStateLeftAlone = 10;
inline constexpr uint32_t kOpRun = 6, kOpPlay = 7, kOpStop = 9, kOpSetParameter = 11, kOpSetLooping = 14;
inline constexpr uint32_t kOpSetSelector = 17, kOpCurrentText = 18;
}  // namespace object

// Globals (image A data addresses).
namespace global {
inline constexpr uint32_t kSelector = 0x83A4F2C8u, kStartParameter = 0x83A4F2CCu, kSetWord = 0x83A4F2D0u;
inline constexpr uint32_t kParameterCopy = 0x83B73948u;
inline constexpr uint32_t kManagerWords = 0x84BD21C0u;  // two words
inline constexpr uint32_t kStarterPending = 0x84BD21E4u;  // byte
inline constexpr uint32_t kEntryTable = 0x8484B6D0u;
inline constexpr uint32_t kPoolChunk = 0x8484BBD0u, kPool = 0x8484BBD4u, kPoolWord8 = 0x8484BBD8u;
inline constexpr uint32_t kEntryCount = 0x8484BBE0u;
inline constexpr uint32_t kLanguage = 0x8481A29Cu;
}  // namespace global

// Read-only data of the game executable.
namespace data {
inline constexpr uint32_t kResetText = 0x82005318u;  // two bytes: a short text and its terminator
inline constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;
inline constexpr uint32_t kPathFormat = 0x820289E0u, kStartNameText = 0x82028A14u;
inline constexpr uint32_t kMsgNoObject = 0x820289E8u, kMsgPoolExists = 0x82028A5Cu;
inline constexpr uint32_t kMarkerText = 0x82023344u;
// Names of the UI events the playback announces.
inline constexpr uint32_t kEventStarted = 0x82028878u, kEventAccepted = 0x820289A0u;
inline constexpr uint32_t kEventAcceptedAfter = 0x82028988u, kEventLooped = 0x820289B0u;
inline constexpr uint32_t kEventEnded2 = 0x820289C0u, kEventEnded3 = 0x820289D0u;
inline constexpr uint32_t kMsgNoPoolHeader = 0x82028A1Cu, kMsgBadSelector = 0x820288E0u;
// The debug messages of the object operations, whose texts are not known: the empty text stands for them.
inline constexpr uint32_t kMsgUnknown = 0x8200354Bu;
}  // namespace data

// The operations on a playback record that the script natives run and that have no guest address of their
// own. The natives call them with the record of the id they were given.
// PlaybackObject_Stop: with an object attached, the current text reset, the object halted and the play flag
// cleared; the playback manager's two words are cleared in every case.
void PlaybackObject_Stop(Caller& call, uint8_t* base, uint32_t rec);
inline uint32_t PlaybackObject_IsPlaying(const uint8_t* base, uint32_t rec) {
  return vela::Load32(base, rec + record::kFlags) & flag::kPlayRequested;
}
inline uint32_t PlaybackObject_IsPaused(const uint8_t* base, uint32_t rec) {
  return vela::Load32(base, rec + record::kFlags) & flag::kPlaying;
}
inline uint32_t PlaybackObject_StatusText(uint32_t rec) { return rec + record::kCurrentText; }
// Object operation 12 or 13 when an object is attached; the manager's words are cleared in every case.
void PlaybackObject_DecoderOp12(Caller& call, uint8_t* base, uint32_t rec);
void PlaybackObject_DecoderOp13(Caller& call, uint8_t* base, uint32_t rec);
// The name (+12) from the text of a string index: at most 127 characters and a terminator; a missing or empty
// text is logged and changes nothing, a text longer than 128 characters is logged and cut.
void PlaybackObject_SetNameFromText(Caller& call, uint8_t* base, uint32_t rec, uint32_t string_index);
// 1 when the entry of the string index has no live object or that object's state is 0; 0, logged, when the
// index has no text or no entry carries it.
uint32_t PlaybackStream_IsIdle(Caller& call, uint8_t* base, uint32_t string_index);

}  // namespace guest::playback

#include <cstdint>

namespace guest::playback_record_ops {
// Copies the short reset text over the start of the current text and sets the text-changed flag.
void ResetCurrentText(uint8_t* base, uint32_t rec);
// The guest C runtime's strncpy: at most `count` bytes of `src`, the rest of the `count` filled with 0.
void CopyTextN(uint8_t* base, uint32_t dst, uint32_t src, uint32_t count);
// Calls `visit` on every record of the pool's list of allocated blocks, reading each next link first.
template <typename Visit>
void ForEachRecord(const uint8_t* base, uint32_t pool, Visit visit) {
  for (uint32_t link = vela::Load32(base, pool + playback::pool::kListHead); link != 0;) {
    const uint32_t next = vela::Load32(base, link + playback::pool::kLinkNext);
    visit(link + playback::pool::kRecordFromLink);
    link = next;
  }
}
}  // namespace guest::playback_record_ops
