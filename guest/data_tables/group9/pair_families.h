// The two families of copy builder and filler pairs of the fifth and sixth start-up groups: every member
// copies one fixed list (`Item131List`: 131 items, two of them the executable's 2-byte constant, or
// `Block99List`: 99 blocks) packed from its own start and stores the items' addresses in its own table. The
// members' routines are built on the frame library's and the common block set's engines; this engine lays a
// member out over any list given to it.
#pragma once

#include <cstdint>
#include <span>

#include "guest/data_tables/startup_unit.h"
#include "runtime/vela/ppc/context.h"

namespace guest::data_tables {

struct PairMember {
  uint32_t copy;    // the copy builder's image A address
  uint32_t filler;  // its filler's
  uint32_t start;   // where its run begins
  uint32_t table;   // its pointer table
};

inline constexpr uint32_t kItem131Count = 131;
inline constexpr uint32_t kItem131Bytes = 8792;
inline constexpr uint32_t kBlock99Count = 99;
inline constexpr uint32_t kBlock99Bytes = 11006;

// The members of groups 5 and 6, in call order of their roots.
std::span<const PairMember> Item131Members();
std::span<const PairMember> Block99Members();

// A member's filler and copy builder over the family's list.
void PairMember_Fill(uint8_t* base, const PairMember& member, std::span<const RunBlock> list);
void PairMember_Copy(vela::PPCContext& ctx, uint8_t* base, const PairMember& member, std::span<const RunBlock> list);

}  // namespace guest::data_tables
