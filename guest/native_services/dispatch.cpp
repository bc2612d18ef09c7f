// The state dispatchers that open the native services' code: each reads one state byte of the current
// object (A6) into D0.b and calls the routine its own table names for that state. Three kinds, by the byte
// they read: CurObj_DispatchByte2 (+0x02, four entries), CurObj_DispatchByte3 (+0x03, three entries) and
// CurObj_DispatchByte4 (+0x04, two entries); the tables lie back to back in the game's data.
#include "guest/native_services/routines.h"
#include "guest/objects/core/dispatch.h"

namespace guest {

namespace dispatch_detail {

using objects::Dispatcher;
// The byte offsets come from the shared object fields, so these dispatchers follow the object
// layout used by the other object code. Each offset belongs to one array below: a row that pairs a
// table with another array's offset would select its routine by the wrong state.
constexpr uint32_t kByte2 = objects::field::kRoutine, kByte3 = objects::field::kSubState;
constexpr uint32_t kByte4 = objects::field::kSubState2;
// Rooms are counted in table entries, not bytes. They follow from the spacing of the tables at
// four bytes an entry: 0x83A25B14 to 0x83A25B1C is 8 bytes, or two entries; 0x83A25B1C to
// 0x83A25B28 is 12 bytes, or three; 0x83A25BDC to 0x83A25BEC is 16 bytes, or four. A larger room
// would reach into the next table.
constexpr uint32_t kRoom2 = 4, kRoom3 = 3, kRoom4 = 2;

// Each row holds the guest address of the dispatcher routine, then the offset of its state byte,
// the guest address of its table and the table's room. Where a routine's name ends in four hex
// digits, they are the low half of the table address, as with 5B14 and 0x83A25B14, which gives a
// quick check of a row. The names with Stub in them carry no such digits, so their table can be
// read only from the row.
constexpr Dispatcher CurObj_DispatchByte4[] = {
    {addr::CurObj_DispatchByte4_5B14, {kByte4, 0x83A25B14u, kRoom4}},
};

// The rows are in address order, 12 bytes apart, so row i has its table at 0x83A25B1C + 12 * i.
// Row 4, for instance, is at 0x83A25B1C + 0x30 = 0x83A25B4C, and row 15 at 0x83A25BD0, whose three
// entries end at 0x83A25BDC, where the first table of CurObj_DispatchByte2 begins. The position of
// a row matters as well, because the lines at the end of the file refer to rows by number.
constexpr Dispatcher CurObj_DispatchByte3[] = {
    {addr::CurObj_DispatchByte3_5B1C, {kByte3, 0x83A25B1Cu, kRoom3}},
    {addr::CurObj_DispatchByte3_5B28, {kByte3, 0x83A25B28u, kRoom3}},
    {addr::CurObj_DispatchByte3_5B34, {kByte3, 0x83A25B34u, kRoom3}},
    {addr::CurObj_DispatchByte3_5B40, {kByte3, 0x83A25B40u, kRoom3}},
    {addr::CurObj_SubStateStubN1, {kByte3, 0x83A25B4Cu, kRoom3}},
    {addr::CurObj_DispatchByte3_5B58, {kByte3, 0x83A25B58u, kRoom3}},
    {addr::CurObj_SubStateStubN2, {kByte3, 0x83A25B64u, kRoom3}},
    {addr::CurObj_DispatchByte3_5B70, {kByte3, 0x83A25B70u, kRoom3}},
    {addr::CurObj_DispatchByte3_5B7C, {kByte3, 0x83A25B7Cu, kRoom3}},
    {addr::CurObj_DispatchByte3_5B88, {kByte3, 0x83A25B88u, kRoom3}},
    {addr::CurObj_DispatchByte3_5B94, {kByte3, 0x83A25B94u, kRoom3}},
    {addr::CurObj_DispatchByte3_5BA0, {kByte3, 0x83A25BA0u, kRoom3}},
    {addr::CurObj_SubStateStubN3, {kByte3, 0x83A25BACu, kRoom3}},
    {addr::CurObj_DispatchByte3_5BB8, {kByte3, 0x83A25BB8u, kRoom3}},
    {addr::CurObj_DispatchByte3_5BC4, {kByte3, 0x83A25BC4u, kRoom3}},
    {addr::CurObj_DispatchByte3_5BD0, {kByte3, 0x83A25BD0u, kRoom3}},
};

// The last table's room runs to the 28 bytes after it that nothing else reads (four to seven entries).
constexpr Dispatcher CurObj_DispatchByte2[] = {
    {addr::CurObj_DispatchByte2_5BDC, {kByte2, 0x83A25BDCu, kRoom2}},
    {addr::CurObj_DispatchByte2_5BEC, {kByte2, 0x83A25BECu, kRoom2}},
    {addr::CurObj_StateStubN4, {kByte2, 0x83A25BFCu, kRoom2}},
    {addr::CurObj_StateStubN5, {kByte2, 0x83A25C0Cu, kRoom2}},
    {addr::CurObj_StateStubN6, {kByte2, 0x83A25C1Cu, kRoom2}},
    {addr::CurObj_DispatchByte2_5C2C, {kByte2, 0x83A25C2Cu, kRoom2}},
    {addr::CurObj_DispatchByte2_5C3C, {kByte2, 0x83A25C3Cu, kRoom2}},
    {addr::CurObj_DispatchByte2_5C4C, {kByte2, 0x83A25C4Cu, kRoom2}},
    {addr::CurObj_DispatchByte2_5C5C, {kByte2, 0x83A25C5Cu, kRoom2}},
    {addr::CurObj_DispatchByte2_5C6C, {kByte2, 0x83A25C6Cu, kRoom2}},
    {addr::CurObj_StateStubN7, {kByte2, 0x83A25C7Cu, kRoom2}},
    {addr::CurObj_StateStubN8, {kByte2, 0x83A25C8Cu, kRoom2}},
    {addr::CurObj_DispatchByte2_5C9C, {kByte2, 0x83A25C9Cu, kRoom2}},
    {addr::CurObj_DispatchByte2_5CAC, {kByte2, 0x83A25CACu, kRoom2}},
    {addr::CurObj_DispatchByte2_5CBC, {kByte2, 0x83A25CBCu, kRoom2}},
    {addr::CurObj_StateStubN9, {kByte2, 0x83A25CCCu, kRoom2 + 3}},
};

}  // namespace dispatch_detail


// Each of these lines names an array, a routine and the number of that routine's row in the array.
// The number must agree with the row order above: CurObj_SubStateStubN1 is the fifth row of its
// array and so has 4. Numbering starts again at 0 for each array. Inserting or moving a row
// therefore means renumbering the lines for the rows after it, or a routine would be paired with
// the table of its neighbour.
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte4, CurObj_DispatchByte4_5B14, 0)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5B1C, 0)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5B28, 1)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5B34, 2)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5B40, 3)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_SubStateStubN1, 4)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5B58, 5)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_SubStateStubN2, 6)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5B70, 7)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5B7C, 8)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5B88, 9)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5B94, 10)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5BA0, 11)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_SubStateStubN3, 12)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5BB8, 13)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5BC4, 14)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte3, CurObj_DispatchByte3_5BD0, 15)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_DispatchByte2_5BDC, 0)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_DispatchByte2_5BEC, 1)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_StateStubN4, 2)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_StateStubN5, 3)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_StateStubN6, 4)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_DispatchByte2_5C2C, 5)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_DispatchByte2_5C3C, 6)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_DispatchByte2_5C4C, 7)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_DispatchByte2_5C5C, 8)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_DispatchByte2_5C6C, 9)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_StateStubN7, 10)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_StateStubN8, 11)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_DispatchByte2_5C9C, 12)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_DispatchByte2_5CAC, 13)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_DispatchByte2_5CBC, 14)
PUGIL_OBJECT_DISPATCHER(dispatch_detail::CurObj_DispatchByte2, CurObj_StateStubN9, 15)

}  // namespace guest
