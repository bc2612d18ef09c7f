// The eleven dispatchers of the stretch from the dropped item to the player-attached effect that do nothing
// but dispatch: each reads the state byte (or the variant) of the current object and calls the routine its
// game-data table names.
#include "guest/objects/core/dispatch.h"

namespace guest {

namespace objects::assists {

inline constexpr Dispatcher kDroppedItemBlockDispatchers[] = {
    {addr::CurObj_DispatchByte2_34E4, {field::kRoutine, 0x83A334E4u, 4}},
    {addr::CurObj_DispatchByte2_34F4, {field::kRoutine, 0x83A334F4u, 5}},
    {addr::CurObj_DispatchVariant_3508, {field::kVariant, 0x83A33508u, 20, IndexForm::Word, true}},
    {addr::CurObj_DispatchByte2_3564, {field::kRoutine, 0x83A33564u, 4}},
    {addr::CurObj_DispatchByte2_358C, {field::kRoutine, 0x83A3358Cu, 4}},
    {addr::CurObj_DispatchByte2_35C8, {field::kRoutine, 0x83A335C8u, 4}},
    {addr::CurObj_DispatchByte2_35E8, {field::kRoutine, 0x83A335E8u, 4}},
    {addr::CurObj_DispatchByte2_360C, {field::kRoutine, 0x83A3360Cu, 4}},
    {addr::CurObj_DispatchVariant_3624, {field::kVariant, 0x83A33624u, 2, IndexForm::Word, true}},
    {addr::CurObj_DispatchByte2_362C, {field::kRoutine, 0x83A3362Cu, 4}},
    {addr::CurObj_DispatchByte2_364C, {field::kRoutine, 0x83A3364Cu, 4}},
};

}  // namespace objects::assists

PUGIL_OBJECT_DISPATCHER(objects::assists::kDroppedItemBlockDispatchers, CurObj_DispatchByte2_34E4, 0)
PUGIL_OBJECT_DISPATCHER(objects::assists::kDroppedItemBlockDispatchers, CurObj_DispatchByte2_34F4, 1)
PUGIL_OBJECT_DISPATCHER(objects::assists::kDroppedItemBlockDispatchers, CurObj_DispatchVariant_3508, 2)
PUGIL_OBJECT_DISPATCHER(objects::assists::kDroppedItemBlockDispatchers, CurObj_DispatchByte2_3564, 3)
PUGIL_OBJECT_DISPATCHER(objects::assists::kDroppedItemBlockDispatchers, CurObj_DispatchByte2_358C, 4)
PUGIL_OBJECT_DISPATCHER(objects::assists::kDroppedItemBlockDispatchers, CurObj_DispatchByte2_35C8, 5)
PUGIL_OBJECT_DISPATCHER(objects::assists::kDroppedItemBlockDispatchers, CurObj_DispatchByte2_35E8, 6)
PUGIL_OBJECT_DISPATCHER(objects::assists::kDroppedItemBlockDispatchers, CurObj_DispatchByte2_360C, 7)
PUGIL_OBJECT_DISPATCHER(objects::assists::kDroppedItemBlockDispatchers, CurObj_DispatchVariant_3624, 8)
PUGIL_OBJECT_DISPATCHER(objects::assists::kDroppedItemBlockDispatchers, CurObj_DispatchByte2_362C, 9)
PUGIL_OBJECT_DISPATCHER(objects::assists::kDroppedItemBlockDispatchers, CurObj_DispatchByte2_364C, 10)

}  // namespace guest
