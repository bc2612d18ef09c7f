// The colour group copies: 32 colours at a time from the game's palette tables into the three effect colour
// groups of the colour RAM, keeping the flag bit of every colour already there.
#include <cstdint>

#include "guest/arcade/screen/palette.h"
#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/colour_merge.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade::screen::groups_detail {

using namespace arcade::screen;

constexpr uint32_t kBlock0Table = 0x83B3C918u, kBlock2Table = 0x83B3C904u, kBlock3Table = 0x83B3C8FCu;
constexpr uint32_t kGroupSetA = 0x83B3D8D8u, kGroupSetB = 0x83B3D8DCu;  // 192-byte sets for the three groups
constexpr uint32_t kGroups[3] = {kGroup1, kGroup2, kGroup3};

// One group: A0 = its place in the colour RAM, then two merged rows from A1 onward.
void CopyGroup(Caller& call, uint8_t* base, uint32_t group) {
  Arc(base).SetA(0, ColourRam(base) + group);
  call(addr::ColourRam_MergeRow);
  call(addr::ColourRam_MergeRow);
}

void CopyThreeGroups(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t set_pointer) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc(base).SetA(1, vela::Load32(base, GA(set_pointer)));
  for (uint32_t group : kGroups) CopyGroup(call, base, group);
}

}  // namespace arcade::screen::groups_detail

// A0 = destination, A1 = source: eight longs, each keeping bit 15 of both colours already at A0.
PPC_FUNC(ColourRam_MergeRow) {
  using namespace arcade::screen::groups_detail;
  Arc arc(base);
  uint32_t destination = arc.A(0), source = arc.A(1);
  arc.SetDL(0, MergeColourLongs(base, source, destination, 8, arc.DL(0)));
  arc.SetA(0, destination);
  arc.SetA(1, source);
  arc.SetDW(3, 0xFFFF);
}

PPC_FUNC(ColourRam_CopyTwoGroups) {
  using namespace arcade::screen::groups_detail;
  Caller call(ctx, base, addr::ColourRam_CopyTwoGroups);
  StackFrame<0x60> frame(ctx, base);
  struct Source {
    uint32_t table, offset;
  };
  constexpr Source kSources[3] = {{kBlock0Table, 0xA680}, {kBlock2Table, 0xA380}, {kBlock3Table, 0xA380}};
  for (int g = 0; g < 3; ++g) {
    Arc(base).SetA(1, vela::Load32(base, GA(kSources[g].table)) + kSources[g].offset);
    CopyGroup(call, base, kGroups[g]);
  }
}

PPC_FUNC(ColourRam_CopyThreeGroups) {
  using namespace arcade::screen::groups_detail;
  CopyThreeGroups(ctx, base, addr::ColourRam_CopyThreeGroups, kGroupSetA);
}

PPC_FUNC(ColourRam_CopyThreeGroupsB) {
  using namespace arcade::screen::groups_detail;
  CopyThreeGroups(ctx, base, addr::ColourRam_CopyThreeGroupsB, kGroupSetB);
}

}  // namespace guest
