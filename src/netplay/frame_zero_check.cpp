/*
 * Compares the state in which two peers start a fight, narrows a difference down to bytes, and
 * lets the joining side take over the host's bytes. The peers first exchange setup words and
 * region hashes. If the words agree but the hashes do not, BuildMessages adds block hashes, and
 * once all of the peer's have arrived it adds the bytes of differing blocks. The Accept methods
 * store what the peer sends and append log text to lines. ApplyHostBlocks acts only when
 * ReadyToAdopt finds each listed block complete and matching its announced hash.
 */
#include "src/netplay/frame_zero_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <stdexcept>

namespace pugil::netplay {

namespace {

// The arena bytes the arcade program's own start-up check covers.
bool ArenaOffsetChecked(size_t offset) { return offset < 1638 || (offset >= 1792 && offset <= 3327); }

// Shows at most 16 bytes: a run of 20 gives 32 hex digits followed by "..".
std::string HexBytes(std::span<const uint8_t> bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size() && i < 16; ++i) {
    text += fmt::format("{:02X}", bytes[i]);
  }
  if (bytes.size() > 16) {
    text += "..";
  }
  return text;
}

}  // namespace

FrameZeroCheck::FrameZeroCheck(uint32_t fight_number, uint8_t round, std::vector<uint8_t> compared_state,
                               uint32_t base, std::vector<uint32_t> setup_words, bool joining)
    : fight(fight_number), state(std::move(compared_state)), block_base(base), joining_side(joining) {
  local.fight = fight;
  // Hashes the member, because the parameter has already been moved from.
  local.region_hashes = StateRegionHashes(state);
  local.setup_words = std::move(setup_words);
  local.round = round;
  // Rounds up, so a state one byte longer than two blocks has three, the last holding a single
  // byte. BlockEnd cuts that block at the end of the state.
  const size_t blocks = (state.size() + kFrameZeroBlockBytes - 1) / kFrameZeroBlockBytes;
  block_hashes.reserve(blocks);
  for (size_t b = 0; b < blocks; ++b) {
    const size_t begin = b * kFrameZeroBlockBytes;
    block_hashes.push_back(FoldHash(Fnv1a64(std::span(state).subspan(begin, BlockEnd(b) - begin))));
  }
  peer_block_hashes.assign(blocks, 0);
  peer_hash_received.assign(blocks, false);
}

size_t FrameZeroCheck::BlockEnd(size_t block) const {
  return std::min(block * kFrameZeroBlockBytes + kFrameZeroBlockBytes, state.size());
}

// False while no peer setup is held. A different number of words also counts as disagreement.
bool FrameZeroCheck::SetupWordsAgree() const { return peer && peer->setup_words == local.setup_words; }

bool FrameZeroCheck::RegionHashesAgree() const { return peer && peer->region_hashes == local.region_hashes; }

// Until the list of differing blocks exists this assumes that it will be short enough. Both sides
// must be in round 0, the only round whose state is adopted.
bool FrameZeroCheck::Adoptable() const {
  return peer && (!differing_blocks || differing_blocks->size() <= kMaxAdoptedBlocks) && local.round == 0 &&
         peer->round == 0;
}

void FrameZeroCheck::AcceptSetup(const FrameZeroSetup& message) {
  if (message.fight != fight) {
    return;
  }
  if (peer) {
    // A later round replaces the one held; so does any other setup while the one held disagrees with the local
    // setup words (a forged one, or one the peer has since offered anew), which would refuse the fight; and so
    // does one of the same round whose state differs from the held one's: the peer left that frame zero and
    // offers another (the fight's start moved), and what it sent of the first no longer holds.
    const bool later_round = message.round > peer->round;
    const bool moved = message.round == peer->round && message.region_hashes != peer->region_hashes;
    // Setups are resent regularly, so an identical one has to end here or its log lines would pile
    // up. With round 1 held and the words agreeing, a late round 0 setup is ignored as well.
    if (message == *peer || (!later_round && !moved && SetupWordsAgree())) {
      return;
    }
    ForgetPeer();
  }
  peer = message;
  std::string line = fmt::format("netplay setup remote fight={} round={} words=", fight, peer->round);
  for (size_t i = 0; i < peer->setup_words.size(); ++i) {
    line += fmt::format("{}{:08X}", i == 0 ? "" : ",", peer->setup_words[i]);
  }
  lines.push_back(std::move(line));
  if (!SetupWordsAgree()) {
    const size_t count = std::max(local.setup_words.size(), peer->setup_words.size());
    for (size_t i = 0; i < count; ++i) {
      const uint32_t mine = i < local.setup_words.size() ? local.setup_words[i] : 0;
      const uint32_t theirs = i < peer->setup_words.size() ? peer->setup_words[i] : 0;
      // A word that one side lacks prints as 00000000, so the lengths are checked too: with three
      // local words and a fourth remote word of 0, word 3 is still reported.
      const bool missing = i >= local.setup_words.size() || i >= peer->setup_words.size();
      if (missing || mine != theirs) {
        lines.push_back(fmt::format("netplay setup MISMATCH fight={} word={} local={:08X} remote={:08X}", fight, i,
                                    mine, theirs));
      }
    }
    // With different setup words the states are not compared, and BuildMessages sends no block
    // data either.
    return;
  }
  const char* suffix = (peer->round != 0 || local.round != 0) ? " round=1" : "";
  if (RegionHashesAgree()) {
    lines.push_back(fmt::format("netplay frame0 state match fight={}{}", fight, suffix));
    return;
  }
  std::string regions;
  for (size_t i = 0; i < StateRegionHashes::kCount; ++i) {
    if (local.region_hashes.hashes[i] != peer->region_hashes.hashes[i]) {
      regions += fmt::format("{}{}", regions.empty() ? "" : ",", kRegionHashNames[i]);
    }
  }
  lines.push_back(fmt::format("netplay frame0 state MISMATCH fight={}{} regions={}", fight, suffix, regions));
  for (size_t i = 0; i < StateRegionHashes::kCount; ++i) {
    if (local.region_hashes.hashes[i] != peer->region_hashes.hashes[i]) {
      lines.push_back(fmt::format("netplay frame0 region={} local={:08X} remote={:08X}", kRegionHashNames[i],
                                  local.region_hashes.hashes[i], peer->region_hashes.hashes[i]));
    }
  }
}

// Drops all that was derived from the peer's setup, since hashes and bytes of one frame zero say
// nothing about another. Clearing hashes_sent lets the next exchange begin without waiting out the
// 500 ms; the pacing of our own setup is untouched.
void FrameZeroCheck::ForgetPeer() {
  peer.reset();
  std::fill(peer_block_hashes.begin(), peer_block_hashes.end(), 0);
  std::fill(peer_hash_received.begin(), peer_hash_received.end(), false);
  peer_hash_count = 0;
  differing_blocks.reset();
  reported_blocks.clear();
  received_chunks.clear();
  hashes_sent = false;
  peer_heard_local = false;
}

// Collects the peer's block hashes, which may come in any order and more than once, and builds the
// list of differing blocks when the last one is in. The round must be that of the held setup, so
// hashes from another round are not mixed in.
void FrameZeroCheck::AcceptBlockHashes(const FrameZeroBlockHashes& message) {
  if (!peer || message.fight != fight || message.round != peer->round) {
    return;
  }
  // A message reaching past the last block is dropped whole: with 10 blocks, three hashes starting
  // at block 8 would end at 11.
  if (message.first_block + message.hashes.size() > BlockCount()) {
    return;
  }
  for (size_t i = 0; i < message.hashes.size(); ++i) {
    const size_t block = message.first_block + i;
    // The first hash for a block stands. Counting repeats would make the set look complete while
    // some blocks were still unheard.
    if (!peer_hash_received[block]) {
      peer_hash_received[block] = true;
      peer_block_hashes[block] = message.hashes[i];
      ++peer_hash_count;
    }
  }
  // The list is built once per held setup; later messages only give the report another try.
  if (peer_hash_count < BlockCount() || differing_blocks) {
    ReportDifferences();
    return;
  }
  // Filled in ascending order, which the binary search in BlockListed relies on.
  differing_blocks.emplace();
  for (size_t b = 0; b < BlockCount(); ++b) {
    if (block_hashes[b] != peer_block_hashes[b]) {
      differing_blocks->push_back(b);
    }
  }
  reported_blocks.assign(differing_blocks->size(), false);
  // Only the bytes of differing blocks are of use; others (sent for an earlier list of the peer's) would take
  // the room of the ones needed.
  std::erase_if(received_chunks, [&](const auto& chunk) { return !BlockListed(chunk.first / kFrameZeroBlockBytes); });
  std::string line = fmt::format("netplay frame0 blocks block_bytes={} differing={} list=", kFrameZeroBlockBytes,
                                 differing_blocks->size());
  for (size_t i = 0; i < differing_blocks->size() && i < 16; ++i) {
    line += fmt::format("{}{}", i == 0 ? "" : ",", DescribeStateOffset((*differing_blocks)[i] * kFrameZeroBlockBytes));
  }
  if (differing_blocks->size() > 16) {
    line += ",..";
  }
  lines.push_back(std::move(line));
  ReportDifferences();
}

bool FrameZeroCheck::BlockListed(size_t block) const {
  return differing_blocks && std::binary_search(differing_blocks->begin(), differing_blocks->end(), block);
}

// Each chunk must start exactly on a chunk boundary of the block and have its full length; only
// the last chunk of a short final block may be smaller.
bool FrameZeroCheck::BlockComplete(size_t block) const {
  const size_t end = BlockEnd(block);
  for (size_t at = block * kFrameZeroBlockBytes; at < end; at += kFrameZeroChunkBytes) {
    const auto chunk = received_chunks.find(static_cast<uint32_t>(at));
    if (chunk == received_chunks.end() || chunk->second.size() != std::min(kFrameZeroChunkBytes, end - at)) {
      return false;
    }
  }
  return true;
}

// Logs each of the first eight listed blocks once, as soon as its bytes are complete. It is called
// after every accepted message of hashes or bytes, so blocks appear in the log in the order they
// are completed.
void FrameZeroCheck::ReportDifferences() {
  if (!differing_blocks) {
    return;
  }
  for (size_t entry = 0; entry < differing_blocks->size() && entry < 8; ++entry) {
    if (reported_blocks[entry]) {
      continue;
    }
    const size_t block = (*differing_blocks)[entry];
    if (!BlockComplete(block)) {
      continue;
    }
    reported_blocks[entry] = true;
    const size_t begin = block * kFrameZeroBlockBytes;
    const std::vector<uint8_t> remote = RemoteBlock(block);
    const std::span<const uint8_t> mine = std::span(state).subspan(begin, BlockEnd(block) - begin);
    const DiffRunList runs = DiffRuns(mine, remote, 4, 8);
    for (const DiffRun& run : runs.runs) {
      const size_t offset = begin + run.offset;
      std::string note;
      // Arena bytes are marked by whether the start-up check covers them. Bytes between the
      // globals and the input table show their guest address: 0x10 past the globals offset with a
      // base of 82000000 reads @82000010. A base of 0 leaves the address out.
      if (offset < kStateGlobalsOffset) {
        note = ArenaOffsetChecked(offset) ? " checked" : " unchecked";
      } else if (offset < kStateInputTableOffset && block_base != 0) {
        note = fmt::format(" @{:08X}", static_cast<uint32_t>(block_base + offset - kStateGlobalsOffset));
      }
      lines.push_back(fmt::format("netplay frame0 diff at={}{} size={} local={} remote={}",
                                  DescribeStateOffset(offset), note, run.length,
                                  HexBytes(mine.subspan(run.offset, run.length)),
                                  HexBytes(std::span(remote).subspan(run.offset, run.length))));
    }
    // The list of runs can be shorter than the total found; the remainder is logged as a count.
    if (runs.total > runs.runs.size()) {
      lines.push_back(fmt::format("netplay frame0 diff block={} more_runs={}", DescribeStateOffset(begin),
                                  runs.total - runs.runs.size()));
    }
  }
}

// Called repeatedly with the current time. Nothing is acknowledged here, so lost messages are made
// good by sending again: the setup every 100 ms, hashes and bytes every 500 ms while the states
// differ. Each message carries our own round, which the receiver compares with the setup it holds
// from us.
std::vector<RollbackMessage> FrameZeroCheck::BuildMessages(uint64_t now_ms) {
  std::vector<RollbackMessage> messages;
  if (!setup_sent || now_ms - setup_sent_at >= 100) {
    setup_sent_at = now_ms;
    setup_sent = true;
    messages.push_back(FrameZeroSetup{fight, local.region_hashes, local.setup_words, local.round});
  }
  if (!peer || !SetupWordsAgree() || RegionHashesAgree()) {
    return messages;
  }
  if (hashes_sent && now_ms - hashes_sent_at < 500) {
    return messages;
  }
  hashes_sent_at = now_ms;
  hashes_sent = true;
  // Splits the hashes over as many messages as needed; the last one carries the remainder.
  for (size_t first = 0; first < block_hashes.size(); first += kMaxBlockHashesPerMessage) {
    const size_t count = std::min(kMaxBlockHashesPerMessage, block_hashes.size() - first);
    messages.push_back(FrameZeroBlockHashes{fight, static_cast<uint32_t>(first),
                                            std::vector<uint32_t>(block_hashes.begin() + first,
                                                                  block_hashes.begin() + first + count),
                                            local.round});
  }
  if (differing_blocks) {
    // The host sends enough for the joiner to adopt; the joiner a few blocks for the host's diagnostics.
    const size_t limit = (!joining_side && Adoptable()) ? kMaxAdoptedBlocks : 8;
    for (size_t i = 0; i < differing_blocks->size() && i < limit; ++i) {
      const size_t block = (*differing_blocks)[i];
      const size_t end = BlockEnd(block);
      for (size_t at = block * kFrameZeroBlockBytes; at < end; at += kFrameZeroChunkBytes) {
        const size_t n = std::min(kFrameZeroChunkBytes, end - at);
        messages.push_back(FrameZeroBlockBytes{fight, static_cast<uint32_t>(at),
                                               std::vector<uint8_t>(state.begin() + at, state.begin() + at + n),
                                               local.round});
      }
    }
  }
  return messages;
}

void FrameZeroCheck::AcceptBlockBytes(const FrameZeroBlockBytes& message) {
  if (!peer || message.fight != fight || message.round != peer->round) {
    return;
  }
  // Added in 64 bits, so an offset near the top of the 32-bit range cannot wrap round and pass the
  // check.
  if (static_cast<uint64_t>(message.offset) + message.bytes.size() > state.size()) {
    return;
  }
  // Before the list exists bytes for any block are kept, since they may overtake the hashes;
  // AcceptBlockHashes later drops those not listed.
  if (differing_blocks && !BlockListed(message.offset / kFrameZeroBlockBytes)) {
    return;
  }
  const auto existing = received_chunks.find(message.offset);
  // The limit applies to new offsets only. A chunk for an offset already held is still accepted
  // when the store is full.
  if (received_chunks.size() > kMaxReceivedChunks - 1 && existing == received_chunks.end()) {
    return;
  }
  // The latest bytes replace earlier ones, so a block that failed its hash check can be put right
  // by a resend.
  received_chunks[message.offset] = message.bytes;
  ReportDifferences();
}

// Joins a block from its one or two chunks. A missing chunk throws, so callers make sure of
// BlockComplete first; a block past the end of the state gives an empty result.
std::vector<uint8_t> FrameZeroCheck::RemoteBlock(size_t block) const {
  const size_t begin = block * kFrameZeroBlockBytes;
  if (begin >= state.size()) {
    return {};
  }
  std::vector<uint8_t> bytes(BlockEnd(block) - begin, 0);
  const auto copy_chunk = [&](size_t at) {
    const auto chunk = received_chunks.find(static_cast<uint32_t>(at));
    if (chunk == received_chunks.end()) {
      throw std::out_of_range("invalid map<K, T> key");
    }
    // Copies no more than fits in the block, however long the chunk is; bytes a short chunk does
    // not supply stay 0.
    std::copy_n(chunk->second.begin(), std::min(chunk->second.size(), begin + bytes.size() - at),
                bytes.begin() + (at - begin));
  };
  copy_chunk(begin);
  if (bytes.size() > kFrameZeroChunkBytes) {
    copy_chunk(begin + kFrameZeroChunkBytes);
  }
  return bytes;
}

// True only on the joining side, in round 0 on both sides, with agreeing setup words and differing
// states. An empty list of differing blocks never gets there: no chunk is kept for it, and without
// chunks this returns false.
bool FrameZeroCheck::ReadyToAdopt() const {
  if (!joining_side || !peer || !SetupWordsAgree() || RegionHashesAgree() || local.round != 0 ||
      peer->round != 0 || !differing_blocks || differing_blocks->size() > kMaxAdoptedBlocks ||
      received_chunks.empty()) {
    return false;
  }
  for (const size_t block : *differing_blocks) {
    if (!BlockComplete(block)) {
      return false;
    }
    // The host's bytes must be the ones its block hash announced.
    const std::vector<uint8_t> remote = RemoteBlock(block);
    if (FoldHash(Fnv1a64(remote)) != peer_block_hashes[block]) {
      return false;
    }
  }
  return true;
}

// Writes the host's bytes into target, which must be at least as long as the compared state. If
// that or ReadyToAdopt fails, target is untouched and the result is not marked valid.
HostBlockAdoption FrameZeroCheck::ApplyHostBlocks(std::vector<uint8_t>& target) const {
  HostBlockAdoption result;
  if (!ReadyToAdopt() || target.size() < state.size()) {
    return result;
  }
  result.valid = true;
  for (const size_t block : *differing_blocks) {
    const std::vector<uint8_t> remote = RemoteBlock(block);
    const size_t begin = block * kFrameZeroBlockBytes;
    size_t changed = 0;
    for (size_t i = 0; i < remote.size(); ++i) {
      const size_t at = begin + i;
      // Only the guest blocks of a saved state are the host's to give; extension blocks stay our own.
      if (at >= kSavedStateBytes) {
        break;
      }
      // Compares with the state that was hashed and not with target, so target keeps its own value
      // wherever the two peers agreed. A block with two differing bytes adds 2 to bytes_changed
      // and 1 to blocks_changed.
      if (remote[i] != state[at]) {
        target[at] = remote[i];
        ++changed;
      }
    }
    result.bytes_changed += changed;
    // A block lying wholly beyond the saved-state bytes changes nothing and is not counted, though
    // the result stays valid.
    if (changed != 0) {
      ++result.blocks_changed;
    }
  }
  return result;
}

}  // namespace pugil::netplay
