// The per-fight comparison of both peers' frame-zero states: the local region and block hashes, the peer's
// setup message and block hashes, the blocks that differ, the host's bytes of those blocks, and the diagnostic
// lines about any difference down to the byte. The check never logs: the fight runtime takes `lines`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/netplay/rollback_packet.h"

namespace pugil::netplay {

inline constexpr size_t kFrameZeroBlockBytes = 256;
inline constexpr size_t kFrameZeroChunkBytes = 128;
inline constexpr size_t kMaxAdoptedBlocks = 64;
inline constexpr size_t kMaxReceivedChunks = 128;

struct HostBlockAdoption {
  size_t blocks_changed = 0;
  size_t bytes_changed = 0;
  bool valid = false;
};

class FrameZeroCheck {
 public:
  FrameZeroCheck(uint32_t fight, uint8_t round, std::vector<uint8_t> state, uint32_t block_base,
                 std::vector<uint32_t> setup_words, bool joining_side);

  void AcceptSetup(const FrameZeroSetup& message);
  // Drops the peer's setup and everything of the peer that came with it (its block hashes and bytes), so that
  // the next setup is taken whatever its round.
  void ForgetPeer();
  void AcceptBlockHashes(const FrameZeroBlockHashes& message);
  void AcceptBlockBytes(const FrameZeroBlockBytes& message);
  void ReportDifferences();
  std::vector<RollbackMessage> BuildMessages(uint64_t now_ms);
  std::vector<uint8_t> RemoteBlock(size_t block) const;
  bool ReadyToAdopt() const;
  HostBlockAdoption ApplyHostBlocks(std::vector<uint8_t>& state) const;

  // Setup words equal (count and every word).
  bool SetupWordsAgree() const;
  bool RegionHashesAgree() const;
  bool Adoptable() const;

  uint32_t fight;
  std::vector<uint8_t> state;
  uint32_t block_base;
  bool joining_side;
  FrameZeroSetup local;
  std::vector<uint32_t> block_hashes;
  std::optional<FrameZeroSetup> peer;
  std::vector<uint32_t> peer_block_hashes;
  std::vector<bool> peer_hash_received;
  size_t peer_hash_count = 0;
  std::optional<std::vector<size_t>> differing_blocks;
  std::vector<bool> reported_blocks;
  std::map<uint32_t, std::vector<uint8_t>> received_chunks;
  uint64_t setup_sent_at = 0;
  bool setup_sent = false;
  uint64_t hashes_sent_at = 0;
  bool hashes_sent = false;
  // Set by the session: the packet that first carried the local setup, and whether the peer's setup held came
  // in a packet the peer sent after it heard that one (cleared with the peer's setup).
  bool first_setup_sent = false;
  uint16_t first_setup_sequence = 0;
  uint64_t first_setup_at = 0;
  bool peer_heard_local = false;
  std::vector<std::string> lines;

 private:
  size_t BlockCount() const { return block_hashes.size(); }
  size_t BlockEnd(size_t block) const;
  bool BlockComplete(size_t block) const;
  bool BlockListed(size_t block) const;
};

}  // namespace pugil::netplay
