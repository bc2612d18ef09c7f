// The mixed animation unit (the master initialiser's 195th call): frame runs that fall through into one-frame
// sequences, a sequence of 8-byte frames, two animation lists and an offset table, four 42-byte items, and
// the two block pools its frames name.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace pool_obj_anim_mix {

using namespace startup_unit;

constexpr uint32_t kExBlockTable = 0x83B43994u;
constexpr uint32_t kBlockTable = 0x83B439A0u;
constexpr uint32_t kTable = 0x83B439FCu;
constexpr uint32_t kPool = 0x84A76FF8u;
constexpr uint32_t kBlockPool = 0x84A772C0u;
constexpr uint32_t kExBlockPool = 0x84A774D0u;
constexpr uint32_t kGuardWord = 0x84A77560u;
constexpr uint32_t kExBlockSource = 0x820CE158u;    // X0's; each next 44 bytes lower
constexpr uint32_t kPlainItemSource = 0x820CE2B4u;  // item 13's; each next 44 bytes lower

std::vector<uint16_t> ItemSizes() {
  return Sizes({{120}, {28}, {8}, {8}, {20}, {4}, {4}, {96}, {28}, {96}, {28}, {72}, {28}, {42, 4}});
}

const Unit& TheUnit() {
  static const Unit unit = [] {
    const auto T = [](uint16_t k) { return Ref{0, k}; };
    const auto B = [](uint16_t j) { return Ref{1, j}; };
    const auto X = [](uint16_t j) { return Ref{2, j}; };
    const std::vector<uint16_t> sizes = ItemSizes();
    const std::vector<uint32_t> items = Packed(kPool, sizes);
    Unit u;
    u.self = addr::PoolObjAnimMix_Init;
    u.calls = {addr::PoolObjAnimMix_FillTable, addr::DataInitHookPoint, addr::PoolObjAnimMix_CopyExBlocks,
               addr::PoolObjAnimMix_CopyBlocks};
    u.tables = {kTable, kBlockTable, kExBlockTable};
    u.guards = {kGuardWord};
    u.Guarded(items[0], 0x83B43BE0u, 120,
              Frames(24, {{B(3)}, {B(4), 10, 0x0002}, {B(5), 10, 0x0004}, {B(6), 10, 0x0006}, {B(5), 5, 0x0004}},
                     std::nullopt));
    u.Guarded(items[1], 0x83B43BC4u, 28, Frames(24, {{B(4)}}, T(1)));
    u.Guarded(items[2], 0x84A77558u, 8, Offsets(0, 2, {13, 14, 15, 16}, false));
    u.Guarded(items[3], 0x83B43BBCu, 8, Frames(8, {{X(0)}}, std::nullopt));
    u.Guarded(items[4], 0x83B43BA8u, 20, Frames(8, {{X(1)}, {X(2), 18, 0x8000}}, T(4)));
    u.Guarded(items[5], 0x84A77554u, 4, Offsets(0, 5, {7, 9}, false));
    u.Guarded(items[6], 0x84A77550u, 4, Offsets(0, 6, {11, 11}, false));
    u.Guarded(items[7], 0x83B43B48u, 96,
              Frames(24, {{B(7)}, {B(8), 8, 0x0000}, {B(9), 8, 0x0001}, {B(10), 8, 0x0000}}, std::nullopt));
    u.Guarded(items[8], 0x83B43B28u, 28, Frames(24, {{B(11)}}, T(8)));
    u.Guarded(items[9], 0x83B43AC8u, 96,
              Frames(24, {{B(7)}, {B(8), 8, 0x0000}, {B(15), 8, 0x0001}, {B(16), 8, 0x0000}}, std::nullopt));
    u.Guarded(items[10], 0x83B43AA8u, 28, Frames(24, {{B(17)}}, T(10)));
    u.Guarded(items[11], 0x83B43A60u, 72, Frames(24, {{B(12)}, {B(13), 8, 0x0000}, {B(14), 8, 0x0000}}, std::nullopt));
    u.Guarded(items[12], 0x83B43A40u, 28, Frames(24, {{B(14)}}, T(12)));
    for (uint32_t k = 13; k < 17; ++k) u.Copied(items[k], kPlainItemSource - 44 * (k - 13), 42);
    return std::move(u.Bind());
  }();
  return unit;
}

}  // namespace pool_obj_anim_mix

PPC_FUNC(PoolObjAnimMix_Init) { startup_unit::RunUnit(ctx, base, pool_obj_anim_mix::TheUnit(), addr::Console_memcpy); }

}  // namespace guest
