// The screen stack of the UI root and the natives on its screens, lists, grids and animations.
//
// The UI root (its address in the word kUiRootPtr) keeps its ScreenStack at word +136: the maps of animations, screens,
// value tables and keyed tables, sixteen entries for the open screens (entry 0 at the bottom) and their count. A screen
// is a UI element with an id word, a name, a flag word, four list slots and a handle word. A ScreenList keeps rows of
// cells, each cell {element, value}, and a selected row and column.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "runtime/vela/ppc/context.h"

namespace guest::screen_natives {

// Globals and constants of the game's data.
inline constexpr uint32_t kUiRootPtr = 0x847FAF4Cu;
inline constexpr uint32_t kZeroFloat = 0x82000AA0u;
inline constexpr uint32_t kOneFloat = 0x82000A30u;
// The mode of the engine objects, -1 or 0 to 10.
inline constexpr uint32_t kEngineObjectMode = 0x83A4F2C8u;
// The debug prints of these routines pass the game's own messages; where a message's place in the game's data is not
// known yet, the print gets the game's empty text.
inline constexpr uint32_t kUnplacedMessage = 0x8200354Bu;

// ScreenStack fields.
inline constexpr uint32_t kAnimationMap = 40, kScreenMap = 48, kValueTableMap = 60, kKeyedTableMap = 68;
inline constexpr uint32_t kEntries = 72, kCount = 136;
inline constexpr int32_t kCapacity = 16;
// UI element and screen fields.
inline constexpr uint32_t kElementId = 16, kElementKind = 20, kElementName = 28, kElementFlags = 112;
inline constexpr uint32_t kScreenLists = 376, kScreenListSlots = 4;
inline constexpr uint32_t kFlagBit0 = 0x1, kFlagBit1 = 0x2;
// The change bits of the flag word: the transform and the colour are computed again.
inline constexpr uint32_t kTransformChanged = 0x18, kColourChanged = 0x20;
// ScreenList fields: the rows array ({count, row...}; a row is {count, cell...}; a cell is {element, value}), the
// column count and the selected row and column.
inline constexpr uint32_t kListRows = 4, kListColumns = 8, kListRow = 12, kListColumn = 16;
inline constexpr uint32_t kCellElement = 0, kCellValue = 4;
// UIAnimation: six track slots from +8.
inline constexpr uint32_t kAnimationTracks = 8;
inline constexpr int32_t kAnimationTrackSlots = 6;
// Text elements (kind 1), and host elements (kind 3) with the sub-kind word that says what they carry.
inline constexpr uint32_t kTextKind = 1;
inline constexpr uint32_t kHostKind = 3, kHostSubKind = 368;
// Element mode bytes.
inline constexpr uint32_t kModeByteA = 278, kModeByteB = 279;

// The calls of routines whose own address is not known yet are made as from this address.
using file_layer::kUnplacedRoutine;

// The debug prints with a message of the game's data (r3) and its arguments (from r4).
template <typename... Words>
void LogA(Caller& call, uint32_t message, Words... args) {
  call(addr::DebugLogPrintA, {uint64_t(GA(message)), uint64_t(args)...});
}
template <typename... Words>
void LogChannel(Caller& call, uint32_t message, Words... args) {
  call(addr::DebugLogChannelPrint, {uint64_t(GA(message)), uint64_t(args)...});
}

// The screen stack of the root in the word kUiRootPtr (word +136 of the root), or 0.
uint32_t RootStack(Caller& call, const uint8_t* base);
inline int32_t StackCount(const uint8_t* base, uint32_t stack) { return vela::LoadS32(base, stack + kCount); }
inline uint32_t StackEntry(const uint8_t* base, uint32_t stack, int32_t i) {
  return vela::Load32(base, stack + kEntries + 4u * uint32_t(i));
}

// The engines of the routines below, on the calling routine's Caller.
uint32_t TopScreen(Caller& call, const uint8_t* base);
uint32_t OpenTop(Caller& call, const uint8_t* base);
uint32_t FindScreen(Caller& call, const uint8_t* base, uint32_t id);
uint32_t TopScreenIdIs(Caller& call, const uint8_t* base, uint32_t id);
uint32_t StackContains(Caller& call, const uint8_t* base, uint32_t id);
void PopTopScreen(Caller& call, const uint8_t* base);
uint32_t ListCellAt(Caller& call, const uint8_t* base, uint32_t list, uint32_t row, uint32_t column);
uint32_t ListSelectedElement(Caller& call, const uint8_t* base, uint32_t list, uint32_t row, uint32_t column);
uint32_t FindAnimation(Caller& call, const uint8_t* base, uint32_t id);
uint32_t AnimationTrackSlot(Caller& call, const uint8_t* base, uint32_t animation, int32_t slot);
uint32_t FindAnimationTrack(Caller& call, const uint8_t* base, uint32_t id, int32_t slot);
uint32_t AnimationKey(Caller& call, const uint8_t* base, uint32_t id, int32_t slot, int32_t index);
// The element's position x and y from lanes 0 and 1 of the owner's point slot evaluated for the parameter;
// z and w kept.
void UIElement_SetPositionXYFrom(vela::PPCContext& ctx, uint8_t* base, uint32_t owner, uint32_t slot,
                                 uint32_t element, uint32_t parameter);
// A key's value from the 16 bytes at the source (its address rounded down to 16); the key's word +36 is cleared.
void StoreKeyVector(uint8_t* base, uint32_t key, uint32_t source);
// The first live engine object whose name hash matches, 0 when the system or the object is missing.
uint32_t FindEngineObjectByHash(const uint8_t* base, uint32_t hash);
// A table-bound element's selection set to the index of the key in its source's pair table: 0, or -1 (logged)
// when the source has no pair table or the key is not in it.
int32_t UIBound_SelectKey(Caller& call, uint8_t* base, uint32_t element, uint32_t key);
// The text of a text element with its style: a null text or the no-text marker empties it with style 0.
void SetTextAndStyle(Caller& call, const uint8_t* base, uint32_t element, uint32_t text, uint32_t style);
// The index wrapped into 0..n-1 (n at least 1) as the key lookup wraps it: -1 is the last key.
int32_t WrapKeyIndex(int32_t index, int32_t n);

}  // namespace guest::screen_natives

namespace guest {

// Routines of the screen stack and the screen natives whose addresses are not known yet.
PPC_FUNC(ScreenStack_GetTop);
PPC_FUNC(ScreenStack_FindScreen);
PPC_FUNC(TopScreen_IdIs);
PPC_FUNC(Screen_BroadcastById);
PPC_FUNC(Screen_SetFlagBit0);
PPC_FUNC(Screen_SetFlagBit1);
PPC_FUNC(TopScreen_ClearHandle);
PPC_FUNC(ScreenStack_CloseAll);
PPC_FUNC(ScreenStack_SetScreensActive);
PPC_FUNC(TopScreen_FirstListSelectedRow);
PPC_FUNC(TopScreen_FirstListSelectedColumn);
PPC_FUNC(TopScreen_FirstListRowCount);
PPC_FUNC(TopScreen_FirstListRowLength);
PPC_FUNC(TopScreen_FirstListWord36);
PPC_FUNC(TopScreen_SelectInFirstListBoth);
PPC_FUNC(TopScreen_SetFirstListWord36);
PPC_FUNC(TopScreen_SetFirstListValueAt);
PPC_FUNC(TopScreen_SetFirstListValue);
PPC_FUNC(TopScreen_FillFirstListValues);
PPC_FUNC(TopScreen_SetListFlags);
PPC_FUNC(TopScreen_SetListsEnabled);
PPC_FUNC(TopScreen_LoadListValueBytes);
PPC_FUNC(TopScreen_ListSelectedIndex);
PPC_FUNC(TopScreen_ListWord36);
PPC_FUNC(TopScreen_ListRowOfElement);
PPC_FUNC(TopScreen_ListColumnOfElement);
PPC_FUNC(TopScreen_SelectInList);
PPC_FUNC(TopScreen_SelectInListBoth);
PPC_FUNC(TopScreen_SetListWord36);
PPC_FUNC(TopScreen_SetListEnabled);
PPC_FUNC(TopScreen_SetListValueAt);
PPC_FUNC(TopScreen_LoadOneListValueBytes);
PPC_FUNC(UIGridNative_CursorIndexFromPrevious);
PPC_FUNC(UIGridNative_CellCount);
PPC_FUNC(UIGridNative_CursorTextWord420);
PPC_FUNC(UIGridNative_CountFlaggedColumns);
PPC_FUNC(UIGridNative_CountFlaggedRows);
PPC_FUNC(UIGridNative_CountFlaggedCells);
PPC_FUNC(UIGridNative_ColumnsExceedVisible);
PPC_FUNC(UIGridNative_RowsExceedVisible);
PPC_FUNC(UIGridNative_CellTextWord420);
PPC_FUNC(UIGridNative_CellGraphicWord388);
PPC_FUNC(UIGridNative_SetCellTexts);
PPC_FUNC(UIGridNative_SetCellTextsByIndex);
PPC_FUNC(UIGridNative_SetCellVisibility);
PPC_FUNC(UIGridNative_SetCellColors);
PPC_FUNC(UIGridNative_SetCellHandlers);
PPC_FUNC(UIGridNative_SetCellHandlerArgs);
PPC_FUNC(UIGridNative_SetCellFlagsFromBytes);
PPC_FUNC(UIGridNative_SetCursorFlag);
PPC_FUNC(UIGridNative_SetCursorColor);
PPC_FUNC(UIGridNative_MoveRowBack);
PPC_FUNC(UIGridNative_MoveRowForward);
PPC_FUNC(UIGridNative_MoveColumnBack);
PPC_FUNC(UIGridNative_MoveColumnForward);
PPC_FUNC(UIGridNative_ActivateCursorCell);
PPC_FUNC(UIElement_SetPositionFrom);
PPC_FUNC(UIElement_SetPosition);
PPC_FUNC(UIElement_MovePosition);
PPC_FUNC(UIElement_SetPositionX);
PPC_FUNC(UIElement_SetPositionY);
PPC_FUNC(UIElement_SetPositionZ);
PPC_FUNC(UIElement_GetPositionX);
PPC_FUNC(UIElement_GetPositionY);
PPC_FUNC(UIElement_GetPositionZ);
PPC_FUNC(UIElement_SetScaleFrom);
PPC_FUNC(UIElement_SetScale);
PPC_FUNC(UIElement_MoveScale);
PPC_FUNC(UIElement_SetScaleX);
PPC_FUNC(UIElement_SetScaleY);
PPC_FUNC(UIElement_SetScaleZ);
PPC_FUNC(UIElement_SetRotationFrom);
PPC_FUNC(UIElement_SetRotation);
PPC_FUNC(UIElement_SetColorFrom);
PPC_FUNC(UIElementNative_SetColor);
PPC_FUNC(UIElement_SetColorBytes);
PPC_FUNC(UIElement_SetColorR);
PPC_FUNC(UIElement_SetColorG);
PPC_FUNC(UIElement_SetColorB);
PPC_FUNC(UIElement_SetColorA);
PPC_FUNC(UIElement_GetColorR);
PPC_FUNC(UIElement_GetColorG);
PPC_FUNC(UIElement_GetColorB);
PPC_FUNC(UIElement_GetColorA);
PPC_FUNC(UIElement_GetPositionAddress);
PPC_FUNC(UISliderNative_SetValue);
PPC_FUNC(UISliderNative_SetValueNow);
PPC_FUNC(UISliderNative_SetValueInt);
PPC_FUNC(UISliderNative_SetValueIntNow);
PPC_FUNC(UISliderNative_GetValue);
PPC_FUNC(UISliderNative_GetPosition);
PPC_FUNC(UISliderNative_SetMin);
PPC_FUNC(UISliderNative_SetMinInt);
PPC_FUNC(UISliderNative_GetMin);
PPC_FUNC(UISliderNative_GetMinInt);
PPC_FUNC(UISliderNative_SetMax);
PPC_FUNC(UISliderNative_SetMaxInt);
PPC_FUNC(UISliderNative_GetMax);
PPC_FUNC(UISliderNative_GetMaxInt);
PPC_FUNC(UISliderNative_SetExtra);
PPC_FUNC(UISliderNative_SetExtraInt);
PPC_FUNC(UISliderNative_GetExtra);
PPC_FUNC(UISliderNative_GetExtraInt);
PPC_FUNC(AnimKey_SetPositionX);
PPC_FUNC(AnimKey_SetPositionY);
PPC_FUNC(AnimKey_SetPositionZ);
PPC_FUNC(AnimKey_SetPositionXYZ);
PPC_FUNC(AnimKey_SetPosition);
PPC_FUNC(AnimKey_SetScaleX);
PPC_FUNC(AnimKey_SetScaleY);
PPC_FUNC(AnimKey_SetScaleZ);
PPC_FUNC(AnimKey_SetScaleXYZ);
PPC_FUNC(AnimKey_SetScale);
PPC_FUNC(AnimKey_SetColorR);
PPC_FUNC(AnimKey_SetColorG);
PPC_FUNC(AnimKey_SetColorB);
PPC_FUNC(AnimKey_SetColorA);
PPC_FUNC(AnimKey_SetColorRGBA);
PPC_FUNC(AnimKey_SetRotationX);
PPC_FUNC(AnimKey_SetRotationY);
PPC_FUNC(AnimKey_SetRotationZ);
PPC_FUNC(AnimKey_SetRotationXYZ);
PPC_FUNC(AnimKey_SetRotation);
PPC_FUNC(ScriptValue_SetVector);
PPC_FUNC(ValueTable_GetEntry);
PPC_FUNC(ValueTable_Count);
PPC_FUNC(KeyedTable_GetValueAt);
PPC_FUNC(ScriptValue_GetTableEntry);

PPC_FUNC(KeyedTable_TriggerByKey);
PPC_FUNC(KeyedTable_TriggerByKeyMode2);
PPC_FUNC(KeyedTable_TriggerRandom);
PPC_FUNC(KeyedTable_TriggerRandomMode2);
PPC_FUNC(TopScreen_TriggerKeyedEntry);
PPC_FUNC(UIBound_StoreSource);
PPC_FUNC(UIBoundNative_SetSource);
PPC_FUNC(UIBoundNative_SendToSource);
PPC_FUNC(UIElementNative_SetShown);
PPC_FUNC(UIElementNative_GetFloat412);
PPC_FUNC(UIElementNative_SetFloat416);
PPC_FUNC(UIElementNative_GetWord420);
PPC_FUNC(EngineObjectMode_Get);
PPC_FUNC(EngineObjectModeNative_Get);
PPC_FUNC(EngineObjectWordD0_Set);
PPC_FUNC(EngineObjectWordD0Native_Set);
PPC_FUNC(EngineObjectDefaultLevel_Set);
PPC_FUNC(GlobalLevels_Set);
PPC_FUNC(ScriptGlobalToggle_Set);
PPC_FUNC(ScriptGlobalToggle_Get);
PPC_FUNC(ScriptGlobalToggle_Flip);
PPC_FUNC(UIInput_SetWord116);
PPC_FUNC(ScriptDebugPrint);
PPC_FUNC(ScriptNative_Nothing);
PPC_FUNC(UIElement_SetFlagBit0);
PPC_FUNC(UIElement_SetFlagBit1);
PPC_FUNC(UIElement_SetByte277ByName);
PPC_FUNC(UIElement_GetAnimationPlayer);
PPC_FUNC(UIElement_GetAnimationTime);
PPC_FUNC(UISequenceNative_Pause);
PPC_FUNC(UISequenceNative_Restart);
PPC_FUNC(UISequenceNative_Resume);
PPC_FUNC(UISequenceNative_SetSpeed);
PPC_FUNC(UISequenceNative_IsPaused);
PPC_FUNC(UISequenceNative_IsCurrentValid);
PPC_FUNC(UISequenceNative_Count);
PPC_FUNC(UIItemArrayNative_SetKind);
PPC_FUNC(UIItemArrayNative_Setup);
PPC_FUNC(UIItemArrayNative_SetWord12);
PPC_FUNC(UIObject_InvokeSlot2);
PPC_FUNC(UISceneElement_HasNodeData);
PPC_FUNC(UIElement_SetWord372);
PPC_FUNC(UIElement_GetWord372);
PPC_FUNC(UIElement_SetWord384);
PPC_FUNC(EngineObjectNative_Release);
PPC_FUNC(EngineObjectNative_SetSource);
PPC_FUNC(EngineObjectNative_StopPlayer);
PPC_FUNC(EngineObjectNative_Start);
PPC_FUNC(EngineObjectNative_Stop);
PPC_FUNC(EngineObjectRecordNative_IsIdleForText);
PPC_FUNC(UIObjectHostNative_Detach);
PPC_FUNC(UIObjectHostNative_SetCue);
PPC_FUNC(UIObjectHost_CueCallback);
PPC_FUNC(UIBoundNative_SelectKey);
PPC_FUNC(EngineObjectNative_SetText);
PPC_FUNC(EngineObjectNative_GetTextAddress);
PPC_FUNC(EngineObjectNative_SetFloat408);
PPC_FUNC(EngineObjectNative_TestFlag1);
PPC_FUNC(EngineObjectNative_TestFlag2);
PPC_FUNC(EngineObjectNative_TestFlag4);
PPC_FUNC(EngineObjectNative_TestFlag128);
PPC_FUNC(EngineObjectNative_SetState2);
PPC_FUNC(EngineObjectNative_ToggleState2);
PPC_FUNC(EngineObjectNative_SetFlag4);
PPC_FUNC(EngineObjectNative_ToggleFlag4);
PPC_FUNC(EngineObjectNative_SetWord400);
PPC_FUNC(EngineObjectNative_SetFloat396);
PPC_FUNC(EngineObjectNative_GetField140Address);
PPC_FUNC(EngineObjectNative_GetField268Address);
PPC_FUNC(EngineObjectNative_PlayerOp12);
PPC_FUNC(EngineObjectNative_PlayerOp13);
PPC_FUNC(EngineObjectNative_TableEntryBusy);
PPC_FUNC(EngineObjects_FindByHash);
PPC_FUNC(EngineObjectNative_GetFloat396);
PPC_FUNC(EngineObjectNative_AttachToElement);
PPC_FUNC(UIText_SetTextAndStyle);
PPC_FUNC(UITextNative_SetFont);
PPC_FUNC(UITextNative_ShowAll);
PPC_FUNC(UITextNative_IsAllShown);
PPC_FUNC(UITextNative_GetWidth);
PPC_FUNC(UITextNative_CountLineBreaks);
PPC_FUNC(UITextNative_HasLineBreak);
PPC_FUNC(EngineObjectModeNative_Set);
PPC_FUNC(UISceneElement_UpdateNode);
PPC_FUNC(UIElement_SetVector432);
PPC_FUNC(UISceneElement_UpdateNodeAsRoot);
PPC_FUNC(UIElement_StopAnimation);
PPC_FUNC(UIGridNative_StartCellChildAnimation);
PPC_FUNC(PointSlot_SetWord0);
PPC_FUNC(PointSlot_SetTrackA);
PPC_FUNC(PointSlot_SetTrackB);
PPC_FUNC(PointSlot_SetWord12);
PPC_FUNC(PointSlot_SetWord16);
PPC_FUNC(PointSlot_EvalToElement);
PPC_FUNC(PointSlot_EvalToElementOwnParam);
PPC_FUNC(PointSlot_MergeToElement);
PPC_FUNC(PointSlot_MergeToElementOwnParam);
PPC_FUNC(PointSlot_EvalToAnimKey);
PPC_FUNC(PointSlot_EvalToAnimKeyOwnParam);
PPC_FUNC(PointSlot_PermuteToAnimKey);
PPC_FUNC(PointSlot_PermuteToAnimKeyOwnParam);
PPC_FUNC(PointOwner_SetFloatPairA);
PPC_FUNC(PointOwner_SetFloatPairB);
PPC_FUNC(AnimKey_SetColorU32);
PPC_FUNC(UIElement_SetModeBytes);
PPC_FUNC(ScreenList_CellAt);
PPC_FUNC(ScreenList_SelectedElement);
PPC_FUNC(UIAnimation_Find);
PPC_FUNC(UIAnimation_GetTrackSlot);
PPC_FUNC(UIAnimation_FindTrack);
PPC_FUNC(UIAnimation_GetKey);
PPC_FUNC(UIElement_SendEventDeep);
PPC_FUNC(UIElement_SetByte278);
PPC_FUNC(UIElement_SetByte279);

}  // namespace guest
