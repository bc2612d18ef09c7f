#include "src/netplay/netplay_session.h"

#include <algorithm>
#include <string>
#include <utility>

#include "src/netplay/wire_bytes.h"
#include "src/online/random_hex.h"

namespace pugil::netplay {

namespace {

bool Newer16(uint16_t a, uint16_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)) > 0; }

}  // namespace

const char* FrameZeroRefusalText(int code) {
  switch (code) {
    case kRefusalSetupMismatch: return "setup_mismatch";
    case kRefusalFrameZeroMismatch: return "frame0_mismatch";
    case kRefusalTooDifferent: return "frame0_too_different";
    default: return "none";
  }
}

NetplaySession::NetplaySession(const NetplaySessionConfig& config)
    : role_(config.role == kRoleHost ? kRoleHost : kRoleJoiner),
      protocol_version_(config.protocol_version),
      configured_peer_(config.peer),
      offered_delay_(config.input_delay),
      window_(config.prediction_window),
      checksum_interval_(config.checksum_interval),
      handshake_timeout_ms_(config.handshake_timeout_ms),
      silence_timeout_ms_(config.silence_timeout_ms),
      host_start_frame_(config.host_start_frame),
      require_agreement_(config.require_frame_zero_agreement),
      transport_(config.transport) {
  // The tag and the nonce come from the system's random source, so that nobody can guess them from the time
  // the match began; the tag is never 0.
  const RandomSource random = config.random ? config.random : &online::FillRandomBytes;
  for (int attempt = 0; attempt < 4 && !random_ok_; ++attempt) {
    uint8_t bytes[8];
    if (!random(bytes, sizeof(bytes))) {
      continue;
    }
    proposed_tag_ = wire::Load32(bytes);
    nonce_ = wire::Load32(bytes + 4);
    random_ok_ = proposed_tag_ != 0;
  }
}

void NetplaySession::Start(uint64_t now_ms) {
  now_ = now_ms;
  handshake_start_ = now_ms;
  last_receive_ = now_ms;
  if (!random_ok_ || transport_ == nullptr) {
    state_ = NetplaySessionState::Fault;
    return;
  }
  if (role_ == kRoleJoiner) {
    peer_ = configured_peer_;
    state_ = NetplaySessionState::Hello;
    last_hello_ = now_ms - kResendMs;
    Send(peer_, 0, HelloMessage{protocol_version_, kHelloRevision, nonce_});
    last_hello_ = now_ms;
  } else {
    state_ = NetplaySessionState::WaitHello;
  }
}

void NetplaySession::Tick(uint64_t now_ms) {
  // The reading clock: a loop that stalls reads what came meanwhile only once it goes on, so the time it stood
  // still counts as one tick's at most.
  if (ticked_ && now_ms > last_tick_) read_ms_ += std::min(now_ms - last_tick_, kResendMs);
  ticked_ = true;
  last_tick_ = now_ms;
  now_ = now_ms;
  if (state_ < NetplaySessionState::WaitHello || state_ > NetplaySessionState::Running) {
    return;
  }
  Receive();
  switch (state_) {
    case NetplaySessionState::Hello:
      if (now_ - handshake_start_ <= handshake_timeout_ms_) {
        if (now_ - last_hello_ >= kResendMs) {
          last_hello_ = now_;
          Send(peer_, 0, HelloMessage{protocol_version_, kHelloRevision, nonce_});
        }
      } else {
        state_ = NetplaySessionState::TimedOut;
      }
      break;
    case NetplaySessionState::Connected:
    case NetplaySessionState::Running:
      if (now_ - last_receive_ > silence_timeout_ms_) {
        state_ = NetplaySessionState::TimedOut;
        break;
      }
      WatchRefusal();
      if (state_ == NetplaySessionState::TimedOut) break;
      WatchStanding();
      if (state_ == NetplaySessionState::TimedOut) break;
      if (!status_sent_ || now_ - last_status_ >= kResendMs) {
        SendStatus();
      }
      SendFrameZeroMessages();
      // Inputs have their own time: the Status and frame-zero packets above refresh the last send time.
      if (state_ == NetplaySessionState::Running && now_ - last_inputs_sent_ >= kResendMs) {
        SendInputs();
      }
      break;
    default:
      break;
  }
}

void NetplaySession::Receive() {
  uint8_t buffer[kRollbackMaxPacket + 1];
  for (size_t i = 0; i < kMaxDatagramsPerTick; ++i) {
    Endpoint from;
    const size_t got = transport_->Receive(buffer, sizeof(buffer), from);
    if (got == 0) {
      return;
    }
    const DecodedRollbackPacket packet = DecodeRollbackPacket(buffer, got);
    if (!packet.valid) {
      ++counters_.packets_dropped;
      continue;
    }
    ++counters_.packets_received;
    Handle(packet, from);
    if (state_ > NetplaySessionState::Running) {
      return;
    }
  }
}

void NetplaySession::Handle(const DecodedRollbackPacket& packet, const Endpoint& from) {
  const int kind = RollbackKind(packet.message);
  if (kind == 1) {
    if (role_ != kRoleHost) {
      ++counters_.packets_dropped;
      return;
    }
    HandleHello(std::get<HelloMessage>(packet.message), from);
    return;
  }
  if (kind == 2) {
    HandleHelloReply(packet, from);
    return;
  }
  const bool linked = state_ == NetplaySessionState::Connected || state_ == NetplaySessionState::Running;
  if (!linked || from != peer_ || packet.header.tag != agreed_tag_) {
    ++counters_.packets_dropped;
    return;
  }
  if (kind == 3 || kind == 4) {
    // Inputs and checksums belong to the running fight only, never to a late packet of the one before.
    if (state_ != NetplaySessionState::Running || packet.header.fight != static_cast<uint16_t>(fight_counter_)) {
      ++counters_.packets_dropped;
      return;
    }
  }
  if (kind == 6 && !TakeStatusSequence(packet.header.sequence, packet.header.fight)) {
    ++counters_.packets_dropped;
    return;
  }
  last_receive_ = now_;
  if (Newer16(packet.header.sequence, highest_received_)) {
    highest_received_ = packet.header.sequence;
    // Once the peer's stream went far past the packet that first brought the held setup, sequences can no
    // longer be ordered against it (they wrap after 65,536).
    if (held_first_.valid && static_cast<uint16_t>(highest_received_ - held_first_.sequence) > kStatusMostAhead) {
      held_first_far_ = true;
    }
  }
  NoteRoundTrip(packet.header.acknowledged);
  const PacketMark& in_fight = newest_sent_in_fight_;
  if (kind != 6 && (!in_fight.valid || Newer16(packet.header.sequence, in_fight.sequence) ||
                    read_ms_ - std::min(read_ms_, in_fight.at) > kLatePacketMs)) {
    Mark(newest_sent_in_fight_, packet.header.sequence);
  }
  switch (kind) {
    case 3: {
      const auto& inputs = std::get<InputsMessage>(packet.message);
      engine_->OnInputsAcknowledged(inputs.acknowledged_frame);
      engine_->ReceiveRemoteInputs(inputs.first_frame, inputs.inputs.data(), inputs.inputs.size());
      break;
    }
    case 4: {
      const auto& checksum = std::get<StateChecksumMessage>(packet.message);
      engine_->ReceiveRemoteChecksum(checksum.frame, checksum.checksum);
      break;
    }
    case 5:
      HandleLeave(std::get<LeaveMessage>(packet.message).reason);
      break;
    case 6:
      HandleStatus(std::get<StatusMessage>(packet.message), packet.header.sequence);
      break;
    default:
      HandleFrameZero(packet.message, packet.header);
      break;
  }
}

void NetplaySession::HandleHello(const HelloMessage& hello, const Endpoint& from) {
  const uint8_t delay = std::min<uint8_t>(offered_delay_, 8);
  uint8_t status = 3;
  uint32_t tag = 0;
  if (hello.protocol_version != protocol_version_) {
    status = 1;
  } else if (hello.revision != kHelloRevision) {
    status = 2;
  } else if (state_ == NetplaySessionState::WaitHello && from == configured_peer_) {
    // Only the peer the match set-up selected may join; the first Hello from any address does not.
    peer_ = from;
    agreed_tag_ = proposed_tag_;
    peer_nonce_ = hello.nonce;
    local_side_ = 0;
    agreed_delay_ = delay;
    last_receive_ = now_;
    state_ = NetplaySessionState::Connected;
    status = 0;
    tag = agreed_tag_;
  } else if (state_ != NetplaySessionState::WaitHello && from == peer_ && hello.nonce == peer_nonce_) {
    status = 0;
    tag = agreed_tag_;
  }
  Send(from, tag, HelloReplyMessage{status, 1, delay, hello.nonce});
}

void NetplaySession::HandleHelloReply(const DecodedRollbackPacket& packet, const Endpoint& from) {
  const auto& reply = std::get<HelloReplyMessage>(packet.message);
  if (role_ != kRoleJoiner || state_ != NetplaySessionState::Hello || from != peer_ || reply.nonce != nonce_) {
    ++counters_.packets_dropped;
    return;
  }
  if (reply.status != 0) {
    reject_status_ = reply.status;
    state_ = NetplaySessionState::Rejected;
    return;
  }
  if (packet.header.tag == 0 || reply.delay > 8 || reply.reply != 1) {
    ++counters_.packets_dropped;
    return;
  }
  agreed_tag_ = packet.header.tag;
  local_side_ = 1;
  agreed_delay_ = reply.delay;
  last_receive_ = now_;
  state_ = NetplaySessionState::Connected;
}

// Only a Status newer than every Status taken before tells the peer's present state; an older one would undo
// what a newer one said, and a replayed one would keep a silent link alive. The 16-bit sequences wrap after
// 65,536 packets (some 15 minutes of a fight), so a sequence is ordered against the newest Status taken only
// near it: the peer sends a Status every 100 ms, a few dozen packets apart. A Status far from the newest, ahead
// or behind, proves nothing on its own (a packet replayed minutes later looks like that). While the newest is
// recent, the peer's stream can only be a little way past it: a far Status within a burst of that is held, and
// taken once the next Status lies just past it; one beyond is not of the present stream, so old packets
// replayed together never confirm each other. Only when the newest is too old to tell where the stream is may
// any far Status be held and confirmed. A far pair so taken may still be a replay from a wrap of the sequence
// ago, which looks a little ahead of the live stream: while Statuses go on just past the newest from before
// it, they are the live stream and are taken, and the far pair is forgotten. One old packet thus never makes
// the genuine stream look stale, nor does a replayed pair.
//
// Every packet also carries the sender's fight number. Neither side begins a fight that the other has not
// offered under the same number, so the peer's number is this side's, one ahead (it began a fight this side
// has not begun yet) or one behind (the other way round); any other is not the peer's. Once a Status of this
// side's fight or the next was taken, one of the fight before is old wherever its sequence lies, such as one
// from before the fight now run. A Status of the next fight does not make those of this side's fight old: the
// peer may still be there, and nothing else in the stream could bring them back.
bool NetplaySession::TakeStatusSequence(uint16_t sequence, uint16_t fight) {
  // The Status becomes the newest of the peer's stream.
  const auto take = [&] {
    status_seen_ = true;
    newest_status_ = sequence;
    newest_status_fight_ = fight;
    newest_status_at_ = now_;
    far_status_held_ = false;
    return true;
  };
  const uint16_t own = static_cast<uint16_t>(fight_counter_);
  const int apart = static_cast<int16_t>(static_cast<uint16_t>(fight - own));
  if (apart > kPeerFightsApart || apart < -kPeerFightsApart) {
    return false;
  }
  if (status_seen_) {
    const int newest_apart = static_cast<int16_t>(static_cast<uint16_t>(newest_status_fight_ - own));
    if (apart < 0 && newest_apart >= 0) {
      return false;
    }
    const uint32_t ahead = static_cast<uint16_t>(sequence - newest_status_);
    const uint32_t behind = static_cast<uint16_t>(newest_status_ - sequence);
    const uint64_t since = now_ >= newest_status_at_ ? now_ - newest_status_at_ : 0;
    const uint64_t reach = kStatusStep + since;
    const uint64_t near = std::min<uint64_t>(reach, kStatusMostAhead);
    if (ahead == 0 || ahead > near) {
      if (prior_status_valid_) {
        const uint64_t prior_since = now_ >= prior_status_at_ ? now_ - prior_status_at_ : 0;
        const uint32_t past_prior = static_cast<uint16_t>(sequence - prior_status_);
        if (prior_since + kStatusStep >= kStatusMostAhead) {
          prior_status_valid_ = false;  // too long ago to tell which stream goes on from it
        } else if (behind != 0 && past_prior != 0 && past_prior < prior_span_ &&
                   past_prior <= kStatusStep + prior_since) {
          // The stream from before the far pair goes on: it is the live one.
          prior_status_valid_ = false;
          return take();
        }
      }
      if (behind <= kStatusLateWindow) {
        return false;  // the newest again, or a late one
      }
      if (reach < kStatusMostAhead && ahead > reach + kStatusBurst) {
        return false;  // out of the present stream's reach
      }
      if (!far_status_held_ || static_cast<uint16_t>(sequence - far_status_ - 1) >= kStatusStep) {
        far_status_held_ = true;
        far_status_ = sequence;
        return false;
      }
      // Confirmed. The newest so far is kept as the point the live stream may still go on from, up to the pair
      // (a replayed pair looks a little ahead of the live stream); while one is kept, far pairs one after the
      // other never move it.
      if (!prior_status_valid_) {
        prior_status_valid_ = true;
        prior_status_ = newest_status_;
        prior_status_at_ = newest_status_at_;
        prior_span_ = static_cast<uint16_t>(far_status_ - newest_status_);
      }
    }
  }
  return take();
}

void NetplaySession::HandleStatus(const StatusMessage& status, uint16_t sequence) {
  // The peer sent the setup this side holds (the one its run began on, while running) after this Status: it
  // was back at its frame zero since, and the Status is old news that would stop a run or a check that holds.
  // Running, so is one sent before a packet of the peer other than a Status read before it: out of the fight
  // the peer sends nothing but Statuses, so it sent that packet back in the fight (at its frame zero again, or
  // in a run it began there on this side's setup of this run), and a Status in the fight sent after this one
  // made it late already. Taking this run back while the peer begins on that setup would leave the peer a run
  // confirmed by inputs of a run nobody plays.
  // Only the few Statuses a late packet can be overtaken by are that old: once more of them say so, one after
  // the other with no Status in the fight between them, the packet ahead is not the peer's (a replayed one,
  // ahead of its stream) and the peer is out of the fight.
  const bool old_news = (HeldSetup() != nullptr && SentBefore(held_latest_, sequence)) ||
                        (state_ == NetplaySessionState::Running && SentBefore(newest_sent_in_fight_, sequence));
  if (!status.fight_active && old_news && old_leavings_ < kOldLeavingsMost) {
    ++old_leavings_;
    return;
  }
  old_leavings_ = 0;
  const bool was_active = remote_fight_active_;
  remote_fight_active_ = status.fight_active;
  if (!status.fight_active) {
    PeerOutOfFight(sequence, was_active);
    return;
  }
  // A host's decision belongs to the fight both are in: the joiner takes it only from a host inside the fight
  // while it is in the fight itself, and drops it when the host says that nothing is decided any more (its run
  // ended, or it went back to its frame zero).
  if (role_ == kRoleJoiner && state_ == NetplaySessionState::Connected) {
    if (!status.start_decided) {
      start_decided_ = false;
    } else if (!start_decided_ && local_fight_active_) {
      start_frame_ = status.start_frame;
      start_decided_ = true;
    }
  }
  DecideHostStart();
}

// The peer is out of the fight. Whatever it offered before belongs to the fight it left (a fight that nobody
// began keeps its number, so the number alone cannot tell): its setup goes, and so does the start decided for
// that fight; a setup it sent after this Status (come first, out of order) is of its next try and stays. A run
// ends as the peer's does.
void NetplaySession::PeerOutOfFight(uint16_t sequence, bool was_active) {
  peer_out_valid_ = true;
  peer_out_sequence_ = sequence;
  peer_out_at_ = now_;
  if (state_ == NetplaySessionState::Running) {
    StopRollback();
    return;
  }
  start_decided_ = false;
  const FrameZeroSetup* held = HeldSetup();
  // One held for too long to order against this Status counts as sent before it (the peer resends its own).
  const uint64_t held_for = now_ >= held_latest_.at ? now_ - held_latest_.at : 0;
  const bool stale = held != nullptr && (held_for + kStatusStep >= kStatusMostAhead ||
                                         !Newer16(held_latest_.sequence, sequence));
  if (!was_active && !stale) {
    return;
  }
  std::optional<FrameZeroSetup> fresh;
  if (held != nullptr && !stale) fresh = *held;
  OfferFrameZeroAgain();
  if (!fresh) {
    return;
  }
  if (check_) {
    check_->AcceptSetup(*fresh);
  } else if (fresh->fight == fight_counter_) {
    early_setup_ = std::move(fresh);
  }
}

void NetplaySession::NotePeerSetupSeen(uint32_t fight) {
  // Only this side's fight number or the next is the peer's: a late setup of the fight before (or a forged one
  // of any other) never hides that the peer stands at this one.
  if (fight != fight_counter_ && fight != fight_counter_ + 1) return;
  peer_setup_seen_ = true;
  peer_setup_seen_fight_ = fight;
  peer_setup_seen_at_ = now_;
}

void NetplaySession::NoteHeldSetup(uint16_t sequence) {
  Mark(held_first_, sequence);
  Mark(held_latest_, sequence);
  held_first_far_ = false;
  old_leavings_ = 0;
}

void NetplaySession::NoteHeldSetupAgain(uint16_t sequence) {
  if (!held_latest_.valid || Newer16(sequence, held_latest_.sequence)) Mark(held_latest_, sequence);
}

bool NetplaySession::PeerHeardTheLocalSetup(uint16_t acknowledged) const {
  if (!check_ || !check_->first_setup_sent) return false;
  // Sent so long ago that a packet acknowledging less is nobody's late packet (the peer, which is not silent,
  // has heard this side since; its acknowledgements would wrap under a long stand).
  const uint64_t since = now_ >= check_->first_setup_at ? now_ - check_->first_setup_at : 0;
  if (since + kStatusStep >= kStatusMostAhead) return true;
  return acknowledged == check_->first_setup_sequence || Newer16(acknowledged, check_->first_setup_sequence);
}

bool NetplaySession::SentBeforeTheHeldSetup(uint16_t sequence) const {
  if (!held_first_.valid || held_first_far_) return false;
  const uint32_t behind = static_cast<uint16_t>(held_first_.sequence - sequence);
  return behind != 0 && behind <= kStatusMostAhead;
}

bool NetplaySession::SentBefore(const PacketMark& mark, uint16_t sequence, const PacketMark& since) const {
  if (!mark.valid || !since.valid || read_ms_ - std::min(read_ms_, since.at) > kLatePacketMs) return false;
  const uint32_t behind = static_cast<uint16_t>(mark.sequence - sequence);
  return behind != 0 && behind <= kStatusLateWindow;
}

bool NetplaySession::BlockMessageOfAnotherFrameZero(const RollbackHeader& header) {
  if (peer_out_valid_) {
    const uint64_t since = now_ >= peer_out_at_ ? now_ - peer_out_at_ : 0;
    if (since + kStatusStep >= kStatusMostAhead) {
      peer_out_valid_ = false;
    } else if (!Newer16(header.sequence, peer_out_sequence_)) {
      return true;
    }
  }
  if (SentBeforeThePeerHeardThisSideLeave(header)) return true;
  return SentBeforeTheHeldSetup(header.sequence);
}

const FrameZeroSetup* NetplaySession::HeldSetup() const {
  if (check_ && check_->peer) return &*check_->peer;
  return early_setup_ ? &*early_setup_ : nullptr;
}

// Each side counts the fights it began, and a fight's frame zero is offered under the count before its begin.
// The counts part when one side began a fight that the other never did (the peer left it in between): the side
// behind then sees the peer offer the next fight under its own count plus one, and takes that number, so that
// both offer the same fight alike. A number one ahead is all a genuine peer can show; any other is ignored.
// Running a fight, a setup of the fight after it is the surest sign that the peer left this one (its Status
// that says so may be lost or late, and a peer that enters the next fight at once offers it before): the run
// ends as that Status would end it, and the setup is kept for the next fight. A frame zero that the peer goes
// on offering one fight behind the check's for longer than silence would last (a peer that does not take the
// number) ends the match in a fault. A setup sent before the peer said it was out of the fight is of a fight
// it left and is ignored. A side out of the fight keeps no setup of the peer: what the peer offers then answers
// this side's frame zero from before its leaving, on which it may begin (and take that run back once it hears
// this side left), or it is of a run the peer began on it (the header's number one past the setup's), which
// this side can never join. The peer resends what still holds. Back in the fight, a setup the peer sent before
// it heard this side leave is of that past too.
bool NetplaySession::SentBeforeThePeerHeardThisSideLeave(const RollbackHeader& header) {
  if (state_ == NetplaySessionState::Running) return false;
  if (!local_fight_active_) return true;
  if (!out_status_valid_) return false;
  const uint64_t since = now_ >= out_status_at_ ? now_ - out_status_at_ : 0;
  if (since + kStatusStep >= kStatusMostAhead) {
    out_status_valid_ = false;  // too long ago to order sequences against
    return false;
  }
  // The peer had not heard this side since it left the fight: what it offered then, it offered to this side's
  // frame zero from before, and it may have begun on that one (a run it stops once it hears this side is out).
  // It resends what still holds. Once it has heard this side after that, a run it still has is one this side
  // may join (it began it on this side's new offer, or never heard this side leave).
  return header.acknowledged != out_status_sequence_ && !Newer16(header.acknowledged, out_status_sequence_);
}

void NetplaySession::HandleSetup(const FrameZeroSetup& setup, const RollbackHeader& header) {
  const uint16_t sequence = header.sequence;
  if (peer_out_valid_) {
    const uint64_t since = now_ >= peer_out_at_ ? now_ - peer_out_at_ : 0;
    if (since + kStatusStep >= kStatusMostAhead) {
      peer_out_valid_ = false;  // too long ago to order sequences against
    } else if (!Newer16(sequence, peer_out_sequence_)) {
      // Sent before the peer said it left that fight, yet the peer still stands at its frame zero if such setups
      // keep coming (a Status that says otherwise and is ahead of them is not the peer's).
      NotePeerSetupSeen(setup.fight);
      return;
    }
  }
  // The peer stands at (or has just begun) the frame zero of that fight.
  NotePeerSetupSeen(setup.fight);
  if (state_ == NetplaySessionState::Running) {
    if (setup.fight == fight_counter_) {
      StopRollback();
    }
  } else if (setup.fight == fight_counter_ + 1) {
    ++fight_counter_;
    early_setup_.reset();
    if (offer_) {
      MakeFrameZeroCheck();
    } else {
      check_.reset();
    }
  }
  // The number the peer is at holds whenever it was sent; what it offered may not.
  if (SentBeforeThePeerHeardThisSideLeave(header)) return;
  if (check_ && state_ != NetplaySessionState::Running) {
    if (setup.fight == check_->fight) {
      peer_behind_ = false;
    } else if (setup.fight + 1 == check_->fight) {
      if (!peer_behind_) {
        peer_behind_ = true;
        peer_behind_since_ = now_;
      } else if (now_ - peer_behind_since_ >= silence_timeout_ms_ + kFightDisagreementMs) {
        DiscardFrameZero();
        state_ = NetplaySessionState::Fault;
        return;
      }
    }
  }
  if (const FrameZeroSetup* held = HeldSetup(); held != nullptr && held->fight == setup.fight) {
    if (setup == *held) {
      NoteHeldSetupAgain(sequence);
      if (check_ && check_->peer && PeerHeardTheLocalSetup(header.acknowledged)) check_->peer_heard_local = true;
      return;
    }
    // Another setup sent before the newest copy of the one held, come soon after that copy, is of a frame zero
    // of the peer's from before (overtaken on the way; the peer may come back to a frame zero it offered
    // before, so the copy, not the first, tells which is the newer): it never replaces the held one. A held one
    // whose words disagree is replaced by whatever comes.
    const bool held_agrees = !check_ || check_->SetupWordsAgree();
    if (held_agrees && SentBefore(held_latest_, sequence)) return;
  }
  if (check_) {
    const std::optional<FrameZeroSetup> before = check_->peer;
    // A setup of an earlier round sent after the held one: the joiner went back to its first offer (the host's
    // frame zero that it adopted is gone).
    if (before && setup.fight == check_->fight && setup.round < before->round) check_->ForgetPeer();
    check_->AcceptSetup(setup);
    if (!check_->peer || check_->peer == before) return;
    check_->peer_heard_local = PeerHeardTheLocalSetup(header.acknowledged);
    NoteHeldSetup(sequence);
    // Running, the peer offers another frame zero of the fight begun: it left the one this run began on before
    // it began there (its Status that said so was lost or late). Nothing of the run was played together: it
    // is taken back, and both meet at the next frame zero. A run with a confirmed input was the peer's too.
    if (state_ == NetplaySessionState::Running) {
      if (!run_confirmed()) StopRollback();
      return;
    }
    // The host's frame zero the joiner adopted was replaced by another: the joiner's frame zero (the adopted
    // state the game holds) is offered again from round 0, to adopt the new one.
    if (role_ == kRoleJoiner && check_->local.round != 0 && before && offer_) {
      const FrameZeroSetup taken = *check_->peer;
      std::vector<std::string> lines = std::move(check_->lines);
      MakeFrameZeroCheck();
      check_->lines = std::move(lines);
      check_->AcceptSetup(taken);
    }
  } else if (setup.fight == fight_counter_ && (!early_setup_ || early_setup_->round <= setup.round)) {
    early_setup_ = setup;
    NoteHeldSetup(sequence);
  }
}

void NetplaySession::HandleFrameZero(const RollbackMessage& message, const RollbackHeader& header) {
  if (const auto* setup = std::get_if<FrameZeroSetup>(&message)) {
    HandleSetup(*setup, header);
  } else if (!check_ || BlockMessageOfAnotherFrameZero(header)) {
    return;
  } else if (const auto* hashes = std::get_if<FrameZeroBlockHashes>(&message)) {
    check_->AcceptBlockHashes(*hashes);
  } else if (const auto* bytes = std::get_if<FrameZeroBlockBytes>(&message)) {
    check_->AcceptBlockBytes(*bytes);
  }
}

void NetplaySession::NoteRoundTrip(uint16_t acknowledged) {
  if (!ack_seen_) {
    ack_seen_ = true;
    last_acknowledged_ = acknowledged;
    return;
  }
  if (!Newer16(acknowledged, last_acknowledged_)) {
    return;
  }
  last_acknowledged_ = acknowledged;
  const RoundTripSlot& slot = rtt_slots_[acknowledged % 64];
  if (slot.valid && slot.sequence == acknowledged && slot.sent_at <= now_) {
    rtt_samples_.push_back({now_, static_cast<uint32_t>(now_ - slot.sent_at)});
  }
  std::erase_if(rtt_samples_, [&](const RoundTripSample& s) { return now_ - s.at_ms > kRoundTripWindowMs; });
}

bool NetplaySession::Send(const Endpoint& to, uint32_t tag, const RollbackMessage& message) {
  const RollbackHeader header{static_cast<uint16_t>(fight_counter_), tag, next_sequence_, highest_received_};
  rtt_slots_[next_sequence_ % 64] = {next_sequence_, now_, true};
  ++next_sequence_;
  uint8_t buffer[kRollbackMaxPacket];
  const size_t length = EncodeRollbackPacket(header, message, buffer, sizeof(buffer));
  if (length != 0 && transport_->Send(to, buffer, length)) {
    ++counters_.packets_sent;
    last_send_ = now_;
    return true;
  }
  return false;
}

void NetplaySession::SendStatus() {
  if (!local_fight_active_ && out_status_due_) {
    out_status_due_ = false;
    out_status_valid_ = true;
    out_status_sequence_ = next_sequence_;
    out_status_at_ = now_;
  }
  status_sent_ = true;
  last_status_ = now_;
  StatusMessage status{local_fight_active_, false, 0};
  if (role_ == kRoleHost) {
    status.start_decided = start_decided_;
    status.start_frame = start_decided_ ? start_frame_ : 0;
  }
  Send(peer_, agreed_tag_, status);
}

void NetplaySession::SendInputs() {
  if (!engine_) {
    return;
  }
  InputsMessage inputs;
  inputs.first_frame = engine_->acknowledged_local_frame();
  const int32_t unacknowledged = FrameDiff(engine_->next_local_frame(), inputs.first_frame);
  if (unacknowledged > 0) {
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(unacknowledged), kMaxInputsPerPacket);
    for (uint32_t i = 0; i < n; ++i) {
      inputs.inputs.push_back(engine_->LocalInput(inputs.first_frame + i));
    }
  } else {
    inputs.first_frame = engine_->next_local_frame();
  }
  inputs.acknowledged_frame = engine_->next_remote_frame();
  if (Send(peer_, agreed_tag_, inputs)) last_inputs_sent_ = now_;
}

void NetplaySession::SendFrameZeroMessages() {
  if (!check_) {
    return;
  }
  // Once a real remote input has arrived, both sides are past frame zero.
  if (engine_ && FrameDiff(engine_->next_remote_frame(), engine_->start_frame() + engine_->input_delay()) > 0) {
    return;
  }
  for (const RollbackMessage& message : check_->BuildMessages(now_)) {
    if (!check_->first_setup_sent && std::holds_alternative<FrameZeroSetup>(message)) {
      check_->first_setup_sent = true;
      check_->first_setup_sequence = next_sequence_;
      check_->first_setup_at = now_;
    }
    Send(peer_, agreed_tag_, message);
  }
}

void NetplaySession::DecideHostStart() {
  if (role_ == kRoleHost && state_ == NetplaySessionState::Connected && !start_decided_ && local_fight_active_ &&
      remote_fight_active_) {
    start_frame_ = host_start_frame_;
    start_decided_ = true;
  }
}

void NetplaySession::DiscardFrameZero() {
  peer_behind_ = false;
  check_.reset();
  early_setup_.reset();
  offer_.reset();
}

void NetplaySession::OfferFrameZeroAgain() {
  early_setup_.reset();
  if (!offer_) {
    check_.reset();
    return;
  }
  MakeFrameZeroCheck();
}

void NetplaySession::MakeFrameZeroCheck() {
  peer_behind_ = false;
  check_ = std::make_unique<FrameZeroCheck>(fight_counter_, 0, offer_->state, offer_->block_base,
                                            offer_->setup_words, role_ == kRoleJoiner);
}

int NetplaySession::Step(uint16_t local_input, uint64_t now_ms) {
  Tick(now_ms);
  if (state_ == NetplaySessionState::Fault) {
    return kStepFailed;
  }
  if (state_ != NetplaySessionState::Running || !engine_) {
    return kStepStalled;
  }
  const int result = engine_->Step(local_input);
  if (result == kStepFailed) {
    state_ = NetplaySessionState::Fault;
    return kStepFailed;
  }
  for (const FrameChecksum& checksum : engine_->TakeOutgoingChecksums()) {
    pending_checksums_.push_back({checksum.first, checksum.second, 3});
  }
  SendInputs();
  for (PendingChecksum& report : pending_checksums_) {
    Send(peer_, agreed_tag_, StateChecksumMessage{report.frame, report.checksum});
    --report.sends_left;
  }
  std::erase_if(pending_checksums_, [](const PendingChecksum& r) { return r.sends_left <= 0; });
  return result;
}

void NetplaySession::SetLocalFightActive(bool active) {
  const bool was_active = local_fight_active_;
  local_fight_active_ = active;
  if (!active) {
    run_taken_back_ = false;
    standing_ = false;
  }
  if (was_active && !active) {
    // The next tick tells this leaving at once. Until that Status is sent, the one of an earlier leaving still
    // marks what the peer sent before it heard this side leave.
    out_status_due_ = true;
    status_sent_ = false;
  }
  if (!active && state_ == NetplaySessionState::Running) {
    StopRollback();
  } else if (was_active && !active) {
    // The fight is left: its start and frame zero go, but a setup of the next fight taken once the run here had
    // ended is kept for it.
    std::optional<FrameZeroSetup> next;
    if (fight_over_) next = std::move(early_setup_);
    DiscardFrameZero();
    early_setup_ = std::move(next);
    start_decided_ = false;
  }
  if (!active) fight_over_ = false;
  DecideHostStart();
}

bool NetplaySession::BeginRollback(Simulation& simulation, uint64_t now_ms) {
  now_ = now_ms;
  if (state_ != NetplaySessionState::Connected || !start_decided_) {
    return false;
  }
  if (require_agreement_ && FrameZeroStatus() != kFrameZeroAgreed) {
    return false;
  }
  engine_ = std::make_unique<RollbackEngine>(
      simulation, RollbackEngineConfig{local_side_, agreed_delay_, window_, checksum_interval_, start_frame_});
  if (!engine_->SaveStartState()) {
    engine_.reset();
    state_ = NetplaySessionState::Fault;
    return false;
  }
  ++fight_counter_;
  run_taken_back_ = false;
  standing_ = false;
  out_status_valid_ = out_status_due_ = false;
  state_ = NetplaySessionState::Running;
  return true;
}

namespace {

// A real input of the peer came in, or the peer acknowledged one of this side (past the neutral frames the
// engine starts with).
bool InputConfirmed(const RollbackEngine& engine) {
  const uint32_t neutral_end = engine.start_frame() + engine.input_delay();
  return FrameDiff(engine.next_remote_frame(), neutral_end) > 0 ||
         FrameDiff(engine.acknowledged_local_frame(), neutral_end) > 0;
}

}  // namespace

bool NetplaySession::run_confirmed() const { return engine_ ? InputConfirmed(*engine_) : last_run_confirmed_; }

// A run that ends under a game still in its fight before either side confirmed an input of the other was never
// played together: the peer is back at a frame zero (it left at the begin, or left before its own), so this
// side goes back to its own and offers it again under the fight number it has now, which the peer takes. A run
// with a confirmed input was played together until the peer's end of it, and the game plays its last frames
// out alone.
void NetplaySession::StopRollback() {
  if (engine_) {
    last_run_confirmed_ = InputConfirmed(*engine_);
    run_taken_back_ = local_fight_active_ && !last_run_confirmed_;
  }
  engine_.reset();
  pending_checksums_.clear();
  remote_fight_active_ = false;
  start_decided_ = false;
  fight_over_ = local_fight_active_;
  DiscardFrameZero();
  if (state_ == NetplaySessionState::Running) {
    state_ = NetplaySessionState::Connected;
  }
}

void NetplaySession::OfferFrameZero(std::vector<uint8_t> state, uint32_t block_base,
                                    std::vector<uint32_t> setup_words) {
  offer_ = FrameZeroOffer{std::move(state), block_base, std::move(setup_words)};
  fight_over_ = false;  // this side is at the next fight's frame zero
  run_taken_back_ = false;
  MakeFrameZeroCheck();
  if (early_setup_ && early_setup_->fight == fight_counter_) {
    check_->AcceptSetup(*early_setup_);
  }
  early_setup_.reset();
}

void NetplaySession::OfferAdoptedFrameZero(std::vector<uint8_t> state) {
  if (!check_ || check_->local.round != 0) {
    return;
  }
  const std::optional<FrameZeroSetup> peer = check_->peer;
  // Offered again, the state that the game now holds starts the check over.
  if (offer_) offer_->state = state;
  auto adopted = std::make_unique<FrameZeroCheck>(check_->fight, 1, std::move(state), check_->block_base,
                                                  check_->local.setup_words, false);
  if (peer) {
    adopted->AcceptSetup(*peer);
  }
  check_ = std::move(adopted);
}

// Setup words that differ, or states the joiner cannot make alike, refuse the fight, and neither game can go
// on from its frame zero. A refusal may pass (a later setup replaces a held one that disagrees, such as a forged
// one), so it ends the match only once it has stood for as long as silence is given: as a time-out would. Its
// time runs on the reading clock: a loop that stalls may hold, unread behind what came meanwhile, the setup
// that ends the refusal.
void NetplaySession::WatchRefusal() {
  if (state_ != NetplaySessionState::Connected || !local_fight_active_ || FrameZeroStatus() != kFrameZeroRefused) {
    refused_ = false;
    return;
  }
  if (!refused_) {
    refused_ = true;
    refused_since_ = read_ms_;
    return;
  }
  if (read_ms_ - refused_since_ < silence_timeout_ms_) return;
  start_refusal_ = FrameZeroRefusal();
  start_refused_ = true;
  EndMatch(kLeaveReasonStartRefused);
}

// Both sides stand at one fight's frame zero: this side offered it and is in the fight, and the peer's setup of
// it keeps coming. Neither begins it and no refusal ends it (the peer's offer never agrees, or the adoption
// never completes): after kFrameZeroStandMs the match ends. The clock starts over when this side leaves the
// fight, at a begin, and when the peer is no longer seen there for kPeerAtFrameZeroMs (it left the fight, plays
// a fight out alone, or goes silent). A Status of the peer that says it left does not start it over while the
// peer's setups of the fight keep coming: a forged one would otherwise hold the fight's start for good.
void NetplaySession::WatchStanding() {
  const bool at_frame_zero = state_ == NetplaySessionState::Connected && local_fight_active_ && check_ &&
                             peer_setup_seen_ && peer_setup_seen_fight_ == check_->fight &&
                             now_ - peer_setup_seen_at_ <= kPeerAtFrameZeroMs;
  if (!at_frame_zero) {
    standing_ = false;
    return;
  }
  if (!standing_ || standing_fight_ != check_->fight) {
    standing_ = true;
    standing_fight_ = check_->fight;
    standing_since_ = now_;
    return;
  }
  if (now_ - standing_since_ < kFrameZeroStandMs) return;
  start_timed_out_ = true;
  EndMatch(kLeaveReasonStartTimedOut);
}

// The peer's match would otherwise end only by silence, as if this side had gone: the Leave tells it why.
void NetplaySession::EndMatch(uint8_t leave_reason) {
  state_ = NetplaySessionState::TimedOut;
  for (int copy = 0; copy < kLeaveCopies; ++copy) Send(peer_, agreed_tag_, LeaveMessage{leave_reason});
}

void NetplaySession::HandleLeave(uint8_t reason) {
  leave_reason_ = reason;
  leave_received_ = true;
  state_ = NetplaySessionState::Closed;
  if (reason == kLeaveReasonStartRefused) {
    start_refused_ = true;
    start_refusal_ = FrameZeroRefusal();
  } else if (reason == kLeaveReasonStartTimedOut) {
    start_timed_out_ = true;
  }
}

int NetplaySession::FrameZeroStatus() const {
  if (!check_ || !check_->peer) {
    return kFrameZeroNotReady;
  }
  if (!check_->SetupWordsAgree()) {
    return kFrameZeroRefused;
  }
  if (check_->RegionHashesAgree()) {
    // The joiner begins on the host's setup it holds, which may be one of a frame zero the host has left (its
    // leaving unheard): the joiner's setup tells the state it will begin from only once it was sent after the
    // joiner heard the host's present one.
    return role_ == kRoleHost && !check_->peer_heard_local ? kFrameZeroNotReady : kFrameZeroAgreed;
  }
  return check_->Adoptable() ? kFrameZeroAdoptable : kFrameZeroRefused;
}

int NetplaySession::FrameZeroRefusal() const {
  if (FrameZeroStatus() != kFrameZeroRefused) {
    return kRefusalNone;
  }
  if (!check_->SetupWordsAgree()) {
    return kRefusalSetupMismatch;
  }
  if (check_->differing_blocks && check_->differing_blocks->size() > kMaxAdoptedBlocks) {
    return kRefusalTooDifferent;
  }
  return kRefusalFrameZeroMismatch;
}

}  // namespace pugil::netplay
