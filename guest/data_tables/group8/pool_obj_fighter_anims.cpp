// The pool-object per-fighter animation unit (the master initialiser's 221st call, the parent of table set
// 7's builder): a per-fighter list and its sixteen 6-byte records, an animation list of twelve entries and
// ten frame records over entries 372 to 402 of table set 7.
#include "guest/data_tables/group8/frame_block_tables.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace pool_obj_fighter_anims {

using namespace startup_unit;

constexpr uint32_t kTable = 0x83B4A6A0u;
constexpr uint32_t kPool = 0x84A9D320u;
constexpr uint32_t kRecordSource = 0x820D34B0u;  // record 1's (and record 5's); the others below it

std::vector<uint16_t> ItemSizes() {
  return Sizes({{32}, {6, 16}, {24}, {52, 3}, {220, 2}, {148}, {24}, {28}, {24}, {28}});
}

uint32_t RecordSource(uint32_t k) {
  if (k <= 4) return kRecordSource - 8 * (k - 1);
  if (k == 5) return kRecordSource;
  return kRecordSource - 8 * (k - 2);
}

const Unit& TheUnit() {
  static const Unit unit = [] {
    const auto T = [](uint16_t k) { return Ref{0, k}; };
    const auto S = [](uint16_t n) { return Ref{1, n}; };
    const std::vector<uint16_t> sizes = ItemSizes();
    const std::vector<uint32_t> items = Packed(kPool, sizes);
    Unit u;
    u.self = addr::PoolObjFighterAnims_Init;
    u.calls = {addr::PoolObjFighterAnims_FillTable, addr::DataInitHookPoint, addr::DataInitHookPoint,
               addr::FighterTableBuilder7};
    u.tables = {kTable, frame_block_tables::SetOf(7).table};
    u.guards = {0x84AA1378u};
    std::vector<uint16_t> fighters;
    for (uint16_t k = 1; k <= 16; ++k) fighters.push_back(k);
    u.Guarded(items[0], 0x84AA1358u, 32, Offsets(0, 0, fighters, false));
    for (uint32_t k = 1; k <= 16; ++k) u.Copied(items[k], RecordSource(k), 6);
    u.Guarded(items[17], 0x84AA1340u, 24, Offsets(0, 17, {20, 23, 21, 22, 24, 26, 25, 27, 23, 18, 19}, true));
    u.Guarded(items[18], 0x83B4AA34u, 52, Frames(24, {{S(372)}, {S(372), 0x0010, 0x8000}}, T(18)));
    u.Guarded(items[19], 0x83B4AA00u, 52, Frames(24, {{S(374)}, {S(374), 0x0010, 0x8000}}, T(19)));
    u.Guarded(items[20], 0x83B4A9CCu, 52, Frames(24, {{S(376)}, {S(377), 0x0005, 0x8000}}, T(20)));
    // Nine frames over eight blocks, the last block shown twice, continuing with item 21.
    const auto Nine = [&](uint16_t first) {
      std::vector<Frame> f = {{S(first)}};
      for (uint16_t i = 1; i < 8; ++i) f.push_back({S(uint16_t(first + i)), 0x0002, 0x0000});
      f.push_back({S(uint16_t(first + 7)), 0x0002, 0x8001});
      return Frames(24, f, T(21));
    };
    u.Guarded(items[21], 0x83B4A8F0u, 220, Nine(378));
    u.Guarded(items[22], 0x83B4A810u, 220, Nine(386));
    std::vector<Frame> six = {{S(394)}};
    for (uint16_t n = 395; n <= 398; ++n) six.push_back({S(n), 0x0005, 0x0000});
    six.push_back({S(398), 0x0005, 0x8001});
    u.Guarded(items[23], 0x83B4A778u, 148, Frames(24, six, T(23)));
    u.Guarded(items[24], 0x83B4A760u, 24, Frames(24, {{S(399)}}, std::nullopt));
    u.Guarded(items[25], 0x83B4A744u, 28, Frames(24, {{S(400)}}, T(24)));
    u.Guarded(items[26], 0x83B4A72Cu, 24, Frames(24, {{S(401)}}, std::nullopt));
    u.Guarded(items[27], 0x83B4A710u, 28, Frames(24, {{S(402)}}, T(26)));
    return std::move(u.Bind());
  }();
  return unit;
}

}  // namespace pool_obj_fighter_anims

PPC_FUNC(PoolObjFighterAnims_FillTable) {
  const std::vector<uint16_t> sizes = pool_obj_fighter_anims::ItemSizes();
  startup_unit::FillTable(base, pool_obj_fighter_anims::kTable,
                          startup_unit::Packed(pool_obj_fighter_anims::kPool, sizes));
}

PPC_FUNC(PoolObjFighterAnims_Init) {
  startup_unit::RunUnit(ctx, base, pool_obj_fighter_anims::TheUnit(), addr::Console_memcpy);
}

}  // namespace guest
