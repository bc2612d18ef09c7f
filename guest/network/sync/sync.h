// The game's own online fight synchronisation: its static state (image A addresses), the ring of 48-byte
// slots, and the status bytes the rest of the game asks about.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::net_sync {

inline constexpr uint32_t kGenerator = 0x847D3908u;       // 31 words of the shared generator
inline constexpr uint32_t kGeneratorIndex = 0x847D3984u;
inline constexpr uint32_t kFirstIndexTable = 0x83A388D0u, kSecondIndexTable = 0x83A38950u;
inline constexpr uint32_t kReceipt = 0x847D3988u;         // frames since the last accepted message
inline constexpr uint32_t kInputDelay = 0x847D398Cu;
inline constexpr uint32_t kLastMessageFrame = 0x847D3990u;
inline constexpr uint32_t kRestoreSlot = 0x847D3994u;
inline constexpr uint32_t kNextSlot = 0x847D3998u;
inline constexpr uint32_t kNewestSlot = 0x847D399Cu;
inline constexpr uint32_t kLastReadFrame = 0x847D39A0u;
inline constexpr uint32_t kSendRoutine = 0x847D39A4u;
inline constexpr uint32_t kEventRoutine = 0x847D39A8u;
inline constexpr uint32_t kLatency = 0x847D39ACu;         // float, frames
inline constexpr uint32_t kConfig = 0x847D39B0u;          // 76 bytes
inline constexpr uint32_t kConfigSize = 76;
inline constexpr uint32_t kRingSize = kConfig + 0x00;
inline constexpr uint32_t kStepRate = kConfig + 0x04;  // float
inline constexpr uint32_t kBufferSize = kConfig + 0x08;
inline constexpr uint32_t kAveragingWeight = kConfig + 0x10;
inline constexpr uint32_t kRoundTripInterval = kConfig + 0x14;  // float
inline constexpr uint32_t kFrameTime = kConfig + 0x18;          // float
inline constexpr uint32_t kConfigAheadThreshold = kConfig + 0x0C;
inline constexpr uint32_t kAheadTestOn = kConfig + 0x1C;
inline constexpr uint32_t kBehindTestOn = kConfig + 0x1D;
inline constexpr uint32_t kHoldMode = kConfig + 0x1E;
inline constexpr uint32_t kConfigInputDelay = kConfig + 0x20;
inline constexpr uint32_t kPlayers = kConfig + 0x24;      // 8 lobby player records
inline constexpr uint32_t kReceivers = kConfig + 0x44;    // 8 bytes
inline constexpr uint32_t kAverageAdvantage = 0x847D3A04u;  // float
inline constexpr uint32_t kFrameAdvantage = 0x847D3A08u;
inline constexpr uint32_t kLaggedSlot = 0x847D3A0Cu;
inline constexpr uint32_t kCurrentSlot = 0x847D3A10u;
inline constexpr uint32_t kFrame = 0x847D3A14u;
inline constexpr uint32_t kLocalIndex = 0x847D3A18u;
inline constexpr uint32_t kLocalReceiver = 0x847D3A1Cu;
inline constexpr uint32_t kGeneration = 0x847D3A1Du;
inline constexpr uint32_t kAheadThreshold = 0x847D3A20u;
inline constexpr uint32_t kLag = 0x847D3A24u;
inline constexpr uint32_t kLateInputTest = 0x847D3A28u;
// The online match flags and the bytes beside them.
inline constexpr uint32_t kResimulating = 0x847D3A29u;
inline constexpr uint32_t kStall = 0x847D3A2Au;
inline constexpr uint32_t kPresent = 0x847D3A2Bu;
inline constexpr uint32_t kRunning = 0x847D3A2Du;
inline constexpr uint32_t kSkipOneStep = 0x847D3A2Eu;
inline constexpr uint32_t kStopLatch = 0x847D3A2Fu;
inline constexpr uint32_t kAuxBuffer = 0x847D3A30u;
inline constexpr uint32_t kLocalPlayer = 0x847D3A34u;
inline constexpr uint32_t kRingBase = 0x847D3A38u;
inline constexpr uint32_t kTimers[] = {0x847D3A40u, 0x847D3A50u, 0x847D3A60u};  // send, relay, progress
inline constexpr uint32_t kSendTimer = 0x847D3A40u, kProgressTimer = 0x847D3A60u;
inline constexpr uint32_t kHoldByte = 0x847D3A3Cu;
inline constexpr uint32_t kRelayTimer = 0x847D3A50u;
inline constexpr uint32_t kRoundTripTimers = 0x847D3A70u;  // two of 16 bytes
inline constexpr uint32_t kRoundTripStarted = 0x847D3A90u;
inline constexpr uint32_t kRelayMessage = 0x847D3A94u;
inline constexpr uint32_t kAverageRoundTrip = 0x847D39FCu;  // float
inline constexpr uint32_t kLastRoundTrip = 0x847D3A00u;     // float
inline constexpr uint32_t kStallLimit = 0x82004B80u;
inline constexpr uint32_t kLatencyMargin = 0x82000BFCu;
inline constexpr uint32_t kLatencyScale = 0x82000AD8u;
inline constexpr uint32_t kInputMessage = 0x847D3ABCu;
inline constexpr uint32_t kAlternateSkip = 0x847D3AE4u;
inline constexpr uint32_t kResendUnit = 0x82000A30u;

inline constexpr uint32_t kFloatZero = 0x82000AA0u;
inline constexpr uint32_t kMustWaitLimit = 0x82000AE8u;

// A slot of the ring.
inline constexpr uint32_t kSlotSize = 48;
namespace slot {
inline constexpr uint32_t kFrame = 0;
inline constexpr uint32_t kSaved = 4;
inline constexpr uint32_t kPresented = 5;
inline constexpr uint32_t kConfirmed = 6;
inline constexpr uint32_t kInputs = 8;    // 8 words
inline constexpr uint32_t kPresentBytes = 40;
}  // namespace slot
inline constexpr uint32_t kSyncIndexes = 8;

// The ring's slot layout and the stall limit: the Title Update's slot is 80 bytes, keeps each index's input
// of the preceding frame and moves the present bytes behind them.
struct RingLayout {
  uint32_t slot_size;
  uint32_t present_bytes;    // offset of the 8 present bytes
  uint32_t previous_inputs;  // offset of the 8 previous-frame input words; 0 when the slot has none
  uint32_t stall_limit;      // the float constant the stall watchdog compares with
};
inline constexpr RingLayout kReleaseRing{kSlotSize, slot::kPresentBytes, 0, kStallLimit};

// The ring's engine, on either layout; each runs as the routine whose Caller it is given.
void ClearSlot(uint8_t* base, uint32_t slot, const RingLayout& ring);
uint32_t HasAllInputs(Caller& call, uint8_t* base, uint32_t slot, const RingLayout& ring);
void AdvanceFrame(Caller& call, uint8_t* base, const RingLayout& ring);
uint32_t StoreInput(Caller& call, uint8_t* base, uint32_t frame, uint32_t index, uint32_t input,
                    const RingLayout& ring);
// `after_generation` (may be null) runs once the new generation is counted, before the ring is emptied.
void Reset(Caller& call, uint8_t* base, const RingLayout& ring, void (*after_generation)(Caller&, uint8_t*));
// The start of a match's synchronisation (config, command routine, send routine; nothing when one is 0):
// the ring is allocated and emptied once; the release start also sets the averaged frame advantage.
void Start(Caller& call, uint8_t* base, uint32_t config, uint32_t event, uint32_t send, const RingLayout& ring,
           bool sets_threshold);
// The rollback pass: `input_record` is the 12-byte input record on the routine's own stack.
void Resimulate(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t input_record, const RingLayout& ring);
// The local side's step of one frame: `input_word` is the word on the routine's own stack the game writes the
// local input into.
void LocalStep(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t input_word, const RingLayout& ring);
// A message from the other console (`length` bytes at `message`); the ring is reached through the routines the
// running image places (the input store, the rollback pass, the local step).
void HandleMessage(Caller& call, uint8_t* base, uint32_t message, uint32_t length);

// Events to the game's event routine.
inline constexpr uint32_t kEventSave = 0, kEventLoad = 1, kEventReadInput = 3, kEventStep = 5, kEventReady = 6,
                          kEventRingFull = 7, kEventSetInput = 2, kEventStalled = 10, kEventNotStored = 8, kEventNotSent = 9,
                          kEventSlotEmptied = 12;

// Messages.
inline constexpr uint8_t kMessageInput1 = 1, kMessageRelay = 2, kMessageReady = 3;

}  // namespace guest::net_sync
