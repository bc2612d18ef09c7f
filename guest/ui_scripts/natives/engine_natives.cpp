// The engine's own script natives, registered first, at indexes 0 to 540, under fixed name hashes. A routine
// whose guest address is not known yet is registered as 0: its name is found, and a call of it reaches the
// unresolved-call path.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/natives/routines.h"

namespace guest {

namespace engine_natives_detail {

// Feeds a fixed list of 541 native registrations into the guest's native table, one insert call
// per row. Each row of the constant array carries three words, and the registration routine walks
// the array from first to last, handing those words to NativeTable_Insert as its arguments. No
// index is passed along, so a native's number comes only from its place in the sequence of calls;
// row order is therefore part of the data, and this routine has to run before anything else is
// inserted. The array lives in host memory and is never written, so guest code receives its
// contents only as call arguments.
struct Registration {
  // The key handed over as the first insert argument. It is stored as a ready constant and nothing
  // here computes it from text, so editing the routine name in a row's trailing comment changes
  // nothing at run time. That name does not determine the hash either: two rows are marked
  // UINative_DefaultOp, one with 0xB1B7094D and one with 0x3EEE3CE9, and both are separate
  // registrations with their own positions.
  uint32_t hash;
  // Passed through unchanged as the second insert argument; nothing here looks it up or checks it
  // against the routine. It belongs to the registration and not to the routine: DebugOutputSink is
  // registered with 197, 127, 213 and several other values, and 78 is shared by many unrelated
  // routines. When a row's address is filled in or changed, the signature has to be judged on its
  // own. All three fields have the same type, so a row with two values swapped still compiles.
  uint32_t signature;
  // Zero is a marker and not an address, and the registration loop tests for exactly that value
  // before it converts anything. A row with 0 still takes up its position and still carries a real
  // hash and signature, so an address found later can replace the 0 without touching the
  // neighbouring rows. DebugOutputSink is a different case: it is a known, nonzero address, so
  // rows that use it are registered with a routine and do not count as unresolved.
  uint32_t routine;  // image A address, 0 when not known
};

// Row order is the contract here. The first row, 0x6A9CB0D8, becomes index 0, Native_AttachToNamed
// becomes index 1, and the last row, Native_AccumulatorSetFloat, becomes index 540. Inserting,
// removing or moving a row renumbers every row between the old and new places, or all rows after
// it, so rows must not be sorted or grouped for tidiness. Rows with routine 0 must stay for the
// same reason: dropping 0x5911DD88 at index 3 would pull Native_PostObjectEvent from index 8 down
// to 7. One routine may appear in several rows, as Native_DebugOutput does with signatures 79 and
// 78.
constexpr Registration kEngineNatives[] = {
    {0x6A9CB0D8u, 78, 0},  // ScriptObject_InvokeSlot9
    {0x662D0D66u, 4, addr::Native_AttachToNamed},
    {0xFF3EEFBDu, 93, addr::Native_StartKeyedTimer},
    {0x5911DD88u, 54, 0},  // ScriptResult_AddWord
    {0xEE76C7C2u, 182, 0},  // NativeRenderSlot_SetLevel
    {0xF606755Cu, 182, 0},  // NativeRenderSlot_SetFactor
    {0x46290031u, 183, 0},  // NativeRenderSlot_AddLevelKey
    {0x52AC81DFu, 183, 0},  // NativeRenderSlot_AddTrack1Key
    {0x32CD1917u, 94, addr::Native_PostObjectEvent},
    {0x94A47C62u, 78, addr::UIObject_FireEvent7},
    {0x5B973CA1u, 78, addr::Native_ObjectFireEvent8},
    {0xDF74FFFAu, 77, 0},  // ModuleSwitches_Disable
    {0x7D0FF21Du, 77, 0},  // ModuleSwitches_Enable
    {0xBDAF7FEEu, 181, addr::InputMap_Bind},
    {0x3229DD66u, 197, addr::InputMap_ClearGameBindings},
    {0x73CDAE7Au, 181, addr::InputMap_Unbind},
    {0xC60B2B16u, 185, addr::InputMap_UnbindGameActionsOfButton},
    {0xCDCEFF48u, 164, addr::InputMap_UnbindGameAction},
    {0x1D8B363Fu, 68, addr::InputMap_GetSystemAction},
    {0xB794EEF8u, 67, addr::Native_InputFirstSystemAction},
    {0x1F35C717u, 67, 0},  // KeyedList_GetFirstEntry
    {0x5180E04Au, 68, addr::InputMap_GetGameAction},
    {0xDA4D50D3u, 197, addr::DebugOutputSink},
    {0xFDDA0C77u, 29, 0},
    {0x5E1BD334u, 127, addr::DebugOutputSink},
    {0x11FEA253u, 213, addr::DebugOutputSink},
    {0x0B82526Cu, 213, 0},  // DisplayPass_SetDefaults
    {0x3092867Eu, 169, 0},  // DisplayPass_Set
    {0xAFDFBD5Du, 78, 0},
    {0x3C69E867u, 94, addr::Native_ClearStateByName},
    {0x95461E38u, 94, 0},  // ScriptObject_SetFlagByName
    {0x87669E21u, 161, addr::DebugOutputSink},
    {0x437A2B84u, 161, 0},  // ItemSet_Apply
    {0x2433D90Bu, 160, addr::Native_InvokeObjectHandler},
    {0x4A208B65u, 205, addr::Native_SetRecordByte60},
    {0x519C53C1u, 78, addr::DebugOutputSink},
    {0x179CED64u, 111, addr::SceneVar_AddFloat},
    {0x3191D6C7u, 113, addr::SceneVar_AddInt},
    {0xA4766157u, 44, addr::SceneVar_GetFlag},
    {0xD9DFDD1Eu, 24, addr::SceneVar_GetFloat},
    {0xE7621871u, 45, 0},  // SceneVar_GetInt
    {0xD74C7BC3u, 108, addr::SceneVar_GetFlagB},
    {0x31901840u, 110, 0},
    {0x945802E5u, 112, addr::SceneVar_GetIntB},
    {0x3C3121DAu, 109, addr::SceneVar_SetFlag},
    {0x212EE2CFu, 111, 0},  // SceneVar_SetFloat
    {0x7F2558FCu, 113, 0},  // SceneVar_SetInt
    {0xD1844BF1u, 11, 0},  // UINative_QueryTextPathF
    {0x0EF1B4E9u, 91, addr::Native_StartPairTask},
    {0xEA3BC3E0u, 213, addr::DebugOutputSink},
    {0x41C7B204u, 1, 0},  // UI_FindElementLogged
    {0x80B4120Fu, 85, addr::Native_CallObjectSlot224},
    {0x5E8FBE33u, 199, 0},  // Job_ReplaceKind0
    {0x7FC67FE2u, 169, 0},  // Job_Submit11
    {0x0DB1CC45u, 174, addr::Native_SubmitJob12},
    {0xEFB3EEEEu, 167, 0},
    {0xE23F54AAu, 167, addr::Native_SubmitJob3},
    {0x187192F0u, 171, 0},  // Job_ReplaceKind5
    {0x1DE32FFAu, 175, addr::Native_RestartJob},
    {0x3C7DAB6Au, 167, addr::Native_SubmitJob9},
    {0xFA3CE7F6u, 175, 0},  // Job_CancelKind
    {0x22A62563u, 213, 0},  // Job_CancelAll
    {0x6D631A34u, 171, 0},  // Job_Submit4
    {0x41549FCFu, 172, 0},  // Job_Submit14
    {0x3768AB1Bu, 173, 0},  // Job_Submit13
    {0xE9004C7Eu, 210, addr::DebugOutputSink},
    {0x1B0BED52u, 59, 0},  // GameHook_Call15
    {0xAFECBAA9u, 12, 0},  // GameHook_Call13
    {0x0822A79Eu, 197, 0},  // GameHook_Call14
    {0x8726CFAEu, 176, 0},  // GameHook_Call12
    {0x9BB60E5Fu, 161, 0},  // GameHook_Call11
    {0x14FC1C37u, 176, 0},  // CallRegisteredHook
    {0x4F34D513u, 213, 0},  // GameHook_Call9
    {0xE8C23B31u, 76, 0},  // GameHook_Call8
    {0x003C33E5u, 32, addr::Native_Kind16EntryValue},
    {0xA12C8A47u, 114, 0},  // ScriptObject_GetWordAt
    {0x802EA89Bu, 35, addr::Native_ControlGetValue},
    {0x6A637BCBu, 19, 0},  // GameHook_Call7
    {0x48AF364Du, 33, addr::DebugOutputSink},
    {0xB413538Eu, 76, 0},  // GetCurrentLanguage
    {0x97E262C8u, 59, 0},  // ScriptResult_GetWord
    {0xBBDE672Du, 23, 0},  // ObjectTimer_Elapsed
    {0x19DE113Eu, 23, 0},  // ObjectTimer_Progress
    {0x5BCAAAF4u, 23, 0},  // ObjectTimer_Remaining
    {0xC9EC2AB8u, 23, addr::Native_TimerProgress},
    {0x12BDD0B6u, 25, 0},
    {0x6F11EAAAu, 19, 0},
    {0xF088ECAAu, 86, 0},
    {0xF5C38FF3u, 86, 0},
    {0x380426EDu, 28, 0},  // Random_FloatBetween
    {0xE4C8B753u, 57, 0},  // Random_IntBetween
    {0x81DCEF15u, 65, addr::InputAction_IsHeld},
    {0x3ED06E49u, 19, 0},  // Lobby_LocalPlayerReady
    {0x95CA7CC4u, 35, addr::Native_ObjectVirtual32},
    {0x3EA21D6Fu, 18, 0},
    {0x6423E75Bu, 15, 0},
    {0x50B9AA41u, 12, 0},  // Value_EqualsFixedId
    {0x1A3E754Bu, 76, 0},  // GameHook_Call6
    {0xF6ECCCC9u, 15, 0},
    {0x75B69C06u, 3, addr::Native_ObjectHasTask},
    {0x7D26FA38u, 3, 0},  // ObjectTimer_IsRunning
    {0xC9946038u, 14, 0},  // GameHook_Call2
    {0xC44F6A25u, 13, 0},  // GameHook_Call5
    {0x2FD917A5u, 8, 0},  // UINative_SelectStyleByText
    {0xBB56A6C4u, 69, addr::TrackNative_EntryColumn2},
    {0xAF8D19F9u, 70, 0},  // TrackNative_EntryColumnValue
    {0x08F5E529u, 31, 0},  // TrackClock_NearestBeatDistance
    {0x3F29F32Fu, 27, 0},  // TrackClock_TimeToBeat
    {0x2294D0BAu, 28, 0},  // TrackClock_TimeToUnit
    {0x3EA0DC20u, 27, 0},  // TrackClock_TimeToBar
    {0x0B441E5Au, 69, addr::TrackNative_EntryColumn1},
    {0x89B1E57Au, 31, 0},  // TrackClock_BeatPulse
    {0x2607A9D7u, 31, 0},  // TrackClock_BeatRemaining
    {0x3E00AB59u, 31, 0},  // TrackClock_BarPulse
    {0x2523F90Du, 31, 0},  // TrackClock_BarRemaining
    {0xD606ECA0u, 213, 0},  // TrackList_Rebuild
    {0x73504DDAu, 76, 0},  // TrackNative_RowFlags
    {0xB5847C7Eu, 69, 0},  // TrackNative_RowValue2
    {0xD80A6151u, 76, 0},  // TrackNative_RowColours
    {0x668653CBu, 19, 0},  // TrackNative_HasRandomRow
    {0xFD84BE9Du, 54, 0},  // TrackNative_LastRowIndex
    {0xE92703F3u, 59, 0},  // TrackNative_SortColumn
    {0xE1050503u, 59, 0},  // TrackList_RandomEntryIndex
    {0xAFC9B4D3u, 54, 0},  // TrackList_RowToEntryIndex
    {0xD7A16AD3u, 70, 0},  // TrackNative_RowColumnValue
    {0x32A1696Cu, 76, 0},  // TrackNative_SortColumnId
    {0x807814B0u, 76, 0},  // TrackList_BuildGroupedView
    {0xD6A1ACFBu, 76, 0},  // TrackNative_RowTexts
    {0x02169652u, 69, 0},  // TrackNative_RowValue1
    {0xCF8E6524u, 197, 0},  // TrackList_SortByNextColumn
    {0x69988548u, 161, addr::TrackNative_SetRandomRowFlag},
    {0x334AA0D0u, 197, 0},  // TrackList_SortBy
    {0xE96D5179u, 197, 0},  // TrackNative_PlayIndex
    {0x1A7A7715u, 176, 0},  // TrackNative_PlayId
    {0x2A084AD3u, 197, 0},  // TrackNative_SelectIndex
    {0xAA601A69u, 213, 0},  // TrackNative_PlayRandom
    {0xDECB2C39u, 59, 0},  // TrackNative_Restart
    {0x088E6DB7u, 213, 0},  // TrackPlayer_Reset
    {0x47878F7Eu, 49, 0},  // TrackNative_SwitchToNext
    {0x61DF5879u, 49, 0},  // TrackNative_SwitchToPrevious
    {0x2FC06174u, 53, 0},  // TrackNative_SwitchToId
    {0x8ED9540Au, 56, 0},  // TrackNative_SwitchToNth
    {0x93F2F1D1u, 129, 0},
    {0xD58C21AFu, 115, 0},  // Object_SetDirection
    {0x19982A4Fu, 89, 0},  // ScriptObject_InvokeSlot18
    {0xBEBB45C3u, 119, 0},  // Tween_MoveNode
    {0x0751B4B8u, 120, 0},  // Tween_PulseNode
    {0x21AFA47Du, 118, 0},  // Tween_StopNode
    {0x2DBC6307u, 124, addr::Native_SlotObjectClearFlag2},
    {0x41C622E3u, 124, addr::Native_SlotObjectSetFlag2},
    {0x3DC338D1u, 213, addr::DebugOutputSink},
    {0x28EF15AEu, 90, addr::Native_AnimPlayerSetSpeed},
    {0x4F5826CBu, 161, addr::DebugOutputSink},
    {0x3F3D7BCAu, 163, 0},
    {0xF02B779Eu, 161, addr::DebugOutputSink},
    {0x7EA9F3CEu, 131, 0},
    {0xB1B7094Du, 46, 0},  // UINative_DefaultOp
    {0xCEA8538Eu, 125, 0},  // UINative_PostEvent106
    {0x019CCDD9u, 46, 0},  // UINative_PostEvent106DefaultOp
    {0x0CC2A235u, 87, addr::Native_ObjectSwitchNamed},
    {0xDFB0B26Fu, 8, 0},  // UINative_QueryTextPath
    {0xB8DC6CA3u, 47, 0},  // UINative_DefaultOpWithArg
    {0x830BA7BBu, 39, 0},  // UINative_QueryThenDefaultOp
    {0xEB26BB55u, 52, 0},  // ScriptNative_CueByKey
    {0xD68E2F51u, 60, 0},  // UINative_DefaultOpSwapped
    {0x6B9B2115u, 50, 0},  // ScriptNative_CueAtPosition
    {0x3EEE3CE9u, 46, 0},  // UINative_DefaultOp
    {0xC7344430u, 87, addr::Native_ObjectVirtual52},
    {0x5875872Du, 87, 0},  // ScriptObject_InvokeSlot52
    {0x410EABA6u, 101, addr::Native_ControlSetValue},
    {0xE282BED6u, 208, 0},  // Debug_PrintOperands
    {0x46019867u, 79, addr::Native_DebugOutput},
    {0xB7641630u, 213, 0},
    {0x314B12B3u, 78, addr::Native_DebugOutput},
    {0x653435ACu, 213, 0},
    {0x865006B1u, 210, addr::DebugOutputSink},
    {0x441286FDu, 82, 0},  // ScriptObject_TouchNames
    {0x2E05A88Cu, 94, addr::Native_ControlCall},
    {0xD2381D0Bu, 209, 0},
    {0xB77216B3u, 94, addr::Native_StopTasksWithKey},
    {0xF754926Eu, 78, addr::Native_StopKeyedTimers},
    {0xBC0A8E6Du, 94, addr::Native_StopFirstTaskWithKey},
    {0x81F6AC77u, 94, 0},  // ObjectTask_KillLast
    {0xA8908119u, 94, addr::Native_StopKeyedTimer},
    {0xED7267B0u, 29, 0},  // Math_Lerp
    {0x38C871E4u, 29, 0},  // Math_Lerp
    {0x64CFA672u, 29, 0},  // Math_InverseLerp
    {0x762093E5u, 213, 0},  // GameSettingWord_Reset
    {0xFF1D12FFu, 78, addr::Native_AnimPlayerPause},
    {0x5766F889u, 54, addr::DebugOutputSink},
    {0xE34BCDCEu, 207, addr::TweenApply_Vector16},
    {0xE97C4CB9u, 214, addr::TweenApply_Vector0},
    {0xFFD8E2AEu, 170, 0},  // ParamBlock_SetVectors
    {0x5B694A7Au, 168, 0},  // ParamBlock_SetPairs
    {0xAA3CE4C7u, 210, 0},  // Language_Set
    {0x68370E78u, 176, 0},  // Language_SetByName
    {0xE48C2FB2u, 90, addr::Native_SetDisplayFloat68},
    {0x4B33E9DEu, 92, addr::Native_SetDisplayVector},
    {0xF3BBDC7Au, 54, addr::Native_AccumulatorSet},
    {0x9B7A1E97u, 100, 0},  // ScriptObject_Inert
    {0x795A00DFu, 101, addr::Native_ObjectSetInt},
    {0xA210261Du, 165, 0},  // GameSettingWord_Set
    {0xD7A8BABFu, 107, addr::Native_Kind16SetFloatPair},
    {0xE391C3CBu, 10, addr::DebugOutputSink},
    {0x3267482Eu, 90, addr::Native_AnimPlayerSetTimeScale},
    {0x6C8E50B7u, 210, 0},  // GameHook_Call4
    {0xC10368A5u, 122, 0},  // Tween_MoveBound
    {0xD3BDEDEDu, 128, 0},  // ObjectParam16_Set
    {0x17AF4090u, 84, 0},  // ObjectParam16_SetDistanceFade
    {0x47EE2890u, 123, 0},  // Tween_PulseBound
    {0x4138EA97u, 121, 0},  // Tween_StopBound
    {0xD23B8667u, 12, 0},  // NativeRenderSlot_IsPlaying
    {0xDD2550E4u, 180, 0},  // NativeRenderSlot_SetPlay
    {0x71EE9F07u, 192, 0},  // NativeRenderSlot_SetValue4
    {0xB3301967u, 192, 0},  // NativeRenderSlot_SetValue5
    {0x13D0C23Fu, 193, 0},  // NativeRenderSlot_SetValues56
    {0xC43729F1u, 192, 0},  // NativeRenderSlot_SetValue6
    {0x4329C469u, 192, 0},  // NativeRenderSlot_SetValue0
    {0x9B575EF6u, 192, 0},  // NativeRenderSlot_SetValue2
    {0x73D559F2u, 193, 0},  // NativeRenderSlot_SetValues01
    {0x1133CDC9u, 193, 0},  // NativeRenderSlot_SetValues23
    {0x54EA880Eu, 196, 0},  // NativeRenderSlot_SetSwitches
    {0x48E104DAu, 194, 0},  // NativeRenderSlot_SetSwitchA
    {0x72C1DEF4u, 192, 0},  // NativeRenderSlot_SetValue1
    {0xECC98C06u, 192, 0},  // NativeRenderSlot_SetValue3
    {0x716C381Fu, 194, 0},  // RenderEntryNative_SetModeB
    {0xEDB77C05u, 195, 0},  // RenderEntryNative_AddPoint
    {0x64E8D5B5u, 176, 0},  // NativeRenderSlot_ResetTracks
    {0x5843E4FDu, 176, 0},  // RenderEntryNative_ToggleQueueFlag
    {0x5C48F15Bu, 98, 0},  // ObjectEffect_Attach
    {0x666D1D5Cu, 177, 0},  // SceneDefinition_SpawnAtValue
    {0xBD6316A4u, 90, addr::Native_StartRateTask},
    {0x68D35619u, 213, addr::DebugOutputSink},
    {0xD81027CEu, 126, addr::DebugOutputSink},
    {0xC33BBD89u, 78, 0},  // ObjectTask_KillDefault
    {0xAAF92424u, 78, addr::Native_AnimPlayerRelease},
    {0x926E774Fu, 197, 0},  // ScriptNative_Nothing
    {0x41F54870u, 78, 0},  // ScriptObject_IssueRequest115
    {0x3E538EA1u, 18, addr::DebugOutputSink},
    {0xA0D2D9B9u, 78, 0},  // UINative_PassHandle
    {0xDE2B1167u, 103, 0},  // HandlerRef_Call
    {0x8A2544D8u, 96, 0},  // ScriptObject_SetEntryFlag
    {0x28BB88BBu, 55, 0},  // TopScreen_ListColumnOfElement
    {0xA3884697u, 54, 0},  // TopScreen_ListWord36
    {0xDB7C75FDu, 54, 0},  // TopScreen_ListSelectedIndex
    {0x65487A18u, 55, 0},  // TopScreen_ListRowOfElement
    {0x922FFE94u, 201, 0},  // TopScreen_SelectInListBoth
    {0xC7D1F825u, 201, 0},  // TopScreen_SetListWord36
    {0x15628FD1u, 201, 0},  // TopScreen_SelectInList
    {0xD890265Bu, 198, 0},  // TopScreen_SetListEnabled
    {0x30BD5B7Du, 202, 0},  // TopScreen_SetListValueAt
    {0xA5FA8209u, 203, 0},  // TopScreen_LoadOneListValueBytes
    {0xC1FA2190u, 59, 0},  // TopScreen_FirstListWord36
    {0x5D17CECFu, 59, 0},  // TopScreen_FirstListSelectedColumn
    {0xABBF6554u, 59, 0},  // TopScreen_FirstListSelectedIndex
    {0xDB3ECEB3u, 59, 0},  // TopScreen_FirstListSelectedRow
    {0x996194ADu, 54, 0},  // TopScreen_FirstListRowLength
    {0x5FFDC38Eu, 59, 0},  // TopScreen_FirstListRowCount
    {0x3D5526C8u, 197, 0},  // TopScreen_SelectInFirstListBoth
    {0xA5A39F22u, 197, 0},  // TopScreen_SetFirstListWord36
    {0x65A19F78u, 197, 0},  // TopScreen_SelectInFirstList
    {0x7626B56Du, 161, 0},  // TopScreen_SetListsEnabled
    {0x5E47A561u, 198, 0},  // TopScreen_SetFirstListValueAt
    {0x7C4BFBBBu, 202, 0},  // TopScreen_SetFirstListValue
    {0xF71F3EA9u, 211, 0},  // TopScreen_LoadListValueBytes
    {0x358C6903u, 198, 0},  // TopScreen_FillFirstListValues
    {0x546F5325u, 162, 0},  // TopScreen_SetListFlags
    {0x48B26BADu, 189, 0},  // AnimKey_SetColorU32
    {0x7BF6F3B5u, 186, 0},  // AnimKey_SetColorA
    {0xE2FFA20Fu, 186, 0},  // AnimKey_SetColorB
    {0x92955680u, 186, 0},  // AnimKey_SetColorG
    {0xFF48B26Bu, 186, 0},  // AnimKey_SetColorR
    {0xA3763F70u, 188, 0},  // AnimKey_SetColorRGBA
    {0xAB6D87FCu, 190, 0},  // AnimKey_SetPosition
    {0x0312E5FBu, 186, 0},  // AnimKey_SetPositionX
    {0x8636619Bu, 187, 0},  // AnimKey_SetPositionXYZ
    {0x7415D56Du, 186, 0},  // AnimKey_SetPositionY
    {0xED1C84D7u, 186, 0},  // AnimKey_SetPositionZ
    {0x368DC631u, 190, 0},  // AnimKey_SetRotation
    {0xE65ABBB7u, 186, 0},  // AnimKey_SetRotationX
    {0x5629F829u, 187, 0},  // AnimKey_SetRotationXYZ
    {0x915D8B21u, 186, 0},  // AnimKey_SetRotationY
    {0x0854DA9Bu, 186, 0},  // AnimKey_SetRotationZ
    {0xA7EEE137u, 190, 0},  // AnimKey_SetScale
    {0x0FA87DA5u, 186, 0},  // AnimKey_SetScaleX
    {0x5CDA068Du, 187, 0},  // AnimKey_SetScaleXYZ
    {0x78AF4D33u, 186, 0},  // AnimKey_SetScaleY
    {0xE1A61C89u, 186, 0},  // AnimKey_SetScaleZ
    {0xADBA1540u, 161, 0},  // UIInput_SetWord116
    {0x946CFFF5u, 26, 0},  // UIElement_GetColorA
    {0x0D65AE4Fu, 26, 0},  // UIElement_GetColorB
    {0x7D0F5AC0u, 26, 0},  // UIElement_GetColorG
    {0x10D2BE2Bu, 26, 0},  // UIElement_GetColorR
    {0xF02F6FCEu, 63, 0},  // UIElement_GetPositionAddress
    {0xCB9EF693u, 26, 0},  // UIElement_GetPositionX
    {0xBC99C605u, 26, 0},  // UIElement_GetPositionY
    {0x259097BFu, 26, 0},  // UIElement_GetPositionZ
    {0x8AA561CDu, 26, 0},  // UIElement_GetAnimationTime
    {0xBDDB1EF0u, 9, 0},  // UIElement_GetAnimationPlayer
    {0xB5E982B7u, 138, 0},  // UIElement_MovePosition
    {0x01FAAD54u, 138, 0},  // UIElement_MoveScale
    {0x6B89AE3Eu, 141, 0},  // UIElement_StartNamedAnimation
    {0x55DC86AAu, 142, 0},  // UIElement_PlayNamedAnimation
    {0x3F09DB6Au, 132, 0},  // UIObject_InvokeSlot2
    {0xF3E23105u, 157, 0},  // UIElement_SetColorFrom
    {0xC9B0FBC2u, 139, 0},  // UIElement_SetColor
    {0xA67A8DECu, 136, 0},  // UIElement_SetColorA
    {0x3F73DC56u, 136, 0},  // UIElement_SetColorB
    {0x4F1928D9u, 136, 0},  // UIElement_SetColorG
    {0x22C4CC32u, 136, 0},  // UIElement_SetColorR
    {0xD94C2660u, 159, 0},  // UIElement_SetColorBytes
    {0x5CFF2CECu, 134, 0},  // UIElement_SetFlagBit0
    {0x68682F43u, 157, 0},  // UIElement_SetPositionFrom
    {0x46A016FCu, 138, 0},  // UIElement_SetPosition
    {0x03FF286Au, 136, 0},  // UIElement_SetPositionX
    {0x74F818FCu, 136, 0},  // UIElement_SetPositionY
    {0xEDF14946u, 136, 0},  // UIElement_SetPositionZ
    {0xF5886E8Eu, 157, 0},  // UIElement_SetRotationFrom
    {0x4890CFD8u, 138, 0},  // UIElement_SetRotation
    {0xD5742798u, 141, 0},  // UIElement_SetByte277ByName
    {0xFCF34A82u, 157, 0},  // UIElement_SetScaleFrom
    {0xE0077CD8u, 138, 0},  // UIElement_SetScale
    {0x3F5A6BD1u, 136, 0},  // UIElement_SetScaleX
    {0x485D5B47u, 136, 0},  // UIElement_SetScaleY
    {0xD1540AFDu, 136, 0},  // UIElement_SetScaleZ
    {0x553277B7u, 136, 0},  // UIElement_SetAnimationSpeed
    {0xE3E34E12u, 150, 0},  // UIElement_SetModeBytes
    {0x98612127u, 134, 0},  // UIElement_SetFlagBit1
    {0x17B4A2B5u, 134, 0},  // UIElement_StopAnimation
    {0x4BC9B71Eu, 197, 0},  // GameHook_Call3
    {0xE2933757u, 200, 0},  // GameHook_Call1
    {0x48BCE64Du, 141, 0},  // UIBoundNative_SendToSource
    {0x9A94F51Eu, 157, 0},  // UIBoundNative_SetSource
    {0x643D2498u, 141, 0},  // UIBoundNative_SelectKey
    {0xAD4581A0u, 176, 0},  // ScreenStack_Broadcast
    {0xB65D6727u, 179, 0},  // UIElement_SendEventDeep
    {0xA0222284u, 184, 0},  // Screen_BroadcastById
    {0xE5C56078u, 176, 0},  // ScreenStack_SendToTop
    {0xD1AC3A80u, 176, addr::DebugOutputSink},
    {0xFE0ECB2Du, 48, 0},  // UIElement_GetWord372
    {0xE81BC2A8u, 155, 0},  // UIItemArrayNative_SetWord12
    {0x98C4E572u, 152, 0},  // UIItemArrayNative_SetWithFloat
    {0x09803DE2u, 148, 0},  // UIItemArrayNative_SetKind
    {0x7F1639BBu, 151, 0},  // UIItemArrayNative_Setup
    {0xCC18B934u, 144, 0},  // UIElement_SetWord372
    {0xCD690D0Eu, 64, 0},  // UIGridNative_CellTextWord420
    {0x905335F6u, 64, 0},  // UIGridNative_CellGraphicWord388
    {0xA5055DECu, 132, 0},  // UIGridNative_ActivateCursorCell
    {0x6B1B54A1u, 48, 0},  // UIGridNative_CursorIndex
    {0x163770C7u, 48, 0},  // UIGridNative_CursorTextWord420
    {0x42F4EE43u, 48, 0},  // UIGridNative_CountFlaggedColumns
    {0xD9CFC768u, 48, 0},  // UIGridNative_CountFlaggedCells
    {0x03671523u, 48, 0},  // UIGridNative_CountFlaggedRows
    {0xF6C0342Cu, 48, 0},  // UIGridNative_CursorIndexFromPrevious
    {0xB24E4D04u, 48, 0},  // UIGridNative_CellCount
    {0xD2B722CEu, 9, 0},  // UIGridNative_ColumnsExceedVisible
    {0xEBD09395u, 9, 0},  // UIGridNative_RowsExceedVisible
    {0xB8214F72u, 132, 0},  // UIGridNative_MoveRowForward
    {0xDEB93821u, 132, 0},  // UIGridNative_MoveColumnBack
    {0x80007237u, 132, 0},  // UIGridNative_MoveColumnForward
    {0x58499C19u, 132, 0},  // UIGridNative_MoveRowBack
    {0x5AE5B126u, 153, 0},  // UIGridNative_StartCellChildAnimation
    {0x3E1DE31Fu, 135, 0},  // UIGridNative_SetCellFlagsFromBytes
    {0x752E0132u, 144, 0},  // UIGridNative_SelectIndex
    {0xE6AFCC6Du, 143, 0},  // UIGridNative_SetCellHandlers
    {0x50309E2Du, 157, 0},  // UIGridNative_SetCellHandlerArgs
    {0x38852F11u, 139, 0},  // UIGridNative_SetCursorColor
    {0xE4FDFE52u, 134, 0},  // UIGridNative_SetCursorFlag
    {0xAF8AD9EDu, 157, 0},  // UIGridNative_SetCellVisibility
    {0xEBE95A3Fu, 157, 0},  // UIGridNative_SetCellColors
    {0x6AA9A59Fu, 157, 0},  // UIGridNative_SetCellTextsByIndex
    {0x0DEAE75Eu, 157, 0},  // UIGridNative_SetCellTexts
    {0x173A70FAu, 156, 0},  // UIObjectHostNative_SetCue
    {0x860450F1u, 157, 0},  // UIElementNative_SetShown
    {0x8C081E1Fu, 139, 0},  // UIElement_SetVector432
    {0x26D66027u, 133, 0},  // UIObjectHostNative_Attach
    {0x0D2FC637u, 132, 0},  // UIObjectHostNative_Detach
    {0xB7566D70u, 132, addr::UIListBoxNative_SendActivate},
    {0x429B7741u, 48, addr::UIListBox_CurrentCellIndex},
    {0x0464405Bu, 48, addr::UIListBox_CurrentCellTextValue},
    {0xBB5F621Cu, 48, addr::UIListBoxNative_CountRowLeadColumns},
    {0x22E22081u, 48, addr::UIListBoxNative_CountFilledCells},
    {0xFACC997Cu, 48, addr::UIListBoxNative_CountFilledColumns},
    {0x6FCE596Eu, 48, addr::UIListBox_CellCount},
    {0x05B47042u, 9, 0},  // UIListBoxNative_HasMoreLeadColumns
    {0x3CD3C119u, 9, 0},
    {0x610C3849u, 132, 0},  // UIListBoxNative_RowDown
    {0x07944F1Au, 132, 0},
    {0x31D2B664u, 132, 0},
    {0xA1E21046u, 132, 0},  // UIListBoxNative_RowUp
    {0xDAC42F46u, 135, addr::UIListBoxNative_SetChildValues},
    {0x8C858D6Du, 144, addr::UIListBoxNative_SelectIndex},
    {0x31AC9EE1u, 143, addr::UIListBoxNative_SetCellValues},
    {0xA2E34CA7u, 157, addr::UIListBoxNative_SetBindingWords},
    {0x361F8F99u, 158, 0},  // UIListBoxNative_SetCellColorsType3
    {0x78898B61u, 157, addr::UIListBoxNative_SetCellImages},
    {0xEF6D47C2u, 158, addr::UIListBoxNative_SetCellStringIdsAt},
    {0x235ABFA7u, 158, addr::UIListBoxNative_SetCellTextsAt},
    {0x10C4BDD6u, 158, 0},  // UIListBoxNative_SetCellColorsType1
    {0x9BF1782Bu, 158, addr::UIListBoxNative_SetChildFonts},
    {0x91844276u, 157, addr::UIListBoxNative_SetCellStringIds},
    {0x036A85BFu, 157, addr::UIListBoxNative_SetCellTexts},
    {0xCB055B6Au, 144, addr::UIListBoxNative_SetColumnTotal},
    {0x7261DB48u, 144, addr::UIListBoxNative_SetRowTotal},
    {0x79C3B161u, 154, 0},  // PointSlot_EvalToAnimKey
    {0xE18C8CCCu, 154, 0},  // PointSlot_PermuteToAnimKey
    {0xC24AC9D5u, 149, 0},  // PointSlot_EvalToAnimKeyOwnParam
    {0x3FFBA5F7u, 149, 0},  // PointSlot_PermuteToAnimKeyOwnParam
    {0x83B2E4BBu, 146, 0},  // PointSlot_EvalToElement
    {0x815AFE53u, 146, 0},  // PointSlot_MergeToElement
    {0xA4B6834Au, 145, 0},  // PointSlot_EvalToElementOwnParam
    {0x5F2BFD50u, 145, 0},  // PointSlot_MergeToElementOwnParam
    {0x9AAAA804u, 150, 0},  // PointSlot_SetWord12
    {0xE8398AF9u, 150, 0},  // PointSlot_SetWord16
    {0x1D0F20A8u, 137, 0},  // PointOwner_SetFloatPairA
    {0xB91B64B8u, 137, 0},  // PointOwner_SetFloatPairB
    {0x7F4E241Fu, 150, 0},  // PointSlot_SetTrackA
    {0xDCEA7012u, 147, 0},  // PointSlot_SetWord0
    {0xF4266031u, 150, 0},  // PointSlot_SetTrackB
    {0x8FFD02C4u, 157, 0},  // ScriptDebugPrint
    {0xD3EB1F39u, 59, 0},  // EngineObjectModeNative_Get
    {0x559D4903u, 19, 0},
    {0xBC6C6FF1u, 8, 0},  // EngineObjectRecordNative_IsIdleForText
    {0x21AB2477u, 166, 0},  // EngineObjectDefaultLevel_Set
    {0x9806C2D3u, 130, 0},  // ScriptNative_Nothing
    {0x4FD07954u, 161, 0},  // EngineObjectWordD0Native_Set
    {0xF6E09427u, 197, 0},  // EngineObjectModeNative_Set
    {0xC1D31ACBu, 166, 0},  // GlobalLevels_Set
    {0xA4C0872Eu, 176, 0},  // EngineObjectNative_Create
    {0x11041B52u, 176, 0},  // EngineObjectNative_Release
    {0xFEF8FDCEu, 12, 0},  // ScriptGlobalToggle_Get
    {0x0BA09A04u, 12, 0},  // EngineObjectNative_TestFlag4
    {0x301315B0u, 66, 0},  // EngineObjectNative_GetTextAddress
    {0x5F2B33DDu, 12, 0},  // EngineObjectNative_TestFlag2
    {0xE842F5A3u, 30, 0},  // EngineObjectNative_GetFloat396
    {0xC225F8EAu, 51, 0},  // EngineObjectNative_GetField140Address
    {0x9A563FF5u, 51, 0},  // EngineObjectNative_GetField268Address
    {0xDEC64505u, 12, 0},  // EngineObjectNative_TestFlag128
    {0x0C22119Fu, 12, 0},  // EngineObjectNative_TableEntryBusy
    {0xB90EA4F5u, 12, 0},  // EngineObjectNative_TestFlag1
    {0x3BDCE2FDu, 178, 0},  // EngineObjectNative_SetSource
    {0xC60CC8D2u, 176, 0},  // EngineObjectNative_PlayerOp12
    {0x04BF36B9u, 176, 0},  // EngineObjectNative_Start
    {0xBD4FC172u, 176, 0},  // EngineObjectNative_PlayerOp13
    {0x34D9E21Eu, 191, 0},  // EngineObjectNative_SetWord400
    {0x9AA1437Cu, 180, 0},  // ScriptGlobalToggle_Set
    {0x74BE2973u, 180, 0},  // EngineObjectNative_SetFlag4
    {0x020567A9u, 178, 0},  // EngineObjectNative_SetText
    {0x5035E55Eu, 180, 0},  // EngineObjectNative_SetState2
    {0x265C0F8Fu, 182, 0},  // EngineObjectNative_SetFloat396
    {0x9531A08Eu, 184, 0},  // EngineObjectNative_AttachToElement
    {0x64DE206Fu, 182, 0},  // EngineObjectNative_SetFloat408
    {0xE360FEB5u, 176, 0},  // EngineObjectNative_Stop
    {0xF2E48365u, 176, 0},  // ScriptGlobalToggle_Flip
    {0x644315D2u, 176, 0},  // EngineObjectNative_ToggleFlag4
    {0x148FD52Fu, 176, 0},  // EngineObjectNative_ToggleState2
    {0x7323512Bu, 176, 0},  // EngineObjectNative_StopPlayer
    {0xAEA757D7u, 9, 0},  // UISceneElement_HasNodeData
    {0x563C944Eu, 132, 0},  // UISceneElement_UpdateNode
    {0x4058AAB8u, 132, 0},  // UISceneElement_UpdateNodeAsRoot
    {0x5DC5876Bu, 141, 0},  // UIElement_SetWord384
    {0xC2F16656u, 132, 0},  // UISceneElementNative_Rebuild
    {0x687CA43Bu, 213, 0},  // ScreenStack_CloseAll
    {0x4D596D1Fu, 12, 0},  // ScreenStack_Contains
    {0x1655C6F2u, 12, 0},  // TopScreen_IdIs
    {0xC783F768u, 161, 0},  // ScreenStack_SetScreensActive
    {0x9D0A2E78u, 213, 0},  // ScreenStack_PopTop
    {0x99947321u, 176, 0},  // ScreenStack_PopUntil
    {0xCEDAA06Au, 176, 0},  // ScreenStack_PushById
    {0xC2107E7Cu, 180, 0},  // Screen_SetFlagBit0
    {0x68F05D31u, 180, 0},  // Screen_SetFlagBit1
    {0xAA08E741u, 26, 0},  // UISliderNative_GetExtra
    {0xBE42B842u, 48, 0},  // UISliderNative_GetExtraInt
    {0xB11B6B0Au, 26, 0},  // UISliderNative_GetMax
    {0xF1F20DE4u, 48, 0},  // UISliderNative_GetMaxInt
    {0x577BC4EBu, 26, 0},  // UISliderNative_GetMin
    {0x61811D0Eu, 48, 0},  // UISliderNative_GetMinInt
    {0x35760D37u, 26, 0},  // UISliderNative_GetPosition
    {0x40E63DEAu, 26, 0},  // UISliderNative_GetValue
    {0xB4275008u, 136, 0},  // UISliderNative_SetExtra
    {0x705C426Eu, 144, 0},  // UISliderNative_SetExtraInt
    {0xAF34DC43u, 136, 0},  // UISliderNative_SetMax
    {0x3FECF7C8u, 144, 0},  // UISliderNative_SetMaxInt
    {0x495473A2u, 136, 0},  // UISliderNative_SetMin
    {0xAF9FE722u, 144, 0},  // UISliderNative_SetMinInt
    {0xB817023Bu, 136, 0},  // UISliderNative_SetValue
    {0x34C1773Eu, 136, 0},  // UISliderNative_SetValueNow
    {0x2B0A9527u, 144, 0},  // UISliderNative_SetValueInt
    {0x1C54576Du, 144, 0},  // UISliderNative_SetValueIntNow
    {0x111D6DEDu, 48, 0},  // UISequenceNative_IsCurrentValid
    {0xFB0BF71Eu, 26, 0},  // UIElementNative_GetFloat412
    {0xF9234756u, 48, 0},  // UISequenceNative_Count
    {0xE50C548Eu, 9, 0},  // UISequenceNative_IsPaused
    {0x05AA989Fu, 9, 0},  // UIElementNative_GetWord420
    {0x96753C71u, 132, 0},  // UISequenceNative_Next
    {0xE40BD524u, 132, 0},  // UISequenceNative_Resume
    {0x322608BAu, 132, 0},  // UISequenceNative_Previous
    {0x8E5E135Au, 132, 0},  // UISequenceNative_Shuffle
    {0xD1C36BDFu, 132, 0},  // UISequenceNative_Sort
    {0xBB93ADC8u, 132, 0},  // UISequenceNative_Reset
    {0xB9241B3Bu, 132, 0},  // UISequenceNative_Pause
    {0x0121C1F6u, 136, 0},  // UISequenceNative_SetSpeed
    {0x7DA4F723u, 136, 0},  // UIElementNative_SetFloat416
    {0xA1D2103Cu, 141, 0},  // UIBoundNative_SetSourceByName
    {0xACE81246u, 132, 0},  // UISequenceNative_Pause
    {0x2B0C3AFBu, 132, 0},  // UISequenceNative_Restart
    {0x57E2039Cu, 67, 0},  // KeyedTable_GetValueAt
    {0xB8694BCFu, 176, 0},  // KeyedTable_TriggerRandom
    {0x816A3287u, 176, 0},  // KeyedTable_TriggerRandomMode2
    {0x47106CDFu, 184, 0},  // KeyedTable_TriggerByKey
    {0x146B9C2Fu, 184, 0},  // KeyedTable_TriggerByKeyMode2
    {0x41ECE0B7u, 157, 0},
    {0x11F7DE5Bu, 132, 0},
    {0xF372758Eu, 136, 0},
    {0xC220C221u, 136, 0},
    {0x33FC90B0u, 141, 0},
    {0xDE376EB0u, 157, 0},
    {0xE8C2C7BEu, 141, 0},
    {0xD7DCC42Fu, 136, 0},
    {0xDD90DAFEu, 132, 0},  // UITextNative_ShowAll
    {0xD971DE4Fu, 48, 0},  // UITextNative_CountLineBreaks
    {0x0636FCE4u, 26, 0},  // UITextNative_GetWidth
    {0x51AF50FBu, 9, 0},  // UITextNative_IsAllShown
    {0xF6095A04u, 9, 0},  // UITextNative_HasLineBreak
    {0x9E6C9F82u, 141, 0},  // UITextNative_SetFont
    {0xE484A388u, 157, 0},  // UIText_SetTextPlain
    {0xBD7D5A5Au, 140, 0},  // UITextNative_SetFloat
    {0xC4C68702u, 144, 0},  // UITextNative_SetInt
    {0x43F10CF4u, 133, 0},  // UITextNative_SetByIndex
    {0xCF5AF828u, 144, 0},  // UITextNative_SetWrapWidth
    {0x964A7B81u, 67, 0},  // ValueTable_GetEntry
    {0x18231DE7u, 66, 0},  // ValueTable_Count
    {0xD3B65120u, 184, 0},  // TopScreen_TriggerKeyedEntry
    {0xD3AFECD7u, 213, 0},  // TopScreen_ClearHandle
    {0xF1879BE8u, 88, 0},  // ObjectEffect_Detach
    {0x74A131E8u, 65, addr::InputAction_TakePress},
    {0xDE45463Fu, 65, addr::InputAction_WasReleased},
    {0x319E476Cu, 27, 0},  // ScriptResult_DivideFloat
    {0x8DE790DDu, 31, 0},  // ScriptResult_GetFloat
    {0x959D879Fu, 27, addr::Native_AccumulatorScale},
    {0xE9BE2E6Fu, 49, addr::Native_AccumulatorSetFloat},
};

// Dividing the array's size in bytes by the size of one row gives the row count, which must be 541
// so that the last index is 540. The array's length is deduced from its initializer, so without
// this check a lost or doubled row would compile and shift the numbers of the rows behind it. The
// check covers the count alone: two rows that trade places, or one row removed while another is
// added elsewhere, still give 541. Such edits need a comparison of the order itself.
static_assert(sizeof(kEngineNatives) / sizeof(kEngineNatives[0]) == 541);

}  // namespace engine_natives_detail

// Takes nothing from the caller beyond the guest context and memory base that the body uses as ctx
// and base, and sets no result of its own. All its effect lies in the insert calls. It keeps no
// state between runs, so a second run would send the same 541 rows again in the same order, and
// the numbering from 0 holds only when it runs once, on a table that has no entries yet.
PPC_FUNC(RegisterEngineNatives) {
  using namespace engine_natives_detail;
  // One Caller serves the whole loop. It is bound to this routine's own guest address and to the
  // current ctx and base, so each insert goes out on behalf of RegisterEngineNatives and works on
  // the same guest state. It is built before the frame, and since C++ destroys locals in reverse
  // order, the frame is gone before the Caller is.
  Caller call(ctx, base, addr::RegisterEngineNatives);
  // Covers 0x60 bytes, 96 in decimal, and is not mentioned again, so it works purely through its
  // lifetime. It has to be a named local: an unnamed temporary would be destroyed at the end of
  // its own statement, before the first insert. Declared outside the loop, one frame spans all 541
  // calls and is not set up anew for each row.
  StackFrame<0x60> frame(ctx, base);
  // Visits the rows in array order, which is what ties array position to native index. A known
  // address goes through GACode first, while 0 bypasses it, so the insert receives a plain 0
  // whatever GACode would make of that input. The first row goes out as 0x6A9CB0D8, 78, 0; the
  // second as 0x662D0D66, 4 and the converted address of Native_AttachToNamed. Rows with 0 must
  // not be skipped here, because each call accounts for one index. The insert's result is not
  // read, so the loop runs through the full table regardless of it.
  for (const Registration& r : kEngineNatives)
    call(addr::NativeTable_Insert, {r.hash, r.signature, r.routine != 0 ? GACode(r.routine) : 0u});
}

}  // namespace guest
