// Both images from the C runtime's start-up into the first frames, on synthetic guest memory (the run and its
// stand-ins: first_frames_run.h): every call that reached the unresolved-call path, each with why nothing
// stands there, and where each run stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "guest/core/call.h"
#include "guest/platform/services/routines.h"
#include "guest/startup/screen_frame/routines.h"
#include "guest/core/image.h"
#include "guest/startup/game_tick/routines.h"
#include "tests/guest/first_frames/first_frames_run.h"
#include "tests/support/guest_fixture.h"

namespace first_frames_test {

using first_frames::FirstFramesRun;
using first_frames::Miss;
using first_frames::RunResult;
using first_frames::Stop;
using pugil::testing::GuestTest;
using pugil::testing::TestMemory;

// Why a call found no routine.
enum Reason {
  // The C runtime's exit registration: a routine of the console libraries inside the executable that no
  // routine list holds (no exit function is registered, so none runs after main).
  kCRuntime,
  // An address the caller read from memory that only the executable's data or a routine that did not run
  // would fill (a virtual table slot, a callback word, the game tick's mode handler): 0 on this memory.
  kEmptyDataWord,
  // The same read, finding a word that is not an address: the bytes the stand-ins leave there.
  kStrayWord,
  // A start-up data-table builder, or a copier one of them calls, that no list builds: a member of a family
  // whose bytes and places are the executable's data.
  kBuilderData,
  // A start-up builder or copier that a description names and places, which no list builds.
  kGivenNotBuilt,
  // A game routine that only a line of a neighbouring subsystem's service list describes; no list builds it.
  kServiceLine,
  // A game routine that no description gives beyond its address.
  kUndescribed,
  // Image B: the lists give the image A routine no image B address (and no code rule covers it).
  kNoImageBAddress,
};

struct Expected {
  Miss miss;
  Reason reason;
};

std::string Describe(const Miss& m) {
  char line[80];
  std::snprintf(line, sizeof line, "{0x%08Xu, 0x%08Xu, 0x%08Xu}", m.target, m.return_address, m.image_a_target);
  return line;
}

// The misses against the expected table, in the order the run first met them; a difference names each
// entry met that the table does not hold and each it holds that was not met.
void ExpectMisses(const RunResult& r, const std::vector<Expected>& expected) {
  std::vector<Miss> want;
  for (const Expected& e : expected) want.push_back(e.miss);
  if (r.misses == want) return;
  std::string text;
  for (const Miss& m : r.misses) {
    if (std::find(want.begin(), want.end(), m) == want.end()) text += "\n  met, not expected: " + Describe(m);
  }
  for (const Miss& m : want) {
    if (std::find(r.misses.begin(), r.misses.end(), m) == r.misses.end()) text += "\n  expected, not met: " + Describe(m);
  }
  ADD_FAILURE() << "the misses differ from the table" << (text.empty() ? std::string(" in order") : text);
}

// The release image: the initialisers, main, the application's set-up and the engine's start, the game's
// start-up with every builder of the master initialiser, then the start-up's first game file: its name and
// path come from the executable's data and the file from the game's files, neither of which this memory has,
// so the file is not found and the game reports a disc-read error, whose loop keeps the display going, one
// game tick per frame, until the frame budget. The attract flow and a fight are not reached.
const std::vector<Expected> kReleaseMisses = {
    {{0x83A00058u, 0x83A19E8Cu, 0x00000000u}, kCRuntime},  // atexit from GlobalInit_83A19E88
    {{0x83A00058u, 0x83A19F04u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_83C1E0FC
    {{0x83A00058u, 0x83A19F3Cu, 0x00000000u}, kCRuntime},  // atexit from GlobalInit_83A19F38
    {{0x83A00058u, 0x83A19F74u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_83C24F88
    {{0x83A00058u, 0x83A1A73Cu, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_83E5E5E0
    {{0x83A00058u, 0x83A1A774u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_83E5E744
    {{0x83A00058u, 0x83A1A7ACu, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_83E5E8A8
    {{0x83A00058u, 0x83A1A7E4u, 0x00000000u}, kCRuntime},  // atexit from FillInit_83A38E3C
    {{0x83A00058u, 0x83A1A824u, 0x00000000u}, kCRuntime},  // atexit from GlobalInit_83A1A820
    {{0x83A00058u, 0x83A1A85Cu, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_83E5F584
    {{0x83A00058u, 0x83A1A894u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_83E5F6AC
    {{0x83A00058u, 0x83A1A8CCu, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_83E5F7CC
    {{0x83A00058u, 0x83A1A904u, 0x00000000u}, kCRuntime},  // atexit from GlobalInit_83A1A900
    {{0x82438DF8u, 0x823BC1ECu, 0x00000000u}, kUndescribed},  // GameConfig_Apply from Game_ConfigureMemory
    {{0x00000000u, 0x8241B364u, 0x00000000u}, kEmptyDataWord},  // from NetConnection_Init
    {{0x83A00058u, 0x83A1AAD4u, 0x00000000u}, kCRuntime},  // atexit from GlobalInit_83A1AAD0
    {{0x83A00058u, 0x83A1AB84u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_83A4EB40
    {{0x83A00058u, 0x83A1AC44u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_847FB184
    {{0x83A00058u, 0x83A1ACDCu, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_8480BCB0
    {{0x83A00058u, 0x83A1AD24u, 0x00000000u}, kCRuntime},  // atexit from GlobalInit_83A1AD20
    {{0x83A00058u, 0x83A1AE44u, 0x00000000u}, kCRuntime},  // atexit from GlobalInit_83A1AE40
    {{0x83A00058u, 0x83A1AE54u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_84817E14
    {{0x83A00058u, 0x83A1AE8Cu, 0x00000000u}, kCRuntime},  // atexit from ExitOnlyInit_1
    {{0x83A00058u, 0x83A1AE9Cu, 0x00000000u}, kCRuntime},  // atexit from ExitOnlyInit_2
    {{0x83A00058u, 0x83A1AEACu, 0x00000000u}, kCRuntime},  // atexit from ExitOnlyInit_3
    {{0x8243DF38u, 0x83A1AF34u, 0x00000000u}, kServiceLine},  // MapPairRecord_Construct from ObjectInit_84818240
    {{0x83A00058u, 0x83A1AF34u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_84818240
    {{0x83A00058u, 0x83A1AFE4u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_848195F8
    {{0x83A00058u, 0x83A1B01Cu, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_84819604
    {{0x82451E38u, 0x83A1B054u, 0x00000000u}, kServiceLine},  // NineWordRecord_Clear from ObjectInit_8481A240
    {{0x82453130u, 0x83A1B064u, 0x00000000u}, kServiceLine},  // PairHolder_Construct from ObjectInit_8481A264
    {{0x83A00058u, 0x83A1B064u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_8481A264
    {{0x82460A48u, 0x83A1B09Cu, 0x00000000u}, kServiceLine},  // GuestMap_Construct from ObjectInit_8481ABF8
    {{0x83A00058u, 0x83A1B09Cu, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_8481ABF8
    {{0x824609E8u, 0x83A1B0D4u, 0x00000000u}, kServiceLine},  // GuestList_Construct from ObjectInit_8481AC04
    {{0x83A00058u, 0x83A1B0D4u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_8481AC04
    {{0x82460A48u, 0x83A1B10Cu, 0x00000000u}, kServiceLine},  // GuestMap_Construct from ObjectInit_8481AC10
    {{0x83A00058u, 0x83A1B10Cu, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_8481AC10
    {{0x82453188u, 0x83A1B224u, 0x00000000u}, kServiceLine},  // ScriptValue_SetPair from ObjectInit_84843D98
    {{0x83A00058u, 0x83A1B224u, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_84843D98
    {{0x82453188u, 0x83A1B264u, 0x00000000u}, kServiceLine},  // ScriptValue_SetPair from GlobalInit_83A1B260
    {{0x83A00058u, 0x83A1B264u, 0x00000000u}, kCRuntime},  // atexit from GlobalInit_83A1B260
    {{0x83A00058u, 0x83A1B2A4u, 0x00000000u}, kCRuntime},  // atexit from ExitOnlyInit_4
    {{0x83A00058u, 0x83A1B2B4u, 0x00000000u}, kCRuntime},  // atexit from ExitOnlyInit_5
    {{0x83A00058u, 0x83A1B2C4u, 0x00000000u}, kCRuntime},  // atexit from GlobalInit_83A1B2C0
    {{0x83A00058u, 0x83A1B2D4u, 0x00000000u}, kCRuntime},  // atexit from GlobalInit_83A1B2D0
    {{0x83A00058u, 0x83A1B2FCu, 0x00000000u}, kCRuntime},  // atexit from ObjectInit_83B71ED0
    {{0x83A00058u, 0x83A1B334u, 0x00000000u}, kCRuntime},  // atexit from GlobalInit_83A1B330
    {{0x00000000u, 0x823F53F4u, 0x00000000u}, kEmptyDataWord},  // from Render_BindTargets
    {{0x00000000u, 0x823F3FACu, 0x00000000u}, kEmptyDataWord},  // from Render_ClampRect
    {{0x00000000u, 0x823BBD7Cu, 0x00000000u}, kEmptyDataWord},  // from Game_SetUpEngineServices
    {{0x00000000u, 0x82413444u, 0x00000000u}, kEmptyDataWord},  // from XmlDocument_LoadFile
    {{0x00000082u, 0x823BBD7Cu, 0x00000000u}, kStrayWord},  // ? from Game_SetUpEngineServices
    {{0x00000000u, 0x824140D4u, 0x00000000u}, kEmptyDataWord},  // from XmlNode_FirstChildElementNamed
    {{0x82437AC8u, 0x823BB084u, 0x00000000u}, kUndescribed},  // NativeTable_Clear from Game_SetUpNativeRegistry
    {{0x00000000u, 0x823E9504u, 0x00000000u}, kEmptyDataWord},  // from FightAreaView_SetViewport
    {{0x835D4E88u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // StartupTable_Builder001 from StaticInitRunner
    {{0x835DBF38u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // StartupTable_Builder002 from StaticInitRunner
    {{0x8392E7D8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build17 from StaticInitRunner
    {{0x8391D840u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build16 from StaticInitRunner
    {{0x8390C9A8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build15 from StaticInitRunner
    {{0x838FC510u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build14 from StaticInitRunner
    {{0x838EBAE8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build13 from StaticInitRunner
    {{0x838DB678u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build12 from StaticInitRunner
    {{0x838CB040u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build11 from StaticInitRunner
    {{0x838B9360u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build10 from StaticInitRunner
    {{0x838A8068u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build9 from StaticInitRunner
    {{0x83896C58u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build8 from StaticInitRunner
    {{0x83885750u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build7 from StaticInitRunner
    {{0x83874658u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build6 from StaticInitRunner
    {{0x83863768u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build5 from StaticInitRunner
    {{0x83851E60u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build4 from StaticInitRunner
    {{0x83840BC8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // FighterPool_Build3 from StaticInitRunner
    {{0x83830130u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // FighterPool_Build2 from StaticInitRunner
    {{0x839571D8u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder020 from StaticInitRunner
    {{0x8381F738u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // FighterPool_Build1 from StaticInitRunner
    {{0x8364A118u, 0x8364E8E4u, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet_Build from FighterTableParent_1
    {{0x8358EDB0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build17 from StaticInitRunner
    {{0x83536438u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build16 from StaticInitRunner
    {{0x834CF4C0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build15 from StaticInitRunner
    {{0x8347C190u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build14 from StaticInitRunner
    {{0x83424050u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build13 from StaticInitRunner
    {{0x833BDE58u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build12 from StaticInitRunner
    {{0x83367C88u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build11 from StaticInitRunner
    {{0x83314808u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build10 from StaticInitRunner
    {{0x832C20A8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build9 from StaticInitRunner
    {{0x83285C10u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build8 from StaticInitRunner
    {{0x83233F10u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build7 from StaticInitRunner
    {{0x831E16F8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build6 from StaticInitRunner
    {{0x83175F90u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build5 from StaticInitRunner
    {{0x8312B308u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build4 from StaticInitRunner
    {{0x830D4988u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build3 from StaticInitRunner
    {{0x83079860u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build2 from StaticInitRunner
    {{0x82F9BFC0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build17 from StaticInitRunner
    {{0x82F4FA98u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build16 from StaticInitRunner
    {{0x82EF2A68u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build15 from StaticInitRunner
    {{0x82EA8880u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build14 from StaticInitRunner
    {{0x82E5E940u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build13 from StaticInitRunner
    {{0x82E01088u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build12 from StaticInitRunner
    {{0x82DB4468u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build11 from StaticInitRunner
    {{0x82D6CC70u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build10 from StaticInitRunner
    {{0x82D1EA50u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build9 from StaticInitRunner
    {{0x82CE4CA0u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // DataImageB_Build8 from StaticInitRunner
    {{0x82C9E480u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build7 from StaticInitRunner
    {{0x82C52620u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build6 from StaticInitRunner
    {{0x82BF0668u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build5 from StaticInitRunner
    {{0x82BA8B60u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build4 from StaticInitRunner
    {{0x82B59C58u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build3 from StaticInitRunner
    {{0x82B07E90u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageB_Build2 from StaticInitRunner
    {{0x82FE2DF8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageC_Build1 from StaticInitRunner
    {{0x82ABD9E8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build17 from StaticInitRunner
    {{0x82A65070u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build16 from StaticInitRunner
    {{0x829FE0F8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build15 from StaticInitRunner
    {{0x829AADC8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build14 from StaticInitRunner
    {{0x82952C88u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build13 from StaticInitRunner
    {{0x828ECA90u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build12 from StaticInitRunner
    {{0x828968C0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build11 from StaticInitRunner
    {{0x82843440u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build10 from StaticInitRunner
    {{0x827F04B8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build9 from StaticInitRunner
    {{0x827B3FE8u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // DataImageA_Build8 from StaticInitRunner
    {{0x827622E8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build7 from StaticInitRunner
    {{0x8270FAD0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build6 from StaticInitRunner
    {{0x826A4368u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build5 from StaticInitRunner
    {{0x82658D00u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build4 from StaticInitRunner
    {{0x82602340u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build3 from StaticInitRunner
    {{0x825A7218u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build2 from StaticInitRunner
    {{0x825107B0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // DataImageA_Build1 from StaticInitRunner
    {{0x835FFFB0u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder084 from StaticInitRunner
    {{0x824A02D8u, 0x824A1604u, 0x00000000u}, kGivenNotBuilt},  // SharedImage_CopyParts from DataImageB0_Build
    {{0x835D99E8u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder092 from StaticInitRunner
    {{0x8381BAB8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder093 from StaticInitRunner
    {{0x8381B1F0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder094 from StaticInitRunner
    {{0x8381A928u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder095 from StaticInitRunner
    {{0x8381A060u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder096 from StaticInitRunner
    {{0x83819798u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder097 from StaticInitRunner
    {{0x83818ED0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder098 from StaticInitRunner
    {{0x83818608u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder099 from StaticInitRunner
    {{0x83817D40u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder100 from StaticInitRunner
    {{0x83817478u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder101 from StaticInitRunner
    {{0x83816BB0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder102 from StaticInitRunner
    {{0x838162E8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder103 from StaticInitRunner
    {{0x83815900u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // StartupTable_Builder104 from StaticInitRunner
    {{0x83815010u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder105 from StaticInitRunner
    {{0x83814748u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder106 from StaticInitRunner
    {{0x83813E80u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder107 from StaticInitRunner
    {{0x838135B8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder108 from StaticInitRunner
    {{0x838121F8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder109 from StaticInitRunner
    {{0x83811930u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder110 from StaticInitRunner
    {{0x83811068u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder111 from StaticInitRunner
    {{0x838107A0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder112 from StaticInitRunner
    {{0x8380FED8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder113 from StaticInitRunner
    {{0x8380F610u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder114 from StaticInitRunner
    {{0x8380ED48u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder115 from StaticInitRunner
    {{0x8380E480u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder116 from StaticInitRunner
    {{0x8380DBB8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder117 from StaticInitRunner
    {{0x8380D2F0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder118 from StaticInitRunner
    {{0x8380CA28u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder119 from StaticInitRunner
    {{0x8380C160u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder121 from StaticInitRunner
    {{0x8380B898u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder122 from StaticInitRunner
    {{0x8380AFD0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder123 from StaticInitRunner
    {{0x8380A708u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder124 from StaticInitRunner
    {{0x839523E8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder126 from StaticInitRunner
    {{0x83809E40u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder127 from StaticInitRunner
    {{0x83809578u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder128 from StaticInitRunner
    {{0x83808CB0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder129 from StaticInitRunner
    {{0x838083E8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder130 from StaticInitRunner
    {{0x83807B20u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder131 from StaticInitRunner
    {{0x83807258u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder132 from StaticInitRunner
    {{0x83806990u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder133 from StaticInitRunner
    {{0x838060C8u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder134 from StaticInitRunner
    {{0x83805800u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder135 from StaticInitRunner
    {{0x83804F38u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder136 from StaticInitRunner
    {{0x83804670u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder137 from StaticInitRunner
    {{0x83803C88u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // StartupTable_Builder138 from StaticInitRunner
    {{0x83803398u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder139 from StaticInitRunner
    {{0x83802AD0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder140 from StaticInitRunner
    {{0x83802208u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // InitPair1784_Builder141 from StaticInitRunner
    {{0x8360C650u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder145 from StaticInitRunner
    {{0x8367D7A0u, 0x823E2B04u, 0x00000000u}, kBuilderData},  // StartupTable_Builder177 from StaticInitRunner
    {{0x836A1A10u, 0x836A1DACu, 0x00000000u}, kGivenNotBuilt},  // FrameData84A772C0_Build from StartupTable_Builder192
    {{0x836B8D10u, 0x836B9FDCu, 0x00000000u}, kGivenNotBuilt},  // LibAnimSet1_CopyLibrary from StartupTable_Builder200
    {{0x836BD2F0u, 0x836BE5BCu, 0x00000000u}, kGivenNotBuilt},  // LibAnimSet2_CopyLibrary from StartupTable_Builder203
    {{0x836C1198u, 0x836C5964u, 0x00000000u}, kBuilderData},  // FrameDataSet2_Build from FighterTableParent_2
    {{0x836CBCA8u, 0x836D0474u, 0x00000000u}, kBuilderData},  // FrameDataSet3_Build from FighterTableParent_3
    {{0x836D8AF8u, 0x836DD2C4u, 0x00000000u}, kBuilderData},  // FrameDataSet4_Build from FighterTableParent_4
    {{0x836EFA18u, 0x836F41E4u, 0x00000000u}, kBuilderData},  // FrameDataSet5_Build from FighterTableParent_5
    {{0x836F6918u, 0x836F7724u, 0x00000000u}, kGivenNotBuilt},  // BlockPoolA_CopyBlocks from StartupTable_Builder213
    {{0x836F9178u, 0x836FA444u, 0x00000000u}, kGivenNotBuilt},  // LibAnimSet3_CopyLibrary from StartupTable_Builder215
    {{0x836FE640u, 0x836FF44Cu, 0x00000000u}, kGivenNotBuilt},  // BlockPoolB_CopyBlocks from StartupTable_Builder216
    {{0x83702738u, 0x83706F04u, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet6_Build from FighterTableParent_6
    {{0x8370E438u, 0x83712C04u, 0x00000000u}, kBuilderData},  // FrameDataSet7_Build from FighterTableParent_7
    {{0x8371DD18u, 0x837224E4u, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet8_Build from FighterTableParent_8
    {{0x83728BF0u, 0x8372D3BCu, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet9_Build from FighterTableParent_9
    {{0x837351C8u, 0x83736494u, 0x00000000u}, kGivenNotBuilt},  // StartupTable229_Copy3 from StartupTable_Builder226
    {{0x8373F7D0u, 0x83743F9Cu, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet10_Build from FighterTableParent_10
    {{0x8374D170u, 0x8375193Cu, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet11_Build from FighterTableParent_11
    {{0x837A59F8u, 0x837AA1C4u, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet12_Build from FighterTableParent_12
    {{0x837B0B08u, 0x837B52D4u, 0x00000000u}, kBuilderData},  // FrameDataSet13_Build from FighterTableParent_13
    {{0x837BC680u, 0x837BD48Cu, 0x00000000u}, kBuilderData},  // DataInit_837BC680 from StartupTable_Builder256
    {{0x837BFC50u, 0x837C0A5Cu, 0x00000000u}, kGivenNotBuilt},  // DataInit_837BFC50 from StartupTable_Builder257
    {{0x837C23A0u, 0x837C31ACu, 0x00000000u}, kBuilderData},  // DataInit_837C23A0 from StartupTable_Builder258
    {{0x837C41B0u, 0x837C4FBCu, 0x00000000u}, kBuilderData},  // DataInit_837C41B0 from StartupTable_Builder259
    {{0x837C73F8u, 0x837C86C4u, 0x00000000u}, kBuilderData},  // DataInit_837C73F8 from StartupTable_Builder261
    {{0x837CC3A0u, 0x837D0B6Cu, 0x00000000u}, kBuilderData},  // FrameDataSet14_Build from FighterTableParent_14
    {{0x837D57C8u, 0x837D9F94u, 0x00000000u}, kBuilderData},  // FrameDataSet15_Build from FighterTableParent_15
    {{0x837DE840u, 0x837E300Cu, 0x00000000u}, kBuilderData},  // FrameDataSet16_Build from FighterTableParent_16
    {{0x837ECFA0u, 0x837F176Cu, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet17_Build from FighterTableParent_17
    {{0x837FE578u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder292 from StaticInitRunner
    {{0x837FB4D8u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder293 from StaticInitRunner
    {{0x837F8648u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder294 from StaticInitRunner
    {{0x837F5A58u, 0x823E2B04u, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder295 from StaticInitRunner
    {{0x00000000u, 0x823EC8ACu, 0x00000000u}, kEmptyDataWord},  // from GameTick
};

// The Title Update image: the initialisers the stand-in table lists at their image B places, then main,
// which has no image B address, so the C runtime's call misses and the run ends there.
const std::vector<Expected> kTitleUpdateMisses = {
    {{0x00000000u, 0x83A157F4u, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83BE5C00
    {{0x00000000u, 0x83A1A674u, 0x823BC750u}, kNoImageBAddress},  // GameGlobal83C1A8B8_Construct from GlobalInit_83A19E88
    {{0x00000000u, 0x83A1A674u, 0x83A00058u}, kNoImageBAddress},  // atexit from GlobalInit_83A19E88
    {{0x00000000u, 0x83A1A6ACu, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C1DAAC
    {{0x00000000u, 0x83A1A6ECu, 0x823BCC30u}, kNoImageBAddress},  // VtableHolder_Construct from ObjectInit_83C1E0FC
    {{0x00000000u, 0x83A1A6ECu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_83C1E0FC
    {{0x00000000u, 0x83A1A724u, 0x82417EC0u}, kNoImageBAddress},  // GameGlobal83C24DE0_Construct from GlobalInit_83A19F38
    {{0x00000000u, 0x83A1A724u, 0x83A00058u}, kNoImageBAddress},  // atexit from GlobalInit_83A19F38
    {{0x00000000u, 0x83A1A75Cu, 0x823C42F0u}, kNoImageBAddress},  // BoundedList60_Construct from ObjectInit_83C24F88
    {{0x00000000u, 0x83A1A75Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_83C24F88
    {{0x00000000u, 0x83A1A794u, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C2A6E8
    {{0x00000000u, 0x83A1A7CCu, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C2AEE8
    {{0x00000000u, 0x83A1A804u, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C2E6F8
    {{0x00000000u, 0x83A1A83Cu, 0x82454648u}, kNoImageBAddress},  // GameGlobal83C31F78_Construct from GlobalInit_83A1A050
    {{0x00000000u, 0x823F2174u, 0x839C47F0u}, kNoImageBAddress},  // Console_QueryPerformanceFrequency from Timer_Start
    {{0x00000000u, 0x823F2174u, 0x839C47D0u}, kNoImageBAddress},  // Console_QueryPerformanceCounter from Timer_Start
    {{0x00000000u, 0x83A1AE8Cu, 0x8242E3D8u}, kNoImageBAddress},  // EffectScene_InitCounters from ObjectInit_83E37FD8
    {{0x00000000u, 0x83A1AF0Cu, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from FillInit_83E5DB60
    {{0x00000000u, 0x83A1AF24u, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from ObjectInit_83E5E5E0
    {{0x00000000u, 0x83A1AF24u, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_83E5E5E0
    {{0x00000000u, 0x83A1AF5Cu, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from ObjectInit_83E5E744
    {{0x00000000u, 0x83A1AF5Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_83E5E744
    {{0x00000000u, 0x83A1AF94u, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from ObjectInit_83E5E8A8
    {{0x00000000u, 0x83A1AF94u, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_83E5E8A8
    {{0x00000000u, 0x83A1AFCCu, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from FillInit_83A38E3C
    {{0x00000000u, 0x83A1AFCCu, 0x83A00058u}, kNoImageBAddress},  // atexit from FillInit_83A38E3C
    {{0x00000000u, 0x83A1B00Cu, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from GlobalInit_83A1A820
    {{0x00000000u, 0x83A1B00Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from GlobalInit_83A1A820
    {{0x00000000u, 0x83A1B044u, 0x82403270u}, kNoImageBAddress},  // TextureResourceA_Construct from ObjectInit_83E5F584
    {{0x00000000u, 0x83A1B044u, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_83E5F584
    {{0x00000000u, 0x83A1B07Cu, 0x82403440u}, kNoImageBAddress},  // TextureResourceB_Construct from ObjectInit_83E5F6AC
    {{0x00000000u, 0x83A1B07Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_83E5F6AC
    {{0x00000000u, 0x83A1B0B4u, 0x82403600u}, kNoImageBAddress},  // TextureResourceC_Construct from ObjectInit_83E5F7CC
    {{0x00000000u, 0x83A1B0B4u, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_83E5F7CC
    {{0x00000000u, 0x83A1B0ECu, 0x82403798u}, kNoImageBAddress},  // GameGlobal83E5F8F4_Construct from GlobalInit_83A1A900
    {{0x00000000u, 0x83A1B0ECu, 0x83A00058u}, kNoImageBAddress},  // atexit from GlobalInit_83A1A900
    {{0x00000000u, 0x83A1B194u, 0x82173800u}, kNoImageBAddress},  // ConstructArray from WorkerContexts_Init
    {{0x00000000u, 0x83A1B194u, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from WorkerContexts_Init
    {{0x00000000u, 0x83A1B22Cu, 0x82173800u}, kNoImageBAddress},  // ConstructArray from JobQueueSlots_Init
    {{0x00000000u, 0x83A1B2BCu, 0x8242BD78u}, kNoImageBAddress},  // GameGlobal847D4604_Clear from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B2BCu, 0x8242B1F0u}, kNoImageBAddress},  // GameGlobal847D4D30_Clear from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B2BCu, 0x82423800u}, kNoImageBAddress},  // GameGlobal847D8D40_Construct from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B2BCu, 0x83A00058u}, kNoImageBAddress},  // atexit from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B31Cu, 0x8245BBE0u}, kNoImageBAddress},  // EngineHeap_ClearUnlessInit from RecordsInit_847F9CF8
    {{0x00000000u, 0x83A1B36Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_83A4EB40
    {{0x00000000u, 0x83A1B3BCu, 0x8242E3B0u}, kNoImageBAddress},  // EffectLibrary_Construct from ObjectInit_847FAF6C
    {{0x00000000u, 0x83A1B3CCu, 0x8242E3D8u}, kNoImageBAddress},  // EffectScene_InitCounters from ObjectInit_847FAFB8
    {{0x00000000u, 0x83A1B3DCu, 0x82464680u}, kNoImageBAddress},  // UIFlagsRecord_Construct from ObjectInit_847FAF9C
    {{0x00000000u, 0x83A1B3ECu, 0x8245AD50u}, kNoImageBAddress},  // TrailLibrary_Construct from ObjectInit_847FB108
    {{0x00000000u, 0x83A1B3FCu, 0x824651E0u}, kNoImageBAddress},  // GameGlobal847FB140_Clear from GlobalInit_83A1AC10
    {{0x00000000u, 0x83A1B40Cu, 0x82465200u}, kNoImageBAddress},  // UIFlagsRecordB_Construct from ObjectInit_847FB158
    {{0x00000000u, 0x83A1B42Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_847FB184
    {{0x00000000u, 0x83A1B464u, 0x82454648u}, kNoImageBAddress},  // GameGlobal83C31F78_Construct from ObjectInit_847FB188
    {{0x00000000u, 0x83A1B474u, 0x8245BBE0u}, kNoImageBAddress},  // EngineHeap_ClearUnlessInit from RecordsInit_847FCB08
    {{0x00000000u, 0x83A1B4C4u, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_8480BCB0
    {{0x00000000u, 0x83A1B50Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from GlobalInit_83A1AD20
    {{0x00000000u, 0x83A1B62Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from GlobalInit_83A1AE40
    {{0x00000000u, 0x83A1B63Cu, 0x8247E3A8u}, kNoImageBAddress},  // ScriptWords_Construct from ObjectInit_84817E14
    {{0x00000000u, 0x83A1B63Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_84817E14
    {{0x00000000u, 0x83A1B674u, 0x83A00058u}, kNoImageBAddress},  // atexit from ExitOnlyInit_1
    {{0x00000000u, 0x83A1B684u, 0x83A00058u}, kNoImageBAddress},  // atexit from ExitOnlyInit_2
    {{0x00000000u, 0x83A1B694u, 0x83A00058u}, kNoImageBAddress},  // atexit from ExitOnlyInit_3
    {{0x00000000u, 0x83A1B6CCu, 0x8245BBE0u}, kNoImageBAddress},  // EngineHeap_ClearUnlessInit from GlobalInit_83A1AEE0
    {{0x00000000u, 0x83A1B71Cu, 0x8243DF38u}, kNoImageBAddress},  // MapPairRecord_Construct from ObjectInit_84818240
    {{0x00000000u, 0x83A1B71Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_84818240
    {{0x00000000u, 0x83A1B754u, 0x824461E8u}, kNoImageBAddress},  // PadInputState_Clear from RecordsInit_84818318
    {{0x00000000u, 0x83A1B7BCu, 0x82447BB0u}, kNoImageBAddress},  // DrawStyle_Construct from ObjectInit_848189D8
    {{0x00000000u, 0x83A1B7CCu, 0x8244A5E8u}, kNoImageBAddress},  // UIMapA_Construct from ObjectInit_848195F8
    {{0x00000000u, 0x83A1B7CCu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_848195F8
    {{0x00000000u, 0x83A1B804u, 0x8244A640u}, kNoImageBAddress},  // UIMapB_Construct from ObjectInit_84819604
    {{0x00000000u, 0x83A1B804u, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_84819604
    {{0x00000000u, 0x83A1B83Cu, 0x82451E38u}, kNoImageBAddress},  // NineWordRecord_Clear from ObjectInit_8481A240
    {{0x00000000u, 0x83A1B84Cu, 0x82453130u}, kNoImageBAddress},  // PairHolder_Construct from ObjectInit_8481A264
    {{0x00000000u, 0x83A1B84Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_8481A264
    {{0x00000000u, 0x83A1B884u, 0x82460A48u}, kNoImageBAddress},  // GuestMap_Construct from ObjectInit_8481ABF8
    {{0x00000000u, 0x83A1B884u, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_8481ABF8
    {{0x00000000u, 0x83A1B8BCu, 0x824609E8u}, kNoImageBAddress},  // GuestList_Construct from ObjectInit_8481AC04
    {{0x00000000u, 0x83A1B8BCu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_8481AC04
    {{0x00000000u, 0x83A1B8F4u, 0x82460A48u}, kNoImageBAddress},  // GuestMap_Construct from ObjectInit_8481AC10
    {{0x00000000u, 0x83A1B8F4u, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_8481AC10
    {{0x00000000u, 0x83A1BA0Cu, 0x82453188u}, kNoImageBAddress},  // ScriptValue_SetPair from ObjectInit_84843D98
    {{0x00000000u, 0x83A1BA0Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_84843D98
    {{0x00000000u, 0x83A1BA4Cu, 0x82453188u}, kNoImageBAddress},  // ScriptValue_SetPair from GlobalInit_83A1B260
    {{0x00000000u, 0x83A1BA4Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from GlobalInit_83A1B260
    {{0x00000000u, 0x83A1BA8Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from ExitOnlyInit_4
    {{0x00000000u, 0x83A1BA9Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from ExitOnlyInit_5
    {{0x00000000u, 0x83A1BAACu, 0x83A00058u}, kNoImageBAddress},  // atexit from GlobalInit_83A1B2C0
    {{0x00000000u, 0x83A1BABCu, 0x83A00058u}, kNoImageBAddress},  // atexit from GlobalInit_83A1B2D0
    {{0x00000000u, 0x83A1BACCu, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from FillInit_84BCD778
    {{0x00000000u, 0x83A1BAE4u, 0x83A00058u}, kNoImageBAddress},  // atexit from ObjectInit_83B71ED0
    {{0x00000000u, 0x83A1BB1Cu, 0x83A00058u}, kNoImageBAddress},  // atexit from GlobalInit_83A1B330
    {{0x00000000u, 0x82000100u, 0x823E9478u}, kNoImageBAddress},  // GameMain from the C runtime
};

class FirstFramesTest : public GuestTest {};

TEST_F(FirstFramesTest, TheReleaseImageStartsUpUntilTheFirstGameFileThenTicksTheDiscErrorScreen) {
  FirstFramesRun run(TestMemory(), guest::Image::Base013);
  const RunResult r = run.Run(5, 50'000'000);
  EXPECT_EQ(r.uncounted, 0u) << "every routine of the table runs counted";
  EXPECT_EQ(r.stop, Stop::kFrameBudget);
  EXPECT_EQ(r.stop_target, guest::addr::GameTick);
  EXPECT_EQ(r.frames, 5);
  EXPECT_EQ(r.engine_frames, 0) << "the arcade program's loop never comes back to the application's";
  // The engine's start asks for five worker threads and the disc error for its own (none is started here),
  // each through the thread layer's trampoline.
  ASSERT_EQ(r.threads.size(), 6u);
  for (const first_frames::Thread& t : r.threads) EXPECT_EQ(t.start, guest::addr::Thread_Trampoline);
  // The ticks are the display loop of the disc-read error: the start-up's first game file cannot be found.
  EXPECT_EQ(r.tick_return, guest::ReturnAddress(guest::addr::TickFrame_Run));
  ExpectMisses(r, kReleaseMisses);
}

TEST_F(FirstFramesTest, TheTitleUpdateImageStopsAtMainWhichHasNoImageBAddress) {
  FirstFramesRun run(TestMemory(), guest::Image::TitleUpdate023);
  const RunResult r = run.Run(5, 50'000'000);
  EXPECT_EQ(r.stop, Stop::kMainReturned);
  EXPECT_EQ(r.main_result, 1u) << "the miss leaves r3 as the C runtime set it: the argument count";
  EXPECT_EQ(r.frames, 0);
  EXPECT_TRUE(r.threads.empty());
  ASSERT_FALSE(r.misses.empty());
  EXPECT_EQ(r.misses.back(), (Miss{guest::kNoImageBAddress, FirstFramesRun::kReturn, 0x823E9478u}))
      << "the last call is the C runtime's call of main";
  ExpectMisses(r, kTitleUpdateMisses);
}

// A run that would go on past its call budget ends there, with the misses met so far, and the next run on
// fresh memory starts from nothing of it.
TEST_F(FirstFramesTest, ARunEndsAtItsCallBudget) {
  {
    FirstFramesRun run(TestMemory(), guest::Image::Base013);
    const RunResult r = run.Run(5, 2000);
    EXPECT_EQ(r.stop, Stop::kCallBudget);
    EXPECT_EQ(r.calls, 2001u);
    EXPECT_EQ(r.frames, 0);
    ASSERT_FALSE(r.misses.empty());
    EXPECT_EQ(r.misses.front(), kReleaseMisses.front().miss);
  }
  TestMemory().Reset();
  FirstFramesRun run(TestMemory(), guest::Image::Base013);
  const RunResult r = run.Run(1, 50'000'000);
  EXPECT_EQ(r.stop, Stop::kFrameBudget);
  EXPECT_EQ(r.frames, 1);
  // One frame meets every miss the five do: the later frames repeat the first.
  ExpectMisses(r, kReleaseMisses);
}

}  // namespace first_frames_test
