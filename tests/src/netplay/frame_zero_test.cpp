#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "src/netplay/frame_zero_check.h"
#include "src/netplay/netplay_session.h"
#include "tests/src/netplay/session_link.h"
#include "tests/src/netplay/stand_in_simulation.h"

namespace pugil::netplay {
namespace frame_zero_test {

using testing_support::LinkedTransport;
using testing_support::StandInSimulation;

constexpr uint32_t kBlockBase = 0x83E0E2C8;

std::vector<uint8_t> FrameZeroState() {
  std::vector<uint8_t> state(kSavedStateBytes);
  for (size_t i = 0; i < state.size(); ++i) state[i] = static_cast<uint8_t>(i * 13 + (i >> 9));
  return state;
}

// Connected, both in the fight, the start decided.
struct Pair : testing_support::LinkedSessions {
  Pair() : LinkedSessions(true) {
    host->SetLocalFightActive(true);
    joiner->SetLocalFightActive(true);
    Run(400);
  }
};

TEST(FrameZeroExchange, EqualStatesAgreeAndTheRunBegins) {
  Pair p;
  ASSERT_EQ(p.host->state(), NetplaySessionState::Connected);
  ASSERT_TRUE(p.joiner->start_decided());
  EXPECT_EQ(p.host->FrameZeroStatus(), kFrameZeroNotReady);
  StandInSimulation sim_a, sim_b;
  EXPECT_FALSE(p.host->BeginRollback(sim_a, p.now)) << "no frame zero offered yet";
  p.host->OfferFrameZero(FrameZeroState(), kBlockBase, {1, 2, 3});
  p.joiner->OfferFrameZero(FrameZeroState(), kBlockBase, {1, 2, 3});
  p.Run(200);
  EXPECT_EQ(p.host->FrameZeroStatus(), kFrameZeroAgreed);
  EXPECT_EQ(p.joiner->FrameZeroStatus(), kFrameZeroAgreed);
  EXPECT_EQ(p.host->FrameZeroRefusal(), kRefusalNone);
  EXPECT_EQ(p.host->frame_zero_check()->lines,
            (std::vector<std::string>{"netplay setup remote fight=0 round=0 words=00000001,00000002,00000003",
                                      "netplay frame0 state match fight=0"}));
  EXPECT_TRUE(p.host->BeginRollback(sim_a, p.now));
  EXPECT_TRUE(p.joiner->BeginRollback(sim_b, p.now));
  EXPECT_EQ(p.host->state(), NetplaySessionState::Running);
  EXPECT_EQ(p.host->fight_counter(), 1u);
}

TEST(FrameZeroExchange, DifferingSetupWordsRefuse) {
  Pair p;
  p.host->OfferFrameZero(FrameZeroState(), kBlockBase, {1, 2, 3});
  p.joiner->OfferFrameZero(FrameZeroState(), kBlockBase, {1, 5});
  p.Run(200);
  for (NetplaySession* s : {p.host.get(), p.joiner.get()}) {
    EXPECT_EQ(s->FrameZeroStatus(), kFrameZeroRefused);
    EXPECT_EQ(s->FrameZeroRefusal(), kRefusalSetupMismatch);
    EXPECT_STREQ(FrameZeroRefusalText(s->FrameZeroRefusal()), "setup_mismatch");
  }
  EXPECT_EQ(p.host->frame_zero_check()->lines,
            (std::vector<std::string>{
                "netplay setup remote fight=0 round=0 words=00000001,00000005",
                "netplay setup MISMATCH fight=0 word=1 local=00000002 remote=00000005",
                "netplay setup MISMATCH fight=0 word=2 local=00000003 remote=00000000"}));
  StandInSimulation sim;
  EXPECT_FALSE(p.host->BeginRollback(sim, p.now));
  EXPECT_EQ(p.host->state(), NetplaySessionState::Connected);
}

// The joiner's frame zero differs from the host's in one byte of each of the first n arena blocks.
std::vector<uint8_t> JoinerState(size_t n) {
  std::vector<uint8_t> state = FrameZeroState();
  for (size_t b = 0; b < n; ++b) state[b * 256 + 5] ^= 0x40;
  return state;
}

TEST(FrameZeroExchange, TheJoinerAdoptsUpTo64DifferingBlocksOfTheHost) {
  Pair p;
  const std::vector<uint8_t> host_state = FrameZeroState();
  p.host->OfferFrameZero(host_state, kBlockBase, {7});
  p.joiner->OfferFrameZero(JoinerState(64), kBlockBase, {7});
  p.Run(200);
  EXPECT_EQ(p.joiner->FrameZeroStatus(), kFrameZeroAdoptable);
  p.Run(600);
  FrameZeroCheck* check = p.joiner->frame_zero_check();
  ASSERT_TRUE(check->differing_blocks);
  EXPECT_EQ(check->differing_blocks->size(), 64u);
  EXPECT_EQ(p.joiner->FrameZeroStatus(), kFrameZeroAdoptable);
  ASSERT_TRUE(check->ReadyToAdopt());
  EXPECT_FALSE(p.host->frame_zero_check()->ReadyToAdopt()) << "the host never adopts";

  std::vector<uint8_t> patched = JoinerState(64);
  const HostBlockAdoption adoption = check->ApplyHostBlocks(patched);
  EXPECT_TRUE(adoption.valid);
  EXPECT_EQ(adoption.blocks_changed, 64u);
  EXPECT_EQ(adoption.bytes_changed, 64u);
  EXPECT_EQ(patched, host_state);
  p.joiner->OfferAdoptedFrameZero(patched);
  EXPECT_EQ(p.joiner->frame_zero_check()->local.round, 1);
  p.Run(200);
  EXPECT_EQ(p.joiner->FrameZeroStatus(), kFrameZeroAgreed);
  EXPECT_EQ(p.host->FrameZeroStatus(), kFrameZeroAgreed);
  EXPECT_EQ(p.host->frame_zero_check()->lines.back(), "netplay frame0 state match fight=0 round=1");
}

TEST(FrameZeroExchange, SixtyFiveDifferingBlocksAreTooMany) {
  Pair p;
  p.host->OfferFrameZero(FrameZeroState(), kBlockBase, {7});
  p.joiner->OfferFrameZero(JoinerState(65), kBlockBase, {7});
  p.Run(800);
  for (NetplaySession* s : {p.host.get(), p.joiner.get()}) {
    EXPECT_EQ(s->FrameZeroStatus(), kFrameZeroRefused);
    EXPECT_STREQ(FrameZeroRefusalText(s->FrameZeroRefusal()), "frame0_too_different");
  }
  EXPECT_FALSE(p.joiner->frame_zero_check()->ReadyToAdopt());
  std::vector<uint8_t> state = JoinerState(65);
  EXPECT_FALSE(p.joiner->frame_zero_check()->ApplyHostBlocks(state).valid);
  EXPECT_EQ(state, JoinerState(65));
}

TEST(FrameZeroExchange, ADifferenceLeftAfterAdoptionRefuses) {
  Pair p;
  p.host->OfferFrameZero(FrameZeroState(), kBlockBase, {7});
  p.joiner->OfferFrameZero(JoinerState(2), kBlockBase, {7});
  p.Run(800);
  ASSERT_TRUE(p.joiner->frame_zero_check()->ReadyToAdopt());
  p.joiner->OfferAdoptedFrameZero(JoinerState(1));  // one block still differs
  p.Run(200);
  EXPECT_EQ(p.joiner->FrameZeroStatus(), kFrameZeroRefused);
  EXPECT_STREQ(FrameZeroRefusalText(p.joiner->FrameZeroRefusal()), "frame0_mismatch");
  EXPECT_EQ(p.host->FrameZeroRefusal(), kRefusalFrameZeroMismatch);
}

TEST(FrameZeroExchange, AnEarlySetupMessageIsKeptForTheMatchingFight) {
  Pair p;
  p.host->OfferFrameZero(FrameZeroState(), kBlockBase, {7});
  p.Run(200);  // the host's setup reaches a joiner that has not offered yet
  EXPECT_EQ(p.joiner->frame_zero_check(), nullptr);
  p.joiner->OfferFrameZero(FrameZeroState(), kBlockBase, {7});
  EXPECT_EQ(p.joiner->FrameZeroStatus(), kFrameZeroAgreed) << "without another message";
  // Leaving the fight discards the check.
  p.joiner->SetLocalFightActive(false);
  EXPECT_EQ(p.joiner->frame_zero_check(), nullptr);
}

// The kinds of the packets waiting at a transport.
std::vector<int> KindsWaiting(const LinkedTransport& link) {
  std::vector<int> kinds;
  for (const auto& [from, bytes] : link.inbox) kinds.push_back(RollbackKind(DecodeRollbackPacket(bytes.data(), bytes.size()).message));
  return kinds;
}

TEST(FrameZeroExchange, MessagesStopOnceARealRemoteInputHasArrived) {
  Pair p;
  p.host->OfferFrameZero(FrameZeroState(), kBlockBase, {1});
  p.joiner->OfferFrameZero(FrameZeroState(), kBlockBase, {1});
  p.Run(200);
  StandInSimulation a, b;
  ASSERT_TRUE(p.host->BeginRollback(a, p.now));
  ASSERT_TRUE(p.joiner->BeginRollback(b, p.now));
  p.joiner_link.inbox.clear();
  p.host->Tick(p.now + 150);
  std::vector<int> kinds = KindsWaiting(p.joiner_link);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), 7), kinds.end()) << "still at frame zero";
  for (int i = 0; i < 5; ++i) {
    p.now += 16;
    p.host->Step(1, p.now);
    p.joiner->Step(2, p.now);
  }
  ASSERT_GT(p.host->engine()->next_remote_frame(), 1u);
  p.joiner_link.inbox.clear();
  p.host->Tick(p.now + 300);
  kinds = KindsWaiting(p.joiner_link);
  EXPECT_EQ(std::find(kinds.begin(), kinds.end(), 7), kinds.end());
}

// A check of the joining side with the host's state as its peer, fed directly.
struct JoinerCheck {
  explicit JoinerCheck(std::vector<uint8_t> host, std::vector<uint8_t> mine)
      : host_state(std::move(host)), host_check(0, 0, host_state, kBlockBase, {1}, false),
        check(0, 0, std::move(mine), kBlockBase, {1}, true) {
    check.AcceptSetup(host_check.local);
    host_check.AcceptSetup(check.local);
    for (const RollbackMessage& m : host_check.BuildMessages(0)) {
      if (const auto* h = std::get_if<FrameZeroBlockHashes>(&m)) check.AcceptBlockHashes(*h);
    }
  }
  void SendChunk(size_t offset, size_t length) {
    check.AcceptBlockBytes({0, static_cast<uint32_t>(offset),
                            std::vector<uint8_t>(host_state.begin() + offset, host_state.begin() + offset + length), 0});
  }
  std::vector<uint8_t> host_state;
  FrameZeroCheck host_check;
  FrameZeroCheck check;
};

TEST(FrameZeroCheck, AdoptionTakesOnlyCompleteBlocksWhoseBytesMatchTheHostsHashes) {
  std::vector<uint8_t> host = FrameZeroState();
  host.resize(kSavedStateBytes + 20);  // the last block is 8 + 20 bytes
  std::vector<uint8_t> mine = host;
  mine[0x700] ^= 1;
  mine[0x701] ^= 1;
  mine[0x702] ^= 1;
  mine[0x10010] ^= 1;
  JoinerCheck j(host, mine);
  ASSERT_TRUE(j.check.differing_blocks);
  EXPECT_EQ(*j.check.differing_blocks, (std::vector<size_t>{7, 0x100}));
  j.SendChunk(0x700, 128);
  j.SendChunk(0x780, 128);
  EXPECT_EQ(j.check.lines.back(), "netplay frame0 diff at=arena+0x700 checked size=3 local=" +
                                      std::string("") + [&] {
                                        char t[16];
                                        std::snprintf(t, sizeof(t), "%02X%02X%02X", mine[0x700], mine[0x701],
                                                      mine[0x702]);
                                        return std::string(t);
                                      }() + " remote=" + [&] {
                                        char t[16];
                                        std::snprintf(t, sizeof(t), "%02X%02X%02X", host[0x700], host[0x701],
                                                      host[0x702]);
                                        return std::string(t);
                                      }());
  EXPECT_FALSE(j.check.ReadyToAdopt()) << "block 0x100 has no bytes yet";
  // Bytes that are not what the host's block hash announced are never adopted.
  std::vector<uint8_t> forged(host.begin() + 0x10000, host.begin() + 0x10080);
  forged[3] ^= 0xFF;
  j.check.AcceptBlockBytes({0, 0x10000, forged, 0});
  j.SendChunk(0x10080, 128);
  EXPECT_FALSE(j.check.ReadyToAdopt());
  j.SendChunk(0x10000, 128);
  ASSERT_TRUE(j.check.ReadyToAdopt());
  EXPECT_NE(j.check.lines.back().find("at=globals+0x10 @83E0E2D8 size=1"), std::string::npos) << j.check.lines.back();
  std::vector<uint8_t> target = mine;
  const HostBlockAdoption adoption = j.check.ApplyHostBlocks(target);
  EXPECT_TRUE(adoption.valid);
  EXPECT_EQ(adoption.blocks_changed, 2u);
  EXPECT_EQ(adoption.bytes_changed, 4u);
  EXPECT_EQ(target, host);
  EXPECT_THROW(j.host_check.RemoteBlock(7), std::out_of_range) << "the host has no chunks of the joiner";
  std::vector<uint8_t> too_short(100);
  EXPECT_FALSE(j.check.ApplyHostBlocks(too_short).valid);
}

TEST(FrameZeroCheck, BlocksBeyondTheGuestRegionsAreNeverWritten) {
  std::vector<uint8_t> host = FrameZeroState();
  host.resize(kSavedStateBytes + 300, 0);
  std::vector<uint8_t> mine = host;
  mine[kSavedStateBytes + 100] = 9;  // an extension block of the host side
  mine[kSavedStateBytes - 2] ^= 1;   // the host state, a guest region
  JoinerCheck j(host, mine);
  ASSERT_TRUE(j.check.differing_blocks);
  for (const size_t b : *j.check.differing_blocks) {
    for (size_t at = b * 256; at < std::min(b * 256 + 256, host.size()); at += 128) {
      j.SendChunk(at, std::min<size_t>(128, std::min(b * 256 + 256, host.size()) - at));
    }
  }
  ASSERT_TRUE(j.check.ReadyToAdopt());
  std::vector<uint8_t> target = mine;
  const HostBlockAdoption adoption = j.check.ApplyHostBlocks(target);
  EXPECT_EQ(adoption.bytes_changed, 1u);
  EXPECT_EQ(target[kSavedStateBytes - 2], host[kSavedStateBytes - 2]);
  EXPECT_EQ(target[kSavedStateBytes + 100], 9);
}

TEST(FrameZeroCheck, LinesListTheFirstSixteenDifferingBlocks) {
  std::vector<uint8_t> mine = FrameZeroState();
  for (size_t b = 0; b < 20; ++b) mine[b * 256] ^= 1;
  JoinerCheck j(FrameZeroState(), mine);
  const size_t repeated = j.check.peer_hash_count;
  for (const RollbackMessage& m : j.host_check.BuildMessages(600)) {
    if (const auto* h = std::get_if<FrameZeroBlockHashes>(&m)) j.check.AcceptBlockHashes(*h);
  }
  EXPECT_EQ(j.check.peer_hash_count, repeated);
  ASSERT_GE(j.check.lines.size(), 4u);
  const std::string blocks = j.check.lines[3];
  EXPECT_EQ(blocks.substr(0, 66), "netplay frame0 blocks block_bytes=256 differing=20 list=arena+0x0,");
  EXPECT_EQ(blocks.substr(blocks.size() - 15), ",arena+0xF00,..");
  EXPECT_EQ(j.check.lines[1], "netplay frame0 state MISMATCH fight=0 regions=arena");
}

// A frame zero with a mark in each of some blocks: what a game holds at one entry into the fight.
std::vector<uint8_t> MovedState(std::initializer_list<size_t> blocks, uint8_t mark) {
  std::vector<uint8_t> state = FrameZeroState();
  for (const size_t b : blocks) state[b * kFrameZeroBlockBytes + 7] ^= mark;
  return state;
}

// Both in the fight; the joiner takes the host's blocks into its game as soon as it may, as the fight runtime
// does, and either side's packets can be held back on the way.
struct Moving : Pair {
  void Play(uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 10) {
      Run(10);
      FrameZeroCheck* check = joiner->frame_zero_check();
      if (check != nullptr && check->ReadyToAdopt()) {
        ASSERT_TRUE(check->ApplyHostBlocks(joiner_state).valid);
        joiner->OfferAdoptedFrameZero(joiner_state);
        ++adoptions;
      }
    }
  }
  // Only `side` ticks for a while: what it sends waits in the peer's inbox.
  void TickAlone(NetplaySession& side, uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 10) {
      now += 10;
      side.Tick(now);
    }
  }
  void OfferJoiner(std::vector<uint8_t> state) {
    joiner_state = std::move(state);
    joiner->OfferFrameZero(joiner_state, kBlockBase, {7});
  }
  bool Agreed() const {
    return host->FrameZeroStatus() == kFrameZeroAgreed && joiner->FrameZeroStatus() == kFrameZeroAgreed;
  }
  std::vector<uint8_t> joiner_state;
  int adoptions = 0;
};

TEST(FrameZeroExchange, AJoinerBackWithAFrameZeroThatMovedIsTakenAnewAndWhatCameOfTheOldOneIsDropped) {
  Moving m;
  const std::vector<uint8_t> host_state = FrameZeroState();
  m.host->OfferFrameZero(host_state, kBlockBase, {7});
  m.OfferJoiner(MovedState({10, 20}, 0x11));
  m.Run(300);
  ASSERT_EQ(*m.host->frame_zero_check()->differing_blocks, (std::vector<size_t>{10, 20}));
  // What the joiner sends of that frame zero for a while is held up on the way (its setups, block hashes and
  // bytes); then its player leaves the fight and comes back, and the host hears nothing of that.
  m.TickAlone(*m.joiner, 600);
  const auto old_packets = std::exchange(m.host_link.inbox, {});
  m.joiner->SetLocalFightActive(false);
  m.TickAlone(*m.joiner, 50);
  m.joiner->SetLocalFightActive(true);
  m.TickAlone(*m.joiner, 50);
  m.host_link.inbox.clear();
  // Its new frame zero differs from the host's in other blocks. The host takes its setup in place of the one
  // it held, and what comes late of the old frame zero changes nothing.
  m.OfferJoiner(MovedState({30, 40, 50}, 0x22));
  m.Run(100);
  ASSERT_TRUE(m.host->frame_zero_check()->peer);
  EXPECT_EQ(m.host->frame_zero_check()->peer->region_hashes, StateRegionHashes(m.joiner_state));
  m.host_link.inbox.insert(m.host_link.inbox.end(), old_packets.begin(), old_packets.end());
  m.Run(20);
  const FrameZeroCheck* held = m.host->frame_zero_check();
  EXPECT_EQ(held->peer->region_hashes, StateRegionHashes(m.joiner_state));
  const FrameZeroCheck now_offered(0, 0, m.joiner_state, kBlockBase, {7}, true);
  for (size_t b = 0; b < held->peer_block_hashes.size(); ++b) {
    if (held->peer_hash_received[b]) ASSERT_EQ(held->peer_block_hashes[b], now_offered.block_hashes[b]) << b;
  }
  m.Play(1500);
  EXPECT_EQ(m.adoptions, 1);
  EXPECT_EQ(m.joiner_state, host_state);
  EXPECT_TRUE(m.Agreed());
}

TEST(FrameZeroExchange, AHostBackWithAFrameZeroThatMovedIsAdoptedAgainByAJoinerThatTookTheOldOne) {
  Moving m;
  m.host->OfferFrameZero(MovedState({5}, 0x33), kBlockBase, {7});
  m.OfferJoiner(FrameZeroState());
  for (int i = 0; i < 200 && m.adoptions == 0; ++i) m.Play(10);
  ASSERT_EQ(m.adoptions, 1);
  ASSERT_EQ(m.joiner->frame_zero_check()->local.round, 1);
  // The host's player leaves before the host heard of the adoption and comes back at once; the joiner does not
  // hear it leave, and the host, back in the fight, holds the joiner's adopted offer.
  m.host_link.inbox.clear();
  m.host->SetLocalFightActive(false);
  m.TickAlone(*m.host, 50);
  m.joiner_link.inbox.clear();
  m.host->SetLocalFightActive(true);
  m.TickAlone(*m.host, 50);
  m.Run(200);
  const std::vector<uint8_t> moved = MovedState({9, 12}, 0x44);
  m.host->OfferFrameZero(moved, kBlockBase, {7});
  ASSERT_TRUE(m.host->frame_zero_check()->peer);
  EXPECT_EQ(m.host->frame_zero_check()->peer->round, 1);
  // The joiner's adoption answered a frame zero that is gone: it offers its frame zero again from the first
  // round and takes the host's new blocks; the host takes that offer in place of the adopted one.
  m.Play(3000);
  EXPECT_EQ(m.adoptions, 2);
  EXPECT_EQ(m.joiner_state, moved);
  EXPECT_TRUE(m.Agreed());
  m.Play(NetplaySessionConfig{}.silence_timeout_ms + 1000);
  EXPECT_EQ(m.host->state(), NetplaySessionState::Connected);
  EXPECT_EQ(m.joiner->state(), NetplaySessionState::Connected);
}

TEST(FrameZeroCheck, OnlyTheBytesOfDifferingBlocksAreKept) {
  std::vector<uint8_t> mine = FrameZeroState();
  mine[0x300 * kFrameZeroBlockBytes] ^= 1;
  // Bytes of 64 other blocks, sent for the host's list of an earlier frame zero of this side's, come first.
  const std::vector<uint8_t> host = FrameZeroState();
  FrameZeroCheck check(0, 0, mine, kBlockBase, {1}, true);
  FrameZeroCheck host_check(0, 0, host, kBlockBase, {1}, false);
  check.AcceptSetup(host_check.local);
  host_check.AcceptSetup(check.local);
  for (size_t block = 0; block < 64; ++block) {
    for (size_t at = block * 256; at < block * 256 + 256; at += 128) {
      check.AcceptBlockBytes({0, static_cast<uint32_t>(at), std::vector<uint8_t>(host.begin() + at, host.begin() + at + 128), 0});
    }
  }
  EXPECT_EQ(check.received_chunks.size(), kMaxReceivedChunks);
  for (const RollbackMessage& m : host_check.BuildMessages(0)) {
    if (const auto* h = std::get_if<FrameZeroBlockHashes>(&m)) check.AcceptBlockHashes(*h);
  }
  ASSERT_TRUE(check.differing_blocks);
  ASSERT_EQ(*check.differing_blocks, std::vector<size_t>{0x300});
  EXPECT_TRUE(check.received_chunks.empty());
  for (const size_t at : {size_t{0x300 * 256}, size_t{0x300 * 256 + 128}, size_t{0x301 * 256}}) {
    check.AcceptBlockBytes({0, static_cast<uint32_t>(at), std::vector<uint8_t>(host.begin() + at, host.begin() + at + 128), 0});
  }
  EXPECT_EQ(check.received_chunks.size(), 2u) << "the bytes of a block that does not differ are not kept";
  EXPECT_TRUE(check.ReadyToAdopt());
}

}  // namespace frame_zero_test
}  // namespace pugil::netplay
