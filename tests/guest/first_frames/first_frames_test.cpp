// Both images from the C runtime's start-up into the first frames, on synthetic guest memory (the run and its
// stand-ins: first_frames_run.h): every call that reached the unresolved-call path, each with why nothing
// stands there, and where each run stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "guest/core/call.h"
#include "guest/platform/services/routines.h"
#include "guest/startup/screen_frame/routines.h"
#include "guest/core/image.h"
#include "guest/core/image_table.h"
#include "guest/startup/boot/routines.h"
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
  // An address the caller read from memory that only the executable's data or a routine that did not run
  // would fill (a virtual table slot, a callback word, the game tick's mode handler): 0 on this memory.
  kEmptyDataWord,
  // The same read, finding a word that is not an address: the bytes the stand-ins leave there.
  kStrayWord,
  // A start-up data-table builder, or a copier one of them calls, that no list builds: a member of a family
  // whose bytes and places are the executable's data.
  kBuilderData,
  // A start-up builder or copier that a description names and places, which no list builds: what it copies
  // (its sources, lengths or order) is left to the executable's data.
  kGivenNotBuilt,
  // A game routine that no description gives beyond its address and a line of what it is for.
  kUndescribed,
  // Image B: the lists give the image A routine no image B address (and no code rule covers it).
  kNoImageBAddress,
};

struct Expected {
  Miss miss;
  Reason reason;
};

const char* ReasonName(Reason reason) {
  switch (reason) {
    case kEmptyDataWord: return "kEmptyDataWord";
    case kStrayWord: return "kStrayWord";
    case kBuilderData: return "kBuilderData";
    case kGivenNotBuilt: return "kGivenNotBuilt";
    case kUndescribed: return "kUndescribed";
    case kNoImageBAddress: return "kNoImageBAddress";
  }
  return "?";
}

// The routines of the lists by their address in either image, to name the routines of a miss.
class RoutineNames {
 public:
  RoutineNames() {
    for (const guest::ImageTableRow* row = guest::kImageTable; row->name; ++row) {
      if (row->a) by_a_.try_emplace(row->a, row);
      if (row->b != guest::kNoImageBAddress) by_b_.try_emplace(row->b, row);
    }
  }
  // The routine at `address` of the running image, or null.
  const guest::ImageTableRow* At(uint32_t address, bool image_b) const {
    const auto& rows = image_b ? by_b_ : by_a_;
    const auto it = rows.find(address);
    return it == rows.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<uint32_t, const guest::ImageTableRow*> by_a_, by_b_;
};

const RoutineNames& Names() {
  static const RoutineNames names;
  return names;
}

// A miss as a line of an expected table, with the comment the tables keep: the routine the call went to
// (none for an empty word, "?" for a word that is no routine's address) and the routine that called, each by
// its name in the lists.
std::string TableLine(const Miss& m, const char* reason, bool image_b) {
  std::string target;
  if (m.image_a_target != 0) {
    const guest::ImageTableRow* row = Names().At(m.image_a_target, false);
    target = row ? row->name : "?";
  } else if (m.target != 0) {
    const guest::ImageTableRow* row = Names().At(m.target, image_b);
    target = row ? row->name : "?";
  }
  std::string caller;
  if (m.return_address == FirstFramesRun::kReturn) {
    caller = "the C runtime";
  } else if (const guest::ImageTableRow* row = Names().At(m.return_address - 4, image_b)) {
    caller = row->name;
  } else {
    char unnamed[16];
    std::snprintf(unnamed, sizeof unnamed, "0x%08X", m.return_address - 4);
    caller = unnamed;
  }
  char line[96];
  std::snprintf(line, sizeof line, "{{0x%08Xu, 0x%08Xu, 0x%08Xu}, %s},  // ", m.target, m.return_address,
                m.image_a_target, reason);
  return line + (target.empty() ? std::string() : target + " ") + "from " + caller;
}

// The misses against the expected table, in the order the run first met them. A difference names each entry
// met that the table does not hold and each it holds that was not met, then gives the misses met as the
// table's lines, in order, ready to copy (a miss the table does not hold has its reason still to be given).
void ExpectMisses(const RunResult& r, const std::vector<Expected>& expected, bool image_b) {
  std::vector<Miss> want;
  for (const Expected& e : expected) want.push_back(e.miss);
  if (r.misses == want) return;
  std::string text;
  for (const Miss& m : r.misses) {
    if (std::find(want.begin(), want.end(), m) == want.end()) {
      text += "\n  met, not expected: " + TableLine(m, "kReasonToGive", image_b);
    }
  }
  for (const Expected& e : expected) {
    if (std::find(r.misses.begin(), r.misses.end(), e.miss) == r.misses.end()) {
      text += "\n  expected, not met: " + TableLine(e.miss, ReasonName(e.reason), image_b);
    }
  }
  if (text.empty()) text = " in order";
  text += "\nthe misses met, in order:";
  for (const Miss& m : r.misses) {
    const auto it = std::find(want.begin(), want.end(), m);
    text += "\n    " + TableLine(m, it == want.end() ? "kReasonToGive" : ReasonName(expected[it - want.begin()].reason),
                                   image_b);
  }
  ADD_FAILURE() << "the misses differ from the table" << text;
}

// The release image: the initialisers (which meet no miss), main, the application's set-up and the engine's start, the game's
// start-up with every builder of the master initialiser, then the start-up's first game file: its name and
// path come from the executable's data and the file from the game's files, neither of which this memory has,
// so the file is not found and the game reports a disc-read error, whose loop keeps the display going, one
// game tick per frame, until the frame budget. The attract flow and a fight are not reached.
const std::vector<Expected> kReleaseMisses = {
    {{0x82438DF8u, 0x823BC1ECu, 0x00000000u}, kUndescribed},  // GameConfig_Apply from GameConfig_Init
    {{0x00000000u, 0x8241B364u, 0x00000000u}, kEmptyDataWord},  // from NetConnection_Init
    {{0x00000000u, 0x823F53F4u, 0x00000000u}, kEmptyDataWord},  // from Render_BindTargets
    {{0x00000000u, 0x823F3FACu, 0x00000000u}, kEmptyDataWord},  // from Render_ClampRect
    {{0x00000000u, 0x823BBD7Cu, 0x00000000u}, kEmptyDataWord},  // from Game_SetUpEngineServices
    {{0x00000000u, 0x82413444u, 0x00000000u}, kEmptyDataWord},  // from XmlDocument_LoadFile
    {{0x00000082u, 0x823BBD7Cu, 0x00000000u}, kStrayWord},  // ? from Game_SetUpEngineServices
    {{0x00000000u, 0x824140D4u, 0x00000000u}, kEmptyDataWord},  // from XmlNode_FirstChildElementNamed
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
    {{0x8364A118u, 0x8364E8E4u, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet_Build from HeldFrameTable_Build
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
    {{0x824A02D8u, 0x824A1604u, 0x00000000u}, kGivenNotBuilt},  // SharedImage_CopyParts from SharedImage_Build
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
    {{0x836A1A10u, 0x836A1DACu, 0x00000000u}, kGivenNotBuilt},  // FrameData84A772C0_Build from PoolObjAnimMix_Init
    {{0x836C1198u, 0x836C5964u, 0x00000000u}, kBuilderData},  // FrameDataSet2_Build from FighterTable2Anims_Init
    {{0x836CBCA8u, 0x836D0474u, 0x00000000u}, kBuilderData},  // FrameDataSet3_Build from FighterTable3Anims_Init
    {{0x836D8AF8u, 0x836DD2C4u, 0x00000000u}, kBuilderData},  // FrameDataSet4_Build from StartupTable210
    {{0x836EFA18u, 0x836F41E4u, 0x00000000u}, kBuilderData},  // FrameDataSet5_Build from FighterTable5Anims_Init
    {{0x83702738u, 0x83706F04u, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet6_Build from StartupTable220
    {{0x8370E438u, 0x83712C04u, 0x00000000u}, kBuilderData},  // FrameDataSet7_Build from PoolObjFighterAnims_Init
    {{0x8371DD18u, 0x837224E4u, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet8_Build from ObjData03_Build
    {{0x83728BF0u, 0x8372D3BCu, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet9_Build from StartupTable226
    {{0x8373F7D0u, 0x83743F9Cu, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet10_Build from StartupTable231
    {{0x8374D170u, 0x8375193Cu, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet11_Build from StartupTable237
    {{0x837A59F8u, 0x837AA1C4u, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet12_Build from DataTables7_Init11
    {{0x837B0B08u, 0x837B52D4u, 0x00000000u}, kBuilderData},  // FrameDataSet13_Build from DataTables7_Init13
    {{0x837CC3A0u, 0x837D0B6Cu, 0x00000000u}, kBuilderData},  // FrameDataSet14_Build from DataInit_837D0B68
    {{0x837D57C8u, 0x837D9F94u, 0x00000000u}, kBuilderData},  // FrameDataSet15_Build from DataInit_837D9F90
    {{0x837DE840u, 0x837E300Cu, 0x00000000u}, kBuilderData},  // FrameDataSet16_Build from DataInit_837E3008
    {{0x837ECFA0u, 0x837F176Cu, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet17_Build from FighterTable17_Init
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
    {{0x00000000u, 0x83A1A674u, 0x823BC750u}, kNoImageBAddress},  // GameAppRecord_Construct from GlobalInit_83A19E88
    {{0x00000000u, 0x83A1A674u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A19E88
    {{0x00000000u, 0x83A1A6ACu, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C1DAAC
    {{0x00000000u, 0x83A1A6ECu, 0x823BCC30u}, kNoImageBAddress},  // VtObject16_Construct from ObjectInit_83C1E0FC
    {{0x00000000u, 0x83A1A6ECu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83C1E0FC
    {{0x00000000u, 0x83A1A724u, 0x82417EC0u}, kNoImageBAddress},  // NetTransport_Create from GlobalInit_83A19F38
    {{0x00000000u, 0x83A1A724u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A19F38
    {{0x00000000u, 0x83A1A75Cu, 0x823C42F0u}, kNoImageBAddress},  // LobbyRequestQueue_Construct from ObjectInit_83C24F88
    {{0x00000000u, 0x83A1A75Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83C24F88
    {{0x00000000u, 0x83A1A794u, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C2A6E8
    {{0x00000000u, 0x83A1A7CCu, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C2AEE8
    {{0x00000000u, 0x83A1A804u, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C2E6F8
    {{0x00000000u, 0x83A1A83Cu, 0x82454648u}, kNoImageBAddress},  // SaveStorage_Construct from GlobalInit_83A1A050
    {{0x00000000u, 0x823F2174u, 0x839C47F0u}, kNoImageBAddress},  // Console_QueryPerformanceFrequency from Timer_Start
    {{0x00000000u, 0x823F2174u, 0x839C47D0u}, kNoImageBAddress},  // Console_QueryPerformanceCounter from Timer_Start
    {{0x00000000u, 0x83A1AE8Cu, 0x8242E3D8u}, kNoImageBAddress},  // EffectScene_InitCounters from ObjectInit_83E37FD8
    {{0x00000000u, 0x83A1AF0Cu, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from FillInit_83E5DB60
    {{0x00000000u, 0x83A1AF24u, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from ObjectInit_83E5E5E0
    {{0x00000000u, 0x83A1AF24u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5E5E0
    {{0x00000000u, 0x83A1AF5Cu, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from ObjectInit_83E5E744
    {{0x00000000u, 0x83A1AF5Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5E744
    {{0x00000000u, 0x83A1AF94u, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from ObjectInit_83E5E8A8
    {{0x00000000u, 0x83A1AF94u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5E8A8
    {{0x00000000u, 0x83A1AFCCu, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from FillInit_83A38E3C
    {{0x00000000u, 0x83A1AFCCu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from FillInit_83A38E3C
    {{0x00000000u, 0x83A1B00Cu, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from GlobalInit_83A1A820
    {{0x00000000u, 0x83A1B00Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1A820
    {{0x00000000u, 0x83A1B044u, 0x82403270u}, kNoImageBAddress},  // ProgramParamBlock4_Construct from ObjectInit_83E5F584
    {{0x00000000u, 0x83A1B044u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5F584
    {{0x00000000u, 0x83A1B07Cu, 0x82403440u}, kNoImageBAddress},  // ProgramParamBlockFlags_Construct from ObjectInit_83E5F6AC
    {{0x00000000u, 0x83A1B07Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5F6AC
    {{0x00000000u, 0x83A1B0B4u, 0x82403600u}, kNoImageBAddress},  // RenderMaterial11_Construct from ObjectInit_83E5F7CC
    {{0x00000000u, 0x83A1B0B4u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5F7CC
    {{0x00000000u, 0x83A1B0ECu, 0x82403798u}, kNoImageBAddress},  // RenderMaterial12_Construct from GlobalInit_83A1A900
    {{0x00000000u, 0x83A1B0ECu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1A900
    {{0x00000000u, 0x83A1B194u, 0x82173800u}, kNoImageBAddress},  // ConstructArray from WorkerContexts_Init
    {{0x00000000u, 0x83A1B194u, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from WorkerContexts_Init
    {{0x00000000u, 0x83A1B22Cu, 0x82173800u}, kNoImageBAddress},  // ConstructArray from JobQueueSlots_Init
    {{0x00000000u, 0x83A1B2BCu, 0x8242BD78u}, kNoImageBAddress},  // LobbyRequest_Init from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B2BCu, 0x8242B1F0u}, kNoImageBAddress},  // LobbyMsg_Reset from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B2BCu, 0x82423800u}, kNoImageBAddress},  // LobbySession_Construct from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B2BCu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B31Cu, 0x8245BBE0u}, kNoImageBAddress},  // EngineHeap_ClearUnlessInit from RecordsInit_847F9CF8
    {{0x00000000u, 0x83A1B36Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83A4EB40
    {{0x00000000u, 0x83A1B3BCu, 0x8242E3B0u}, kNoImageBAddress},  // EffectLibrary_Construct from ObjectInit_847FAF6C
    {{0x00000000u, 0x83A1B3CCu, 0x8242E3D8u}, kNoImageBAddress},  // EffectScene_InitCounters from ObjectInit_847FAFB8
    {{0x00000000u, 0x83A1B3DCu, 0x82464680u}, kNoImageBAddress},  // ArcSystem_Init from ObjectInit_847FAF9C
    {{0x00000000u, 0x83A1B3ECu, 0x8245AD50u}, kNoImageBAddress},  // TrailLibrary_Construct from ObjectInit_847FB108
    {{0x00000000u, 0x83A1B3FCu, 0x824651E0u}, kNoImageBAddress},  // UIStaticPair_Init from GlobalInit_83A1AC10
    {{0x00000000u, 0x83A1B40Cu, 0x82465200u}, kNoImageBAddress},  // UIFlagsRecordB_Construct from ObjectInit_847FB158
    {{0x00000000u, 0x83A1B42Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_847FB184
    {{0x00000000u, 0x83A1B464u, 0x82454648u}, kNoImageBAddress},  // SaveStorage_Construct from ObjectInit_847FB188
    {{0x00000000u, 0x83A1B474u, 0x8245BBE0u}, kNoImageBAddress},  // EngineHeap_ClearUnlessInit from RecordsInit_847FCB08
    {{0x00000000u, 0x83A1B4C4u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_8480BCB0
    {{0x00000000u, 0x83A1B50Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1AD20
    {{0x00000000u, 0x83A1B62Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1AE40
    {{0x00000000u, 0x83A1B63Cu, 0x8247E3A8u}, kNoImageBAddress},  // DiskRequest_Construct from ObjectInit_84817E14
    {{0x00000000u, 0x83A1B63Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_84817E14
    {{0x00000000u, 0x83A1B674u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ExitOnlyInit_1
    {{0x00000000u, 0x83A1B684u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ExitOnlyInit_2
    {{0x00000000u, 0x83A1B694u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ExitOnlyInit_3
    {{0x00000000u, 0x83A1B6CCu, 0x8245BBE0u}, kNoImageBAddress},  // EngineHeap_ClearUnlessInit from GlobalInit_83A1AEE0
    {{0x00000000u, 0x83A1B71Cu, 0x8243DF38u}, kNoImageBAddress},  // NamedEntryTable_StaticInit from ObjectInit_84818240
    {{0x00000000u, 0x83A1B71Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_84818240
    {{0x00000000u, 0x83A1B754u, 0x824461E8u}, kNoImageBAddress},  // InputState_ResetPad from RecordsInit_84818318
    {{0x00000000u, 0x83A1B7BCu, 0x82447BB0u}, kNoImageBAddress},  // TrackPlayerSettings_Init from ObjectInit_848189D8
    {{0x00000000u, 0x83A1B7CCu, 0x8244A5E8u}, kNoImageBAddress},  // ScreenSetTable_Construct from ObjectInit_848195F8
    {{0x00000000u, 0x83A1B7CCu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_848195F8
    {{0x00000000u, 0x83A1B804u, 0x8244A640u}, kNoImageBAddress},  // HashListTable_Construct from ObjectInit_84819604
    {{0x00000000u, 0x83A1B804u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_84819604
    {{0x00000000u, 0x83A1B83Cu, 0x82451E38u}, kNoImageBAddress},  // SessionRef_Construct from ObjectInit_8481A240
    {{0x00000000u, 0x83A1B84Cu, 0x82453130u}, kNoImageBAddress},  // Tournament_Construct from ObjectInit_8481A264
    {{0x00000000u, 0x83A1B84Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_8481A264
    {{0x00000000u, 0x83A1B884u, 0x82460A48u}, kNoImageBAddress},  // GuestMap_Construct from ObjectInit_8481ABF8
    {{0x00000000u, 0x83A1B884u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_8481ABF8
    {{0x00000000u, 0x83A1B8BCu, 0x824609E8u}, kNoImageBAddress},  // GuestList_Construct from ObjectInit_8481AC04
    {{0x00000000u, 0x83A1B8BCu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_8481AC04
    {{0x00000000u, 0x83A1B8F4u, 0x82460A48u}, kNoImageBAddress},  // GuestMap_Construct from ObjectInit_8481AC10
    {{0x00000000u, 0x83A1B8F4u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_8481AC10
    {{0x00000000u, 0x83A1BA0Cu, 0x82453188u}, kNoImageBAddress},  // Ring_Init from ObjectInit_84843D98
    {{0x00000000u, 0x83A1BA0Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_84843D98
    {{0x00000000u, 0x83A1BA4Cu, 0x82453188u}, kNoImageBAddress},  // Ring_Init from GlobalInit_83A1B260
    {{0x00000000u, 0x83A1BA4Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1B260
    {{0x00000000u, 0x83A1BA8Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ExitOnlyInit_4
    {{0x00000000u, 0x83A1BA9Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ExitOnlyInit_5
    {{0x00000000u, 0x83A1BAACu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1B2C0
    {{0x00000000u, 0x83A1BABCu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1B2D0
    {{0x00000000u, 0x83A1BACCu, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from FillInit_84BCD778
    {{0x00000000u, 0x83A1BAE4u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83B71ED0
    {{0x00000000u, 0x83A1BB1Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1B330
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
  ExpectMisses(r, kReleaseMisses, false);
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
  ExpectMisses(r, kTitleUpdateMisses, true);
}

// The Title Update image past main: the initialisers and main as above, then the game's start-up at its
// image B place in place of the chain from main that image B cannot place. The start-up's own calls with no
// image B address miss, among them the disk layer's wait routine setter, the first game file's load and the
// engine memory system's set-up on first use (the memory system is not brought up: first_frames_run.h);
// the master initialiser runs every builder it lists, the builders image B places with their own misses. Then
// the start-up waits for the boot logos to end, stepping the boot frame; the boot frame returns at once while
// the disk layer's wait routine word is empty, which only the setter that missed fills, so the logos never
// advance and the loop spins until the call budget. No game tick runs and no thread is asked for.
const std::vector<Expected> kTitleUpdateStartUpMisses = {
    {{0x00000000u, 0x83A157F4u, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83BE5C00
    {{0x00000000u, 0x83A1A674u, 0x823BC750u}, kNoImageBAddress},  // GameAppRecord_Construct from GlobalInit_83A19E88
    {{0x00000000u, 0x83A1A674u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A19E88
    {{0x00000000u, 0x83A1A6ACu, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C1DAAC
    {{0x00000000u, 0x83A1A6ECu, 0x823BCC30u}, kNoImageBAddress},  // VtObject16_Construct from ObjectInit_83C1E0FC
    {{0x00000000u, 0x83A1A6ECu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83C1E0FC
    {{0x00000000u, 0x83A1A724u, 0x82417EC0u}, kNoImageBAddress},  // NetTransport_Create from GlobalInit_83A19F38
    {{0x00000000u, 0x83A1A724u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A19F38
    {{0x00000000u, 0x83A1A75Cu, 0x823C42F0u}, kNoImageBAddress},  // LobbyRequestQueue_Construct from ObjectInit_83C24F88
    {{0x00000000u, 0x83A1A75Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83C24F88
    {{0x00000000u, 0x83A1A794u, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C2A6E8
    {{0x00000000u, 0x83A1A7CCu, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C2AEE8
    {{0x00000000u, 0x83A1A804u, 0x82173800u}, kNoImageBAddress},  // ConstructArray from ArrayInit_83C2E6F8
    {{0x00000000u, 0x83A1A83Cu, 0x82454648u}, kNoImageBAddress},  // SaveStorage_Construct from GlobalInit_83A1A050
    {{0x00000000u, 0x823F2174u, 0x839C47F0u}, kNoImageBAddress},  // Console_QueryPerformanceFrequency from Timer_Start
    {{0x00000000u, 0x823F2174u, 0x839C47D0u}, kNoImageBAddress},  // Console_QueryPerformanceCounter from Timer_Start
    {{0x00000000u, 0x83A1AE8Cu, 0x8242E3D8u}, kNoImageBAddress},  // EffectScene_InitCounters from ObjectInit_83E37FD8
    {{0x00000000u, 0x83A1AF0Cu, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from FillInit_83E5DB60
    {{0x00000000u, 0x83A1AF24u, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from ObjectInit_83E5E5E0
    {{0x00000000u, 0x83A1AF24u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5E5E0
    {{0x00000000u, 0x83A1AF5Cu, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from ObjectInit_83E5E744
    {{0x00000000u, 0x83A1AF5Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5E744
    {{0x00000000u, 0x83A1AF94u, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from ObjectInit_83E5E8A8
    {{0x00000000u, 0x83A1AF94u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5E8A8
    {{0x00000000u, 0x83A1AFCCu, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from FillInit_83A38E3C
    {{0x00000000u, 0x83A1AFCCu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from FillInit_83A38E3C
    {{0x00000000u, 0x83A1B00Cu, 0x823F6470u}, kNoImageBAddress},  // RenderResource_Construct from GlobalInit_83A1A820
    {{0x00000000u, 0x83A1B00Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1A820
    {{0x00000000u, 0x83A1B044u, 0x82403270u}, kNoImageBAddress},  // ProgramParamBlock4_Construct from ObjectInit_83E5F584
    {{0x00000000u, 0x83A1B044u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5F584
    {{0x00000000u, 0x83A1B07Cu, 0x82403440u}, kNoImageBAddress},  // ProgramParamBlockFlags_Construct from ObjectInit_83E5F6AC
    {{0x00000000u, 0x83A1B07Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5F6AC
    {{0x00000000u, 0x83A1B0B4u, 0x82403600u}, kNoImageBAddress},  // RenderMaterial11_Construct from ObjectInit_83E5F7CC
    {{0x00000000u, 0x83A1B0B4u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83E5F7CC
    {{0x00000000u, 0x83A1B0ECu, 0x82403798u}, kNoImageBAddress},  // RenderMaterial12_Construct from GlobalInit_83A1A900
    {{0x00000000u, 0x83A1B0ECu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1A900
    {{0x00000000u, 0x83A1B194u, 0x82173800u}, kNoImageBAddress},  // ConstructArray from WorkerContexts_Init
    {{0x00000000u, 0x83A1B194u, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from WorkerContexts_Init
    {{0x00000000u, 0x83A1B22Cu, 0x82173800u}, kNoImageBAddress},  // ConstructArray from JobQueueSlots_Init
    {{0x00000000u, 0x83A1B2BCu, 0x8242BD78u}, kNoImageBAddress},  // LobbyRequest_Init from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B2BCu, 0x8242B1F0u}, kNoImageBAddress},  // LobbyMsg_Reset from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B2BCu, 0x82423800u}, kNoImageBAddress},  // LobbySession_Construct from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B2BCu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1AAD0
    {{0x00000000u, 0x83A1B31Cu, 0x8245BBE0u}, kNoImageBAddress},  // EngineHeap_ClearUnlessInit from RecordsInit_847F9CF8
    {{0x00000000u, 0x83A1B36Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83A4EB40
    {{0x00000000u, 0x83A1B3BCu, 0x8242E3B0u}, kNoImageBAddress},  // EffectLibrary_Construct from ObjectInit_847FAF6C
    {{0x00000000u, 0x83A1B3CCu, 0x8242E3D8u}, kNoImageBAddress},  // EffectScene_InitCounters from ObjectInit_847FAFB8
    {{0x00000000u, 0x83A1B3DCu, 0x82464680u}, kNoImageBAddress},  // ArcSystem_Init from ObjectInit_847FAF9C
    {{0x00000000u, 0x83A1B3ECu, 0x8245AD50u}, kNoImageBAddress},  // TrailLibrary_Construct from ObjectInit_847FB108
    {{0x00000000u, 0x83A1B3FCu, 0x824651E0u}, kNoImageBAddress},  // UIStaticPair_Init from GlobalInit_83A1AC10
    {{0x00000000u, 0x83A1B40Cu, 0x82465200u}, kNoImageBAddress},  // UIFlagsRecordB_Construct from ObjectInit_847FB158
    {{0x00000000u, 0x83A1B42Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_847FB184
    {{0x00000000u, 0x83A1B464u, 0x82454648u}, kNoImageBAddress},  // SaveStorage_Construct from ObjectInit_847FB188
    {{0x00000000u, 0x83A1B474u, 0x8245BBE0u}, kNoImageBAddress},  // EngineHeap_ClearUnlessInit from RecordsInit_847FCB08
    {{0x00000000u, 0x83A1B4C4u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_8480BCB0
    {{0x00000000u, 0x83A1B50Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1AD20
    {{0x00000000u, 0x83A1B62Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1AE40
    {{0x00000000u, 0x83A1B63Cu, 0x8247E3A8u}, kNoImageBAddress},  // DiskRequest_Construct from ObjectInit_84817E14
    {{0x00000000u, 0x83A1B63Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_84817E14
    {{0x00000000u, 0x83A1B674u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ExitOnlyInit_1
    {{0x00000000u, 0x83A1B684u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ExitOnlyInit_2
    {{0x00000000u, 0x83A1B694u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ExitOnlyInit_3
    {{0x00000000u, 0x83A1B6CCu, 0x8245BBE0u}, kNoImageBAddress},  // EngineHeap_ClearUnlessInit from GlobalInit_83A1AEE0
    {{0x00000000u, 0x83A1B71Cu, 0x8243DF38u}, kNoImageBAddress},  // NamedEntryTable_StaticInit from ObjectInit_84818240
    {{0x00000000u, 0x83A1B71Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_84818240
    {{0x00000000u, 0x83A1B754u, 0x824461E8u}, kNoImageBAddress},  // InputState_ResetPad from RecordsInit_84818318
    {{0x00000000u, 0x83A1B7BCu, 0x82447BB0u}, kNoImageBAddress},  // TrackPlayerSettings_Init from ObjectInit_848189D8
    {{0x00000000u, 0x83A1B7CCu, 0x8244A5E8u}, kNoImageBAddress},  // ScreenSetTable_Construct from ObjectInit_848195F8
    {{0x00000000u, 0x83A1B7CCu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_848195F8
    {{0x00000000u, 0x83A1B804u, 0x8244A640u}, kNoImageBAddress},  // HashListTable_Construct from ObjectInit_84819604
    {{0x00000000u, 0x83A1B804u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_84819604
    {{0x00000000u, 0x83A1B83Cu, 0x82451E38u}, kNoImageBAddress},  // SessionRef_Construct from ObjectInit_8481A240
    {{0x00000000u, 0x83A1B84Cu, 0x82453130u}, kNoImageBAddress},  // Tournament_Construct from ObjectInit_8481A264
    {{0x00000000u, 0x83A1B84Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_8481A264
    {{0x00000000u, 0x83A1B884u, 0x82460A48u}, kNoImageBAddress},  // GuestMap_Construct from ObjectInit_8481ABF8
    {{0x00000000u, 0x83A1B884u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_8481ABF8
    {{0x00000000u, 0x83A1B8BCu, 0x824609E8u}, kNoImageBAddress},  // GuestList_Construct from ObjectInit_8481AC04
    {{0x00000000u, 0x83A1B8BCu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_8481AC04
    {{0x00000000u, 0x83A1B8F4u, 0x82460A48u}, kNoImageBAddress},  // GuestMap_Construct from ObjectInit_8481AC10
    {{0x00000000u, 0x83A1B8F4u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_8481AC10
    {{0x00000000u, 0x83A1BA0Cu, 0x82453188u}, kNoImageBAddress},  // Ring_Init from ObjectInit_84843D98
    {{0x00000000u, 0x83A1BA0Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_84843D98
    {{0x00000000u, 0x83A1BA4Cu, 0x82453188u}, kNoImageBAddress},  // Ring_Init from GlobalInit_83A1B260
    {{0x00000000u, 0x83A1BA4Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1B260
    {{0x00000000u, 0x83A1BA8Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ExitOnlyInit_4
    {{0x00000000u, 0x83A1BA9Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ExitOnlyInit_5
    {{0x00000000u, 0x83A1BAACu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1B2C0
    {{0x00000000u, 0x83A1BABCu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1B2D0
    {{0x00000000u, 0x83A1BACCu, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from FillInit_84BCD778
    {{0x00000000u, 0x83A1BAE4u, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from ObjectInit_83B71ED0
    {{0x00000000u, 0x83A1BB1Cu, 0x83A00058u}, kNoImageBAddress},  // Console_atexit from GlobalInit_83A1B330
    {{0x00000000u, 0x82000100u, 0x823E9478u}, kNoImageBAddress},  // GameMain from the C runtime
    {{0x00000000u, 0x823EE86Cu, 0x839C4238u}, kNoImageBAddress},  // Console_GlobalMemoryStatus from Mem_QueryFreeBytes
    {{0x00000000u, 0x823EC21Cu, 0x823F4A18u}, kNoImageBAddress},  // Render_SetDepthFunc from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823F4400u}, kNoImageBAddress},  // Render_DisableDepthTest from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823F76A0u}, kNoImageBAddress},  // Render_ResetTextureMatrix0 from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823F7680u}, kNoImageBAddress},  // Render_SetTextureFilter0 from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823F7690u}, kNoImageBAddress},  // Render_SetTextureAddressMode0 from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823F43C0u}, kNoImageBAddress},  // Render_EnableAlphaTest from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823F4440u}, kNoImageBAddress},  // Render_EnableAlphaBlend from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823F4A28u}, kNoImageBAddress},  // Render_SetBlendAlpha from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823E9500u}, kNoImageBAddress},  // FightAreaView_SetViewport from FightAreaView_Setup
    {{0x00000000u, 0x823F588Cu, 0x823F50B8u}, kNoImageBAddress},  // Render_SetProjectionMatrix from Render_SetOrthoProjection
    {{0x00000000u, 0x823EC21Cu, 0x823F4478u}, kNoImageBAddress},  // Render_SetCullNone from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823F4798u}, kNoImageBAddress},  // Render_SetWireframe from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823F4F28u}, kNoImageBAddress},  // Render_ResetWorldMatrix from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x82173650u}, kNoImageBAddress},  // Vec3Set from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823EACE0u}, kNoImageBAddress},  // Matrix_BuildTranslation from FightAreaView_Setup
    {{0x00000000u, 0x823EC21Cu, 0x823F4D78u}, kNoImageBAddress},  // Render_SetViewMatrix from FightAreaView_Setup
    {{0x00000000u, 0x823EDA14u, 0x823F44D8u}, kNoImageBAddress},  // Render_Clear from Game_RunStartup
    {{0x00000000u, 0x823EDA14u, 0x823F2E50u}, kNoImageBAddress},  // DiskFile_SetWaitCallback from Game_RunStartup
    {{0x00000000u, 0x823EDA14u, 0x823D3138u}, kNoImageBAddress},  // GameInput_SetCodeTable from Game_RunStartup
    {{0x00000000u, 0x8242E36Cu, 0x8242DBD0u}, kNoImageBAddress},  // MemorySystem_InitOnFirstUse from Mem_Alloc
    {{0x00000000u, 0x8242E36Cu, 0x8245C080u}, kNoImageBAddress},  // Heap_Alloc from Mem_Alloc
    {{0x00000000u, 0x823E0414u, 0x839FF3C0u}, kNoImageBAddress},  // Console_memset from ArcadeMemory_Init
    {{0x00000000u, 0x823E0FE4u, 0x823F94A0u}, kNoImageBAddress},  // Texture_Init from ArcadeScreen_CreateTextures
    {{0x00000000u, 0x823E31DCu, 0x835D4E88u}, kNoImageBAddress},  // StartupTable_Builder001 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x835DBF38u}, kNoImageBAddress},  // StartupTable_Builder002 from StaticInitRunner
    {{0x8392EF38u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build17 from StaticInitRunner
    {{0x8391DFA0u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build16 from StaticInitRunner
    {{0x8390D108u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build15 from StaticInitRunner
    {{0x838FCC70u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build14 from StaticInitRunner
    {{0x838EC248u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build13 from StaticInitRunner
    {{0x838DBDD8u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build12 from StaticInitRunner
    {{0x838CB7A0u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build11 from StaticInitRunner
    {{0x838B9AC0u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build10 from StaticInitRunner
    {{0x838A87C8u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build9 from StaticInitRunner
    {{0x838973B8u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build8 from StaticInitRunner
    {{0x83885EB0u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build7 from StaticInitRunner
    {{0x83874DB8u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build6 from StaticInitRunner
    {{0x83863EC8u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build5 from StaticInitRunner
    {{0x838525C0u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build4 from StaticInitRunner
    {{0x83841328u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // FighterPool_Build3 from StaticInitRunner
    {{0x83830890u, 0x823E31DCu, 0x00000000u}, kGivenNotBuilt},  // FighterPool_Build2 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x839571D8u}, kNoImageBAddress},  // StartupTable_Builder020 from StaticInitRunner
    {{0x8381FE98u, 0x823E31DCu, 0x00000000u}, kGivenNotBuilt},  // FighterPool_Build1 from StaticInitRunner
    {{0x00000000u, 0x8364F03Cu, 0x8364A118u}, kNoImageBAddress},  // FrameDataSet_Build from HeldFrameTable_Build
    {{0x00000000u, 0x823E31DCu, 0x8358EDB0u}, kNoImageBAddress},  // DataImageC_Build17 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83536438u}, kNoImageBAddress},  // DataImageC_Build16 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x834CF4C0u}, kNoImageBAddress},  // DataImageC_Build15 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8347C190u}, kNoImageBAddress},  // DataImageC_Build14 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83424050u}, kNoImageBAddress},  // DataImageC_Build13 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x833BDE58u}, kNoImageBAddress},  // DataImageC_Build12 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83367C88u}, kNoImageBAddress},  // DataImageC_Build11 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83314808u}, kNoImageBAddress},  // DataImageC_Build10 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x832C20A8u}, kNoImageBAddress},  // DataImageC_Build9 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83285C10u}, kNoImageBAddress},  // DataImageC_Build8 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83233F10u}, kNoImageBAddress},  // DataImageC_Build7 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x831E16F8u}, kNoImageBAddress},  // DataImageC_Build6 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83175F90u}, kNoImageBAddress},  // DataImageC_Build5 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8312B308u}, kNoImageBAddress},  // DataImageC_Build4 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x830D4988u}, kNoImageBAddress},  // DataImageC_Build3 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83079860u}, kNoImageBAddress},  // DataImageC_Build2 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82F9BFC0u}, kNoImageBAddress},  // DataImageB_Build17 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82F4FA98u}, kNoImageBAddress},  // DataImageB_Build16 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82EF2A68u}, kNoImageBAddress},  // DataImageB_Build15 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82EA8880u}, kNoImageBAddress},  // DataImageB_Build14 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82E5E940u}, kNoImageBAddress},  // DataImageB_Build13 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82E01088u}, kNoImageBAddress},  // DataImageB_Build12 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82DB4468u}, kNoImageBAddress},  // DataImageB_Build11 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82D6CC70u}, kNoImageBAddress},  // DataImageB_Build10 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82D1EA50u}, kNoImageBAddress},  // DataImageB_Build9 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82CE4CA0u}, kNoImageBAddress},  // DataImageB_Build8 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82C9E480u}, kNoImageBAddress},  // DataImageB_Build7 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82C52620u}, kNoImageBAddress},  // DataImageB_Build6 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82BF0668u}, kNoImageBAddress},  // DataImageB_Build5 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82BA8B60u}, kNoImageBAddress},  // DataImageB_Build4 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82B59C58u}, kNoImageBAddress},  // DataImageB_Build3 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82B07E90u}, kNoImageBAddress},  // DataImageB_Build2 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82FE2DF8u}, kNoImageBAddress},  // DataImageC_Build1 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82ABD9E8u}, kNoImageBAddress},  // DataImageA_Build17 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82A65070u}, kNoImageBAddress},  // DataImageA_Build16 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x829FE0F8u}, kNoImageBAddress},  // DataImageA_Build15 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x829AADC8u}, kNoImageBAddress},  // DataImageA_Build14 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82952C88u}, kNoImageBAddress},  // DataImageA_Build13 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x828ECA90u}, kNoImageBAddress},  // DataImageA_Build12 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x828968C0u}, kNoImageBAddress},  // DataImageA_Build11 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82843440u}, kNoImageBAddress},  // DataImageA_Build10 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x827F04B8u}, kNoImageBAddress},  // DataImageA_Build9 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x827B3FE8u}, kNoImageBAddress},  // DataImageA_Build8 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x827622E8u}, kNoImageBAddress},  // DataImageA_Build7 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8270FAD0u}, kNoImageBAddress},  // DataImageA_Build6 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x826A4368u}, kNoImageBAddress},  // DataImageA_Build5 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82658D00u}, kNoImageBAddress},  // DataImageA_Build4 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x82602340u}, kNoImageBAddress},  // DataImageA_Build3 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x825A7218u}, kNoImageBAddress},  // DataImageA_Build2 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x825107B0u}, kNoImageBAddress},  // DataImageA_Build1 from StaticInitRunner
    {{0x00000000u, 0x8367F5A4u, 0x8367EE18u}, kNoImageBAddress},  // Pool84A65240_FillPointers from Pool84A65240_Build
    {{0x83600728u, 0x823E31DCu, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder084 from StaticInitRunner
    {{0x824A0A30u, 0x824A1D5Cu, 0x00000000u}, kGivenNotBuilt},  // SharedImage_CopyParts from SharedImage_Build
    {{0x835DA160u, 0x823E31DCu, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder092 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8381BAB8u}, kNoImageBAddress},  // InitPair1784_Builder093 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8381B1F0u}, kNoImageBAddress},  // InitPair1784_Builder094 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8381A928u}, kNoImageBAddress},  // InitPair1784_Builder095 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8381A060u}, kNoImageBAddress},  // InitPair1784_Builder096 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83819798u}, kNoImageBAddress},  // InitPair1784_Builder097 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83818ED0u}, kNoImageBAddress},  // InitPair1784_Builder098 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83818608u}, kNoImageBAddress},  // InitPair1784_Builder099 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83817D40u}, kNoImageBAddress},  // InitPair1784_Builder100 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83817478u}, kNoImageBAddress},  // InitPair1784_Builder101 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83816BB0u}, kNoImageBAddress},  // InitPair1784_Builder102 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x838162E8u}, kNoImageBAddress},  // InitPair1784_Builder103 from StaticInitRunner
    {{0x83816060u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // StartupTable_Builder104 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83815010u}, kNoImageBAddress},  // InitPair1784_Builder105 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83814748u}, kNoImageBAddress},  // InitPair1784_Builder106 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83813E80u}, kNoImageBAddress},  // InitPair1784_Builder107 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x838135B8u}, kNoImageBAddress},  // InitPair1784_Builder108 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x838121F8u}, kNoImageBAddress},  // InitPair1784_Builder109 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83811930u}, kNoImageBAddress},  // InitPair1784_Builder110 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83811068u}, kNoImageBAddress},  // InitPair1784_Builder111 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x838107A0u}, kNoImageBAddress},  // InitPair1784_Builder112 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8380FED8u}, kNoImageBAddress},  // InitPair1784_Builder113 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8380F610u}, kNoImageBAddress},  // InitPair1784_Builder114 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8380ED48u}, kNoImageBAddress},  // InitPair1784_Builder115 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8380E480u}, kNoImageBAddress},  // InitPair1784_Builder116 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8380DBB8u}, kNoImageBAddress},  // InitPair1784_Builder117 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8380D2F0u}, kNoImageBAddress},  // InitPair1784_Builder118 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8380CA28u}, kNoImageBAddress},  // InitPair1784_Builder119 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8380C160u}, kNoImageBAddress},  // InitPair1784_Builder121 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8380B898u}, kNoImageBAddress},  // InitPair1784_Builder122 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8380AFD0u}, kNoImageBAddress},  // InitPair1784_Builder123 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8380A708u}, kNoImageBAddress},  // InitPair1784_Builder124 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83812B38u}, kNoImageBAddress},  // ThreeGroupBank_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x839523E8u}, kNoImageBAddress},  // InitPair1784_Builder126 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83809E40u}, kNoImageBAddress},  // InitPair1784_Builder127 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83809578u}, kNoImageBAddress},  // InitPair1784_Builder128 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83808CB0u}, kNoImageBAddress},  // InitPair1784_Builder129 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x838083E8u}, kNoImageBAddress},  // InitPair1784_Builder130 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83807B20u}, kNoImageBAddress},  // InitPair1784_Builder131 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83807258u}, kNoImageBAddress},  // InitPair1784_Builder132 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83806990u}, kNoImageBAddress},  // InitPair1784_Builder133 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x838060C8u}, kNoImageBAddress},  // InitPair1784_Builder134 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83805800u}, kNoImageBAddress},  // InitPair1784_Builder135 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83804F38u}, kNoImageBAddress},  // InitPair1784_Builder136 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83804670u}, kNoImageBAddress},  // InitPair1784_Builder137 from StaticInitRunner
    {{0x838043E8u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // StartupTable_Builder138 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83803398u}, kNoImageBAddress},  // InitPair1784_Builder139 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83802AD0u}, kNoImageBAddress},  // InitPair1784_Builder140 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83802208u}, kNoImageBAddress},  // InitPair1784_Builder141 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83801940u}, kNoImageBAddress},  // TwoGroupBank1_Build from StaticInitRunner
    {{0x8360CDC8u, 0x823E31DCu, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder145 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83951FB8u}, kNoImageBAddress},  // BlockArray16_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83951C18u}, kNoImageBAddress},  // BlockArray15_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83951878u}, kNoImageBAddress},  // BlockArray14_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x839514D8u}, kNoImageBAddress},  // BlockArray13_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83951138u}, kNoImageBAddress},  // BlockArray12_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83950D98u}, kNoImageBAddress},  // BlockArray11_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x839509F8u}, kNoImageBAddress},  // BlockArray10_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83950658u}, kNoImageBAddress},  // BlockArray9_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x839502B8u}, kNoImageBAddress},  // BlockArray8_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8394FF18u}, kNoImageBAddress},  // BlockArray7_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8394FB78u}, kNoImageBAddress},  // BlockArray6_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8394F7D8u}, kNoImageBAddress},  // BlockArray5_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8394F438u}, kNoImageBAddress},  // BlockArray4_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8394F098u}, kNoImageBAddress},  // BlockArray3_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8394ECF8u}, kNoImageBAddress},  // BlockArray2_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8394E958u}, kNoImageBAddress},  // BlockArray1_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83644B58u}, kNoImageBAddress},  // CellLists_Build from StaticInitRunner
    {{0x00000000u, 0x836462D4u, 0x836458A8u}, kNoImageBAddress},  // PaletteBlocksB_FillPointers from CellBlockTable230_Build
    {{0x00000000u, 0x83645614u, 0x83644BE8u}, kNoImageBAddress},  // PaletteBlocksA_FillPointers from PaletteBlocksA_Build
    {{0x00000000u, 0x823E31DCu, 0x83646580u}, kNoImageBAddress},  // VideoBlock_Build from StaticInitRunner
    {{0x8367DEF8u, 0x823E31DCu, 0x00000000u}, kBuilderData},  // StartupTable_Builder177 from StaticInitRunner
    {{0x00000000u, 0x83675B8Cu, 0x836743C8u}, kNoImageBAddress},  // Pool84A628F0_FillPointers from ListTreeTable_Build
    {{0x00000000u, 0x8367AAACu, 0x8367A080u}, kNoImageBAddress},  // Pool84A633B8_FillPointers from Pool84A633B8_Build
    {{0x00000000u, 0x8367B934u, 0x8367B1C0u}, kNoImageBAddress},  // Pool84A63640_FillPointers from Pool84A63640_Build
    {{0x00000000u, 0x8367F904u, 0x8367EF88u}, kNoImageBAddress},  // ObjAnimSet84A73980_FillPointers from ObjAnimSet84A73980_Build
    {{0x00000000u, 0x8367F904u, 0x8367F000u}, kNoImageBAddress},  // FrameExtras84A73A70_Build from ObjAnimSet84A73980_Build
    {{0x00000000u, 0x83682D2Cu, 0x836811B8u}, kNoImageBAddress},  // ObjAnimSet84A73B78_FillPointers from ObjAnimSet84A73B78_Build
    {{0x00000000u, 0x823E31DCu, 0x8368D298u}, kNoImageBAddress},  // ObjAnimSet84A74E58_Build from StaticInitRunner
    {{0x00000000u, 0x8368FCC4u, 0x8368F100u}, kNoImageBAddress},  // PoolObjAnimLoop_FillTable from PoolObjAnimLoop_Init
    {{0x00000000u, 0x83699F6Cu, 0x83698C90u}, kNoImageBAddress},  // ObjAnimSet84A760D8_FillPointers from ObjAnimSet84A760D8_Build
    {{0x00000000u, 0x83699F6Cu, 0x83698FD8u}, kNoImageBAddress},  // FrameExtras84A76AD8_Build from ObjAnimSet84A760D8_Build
    {{0x00000000u, 0x83699F6Cu, 0x836990D0u}, kNoImageBAddress},  // FrameExtras84A76870_Build from ObjAnimSet84A760D8_Build
    {{0x00000000u, 0x83699F6Cu, 0x836991C8u}, kNoImageBAddress},  // FrameExtras84A76710_Build from ObjAnimSet84A760D8_Build
    {{0x00000000u, 0x83699F6Cu, 0x83699428u}, kNoImageBAddress},  // FrameExtras84A76608_Build from ObjAnimSet84A760D8_Build
    {{0x00000000u, 0x836A20E4u, 0x836A1620u}, kNoImageBAddress},  // FrameExtras84A774D0_FillPointers from FrameExtras84A774D0_Build
    {{0x00000000u, 0x836A2504u, 0x836A1A10u}, kNoImageBAddress},  // FrameData84A772C0_Build from PoolObjAnimMix_Init
    {{0x00000000u, 0x836A5724u, 0x836A4A78u}, kNoImageBAddress},  // PoolObjAnimSet_FillTable from PoolObjAnimSet_Init
    {{0x00000000u, 0x823E31DCu, 0x836A9680u}, kNoImageBAddress},  // ObjAnimSet84A77B40_Build from StaticInitRunner
    {{0x00000000u, 0x836AD6CCu, 0x836ACAA8u}, kNoImageBAddress},  // FrameData84A78034_FillPointers from FrameData84A78034_Build
    {{0x00000000u, 0x836AF71Cu, 0x836AE948u}, kNoImageBAddress},  // ObjAnimSet84A78298_FillPointers from ObjAnimSet84A78298_Build
    {{0x00000000u, 0x836AF71Cu, 0x836AE9C0u}, kNoImageBAddress},  // FrameData84A78438_Build from ObjAnimSet84A78298_Build
    {{0x00000000u, 0x836B498Cu, 0x836B40A8u}, kNoImageBAddress},  // ObjAnimSet84A78B10_FillPointers from ObjAnimSet84A78B10_Build
    {{0x00000000u, 0x836B498Cu, 0x836B40D0u}, kNoImageBAddress},  // FrameData84A78B30_Build from ObjAnimSet84A78B10_Build
    {{0x00000000u, 0x836B527Cu, 0x836B46F8u}, kNoImageBAddress},  // ObjAnimSet84A78DA0_FillPointers from ObjAnimSet84A78DA0_Build
    {{0x00000000u, 0x836B527Cu, 0x836B4810u}, kNoImageBAddress},  // FrameExtras84A78FE8_Build from ObjAnimSet84A78DA0_Build
    {{0x00000000u, 0x836BA734u, 0x836B8CC0u}, kNoImageBAddress},  // StartupTable203_Fill1 from LibAnimSet1_Init
    {{0x00000000u, 0x836BA734u, 0x836B8D10u}, kNoImageBAddress},  // LibAnimSet1_CopyLibrary from LibAnimSet1_Init
    {{0x00000000u, 0x836BC794u, 0x836BBFE0u}, kNoImageBAddress},  // StartupTable204_Fill1 from PoolObjParams_Init
    {{0x00000000u, 0x836BC794u, 0x836BBFF8u}, kNoImageBAddress},  // StartupTable204_Copy2 from PoolObjParams_Init
    {{0x00000000u, 0x836BCA4Cu, 0x836BC128u}, kNoImageBAddress},  // StartupTable205_Fill1 from PoolObjAnimPair_Init
    {{0x00000000u, 0x836BCA4Cu, 0x836BC168u}, kNoImageBAddress},  // StartupTable205_Copy2 from PoolObjAnimPair_Init
    {{0x00000000u, 0x823E31DCu, 0x836BE5B8u}, kNoImageBAddress},  // StartupTable206 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x836C5960u}, kNoImageBAddress},  // FighterTable2Anims_Init from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x836C7D98u}, kNoImageBAddress},  // StartupTable208 from StaticInitRunner
    {{0x00000000u, 0x836D0BCCu, 0x836CB788u}, kNoImageBAddress},  // StartupTable209_Fill1 from FighterTable3Anims_Init
    {{0x00000000u, 0x836D0BCCu, 0x836CBA48u}, kNoImageBAddress},  // StartupTable209_Copy2 from FighterTable3Anims_Init
    {{0x00000000u, 0x836D0BCCu, 0x836CBCA8u}, kNoImageBAddress},  // FrameDataSet3_Build from FighterTable3Anims_Init
    {{0x00000000u, 0x823E31DCu, 0x836DD2C0u}, kNoImageBAddress},  // StartupTable210 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x836E4868u}, kNoImageBAddress},  // PoolObjAnimGroup_Init from StaticInitRunner
    {{0x00000000u, 0x836E7BF4u, 0x836E6A90u}, kNoImageBAddress},  // PoolObjAnimBank_FillTable from PoolObjAnimBank_Init
    {{0x00000000u, 0x836E7BF4u, 0x836E6CD8u}, kNoImageBAddress},  // StartupTable213_Copy2 from PoolObjAnimBank_Init
    {{0x00000000u, 0x836E7BF4u, 0x836E6FA0u}, kNoImageBAddress},  // StartupTable213_Copy3 from PoolObjAnimBank_Init
    {{0x00000000u, 0x836E7BF4u, 0x836E7070u}, kNoImageBAddress},  // StartupTable213_Copy4 from PoolObjAnimBank_Init
    {{0x00000000u, 0x836E7BF4u, 0x836E7430u}, kNoImageBAddress},  // StartupTable213_Copy6 from PoolObjAnimBank_Init
    {{0x00000000u, 0x823E31DCu, 0x836F41E0u}, kNoImageBAddress},  // FighterTable5Anims_Init from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x836F5E60u}, kNoImageBAddress},  // StartupTable215 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x836F7720u}, kNoImageBAddress},  // BlockPoolAAnims_Init from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x836F8610u}, kNoImageBAddress},  // StartupTable217 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x836FA440u}, kNoImageBAddress},  // StartupTable218 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x836FF448u}, kNoImageBAddress},  // StartupTable219 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83706F00u}, kNoImageBAddress},  // StartupTable220 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83712C00u}, kNoImageBAddress},  // PoolObjFighterAnims_Init from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83718860u}, kNoImageBAddress},  // ObjData01_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8371A348u}, kNoImageBAddress},  // ObjData02_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x837224E0u}, kNoImageBAddress},  // ObjData03_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83723880u}, kNoImageBAddress},  // ObjData04_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8372D3B8u}, kNoImageBAddress},  // StartupTable226 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8372E468u}, kNoImageBAddress},  // ObjData06_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83730410u}, kNoImageBAddress},  // StartupTable228 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83736490u}, kNoImageBAddress},  // ObjData08_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8373C348u}, kNoImageBAddress},  // StartupTable230 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83743F98u}, kNoImageBAddress},  // StartupTable231 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83747A90u}, kNoImageBAddress},  // StartupTable232 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8394B788u}, kNoImageBAddress},  // SelfRefRecordImage_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83748D58u}, kNoImageBAddress},  // StartupTable234 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8394AC68u}, kNoImageBAddress},  // TwinBlockImage_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x837493E0u}, kNoImageBAddress},  // StartupTable236 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83751938u}, kNoImageBAddress},  // StartupTable237 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83754AB0u}, kNoImageBAddress},  // ObjData15_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83757478u}, kNoImageBAddress},  // ObjData16_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83763040u}, kNoImageBAddress},  // ObjData17_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83764568u}, kNoImageBAddress},  // StartupTable241 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83948FA8u}, kNoImageBAddress},  // TemplateRecordImage_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x83767608u}, kNoImageBAddress},  // ObjData19_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8376E820u}, kNoImageBAddress},  // ObjData20_Build from StaticInitRunner
    {{0x837A6158u, 0x837AA924u, 0x00000000u}, kGivenNotBuilt},  // FrameDataSet12_Build from DataTables7_Init11
    {{0x837B1268u, 0x837B5A34u, 0x00000000u}, kBuilderData},  // FrameDataSet13_Build from DataTables7_Init13
    {{0x00000000u, 0x837BDBECu, 0x837BC680u}, kNoImageBAddress},  // DataInit_837BC680 from DataInit_837BD488
    {{0x00000000u, 0x837C11BCu, 0x837BFC50u}, kNoImageBAddress},  // DataInit_837BFC50 from DataInit_837C0A58
    {{0x00000000u, 0x837C390Cu, 0x837C23A0u}, kNoImageBAddress},  // DataInit_837C23A0 from DataInit_837C31A8
    {{0x00000000u, 0x837C571Cu, 0x837C41B0u}, kNoImageBAddress},  // DataInit_837C41B0 from DataInit_837C4FB8
    {{0x837CCB00u, 0x837D12CCu, 0x00000000u}, kBuilderData},  // FrameDataSet14_Build from DataInit_837D0B68
    {{0x837D5F28u, 0x837DA6F4u, 0x00000000u}, kBuilderData},  // FrameDataSet15_Build from DataInit_837D9F90
    {{0x00000000u, 0x823E31DCu, 0x83948A10u}, kNoImageBAddress},  // BlockSet_Build from StaticInitRunner
    {{0x837DEFA0u, 0x837E376Cu, 0x00000000u}, kBuilderData},  // FrameDataSet16_Build from DataInit_837E3008
    {{0x00000000u, 0x837F1ECCu, 0x837ECFA0u}, kNoImageBAddress},  // FrameDataSet17_Build from FighterTable17_Init
    {{0x837FECD8u, 0x823E31DCu, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder292 from StaticInitRunner
    {{0x837FBC38u, 0x823E31DCu, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder293 from StaticInitRunner
    {{0x837F8DA8u, 0x823E31DCu, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder294 from StaticInitRunner
    {{0x837F61B8u, 0x823E31DCu, 0x00000000u}, kGivenNotBuilt},  // StartupTable_Builder295 from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8393FB48u}, kNoImageBAddress},  // ElementListImage_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8393C7A8u}, kNoImageBAddress},  // ArcadeTextImage_Build from StaticInitRunner
    {{0x00000000u, 0x823E31DCu, 0x8393E2F0u}, kNoImageBAddress},  // SingleSlot_Build from StaticInitRunner
    {{0x00000000u, 0x823EDA14u, 0x823E1DF8u}, kNoImageBAddress},  // LoadGameFile from Game_RunStartup
    {{0x00000000u, 0x823F229Cu, 0x839C47D0u}, kNoImageBAddress},  // Console_QueryPerformanceCounter from Timer_LapSeconds
    {{0x00000000u, 0x823EDA14u, 0x823D4858u}, kNoImageBAddress},  // Audio_Init from Game_RunStartup
    {{0x00000000u, 0x823BCD64u, 0x823BCC88u}, kNoImageBAddress},  // Task_Init from TaskList_Init
    {{0x00000000u, 0x824186E4u, 0x82419480u}, kNoImageBAddress},  // NetTransport_Start from NetContext_StartOnline
    {{0x00000000u, 0x824209DCu, 0x8242B7B0u}, kNoImageBAddress},  // LocalUsers_Configure from Lobby_ConfigureUsers
    {{0x00000000u, 0x823FE63Cu, 0x00000000u}, kEmptyDataWord},  // from Texture_Create
    {{0x00000000u, 0x823FE63Cu, 0x823F94A0u}, kNoImageBAddress},  // Texture_Init from Texture_Create
    {{0x00000000u, 0x823EDA14u, 0x823BBC50u}, kNoImageBAddress},  // Game_SelectLanguage from Game_RunStartup
    {{0x00000000u, 0x823EDA14u, 0x823BBB40u}, kNoImageBAddress},  // Game_BootSetUpOnce from Game_RunStartup
    {{0x00000000u, 0x823EDA14u, 0x823BC7A0u}, kNoImageBAddress},  // Game_InitContext from Game_RunStartup
    {{0x00000000u, 0x823EDA14u, 0x82376188u}, kNoImageBAddress},  // SoundBank_LoadStartup from Game_RunStartup
    {{0x00000000u, 0x823D63DCu, 0x823F19B8u}, kNoImageBAddress},  // FormatString from LoadSoundSet
    {{0x00000000u, 0x823D63DCu, 0x823D5360u}, kNoImageBAddress},  // SoundBank_LoadFile from LoadSoundSet
    {{0x00000000u, 0x823EDA14u, 0x823D83B0u}, kNoImageBAddress},  // UserSettings_ResetAllUsers from Game_RunStartup
    {{0x00000000u, 0x823EDA14u, 0x823D5FA8u}, kNoImageBAddress},  // StorageRecord_Init from Game_RunStartup
    {{0x00000000u, 0x823EDA14u, 0x8217D750u}, kNoImageBAddress},  // SpriteFrames_Init from Game_RunStartup
    {{0x00000000u, 0x823EEB44u, 0x823EE320u}, kNoImageBAddress},  // MemSections_Charge from MemTracker_SetCategory
    {{0x00000000u, 0x8217C7ACu, 0x823FE630u}, kNoImageBAddress},  // ResourceGroup_Create from FighterArt_Init
    {{0x00000000u, 0x8217C7ACu, 0x821774E0u}, kNoImageBAddress},  // ResourceGroup_SetCurrent from FighterArt_Init
    {{0x00000000u, 0x8217C7ACu, 0x823E1DF8u}, kNoImageBAddress},  // LoadGameFile from FighterArt_Init
    {{0x00000000u, 0x8217C7ACu, 0x823F1F88u}, kNoImageBAddress},  // HashStringNoCase from FighterArt_Init
    {{0x00000000u, 0x8217C7ACu, 0x82173910u}, kNoImageBAddress},  // TextureDesc_GetWidth from FighterArt_Init
    {{0x00000000u, 0x8217C7ACu, 0x82173918u}, kNoImageBAddress},  // TextureDesc_GetHeight from FighterArt_Init
    {{0x00000000u, 0x8217C7ACu, 0x82176E90u}, kNoImageBAddress},  // FighterColours_LoadAll from FighterArt_Init
    {{0x00000000u, 0x8217C7ACu, 0x823EE430u}, kNoImageBAddress},  // MemSections_Leave from FighterArt_Init
};

TEST_F(FirstFramesTest, TheTitleUpdateImageRunsItsStartUpInPlaceOfMainUntilTheBootLogosWaitForever) {
  FirstFramesRun run(TestMemory(), guest::Image::TitleUpdate023);
  const RunResult r = run.Run(5, 50'000'000, first_frames::AfterMain::kStartUp);
  EXPECT_EQ(r.uncounted, 0u) << "every routine of the table runs counted";
  EXPECT_EQ(r.stop, Stop::kCallBudget);
  EXPECT_EQ(r.stop_target, guest::GACode(guest::addr::BootFrame_Step)) << "the start-up's wait for the boot logos";
  EXPECT_EQ(r.main_result, 1u);
  EXPECT_EQ(r.frames, 0);
  EXPECT_EQ(r.engine_frames, 0);
  EXPECT_TRUE(r.threads.empty());
  ExpectMisses(r, kTitleUpdateStartUpMisses, true);
}

// A run that would go on past its call budget ends there, with the misses met so far, and the next run on
// fresh memory starts from nothing of it.
TEST_F(FirstFramesTest, ARunEndsAtItsCallBudget) {
  {
    FirstFramesRun run(TestMemory(), guest::Image::Base013);
    // Far enough into main to have met its first misses.
    const RunResult r = run.Run(5, 250'000);
    EXPECT_EQ(r.stop, Stop::kCallBudget);
    EXPECT_EQ(r.calls, 250'001u);
    EXPECT_EQ(r.frames, 0);
    ASSERT_FALSE(r.misses.empty());
    ASSERT_LE(r.misses.size(), kReleaseMisses.size());
    for (size_t i = 0; i < r.misses.size(); ++i) {
      EXPECT_EQ(r.misses[i], kReleaseMisses[i].miss) << "the misses so far lead the whole run's, at " << i;
    }
  }
  TestMemory().Reset();
  FirstFramesRun run(TestMemory(), guest::Image::Base013);
  const RunResult r = run.Run(1, 50'000'000);
  EXPECT_EQ(r.stop, Stop::kFrameBudget);
  EXPECT_EQ(r.frames, 1);
  // One frame meets every miss the five do: the later frames repeat the first.
  ExpectMisses(r, kReleaseMisses, false);
}

}  // namespace first_frames_test
