// The library animation set 1 unit (the master initialiser's 203rd call): an animation list and three looping
// sequences over its copy of the frame library.
#include "guest/data_tables/group8/frame_library.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace lib_anim_set1 {

using namespace startup_unit;

constexpr uint32_t kTable = 0x83B44DD8u;
constexpr uint32_t kGuardWord = 0x84A7B920u;

const Unit& TheUnit() {
  static const Unit unit = [] {
    const auto T = [](uint16_t k) { return Ref{0, k}; };
    const auto L = [](uint16_t k) { return Ref{1, k}; };
    Unit u;
    u.self = addr::LibAnimSet1_Init;
    u.calls = {addr::LibAnimSet1_FillTable, addr::DataInitHookPoint, addr::DataInitHookPoint,
               addr::LibAnimSet1_CopyLibrary};
    u.tables = {kTable, frame_library::kLibraryCopies[0].table};
    u.guards = {kGuardWord};
    u.Guarded(0x84A79510u, 0x84A7B918u, 8, Offsets(0, 0, {1, 2, 3}, true));
    u.Guarded(0x84A79518u, 0x83B44F74u, 28, Frames(24, {{L(71)}}, T(1)));
    u.Guarded(0x84A79534u, 0x83B44E50u, 292,
              Frames(24,
                     {{L(72)},
                      {L(73), 2},
                      {L(74), 2},
                      {L(73), 2},
                      {L(72), 90},
                      {L(73), 2},
                      {L(74), 2},
                      {L(73), 2},
                      {L(72), 40},
                      {L(73), 2},
                      {L(74), 2},
                      {L(73), 2, 0x8000}},
                     T(2)));
    u.Guarded(0x84A79658u, 0x83B44DE8u, 100, Frames(24, {{L(75)}, {L(76), 8}, {L(77), 8}, {L(78), 8, 0x8000}}, T(3)));
    return std::move(u.Bind());
  }();
  return unit;
}

}  // namespace lib_anim_set1

PPC_FUNC(LibAnimSet1_Init) { startup_unit::RunUnit(ctx, base, lib_anim_set1::TheUnit(), addr::Console_memcpy); }

}  // namespace guest
