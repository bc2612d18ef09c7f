// The connection between the two PCs of one online match: handshake, keep-alive and silence time-out, the
// start frame of each rollback run, inputs, acknowledgements and state checksums, the frame-zero exchange, and
// the round-trip time. One side hosts (role 0, player 1), the other joins (role 1, player 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "src/netplay/frame_zero_check.h"
#include "src/netplay/rollback_engine.h"
#include "src/netplay/rollback_packet.h"
#include "src/netplay/transport.h"

namespace pugil::netplay {

enum class NetplaySessionState : uint32_t {
  Idle = 0,
  WaitHello = 1,
  Hello = 2,
  Connected = 3,
  Running = 4,
  Rejected = 5,
  TimedOut = 6,
  Closed = 7,
  Fault = 8,
};

inline constexpr int kRoleHost = 0;
inline constexpr int kRoleJoiner = 1;
inline constexpr uint16_t kHelloRevision = 3;

// Fills size bytes from the system's random source; false when it fails.
using RandomSource = bool (*)(uint8_t* data, size_t size);

struct NetplaySessionConfig {
  int role = kRoleHost;
  // The peer the match set-up selected (kRelayPeerEndpoint when relayed): the host takes a Hello from it only.
  Endpoint peer;
  Transport* transport = nullptr;
  uint8_t protocol_version = 1;
  uint8_t input_delay = 1;
  uint32_t prediction_window = 8;
  uint32_t checksum_interval = 30;
  uint64_t handshake_timeout_ms = 15000;
  uint64_t silence_timeout_ms = 5000;
  uint32_t host_start_frame = 0;
  bool require_frame_zero_agreement = true;
  RandomSource random = nullptr;  // null: the operating system's generator
};

// FrameZeroStatus: 0 not ready, 1 differs but adoptable, 2 agreed, 3 refused.
inline constexpr int kFrameZeroNotReady = 0;
inline constexpr int kFrameZeroAdoptable = 1;
inline constexpr int kFrameZeroAgreed = 2;
inline constexpr int kFrameZeroRefused = 3;
// Why a session that ends a match tells the peer it leaves (the Leave's reason): the two games did not agree
// on the fight's start, or stood at it without beginning it. The peer's match ends for the same reason.
inline constexpr uint8_t kLeaveReasonNone = 0;
inline constexpr uint8_t kLeaveReasonStartRefused = 1;
inline constexpr uint8_t kLeaveReasonStartTimedOut = 2;
// FrameZeroRefusal codes and their texts.
inline constexpr int kRefusalNone = 0;
inline constexpr int kRefusalSetupMismatch = 1;
inline constexpr int kRefusalFrameZeroMismatch = 2;
inline constexpr int kRefusalTooDifferent = 3;
const char* FrameZeroRefusalText(int code);

struct RoundTripSample {
  uint64_t at_ms = 0;
  uint32_t rtt_ms = 0;
};

struct SessionCounters {
  uint32_t packets_sent = 0;
  uint32_t packets_received = 0;
  uint32_t packets_dropped = 0;
};

class NetplaySession {
 public:
  static constexpr size_t kMaxDatagramsPerTick = 64;
  static constexpr uint64_t kResendMs = 100;
  static constexpr uint64_t kRoundTripWindowMs = 2000;
  // A Status a few sequences past the newest one taken is taken at once: kStatusStep, and one more for every
  // millisecond since the newest was taken (the peer's steady rate stays below that), up to kStatusMostAhead.
  // One up to kStatusLateWindow before the newest is late and ignored. Any other is far from it. While the
  // newest is recent enough for its reach to stay below kStatusMostAhead, a far Status is judged against that
  // reach: one at most kStatusBurst beyond it (the peer's stream after a burst, such as its frame-zero blocks)
  // is held, and taken when the next Status lies at most kStatusStep past the held one; one farther away cannot
  // belong to the peer's present stream and is ignored. Once the newest is so old that the stream may be
  // anywhere, any far Status is held and taken that way.
  // A far Status taken that way moves the newest on only as a guess: while the stream from before it goes on
  // (a Status just past the one that was newest before), that stream is the peer's and is taken again, so a
  // replayed pair never hides the live stream.
  static constexpr uint32_t kStatusStep = 32;
  static constexpr uint32_t kStatusMostAhead = 16384;
  static constexpr uint32_t kStatusLateWindow = 1024;
  static constexpr uint32_t kStatusBurst = 1024;
  // The two sides count their fights alike, and neither begins a fight before both offered its frame zero under
  // the same number: the peer's fight number is at most one from this side's.
  static constexpr int kPeerFightsApart = 1;
  // A peer that goes on offering its frame zero one fight behind this side's does not follow this side's number
  // (it takes it at its first setup message otherwise), unless it does not hear this side: it is given as long
  // as silence is, and kFightDisagreementMs more to follow once it hears this side again. Past that the match
  // cannot go on.
  static constexpr uint64_t kFightDisagreementMs = 2000;
  // Both sides at the frame zero of one fight (the peer's setup of it came within kPeerAtFrameZeroMs, as it
  // resends it every 100 ms), neither leaving: a frame zero that neither begins nor is refused for
  // kFrameZeroStandMs ends the match. An adoption over the worst links seen (30 % loss, 300 ms each way) took
  // up to 10 s.
  static constexpr uint64_t kFrameZeroStandMs = 30000;
  static constexpr uint64_t kPeerAtFrameZeroMs = 1000;
  // A session that ends the match sends its Leave this many times at once, so that one copy comes through a
  // lossy link.
  static constexpr int kLeaveCopies = 10;
  // How long after a packet of the peer one it sent before may still be read (the link's jitter), on a clock
  // that stands still while this side's loop does (what came meanwhile is read once it goes on).
  static constexpr uint64_t kLatePacketMs = 2000;
  // The most Statuses of the peer that say it left the fight, one after the other, that can come after a copy
  // of the held setup it sent later: those it sends (every 100 ms) in the late packet's time.
  static constexpr uint32_t kOldLeavingsMost = static_cast<uint32_t>(kLatePacketMs / kResendMs);

  explicit NetplaySession(const NetplaySessionConfig& config);

  void Start(uint64_t now_ms);
  void Tick(uint64_t now_ms);
  // 0 advanced, 1 waiting or stalled (run nothing this frame), 2 failed.
  int Step(uint16_t local_input, uint64_t now_ms);
  void SetLocalFightActive(bool active);
  bool BeginRollback(Simulation& simulation, uint64_t now_ms);
  void StopRollback();

  void OfferFrameZero(std::vector<uint8_t> state, uint32_t block_base, std::vector<uint32_t> setup_words);
  void OfferAdoptedFrameZero(std::vector<uint8_t> state);
  int FrameZeroStatus() const;
  int FrameZeroRefusal() const;
  FrameZeroCheck* frame_zero_check() { return check_.get(); }

  NetplaySessionState state() const { return state_; }
  int role() const { return role_; }
  int local_side() const { return local_side_; }
  uint32_t agreed_tag() const { return agreed_tag_; }
  uint8_t agreed_delay() const { return agreed_delay_; }
  uint32_t start_frame() const { return start_frame_; }
  bool start_decided() const { return start_decided_; }
  bool local_fight_active() const { return local_fight_active_; }
  // The last run ended before either side had confirmed an input of the other, under a local game still in its
  // fight: nothing of that fight was played together, so the game goes back to its frame zero and offers it
  // again (cleared by the next offer, the next begin and the local leaving).
  bool run_taken_back() const { return run_taken_back_; }
  // Whether an input of either side had been confirmed in the current run or, once it ended, the last one.
  bool run_confirmed() const;
  // The match ended because the two games did not agree on the fight's start: a refused frame zero stood for
  // as long as silence is given (the session is then TimedOut); the refusal's code.
  // Also when the peer's Leave said so (the session is then Closed; the code is this side's own refusal, if any).
  bool start_refused() const { return start_refused_; }
  int start_refusal() const { return start_refusal_; }
  // The match ended because the two games stood at the fight's frame zero for kFrameZeroStandMs without
  // beginning it or refusing it (TimedOut), or the peer's Leave said so (Closed).
  bool start_timed_out() const { return start_timed_out_; }
  bool remote_fight_active() const { return remote_fight_active_; }
  const SessionCounters& counters() const { return counters_; }
  uint32_t fight_counter() const { return fight_counter_; }
  uint8_t reject_status() const { return reject_status_; }
  uint8_t leave_reason() const { return leave_reason_; }
  bool leave_received() const { return leave_received_; }
  Endpoint peer_endpoint() const { return peer_; }
  const RollbackEngine* engine() const { return engine_.get(); }
  const std::vector<RoundTripSample>& round_trip_samples() const { return rtt_samples_; }

 private:
  struct PendingChecksum {
    uint32_t frame;
    uint32_t checksum;
    int sends_left;
  };
  struct RoundTripSlot {
    uint16_t sequence = 0;
    uint64_t sent_at = 0;
    bool valid = false;
  };

  void Receive();
  void Handle(const DecodedRollbackPacket& packet, const Endpoint& from);
  void HandleHello(const HelloMessage& hello, const Endpoint& from);
  void HandleHelloReply(const DecodedRollbackPacket& packet, const Endpoint& from);
  // True when a Status of this sequence and fight number tells the peer's present state (see
  // TakeStatusSequence in the source).
  bool TakeStatusSequence(uint16_t sequence, uint16_t fight);
  void HandleStatus(const StatusMessage& status, uint16_t sequence);
  void HandleFrameZero(const RollbackMessage& message, const RollbackHeader& header);
  void NoteRoundTrip(uint16_t acknowledged);
  // True when the transport took the packet.
  bool Send(const Endpoint& to, uint32_t tag, const RollbackMessage& message);
  void SendStatus();
  void SendInputs();
  void SendFrameZeroMessages();
  void DecideHostStart();
  void DiscardFrameZero();
  // The peer left the fight before the run began: the local frame zero is offered again from the start, so that
  // the check can agree once the peer is back.
  void OfferFrameZeroAgain();
  void MakeFrameZeroCheck();
  // A frame-zero setup message of the peer, by its fight number against this side's fight counter.
  // With the packet's header: its fight number is one past the setup's when the peer sent it while running that
  // fight, and its acknowledged sequence tells what the peer had heard of this side by then.
  void HandleSetup(const FrameZeroSetup& setup, const RollbackHeader& header);
  // A setup the peer sent before it heard that this side left the fight (out of the fight, every one): of a run
  // this side cannot join, or answering a frame zero of this side gone by.
  bool SentBeforeThePeerHeardThisSideLeave(const RollbackHeader& header);
  // A refused frame zero that stands for as long as silence is given ends the match.
  void WatchRefusal();
  // A frame zero that both sides stand at without beginning it ends the match after kFrameZeroStandMs.
  void WatchStanding();
  // Ends the match (TimedOut) and tells the peer why.
  void EndMatch(uint8_t leave_reason);
  void HandleLeave(uint8_t reason);
  // A mark of a packet of the peer by its sequence, and when it was read (on the reading clock).
  struct PacketMark {
    bool valid = false;
    uint16_t sequence = 0;
    uint64_t at = 0;
  };
  void Mark(PacketMark& mark, uint16_t sequence) { mark = {true, sequence, read_ms_}; }
  // The packet of this sequence was sent a little before the marked one and came after it, out of order. Only a
  // sequence close behind the mark, within kLatePacketMs of the mark's arrival (from `since`), is ordered so: a
  // packet overtaken on the way comes soon after, and one far from the mark is nobody's late packet.
  bool SentBefore(const PacketMark& mark, uint16_t sequence, const PacketMark& since) const;
  bool SentBefore(const PacketMark& mark, uint16_t sequence) const { return SentBefore(mark, sequence, mark); }
  // Block hashes and bytes of the peer belong to the setup it sent before them; those sent before the setup
  // held, or before the peer heard this side leave or said it left, are of a frame zero gone by.
  bool BlockMessageOfAnotherFrameZero(const RollbackHeader& header);
  // The peer's setup this side holds (the early one or the check's), or null.
  const FrameZeroSetup* HeldSetup() const;
  // The held setup changed (first) or came again (latest) in a packet of this sequence.
  void NoteHeldSetup(uint16_t sequence);
  void NoteHeldSetupAgain(uint16_t sequence);
  // A block message of this sequence was sent before the packet that first brought the held setup: it is of a
  // frame zero of the peer's gone by, however late it comes. Ordered by sequence alone, while the peer's stream
  // has gone no further than kStatusMostAhead past that packet.
  bool SentBeforeTheHeldSetup(uint16_t sequence) const;
  // A packet of the peer that acknowledges this sequence was sent after the peer heard the packet that first
  // carried the check's local setup (or is read so long after that one that it must have).
  bool PeerHeardTheLocalSetup(uint16_t acknowledged) const;
  // The peer sent a setup of this fight: it stands at (or has just begun) that fight's frame zero.
  void NotePeerSetupSeen(uint32_t fight);
  // A Status of this sequence says that the peer is out of the fight (it was in it when `was_active`).
  void PeerOutOfFight(uint16_t sequence, bool was_active);

  int role_;
  uint8_t protocol_version_;
  Endpoint configured_peer_;
  uint32_t proposed_tag_ = 0;
  uint32_t nonce_ = 0;
  bool random_ok_ = false;
  uint8_t offered_delay_;
  uint32_t window_;
  uint32_t checksum_interval_;
  uint64_t handshake_timeout_ms_;
  uint64_t silence_timeout_ms_;
  uint32_t host_start_frame_;
  bool require_agreement_;
  Transport* transport_;
  NetplaySessionState state_ = NetplaySessionState::Idle;
  uint8_t reject_status_ = 0;
  uint8_t leave_reason_ = 0;
  bool leave_received_ = false;
  Endpoint peer_;
  uint32_t agreed_tag_ = 0;
  uint32_t peer_nonce_ = 0;
  int local_side_ = 0;
  uint8_t agreed_delay_ = 0;
  bool local_fight_active_ = false;
  bool remote_fight_active_ = false;
  uint32_t start_frame_ = 0;
  bool start_decided_ = false;
  uint16_t next_sequence_ = 0;
  uint16_t highest_received_ = 0;
  uint64_t now_ = 0;
  // The reading clock (see Tick).
  uint64_t read_ms_ = 0;
  uint64_t last_tick_ = 0;
  bool ticked_ = false;
  uint64_t handshake_start_ = 0;
  uint64_t last_receive_ = 0;
  uint64_t last_send_ = 0;
  uint64_t last_hello_ = 0;
  uint64_t last_status_ = 0;
  uint64_t last_inputs_sent_ = 0;  // the last Inputs packet the transport took
  bool status_sent_ = false;
  // The newest Status taken from the peer: an older one (late, duplicated or replayed) is ignored. Sequences
  // are ordered against it only near it; one far from it is held until the next Status confirms it. A fight
  // number more than one from this side's is never the peer's, and once a Status of this side's fight (or the
  // next) was taken, one of the fight before is old.
  bool status_seen_ = false;
  uint16_t newest_status_ = 0;
  uint16_t newest_status_fight_ = 0;
  uint64_t newest_status_at_ = 0;
  bool far_status_held_ = false;
  uint16_t far_status_ = 0;
  // The newest before a far pair was taken, while the stream may still go on from there: a Status just past
  // it and short of the pair (prior_span_ past it) is the live stream.
  bool prior_status_valid_ = false;
  uint16_t prior_status_ = 0;
  uint64_t prior_status_at_ = 0;
  uint32_t prior_span_ = 0;
  SessionCounters counters_;
  std::unique_ptr<RollbackEngine> engine_;
  std::vector<PendingChecksum> pending_checksums_;
  uint32_t fight_counter_ = 0;
  std::unique_ptr<FrameZeroCheck> check_;
  std::optional<FrameZeroSetup> early_setup_;
  // The local frame zero as last offered, kept until the fight ends on this side.
  struct FrameZeroOffer {
    std::vector<uint8_t> state;
    uint32_t block_base = 0;
    std::vector<uint32_t> setup_words;
  };
  std::optional<FrameZeroOffer> offer_;
  // The packet that first brought the peer's setup this side holds, and the newest that brought it again.
  PacketMark held_first_;
  PacketMark held_latest_;
  // The newest packet of the peer read other than a Status (what the peer sends only in the fight); one read
  // longer than kLatePacketMs ago is replaced by the next whatever its sequence.
  PacketMark newest_sent_in_fight_;
  bool held_first_far_ = false;  // the peer's stream went too far past held_first_ to order against it
  // Statuses that said the peer left, one after the other, ignored as older than the held setup's newest copy
  // (or, running, than newest_sent_in_fight_).
  uint32_t old_leavings_ = 0;
  // The newest Status taken in which the peer was out of the fight, while it is recent enough to order
  // sequences against: a setup sent before it belongs to a fight the peer left.
  bool peer_out_valid_ = false;
  uint16_t peer_out_sequence_ = 0;
  uint64_t peer_out_at_ = 0;
  // The run ended while the local game is still in its fight: what the peer offers from then on is of the next
  // fight, and the local side's leaving keeps it.
  bool fight_over_ = false;
  // The first Status this side sent out of the fight since it last left it (forgotten at a begin): a peer's run
  // whose packets were sent before the peer heard it is stopped there once it does.
  bool out_status_valid_ = false;
  bool out_status_due_ = false;
  uint16_t out_status_sequence_ = 0;
  uint64_t out_status_at_ = 0;
  bool run_taken_back_ = false;
  bool last_run_confirmed_ = false;
  // Since when the frame zero is refused (on the reading clock).
  bool refused_ = false;
  uint64_t refused_since_ = 0;
  bool start_refused_ = false;
  int start_refusal_ = kRefusalNone;
  bool start_timed_out_ = false;
  // The peer's newest setup of a fight (taken or not), and since when both sides stand at the check's frame zero.
  bool peer_setup_seen_ = false;
  uint32_t peer_setup_seen_fight_ = 0;
  uint64_t peer_setup_seen_at_ = 0;
  bool standing_ = false;
  uint32_t standing_fight_ = 0;
  uint64_t standing_since_ = 0;
  // Since when the peer offers its frame zero one fight behind the check's.
  bool peer_behind_ = false;
  uint64_t peer_behind_since_ = 0;
  RoundTripSlot rtt_slots_[64];
  bool ack_seen_ = false;
  uint16_t last_acknowledged_ = 0;
  std::vector<RoundTripSample> rtt_samples_;
};

}  // namespace pugil::netplay
