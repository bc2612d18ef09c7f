// The library animation set 1 unit (the master initialiser's 203rd call): an animation list and three looping
// sequences over its copy of the frame library.
#include "guest/data_tables/group8/frame_library.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace lib_anim_set1 {

using namespace data_tables;

// Describes four items, a closed list and three sequences that each continue at themselves, and
// hands them to the shared builder. The sequences name library blocks by number, resolved through
// the library's pointer table, so the nested library copy belongs to this unit's start-up.
constexpr uint32_t kTable = 0x83B44DD8u;
constexpr uint32_t kGuardWord = 0x84A7B920u;

const ItemList& Items() {
  static const ItemList built = [] {
    // The 1 is the library table's position in kTables below; position 0 is this unit's own item
    // table.
    const auto L = [](uint16_t k, uint16_t duration = 0, uint16_t image = 0) {
      return SequenceFrame{k, 1, FrameWord(duration, image)};
    };
    ItemList l;
    l.Guarded(0x84A79510u, 0x84A7B918u, 8, ClosedOffsetTable({1, 2, 3}, 0));
    l.Guarded(0x84A79518u, 0x83B44F74u, 28, FrameSequence({L(71)}, 1));
    // Twelve 24-byte frames and a 4-byte tail naming item 2 make 292 bytes. The last frame's image
    // word carries 0x8000, as in the four-frame sequence below.
    l.Guarded(0x84A79534u, 0x83B44E50u, 292,
              FrameSequence({L(72),
                      L(73, 2),
                      L(74, 2),
                      L(73, 2),
                      L(72, 90),
                      L(73, 2),
                      L(74, 2),
                      L(73, 2),
                      L(72, 40),
                      L(73, 2),
                      L(74, 2),
                      L(73, 2, 0x8000)}, 2));
    l.Guarded(0x84A79658u, 0x83B44DE8u, 100, FrameSequence({L(75), L(76, 8), L(77, 8), L(78, 8, 0x8000)}, 3));
    return l;
  }();
  return built;
}

}  // namespace lib_anim_set1

PPC_FUNC(LibAnimSet1_Init) { static const uint32_t kNested[] = {addr::LibAnimSet1_CopyLibrary};
  // The order is fixed by the table numbers in the frames: moving the library table from position
  // 1 would redirect them.
  static const uint32_t kTables[] = {lib_anim_set1::kTable, frame_library::kLibraryCopies[0].table};
  static const uint32_t kGuards[] = {lib_anim_set1::kGuardWord};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::LibAnimSet1_Init,
                           .frame = 0,
                           .filler = addr::LibAnimSet1_FillTable,
                           .hook_calls = 2,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = lib_anim_set1::Items().items()});
}

}  // namespace guest
