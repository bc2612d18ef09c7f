// The replication stream of the script objects: its globals, the packet ring of 512-byte slots, the packet
// and the message header. The writers (script interpreter, screen-stack helpers, engine classes) begin a
// message with ScriptSync_BeginMessage and fill its payload from +0x04 on.
#pragma once

#include <cstdint>

namespace guest::script_sync {

// The stream's globals.
inline constexpr uint32_t kSenderByte = 0x84843D30u;  // copied into every new packet
inline constexpr uint32_t kStreamState = 0x84843D34u;  // 0 and 2: no packet is opened
inline constexpr uint32_t kHoldWord = 0x84843D40u;
inline constexpr uint32_t kEnable1 = 0x84843D44u, kEnable2 = 0x84843D48u;
inline constexpr uint32_t kEnable3 = 0x84843D4Cu;  // also permits holding
inline constexpr uint32_t kOpenPacket = 0x84843D58u;
inline constexpr uint32_t kCounterA = 0x84843D5Cu, kCounterB = 0x84843D64u;
inline constexpr uint32_t kHighMark1 = 0x84843D6Cu, kHighMark2 = 0x84843D74u;
inline constexpr uint32_t kBulkTransfer = 0x84843D7Cu;
inline constexpr uint32_t kOutgoingRing = 0x84843D98u;
inline constexpr uint32_t kReplicationOn = 0x83A4F1A4u;
inline constexpr uint32_t kPacketsClosed = 0x83A4F1ACu;
inline constexpr uint32_t kSizeNativeIndex = 0x83A4F1B0u;
inline constexpr uint32_t kSizeTable = 0x83A4F1D0u;  // sizes of the kinds 90..127
inline constexpr uint32_t kNativeMessageRecord = 0x8484B5B8u;
// The link measure thresholds: a hold is cleared at or below the low one, set above the high one.
inline constexpr uint32_t kLowLinkMeasure = 0x8200D9C8u, kHighLinkMeasure = 0x82004B1Cu;
inline constexpr uint32_t kHoldSetEvent = 0xF9E13D9Bu, kHoldClearedEvent = 0x21A028D7u;
// A held packet with more free bytes than this keeps collecting messages.
inline constexpr int32_t kHeldPacketRoom = 100;

// The packet ring: head (oldest) and tail (newest) slot indexes, -1 when empty; capacity; slot array.
inline constexpr uint32_t kRingHead = 0x0, kRingTail = 0x4, kRingCapacity = 0x8, kRingSlots = 0xC;
inline constexpr int32_t kNoSlot = -1;

// A packet: u16 fill (header included), sender byte, then the messages back to back.
inline constexpr uint32_t kPacketFill = 0x0, kPacketSender = 0x2, kPacketMessages = 0x3;
inline constexpr uint32_t kPacketBytes = 512, kEmptyFill = 3;

// The message header word: kind in bits 20..26, object present 19, pool select 18, slot 10..17, pool index
// 2..9; the other bits keep what the slot held.
inline constexpr uint32_t kKindShift = 20, kKindMask = 0x7F;
inline constexpr uint32_t kPresentBit = 1u << 19, kPoolSelectBit = 1u << 18;
inline constexpr uint32_t kSlotShift = 10, kPoolIndexShift = 2, kByteMask = 0xFF;
inline constexpr uint32_t kHeaderFields = 0x07FFFFFCu;
inline constexpr uint32_t kMessagePayload = 0x4;  // the first payload word
inline constexpr uint32_t kFirstTabledKind = 90, kLastKind = 127;
inline constexpr uint32_t kNativeKind = 112, kBulkKind = 113;

// A script object as the stream reads it, and its record.
inline constexpr uint32_t kObjectRecord = 0x10, kObjectFlags = 0x110, kObjectNeverNamed = 0x4;
inline constexpr uint32_t kRecordFlags = 0x20, kRecordPoolSelect = 0x8, kRecordNeverNamed = 0x1C0000;
inline constexpr uint32_t kRecordSlot = 0x36;

// The bulk transfer record {+0 active, +4 pending, +8 offset, +0xC buffer record}; its buffer record holds
// the total at +4 and the data address at +8.
inline constexpr uint32_t kBulkActive = 0x0, kBulkPending = 0x4, kBulkOffset = 0x8, kBulkBuffer = 0xC;
inline constexpr uint32_t kBufferTotal = 0x4, kBufferData = 0x8;
// The pending native-message record: +0x10 message waiting.
inline constexpr uint32_t kNativeMessageWaiting = 0x10;

// The script native registry: 12-byte entries, the routine at +4.
inline constexpr uint32_t kNativeRegistry = 0x8480BD88u, kNativeEntryBytes = 12, kNativeRoutine = 4;

}  // namespace guest::script_sync

namespace guest::script_sync {

// The networked UI outbox reads the same stream under other names: the ring of message buffers, its
// open message and waiting counter, and the recording switch.
inline constexpr uint32_t kOutboxQueue = kOutgoingRing, kOutboxOpenMessage = kOpenPacket;
inline constexpr uint32_t kOutboxWaitCounter = kHoldWord, kOutboxLinkWord = kEnable3;
inline constexpr uint32_t kOutboxEnableA = kEnable1, kOutboxEnableB = kEnable2;
inline constexpr uint32_t kOutboxTagByte = kSenderByte, kOutboxMode = kStreamState;
inline constexpr uint32_t kNetUiRecordingFlag = kReplicationOn;
// The object action native: the record's flag word and its remote-only bit, the two 16-byte vectors at
// the start of the record, the object's action (virtual slot at byte 100) and the events it records.
inline constexpr uint32_t kRecordActionFlags = 0x24, kRecordRemoteOnly = 0x02000000u;
inline constexpr uint32_t kRecordVectorA = 0x0, kRecordVectorB = 0x10;
inline constexpr uint32_t kActionSlot = 100 / 4;
inline constexpr uint32_t kActionVectorsEvent = 95, kActionEvent = 98, kRemoteActionEvent = 99;

}  // namespace guest::script_sync
