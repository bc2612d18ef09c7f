// The tables of the object animation set at 0x84A76FF8: the set's own pointer table, the pointer table of its
// 23 frame data blocks, and its three frame-extras records. The set's builder and the builder of its frame
// data blocks copy bytes that only the executable gives, so they stay neighbours.
#include <array>
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace obj_anim_set_84a76ff8_detail {

using data_tables::CopyRecord;

inline constexpr uint32_t kSetTable = 0x83B439FCu;
inline constexpr uint32_t kDataTable = 0x83B439A0u;
inline constexpr uint32_t kExtrasTable = 0x83B43994u;

// Items S0 to S16 of the set pool.
const uint32_t kSetItems[] = {0x84A76FF8u, 0x84A77070u, 0x84A7708Cu, 0x84A77094u, 0x84A7709Cu, 0x84A770B0u,
                              0x84A770B4u, 0x84A770B8u, 0x84A77118u, 0x84A77134u, 0x84A77194u, 0x84A771B0u,
                              0x84A771F8u, 0x84A77214u, 0x84A7723Eu, 0x84A77268u, 0x84A77292u};

// B0 to B22.
const std::array<uint32_t, 23> kBlocks = [] {
  std::array<uint32_t, 23> out{0x84A772C0u, 0x84A7732Eu, 0x84A7734Eu, 0x84A77360u, 0x84A77362u, 0x84A77364u, 0x84A773BAu};
  for (uint32_t i = 7; i < 23; ++i) out[i] = 0x84A77410u + 12 * (i - 7);
  return out;
}();

const CopyRecord kExtras[] = {{42, 0x820CE158u}, {42, 0x820CE12Cu}, {42, 0x820CE100u}};

const data_tables::SetPool kExtrasPool{addr::FrameExtras84A774D0_Build, addr::FrameExtras84A774D0_FillPointers,
                                       kExtrasTable, 0x84A774D0u, kExtras};

}  // namespace obj_anim_set_84a76ff8_detail

namespace d76ff8 = obj_anim_set_84a76ff8_detail;

PPC_FUNC(FrameExtras84A774D0_FillPointers) {
  (void)ctx;
  data_tables::FillSetPool(base, d76ff8::kExtrasPool);
}

PPC_FUNC(FrameData84A772C0_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, d76ff8::kDataTable, d76ff8::kBlocks);
}

PPC_FUNC(ObjAnimSet84A76FF8_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, d76ff8::kSetTable, d76ff8::kSetItems);
}

PPC_FUNC(FrameExtras84A774D0_Build) { data_tables::BuildSetPool(ctx, base, d76ff8::kExtrasPool); }

}  // namespace guest
