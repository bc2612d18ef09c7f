// The game's network transport: the one transport record (its address in a fixed word), the socket head
// at the start of every connection, the byte rings and the side channel that rides behind every datagram.
#pragma once

#include <cstdint>

namespace guest::net_transport {

// Fixed guest data (image A addresses).
inline constexpr uint32_t kTransportWord = 0x847D2408u;    // address of the transport, 0 when none
inline constexpr uint32_t kPacketBuffer = 0x847D16F8u;     // 1,264 bytes shared by send and receive
inline constexpr uint32_t kIncomingRing = 0x847D1BE8u;     // side channel, incoming
inline constexpr uint32_t kIncomingStorage = 0x847D1BF8u;
inline constexpr uint32_t kOutgoingRing = 0x847D1FF8u;     // side channel, outgoing
inline constexpr uint32_t kOutgoingStorage = 0x847D2008u;
inline constexpr uint32_t kSideRingCapacity = 1024;
inline constexpr uint32_t kStoredFloat = 0x847D2D88u;      // Net_StoreFloat's word
inline constexpr uint32_t kFloatZero = 0x82000AA0u;        // the game's float 0.0
inline constexpr uint32_t kLocalAddressText = 0x8201FA48u; // local address the start gives
inline constexpr uint32_t kAddressFormat = 0x8201FA3Cu;    // the four address bytes as text

// Datagram limits.
inline constexpr uint32_t kDatagramSize = 1264;
inline constexpr uint32_t kMaxPayload = 1262;
inline constexpr uint32_t kPerDatagramOverhead = 52;

// The transport record.
namespace tr {
inline constexpr uint32_t kReceiveSuspend = 0;   // byte
inline constexpr uint32_t kSendSuppress = 1;     // byte
inline constexpr uint32_t kSnapshot = 4;         // +4 .. +48
inline constexpr uint32_t kSnapshotFloat = 16;
inline constexpr uint32_t kDatagramsSent = 52;
inline constexpr uint32_t kPayloadBytesSent = 56;
inline constexpr uint32_t kWireBytes = 60;
inline constexpr uint32_t kWireMinusPayload = 64;
inline constexpr uint32_t kOverheadBytes = 68;
inline constexpr uint32_t kSideBytesSent = 116;
inline constexpr uint32_t kRateTime = 148;       // float
inline constexpr uint32_t kByteRate = 152;
inline constexpr uint32_t kByteCredit = 156;
inline constexpr uint32_t kPacketRate = 160;
inline constexpr uint32_t kPacketCredit = 164;   // float
inline constexpr uint32_t kStartArgument = 168;
inline constexpr uint32_t kState = 172;
inline constexpr uint32_t kLocalText = 180;      // 16 bytes
inline constexpr uint32_t kLocalAddress = 196;
inline constexpr uint32_t kTables = 200;         // 32 words
inline constexpr uint32_t kTableCount = 328;
inline constexpr uint32_t kTimer = 336;          // 16-byte engine timer
inline constexpr uint32_t kInterval = 352;       // float
inline constexpr uint32_t kUpdateFlags = 356;
inline constexpr uint32_t kTitleAddress = 384;   // 36-byte console address
inline constexpr uint32_t kTitleFlags = 420;
inline constexpr uint32_t kMaxTables = 32;
}  // namespace tr

// Transport states.
inline constexpr int32_t kStateCreated = 1;
inline constexpr int32_t kStateStarted = 2;
inline constexpr int32_t kStateFailed = -1;

// Update flags of Net_Update.
inline constexpr uint32_t kPumping = 0x01;
inline constexpr uint32_t kServicingTables = 0x02;

// The socket head at the start of every connection.
namespace head {
inline constexpr uint32_t kFlags = 0;
inline constexpr uint32_t kIdle = 4;         // float, time since the last send
inline constexpr uint32_t kHandle = 8;
inline constexpr uint32_t kLocal = 12;       // 16-byte socket address
inline constexpr uint32_t kPeer = 28;        // 16-byte socket address
inline constexpr uint32_t kPeerAddress = 32; // the peer's IPv4 address word
}  // namespace head
inline constexpr uint32_t kStream = 0x01;
inline constexpr uint32_t kBound = 0x02;
inline constexpr uint32_t kPeerFixed = 0x04;
inline constexpr uint32_t kConnected = 0x08;
inline constexpr uint32_t kFailed = 0x10;
inline constexpr uint32_t kNoSocket = 0xFFFFFFFFu;

// The connection record beyond its socket head.
namespace conn {
inline constexpr uint32_t kTag = 44;             // 16-bit, the connection table's
inline constexpr uint32_t kReceiveBuffer = 46;   // one whole message
inline constexpr uint32_t kSendBuffer = 1256;
inline constexpr uint32_t kBufferSize = 1210;
inline constexpr uint32_t kStreamHave = 2468;
inline constexpr uint32_t kStreamNeed = 2472;
inline constexpr uint32_t kQuiet = 2476;         // float, since the last message received
inline constexpr uint32_t kOwnerWord = 2480;
inline constexpr uint32_t kChannels = 2484;      // channel 0, channel 1
inline constexpr uint32_t kHandler = 2492;
inline constexpr uint32_t kHandlerContext = 2496;
}  // namespace conn
inline constexpr uint32_t kMaxStreamBody = 1207;  // extra header and payload bytes of one stream message

// Channel objects: virtual table, owning connection, the parameter given at binding.
namespace channel {
inline constexpr uint32_t kOwner = 4;
inline constexpr uint32_t kParameter = 8;
inline constexpr uint32_t kDestroy = 0, kBind = 1, kBuild = 2, kTake = 3, kUpdate = 4, kFlush = 5, kReset = 6;
}  // namespace channel
inline constexpr uint32_t kBaseVtable = 0x8201FA60u;
inline constexpr uint32_t kPlainVtable = 0x8201FA80u;
inline constexpr uint32_t kReliableVtable = 0x8201FAA0u;
inline constexpr uint32_t kPlainSize = 12;
inline constexpr uint32_t kReliableSize = 4496;

// The reliable channel's queues and rings.
namespace bank {
inline constexpr uint32_t kSendQueue = 12;
inline constexpr uint32_t kSendRing = 28;
inline constexpr uint32_t kReceiveQueue = 44;
inline constexpr uint32_t kReceiveRing = 60;
inline constexpr uint32_t kTimers = 112;        // 256 engine timers of 16 bytes
inline constexpr uint32_t kTimerCount = 256;
inline constexpr uint32_t kBufferWord = 4468;
inline constexpr uint32_t kPacketLimit = 4472;
inline constexpr uint32_t kNextSend = 76;     // byte: sequence number of the next message sent
inline constexpr uint32_t kNextExpected = 77; // byte: sequence number of the next message expected
inline constexpr uint32_t kMissingMask = 78;  // byte
inline constexpr uint32_t kByteAllowance = 80;
inline constexpr uint32_t kDatagramAllowance = 84;
inline constexpr uint32_t kIntervalFloor = 88;   // float
inline constexpr uint32_t kIntervalStart = 92;   // float
inline constexpr uint32_t kIntervalAge = 96;     // float
inline constexpr uint32_t kAckInterval = 100;    // float
inline constexpr uint32_t kLastAck = 104;
inline constexpr uint32_t kTimerRunning = 4208;  // 256 bytes
inline constexpr uint32_t kRoundTrip = 4464;     // float
inline constexpr uint32_t kSinceSend = 4476;     // float
inline constexpr uint32_t kSinceReceive = 4480;  // float
inline constexpr uint32_t kSincePacked = 4484;   // float
inline constexpr uint32_t kAckDue = 4488;        // byte
inline constexpr uint32_t kQueueEntries = 128;
inline constexpr uint32_t kQueueBytes = 1536;   // both queues' entries at the start of the buffer
}  // namespace bank

// The reliable channel's scratch buffers and constants.
inline constexpr uint32_t kDeliverBuffer = 0x847D2990u;
inline constexpr uint32_t kPriorityBuffer = 0x847D2D90u;
inline constexpr uint32_t kResendBuffer = 0x847D3348u;
inline constexpr uint32_t kRecordRoom = 1204;
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kAckIntervalStart = 0x82004A48u;
inline constexpr uint32_t kIdleStart = 0x8201FAC0u;
inline constexpr uint32_t kRoundTripScale = 0x82004BACu;
inline constexpr uint32_t kAckAgeFactor = 0x82000CF4u;
inline constexpr uint32_t kAckGrowth = 0x82000AE0u;
inline constexpr uint32_t kNoAck = 9999999;
inline constexpr uint32_t kMaxByteAllowance = 3072;
inline constexpr uint32_t kSendAttempts = 8;
inline constexpr uint32_t kReliableDatagrams = 120, kReliableSent = 124, kReliableMessages = 128, kReliableBytes = 112;
inline constexpr uint16_t kReliableHeader = 0x8800;  // two extra header bytes, channel 1
inline constexpr uint16_t kDeliveredMark = 0x0800;

// Message header: bits 15-14 extra header bytes, 13-11 channel, 10-0 payload length; then a flags byte.
inline constexpr uint32_t HeaderExtra(uint16_t h) { return h >> 14; }
inline constexpr uint32_t HeaderChannel(uint16_t h) { return (h >> 11) & 7; }
inline constexpr uint32_t HeaderLength(uint16_t h) { return h & 0x7FF; }
inline constexpr uint32_t MessageSize(uint16_t h) { return 3 + HeaderExtra(h) + HeaderLength(h); }
inline constexpr uint8_t kReliableFlag = 0x01;
inline constexpr uint8_t kControlFlag = 0x02;
inline constexpr uint8_t kKeepAlive = 5;
inline constexpr uint8_t kCompressed = 6;

// Compression.
inline constexpr uint32_t kCompressionSwitch = 0x847D2D84u;
inline constexpr uint32_t kLastInflated = 0x847D2D85u;
inline constexpr uint32_t kScratch = 0x847D2410u;
inline constexpr uint32_t kScratchSize = 2420;
inline constexpr uint32_t kMaxCompressed = 1200;
inline constexpr uint32_t kCompressedBytes = 96;  // transport word: wire bytes of compressed messages
inline constexpr uint32_t kMessagesReceived = 72, kMessageBytesReceived = 76, kBytesHandedOver = 108;

// The byte ring.
namespace ring {
inline constexpr uint32_t kCapacity = 0;
inline constexpr uint32_t kLast = 4;
inline constexpr uint32_t kFirst = 8;
inline constexpr uint32_t kStorage = 12;
}  // namespace ring

// Result codes of the transport.
inline constexpr int32_t kNoPeer = -1;
inline constexpr int32_t kNotStarted = -3;
inline constexpr int32_t kNotSent = -7;
inline constexpr int32_t kSetupFailed = -8;
inline constexpr int32_t kAlreadyStarted = -10;
inline constexpr int32_t kUnsupported = -14;
inline constexpr int32_t kConnectRefused = -16;
inline constexpr int32_t kStreamTooLong = -12;
inline constexpr int32_t kNothingToFlush = -13;
inline constexpr int32_t kWindowFull = -15;
inline constexpr int32_t kSocketError = -17;
inline constexpr int32_t kNothingReceived = -18;

// Console socket calls.
inline constexpr uint32_t kFionbio = 0x8004667Eu;
inline constexpr uint32_t kWouldBlock = 10035;
inline constexpr uint32_t kVdpProtocol = 254;

// The transport, or 0.
uint32_t Transport(const uint8_t* base);

}  // namespace guest::net_transport
