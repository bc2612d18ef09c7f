// The 27 state dispatchers of the assist and scene-object stretch, in program order. Each reads one state
// byte of the current object and calls the routine its game-data table names; the sub-state dispatchers of
// the assist states clear the visible counter first and draw the object afterwards when it is in its window
// (one of them in the wide window), and the last two clear the counter only, leaving the drawing to the
// state they run.
#include "guest/objects/assists/routines.h"
#include "guest/objects/core/dispatch.h"

namespace guest {

namespace objects::assists {

// Drives the object state machines of this stretch from data: a row pairs a dispatcher's own
// address with the state byte it reads, the table of routines and the number of entries. The row
// may then name a step to take after the routine and a final flag that has the visible counter
// cleared first. The macro lines at the end turn the rows into callable functions, picking them by
// position, so table and macro lines have to stay in the same order. Rows 19 to 21 select by
// sub-state as well, but ask for neither clearing nor drawing.
inline constexpr Dispatcher kStretchDispatchers[] = {
    {addr::CurObj_DispatchByte2_3324, {field::kRoutine, 0x83A33324u, 4}},
    {addr::CurObj_DispatchVariant_3334, {field::kVariant, 0x83A33334u, 12, IndexForm::Word, true}},
    {addr::CurObj_DispatchByte2_3388, {field::kRoutine, 0x83A33388u, 4}},
    {addr::CurObj_DispatchByte2_3398, {field::kRoutine, 0x83A33398u, 4}},
    {addr::CurObj_DispatchByte2_33A8, {field::kRoutine, 0x83A333A8u, 4}},
    {addr::CurObj_DispatchByte2_33B8, {field::kRoutine, 0x83A333B8u, 4}},
    {addr::CurObj_DispatchByte2_33C8, {field::kRoutine, 0x83A333C8u, 4}},
    {addr::CurObj_DispatchByte2_33D8, {field::kRoutine, 0x83A333D8u, 4}},
    {addr::CurObj_DispatchByte3_33E8, {field::kSubState, 0x83A333E8u, 2}, After::Cull, true},
    {addr::CurObj_DispatchByte3_33F0, {field::kSubState, 0x83A333F0u, 2}, After::Cull, true},
    {addr::CurObj_DispatchByte2_33F8, {field::kRoutine, 0x83A333F8u, 4}},
    {addr::CurObj_DispatchByte3_3408, {field::kSubState, 0x83A33408u, 2}, After::CullWide, true},
    {addr::CurObj_DispatchByte2_3410, {field::kRoutine, 0x83A33410u, 4}},
    {addr::CurObj_DispatchByte3_3420, {field::kSubState, 0x83A33420u, 3}, After::Cull, true},
    {addr::CurObj_DispatchByte2_342C, {field::kRoutine, 0x83A3342Cu, 4}},
    {addr::CurObj_DispatchByte2_343C, {field::kRoutine, 0x83A3343Cu, 4}},
    {addr::CurObj_DispatchByte2_344C, {field::kRoutine, 0x83A3344Cu, 4}},
    {addr::CurObj_DispatchByte2_345C, {field::kRoutine, 0x83A3345Cu, 4}},
    {addr::CurObj_DispatchByte2_346C, {field::kRoutine, 0x83A3346Cu, 4}},
    {addr::CurObj_DispatchByte3_347C, {field::kSubState, 0x83A3347Cu, 2}},
    {addr::CurObj_DispatchByte3_3484, {field::kSubState, 0x83A33484u, 2}},
    {addr::CurObj_DispatchByte3_348C, {field::kSubState, 0x83A3348Cu, 2}},
    {addr::CurObj_DispatchByte2_3494, {field::kRoutine, 0x83A33494u, 4}},
    {addr::CurObj_DispatchByte2_34A4, {field::kRoutine, 0x83A334A4u, 4}},
    {addr::CurObj_DispatchByte2_34B4, {field::kRoutine, 0x83A334B4u, 4}},
    {addr::CurObj_DispatchByte2_34C4, {field::kRoutine, 0x83A334C4u, 4}, After::Nothing, true},
    {addr::CurObj_DispatchByte2_34D4, {field::kRoutine, 0x83A334D4u, 4}, After::Nothing, true},
};
// Ties the table to the macro lines below, which use the indexes 0 to 26: a row added or dropped
// here stops the build until this number is changed too. It checks the count alone, so two swapped
// rows pass unnoticed. The entry counts are not checked either; except in the variant row, count
// times four bytes leads exactly to the next row's table, as 3 entries from 0x83A33420 end at
// 0x83A3342C.
static_assert(sizeof(kStretchDispatchers) / sizeof(kStretchDispatchers[0]) == 27);

}  // namespace objects::assists

// The number is the row's position in the table, counted from 0, and has to belong to the row that
// carries the same name. The four digits at the end of a name are the low half of its table
// address, which gives a quick check: CurObj_DispatchByte3_3420 takes index 13, and row 13 holds
// 0x83A33420 with three routines. A row inserted before it would move it to 14 and raise every
// later index by one as well. The table name is qualified because these lines stand outside the
// namespace that holds it.
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_3324, 0)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchVariant_3334, 1)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_3388, 2)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_3398, 3)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_33A8, 4)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_33B8, 5)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_33C8, 6)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_33D8, 7)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte3_33E8, 8)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte3_33F0, 9)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_33F8, 10)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte3_3408, 11)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_3410, 12)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte3_3420, 13)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_342C, 14)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_343C, 15)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_344C, 16)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_345C, 17)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_346C, 18)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte3_347C, 19)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte3_3484, 20)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte3_348C, 21)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_3494, 22)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_34A4, 23)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_34B4, 24)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_34C4, 25)
PUGIL_OBJECT_DISPATCHER(objects::assists::kStretchDispatchers, CurObj_DispatchByte2_34D4, 26)

}  // namespace guest
