// The script natives on tasks and engine services: interpolation curves and object state flags, the value
// tween tasks (pulse and move) with their template builders and steps, the worker-job and display-pass
// natives, the math, random and debug natives, the module switches, the game setting and parameter block
// natives and the engine object parameter natives.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest::script_tasks {

// Constants of the game executable.
inline constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kTwo = 0x82000AE0u;

// The property accessors, one routine per binding type: get (binding word, property) -> f32 bits in r3,
// set (binding word, property, f32 bits).
inline constexpr uint32_t kBindingGetTable = 0x8201E2B0u, kBindingSetTable = 0x8201E29Cu;
inline constexpr uint32_t kTweenProperty = 16;
// A bound object: +8 binding word, +12 binding type, +128 name. A node: +16 description record (its +104 the
// name's address), +148 the animated value.
inline constexpr uint32_t kBoundBinding = 8, kBoundType = 12, kBoundName = 128;
inline constexpr uint32_t kNodeRecord = 16, kRecordName = 104, kNodeValue = 148;

// The tween task: payload and the task record's fields the builders fill.
inline constexpr uint32_t kTaskSize = 112, kPayloadSize = 84;
inline constexpr uint32_t kTweenBound = 0, kTweenNode = 4;
inline constexpr uint32_t kPulseSpeed = 8, kPulseLow = 12, kPulseHigh = 16, kPulseRange = 20, kPulseRising = 24;
inline constexpr uint32_t kMoveTarget = 8, kMoveDuration = 12, kMoveRate = 16, kMoveDelta = 20;
inline constexpr uint32_t kTaskKey = 84, kTaskUser = 88, kTaskCallback = 92, kTaskElapsed = 96, kTaskWord100 = 100;
inline constexpr uint32_t kTaskHandles = 104, kTaskResult = 110, kTaskState = 111;
inline constexpr uint16_t kNoHandle = 0xFFFF;
// Task states and step results.
inline constexpr uint8_t kStateAdded = 8, kStateBegin = 16, kStateRunning = 32, kStateFinishing = 64;
inline constexpr uint32_t kKeepRunning = 2, kFinished = 3;
// The tween steps have no known guest address yet: the templates name them by the unplaced address, so a
// task built before they are placed reaches the unresolved-call path rather than another routine.
inline constexpr uint32_t kTweenPulseStepRoutine = 0, kTweenMoveStepRoutine = 0;
// The shortest period of a pulse the tween natives start.
inline constexpr uint32_t kTweenMinPeriod = 0x82000E1Cu;

// The job queue the job natives submit to, and the constants of their argument blocks.
inline constexpr uint32_t kGameJobQueue = 0x847CBFB0u;
inline constexpr uint32_t kJobK2 = 0x82004B84u, kJobK3 = 0x82000C3Cu, kJobScale = 0x82023088u;
// The display pass's default parameters.
inline constexpr uint32_t kDisplayDefaults[5] = {0x820231DCu, 0x82000CF4u, 0x82000AA0u, 0x82004B10u, 0x82000E08u};
// The fixed id of Value_EqualsFixedId and the format of the debug print of operands.
inline constexpr uint32_t kFixedId = 0xA6150241u, kOperandsFormat = 0x8201F30Cu;

// The tween template builders: each fills the 112-byte template and returns its address.
uint32_t TweenPulse_InitForBound(Caller& call, uint8_t* base, uint32_t task, uint32_t object, double rate, double a,
                                 double b);
uint32_t TweenPulse_InitForNode(Caller& call, uint8_t* base, uint32_t task, uint32_t node, double rate, double a,
                                double b);
uint32_t TweenMove_InitForBound(Caller& call, uint8_t* base, uint32_t task, uint32_t object, double target,
                                double duration);
uint32_t TweenMove_InitForNode(Caller& call, uint8_t* base, uint32_t task, uint32_t node, double target,
                               double duration);
// The steps of the two kinds (task, time step) -> result.
uint32_t TweenPulse_Begin(Caller& call, uint8_t* base, uint32_t task);
uint32_t TweenPulse_Run(Caller& call, uint8_t* base, uint32_t task, double dt);
uint32_t TweenMove_Begin(Caller& call, uint8_t* base, uint32_t task);
uint32_t TweenMove_Run(Caller& call, uint8_t* base, uint32_t task, double dt);

// Module switches and the game parameter block.
inline constexpr uint32_t kModuleInfoArrayPtr = 0x83C1A8CCu, kModuleObjectsPtr = 0x83C1A8F0u;
inline constexpr uint32_t kParamBlockPtr = 0x83C1A8FCu, kGameSettingWord = 0x83C1A910u;
inline constexpr uint32_t kGameSettingDefault = 0x83C1A914u;
inline constexpr uint32_t kModuleRecord = 100, kRecordSwitchTable = 28;
inline constexpr uint32_t kSwitchCount = 12, kSwitchEntries = 32, kSwitchEntrySize = 16;
inline constexpr uint32_t kSwitchFlags = 0, kSwitchKey = 4, kSwitchSecondKey = 8, kSwitchOn = 0x2;
// The module records (48 bytes: +4 kind, +40 a word for the per-module step), the slot layout's module count
// and the lobby message that carries a switch (+4 key, +8 state byte).
inline constexpr uint32_t kModuleInfoSize = 48, kModuleInfoKind = 4, kModuleInfoWord = 40, kSwitchModuleKind = 7;
inline constexpr uint32_t kSlotLayoutModuleCount = 4, kSwitchMessage = 92;
// The game record's array of slot scenes and the record whose +196 is the model of the item set.
inline constexpr uint32_t kGameSlotScenes = 7988, kGameItemSetRecord = 6292, kItemSetModel = 196;
// An engine object's parameter setters: the object's +12 type byte chooses the setter, +8 is its handle.
inline constexpr uint32_t kParameterSetters = 0x8201E29Cu, kObjectHandle = 8, kObjectType = 12;
inline constexpr uint32_t kObjectPosition = 16;

// Switches every entry of a switch table whose key or second key matches on or off; the number changed.
uint32_t SwitchTable_SetByKey(uint8_t* base, uint32_t table, uint32_t key, uint32_t second_key, uint32_t on);
// The per-module steps of the switch natives: the module object's switch table, when it has one.
uint32_t Module_SwitchOn(uint8_t* base, uint32_t module, uint32_t ignored, uint32_t key);
uint32_t Module_SwitchOff(uint8_t* base, uint32_t module, uint32_t ignored, uint32_t key);
// The distance from the script object's position to the vector a script value designates.
double ObjectValue_Distance(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t value);
// An effect made in the script object's scene (its class operation 3) at the completed position; the node is
// stored in `node_word`. 0 when the object has no scene.
uint32_t ObjectEffect_CreateAt(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t object,
                               uint32_t definition, uint32_t position, uint32_t node_word);
// An effect node handed to the object's scene, as a child or as a root; nothing when the object has no scene.
void ObjectEffect_PassToScene(Caller& call, uint32_t object, uint32_t node);
void ObjectEffect_PassToSceneRoot(Caller& call, uint32_t object, uint32_t node);

}  // namespace guest::script_tasks

namespace guest {

// The tween callbacks, called by the task table's step: r3 task, r4 user word, f1 time step; result in r3.
PPC_FUNC(TweenPulse_Step);
PPC_FUNC(TweenMove_Step);

// Tween natives: (value, bound object or node, ...) start a pulse or a move, or stop the oldest tween of the
// object, in the tween list of the value's slot.
PPC_FUNC(Tween_PulseBound);
PPC_FUNC(Tween_PulseNode);
PPC_FUNC(Tween_MoveBound);
PPC_FUNC(Tween_MoveNode);
PPC_FUNC(Tween_StopBound);
PPC_FUNC(Tween_StopNode);

// Worker-job and display-pass natives.
PPC_FUNC(Job_Submit13);
PPC_FUNC(Job_Submit14);
PPC_FUNC(Job_ReplaceKind0);
PPC_FUNC(Job_ReplaceKind5);
PPC_FUNC(Job_Submit4);
PPC_FUNC(Job_Submit11);
PPC_FUNC(Job_CancelKind);
PPC_FUNC(Job_CancelAll);
PPC_FUNC(DisplayPass_Set);
PPC_FUNC(DisplayPass_SetDefaults);

// Math, random and debug natives.
PPC_FUNC(Math_Lerp);
PPC_FUNC(Math_InverseLerp);
PPC_FUNC(Random_IntBetween);
PPC_FUNC(Random_FloatBetween);
PPC_FUNC(Value_EqualsFixedId);
PPC_FUNC(Debug_PrintOperands);

// Lobby, handler and item set natives, and the module switches.
PPC_FUNC(Lobby_LocalPlayerReady);
PPC_FUNC(HandlerRef_Call);
PPC_FUNC(ItemSet_Apply);
PPC_FUNC(ModuleSwitches_Enable);
PPC_FUNC(ModuleSwitches_Disable);

// Game setting and parameter block natives.
PPC_FUNC(GameSettingWord_Set);
PPC_FUNC(GameSettingWord_Reset);
PPC_FUNC(ParamBlock_SetVectors);
PPC_FUNC(ParamBlock_SetPairs);

// Object effect and engine object parameter natives.
PPC_FUNC(ObjectEffect_Attach);
PPC_FUNC(ObjectEffect_Detach);
PPC_FUNC(SceneDefinition_SpawnAtValue);
PPC_FUNC(Object_SetDirection);
PPC_FUNC(ObjectParam16_Set);
PPC_FUNC(ObjectParam16_SetDistanceFade);

}  // namespace guest
