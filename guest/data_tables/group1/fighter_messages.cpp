// `FighterMessageTable`: a header of 111 offsets, then the 111 messages the arcade program shows for a fighter,
// each copied from its own read-only block; the blocks lie downward on 8-byte boundaries from message 0's.
#include <cstdint>
#include <span>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

namespace fighter_messages {

// Builds the pointer table and the start-up unit for a header and its messages from message
// lengths that the caller supplies. Both are returned by value because they depend on those
// lengths. Item 0 is the header, so message t is item t + 1 everywhere.
constexpr uint32_t FighterMessagePointers = 0x83B3CC70u;
constexpr uint32_t FighterMessageTable = 0x84A21B60u;
constexpr uint32_t kHeaderSize = 2 * kFighterMessageCount;
constexpr uint32_t kOffsetStatic = 0x84A24BC0u;
constexpr uint32_t kGuardWord = 0x84A24CA0u;
constexpr uint32_t kMessage0Source = 0x820963A8u;

}  // namespace fighter_messages

// Lengths beyond `kFighterMessageCount` are ignored, and a shorter list gives a shorter table.
PointerTable FighterMessagePointers(std::span<const uint16_t> lengths) {
  using namespace fighter_messages;
  std::vector<uint32_t> sizes = {kHeaderSize};
  for (size_t t = 0; t < lengths.size() && t < kFighterMessageCount; ++t) sizes.push_back(lengths[t]);
  // The qualifier is needed: with the using directive, the bare name could mean this function or
  // the constant.
  return {fighter_messages::FighterMessagePointers, Packed(FighterMessageTable, sizes)};
}

StartupUnit FighterMessagesUnit(std::span<const uint16_t> lengths) {
  using namespace fighter_messages;
  const PointerTable table = data_tables::FighterMessagePointers(lengths);
  StartupUnit u;
  u.builder = addr::FighterMessages_Init;
  u.frame = 0x220;
  u.filler = addr::FighterMessages_InitPointers;
  u.hook_calls = 2;
  u.tables = {table.table};
  u.guard_words = {kGuardWord};
  std::vector<uint16_t> messages;
  for (uint16_t t = 0; t < kFighterMessageCount; ++t) messages.push_back(uint16_t(t + 1));
  u.Staged(FighterMessageTable, kOffsetStatic, kHeaderSize, 0, OffsetTable(messages, 0));
  uint32_t source = kMessage0Source;
  for (size_t t = 0; t + 1 < table.entries.size(); ++t) {
    // Steps down by this message's own length rounded up to 8, because its block ends where the
    // one before it starts: a length of 13 moves the source by 16. Message 0 takes the start value
    // unchanged.
    if (t > 0) source -= (uint32_t(lengths[t]) + 7u) & ~7u;
    u.Fixed(table.entries[t + 1], source, lengths[t]);
  }
  return u;
}

}  // namespace guest::data_tables
