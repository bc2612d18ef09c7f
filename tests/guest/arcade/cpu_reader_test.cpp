// The CPU player's script reader on synthetic scripts and command tables: the odd-byte rule, the action types,
// the control commands that end interrupting scripts, the fetch's situation reload and the marker skip.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/cpu/routines.h"
#include "tests/guest/arcade/cpu_script_fixture.h"

namespace {

namespace addr = guest::addr;

// Loaders and control routines are tables of 32-bit addresses indexed by half the command number,
// after bit 7 is dropped for control commands. The script enders are 16-bit flags, so there the
// number itself is the byte offset.
constexpr uint32_t kLoaders = 0x83A2523Cu, kControlRoutines = 0x83A25350u, kScriptEnders = 0x83A253F8u;
// The skippers use the same indexing. They lie 0xA4 bytes apart, which leaves room for 41 control
// entries before the action entries begin.
constexpr uint32_t kActionSkippers = 0x83A25304u, kControlSkippers = 0x83A25260u;
// Routines the synthetic tables name: neighbours of the core area, stubbed here.
constexpr uint32_t kLoaderA = addr::SoundCmd_StartSound, kLoaderB = addr::SoundCmd_StopMusic;
constexpr uint32_t kControlA = addr::Match_IsModeFlagA82;

// Feeds short scripts to the real reader and watches where it goes. A test fills the dispatch
// tables with stubbed addresses, writes a script, calls the reader, then checks the position, the
// type byte and the stub that was called. Ending a script and reloading one are stubs too, so
// those paths stop at the call and can be counted.
class CpuReaderTest : public pugil::testing::CpuScriptTest {
 protected:
  void SetUp() override {
    CpuScriptTest::SetUp();
    for (uint32_t a : {kLoaderA, kLoaderB, kControlA, addr::Cpu_EndScript, addr::Cpu_ReloadScriptsAndGoOn})
      Stub(a);
  }
};

// Action bytes are even types from 0 to 14. A type picks its loader at half its value, so 12 uses
// entry 6 and 14 uses entry 7. The byte 0xEE at position 0 is filler, as reading starts at 1.
TEST_F(CpuReaderTest, ActionBytesLoadTheirTypeAndRunItsLoader) {
  std::vector<uint32_t> loaders(8, kLoaderA);
  loaders[6] = kLoaderB;  // type 12
  loaders[7] = kLoaderB;  // type 14
  PutWords(kLoaders, loaders);
  const struct {
    const char* name;
    std::vector<uint8_t> script;
    uint8_t type;
    uint32_t loader;  // 0: none
    uint16_t pc;      // after the fetch
  } cases[] = {
      {"type 0", {0xEE, 0x00}, 0, kLoaderA, 2},
      {"an odd byte is passed over once", {0xEE, 0x03, 0x0C}, 12, kLoaderB, 3},
      {"two odd bytes: the second is the command, of no type's table", {0xEE, 0x03, 0x05}, 5, 0, 3},
      {"type 14", {0xEE, 0x0E}, 14, kLoaderB, 2},
      {"bytes past 14 act as 14", {0xEE, 0x10}, 14, kLoaderB, 2},
      {"0x7E too", {0xEE, 0x7E}, 14, kLoaderB, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    // For {0xEE, 0x03, 0x0C} the reader takes 3 at position 1, passes over it, takes 12 at
    // position 2 and stops at 3. With 0x05 in second place the odd byte is not passed over again:
    // 5 is stored as the type and no loader runs.
    Script(0, c.script);
    CallGuest(addr::Cpu_NextCommand);
    EXPECT_EQ(U8(kPlayer + 0x204), c.type);
    EXPECT_EQ(U16(kPlayer + 0x138), c.pc);
    // Both loaders are counted, so running the wrong one fails as surely as running none.
    EXPECT_EQ(CallsTo(kLoaderA).size(), c.loader == kLoaderA ? 1u : 0u);
    EXPECT_EQ(CallsTo(kLoaderB).size(), c.loader == kLoaderB ? 1u : 0u);
    if (c.loader != 0) EXPECT_EQ(CallsTo(c.loader)[0].d[0] & 0xFFFF, c.type);  // D0.w = the type
  }
}

// A flagged command ends the script at levels 4 and 6 instead of running its routine. The base
// levels 0 and 2 ignore the flag and run it.
TEST_F(CpuReaderTest, FlaggedControlCommandsEndInterruptingScripts) {
  PutU16(kScriptEnders + 0x04, 1);  // command 0x84 ends a script; 0x86 does not
  // Four entries cover commands 0x80 to 0x86, so 0x84 uses entry 2 and 0x86 entry 3.
  PutWords(kControlRoutines, {kControlA, kControlA, kControlA, kControlA});
  const struct {
    uint8_t level, command;
    bool runs, ends;
  } cases[] = {
      {0, 0x84, true, false}, {2, 0x84, true, false}, {4, 0x84, false, true},
      {6, 0x84, false, true}, {4, 0x86, true, false}, {6, 0x86, true, false},
  };
  for (const auto& c : cases) {
    ClearCalls();
    Script(c.level, {0xEE, c.command});
    // 7 is a value the reader would not write, so it shows that the byte was left alone.
    PutU8(kPlayer + 0x16F, 7);
    PutU8(kPlayer + 0x19B, 0);
    CallGuest(addr::Cpu_NextCommand);
    EXPECT_EQ(CallsTo(kControlA).size(), c.runs ? 1u : 0u) << int(c.level) << " " << int(c.command);
    EXPECT_EQ(CallsTo(addr::Cpu_EndScript).size(), c.ends ? 1u : 0u);
    // Ending level 6 also clears +0x16F and sets +0x19B, the two bytes Cpu_LatchFlag16F looks at
    // before it allows another level-6 switch. Level 4 leaves them alone.
    const bool level6_end = c.ends && c.level == 6;
    EXPECT_EQ(U8(kPlayer + 0x16F), level6_end ? 0 : 7);
    EXPECT_EQ(U8(kPlayer + 0x19B), level6_end ? 1 : 0);
    // The routine gets the command without bit 7, so 0x84 arrives as 4.
    if (c.runs) EXPECT_EQ(CallsTo(kControlA)[0].d[0] & 0xFFFF, uint32_t(c.command & 0x7F));
  }
}

// The words at +0x140 and +0x1D6 are compared on each fetch. If they differ, the new situation is
// stored as loaded and the scripts are reloaded instead of a command being read.
TEST_F(CpuReaderTest, FetchClearsItsFlagsAndReloadsForANewSituation) {
  PutWords(kLoaders, std::vector<uint32_t>(8, kLoaderA));
  const struct {
    uint16_t loaded, situation;
    bool reloads;
  } cases[] = {{3, 3, false}, {3, 4, true}};
  for (const auto& c : cases) {
    ClearCalls();
    Script(0, {0xEE, 0x02});
    PutU16(kPlayer + 0x140, c.loaded);
    PutU16(kPlayer + 0x1D6, c.situation);
    for (uint32_t f : {0x210u, 0x217u, 0x1A1u, 0x21Du}) PutU8(kPlayer + f, 9);
    CallGuest(addr::Cpu_FetchCommand);
    for (uint32_t f : {0x210u, 0x217u, 0x1A1u}) EXPECT_EQ(U8(kPlayer + f), 0);
    // The level-0 resume mark goes only with a reload, because the kept position would belong to
    // the old script.
    EXPECT_EQ(U8(kPlayer + 0x21D), c.reloads ? 0 : 9);
    EXPECT_EQ(U16(kPlayer + 0x140), c.situation);
    EXPECT_EQ(CallsTo(addr::Cpu_ReloadScriptsAndGoOn).size(), c.reloads ? 1u : 0u);
    // The reload is a stub that does not go on, so no loader is reached in that row.
    EXPECT_EQ(CallsTo(kLoaderA).size(), c.reloads ? 0u : 1u);
  }
}

// The search must know how long each command is, or it would take an operand equal to 0xA8 for the
// marker. In the first row type 10 sits at 1 with its four operands at 2 to 5; the marker is at 6
// and the position ends at 7.
TEST_F(CpuReaderTest, MarkerSkipStepsOverWholeCommands) {
  std::vector<uint32_t> action(8, addr::Cpu_SkipOperands1);
  action[5] = addr::Cpu_SkipOperands4;  // type 10
  // Type 14 has a variable length: 0xC5 takes one more byte after it, 0x01 takes none.
  action[7] = addr::Cpu_SkipOpcodeAndExtra;
  PutWords(kActionSkippers, action);
  std::vector<uint32_t> control(41, addr::Cpu_SkipNoOperands);  // the table ends where the action skippers begin
  // Command 0x80 uses this entry at level 0. At level 4 the same command has no operands, so the
  // byte right after it is already the marker.
  control[0] = addr::Cpu_SkipOperands2;  // 0x80 at the base levels
  control[0x24 / 2] = addr::Cpu_SkipTestOperands;  // 0xA4
  PutWords(kControlSkippers, control);
  const struct {
    const char* name;
    uint8_t level;
    std::vector<uint8_t> script;
    uint16_t pc;  // after the skip
  } cases[] = {
      {"a marker among operands is no marker", 0, {0xEE, 0x0A, 0xA8, 0xA8, 0xA8, 0xA8, 0xA8, 0x02}, 7},
      {"the opcode's extra byte", 0, {0xEE, 0x0E, 0xC5, 0xA8, 0xA8}, 5},
      {"bytes past 14 skip as type 14", 0, {0xEE, 0x7E, 0x01, 0xA8}, 4},
      {"an odd byte has no operands", 0, {0xEE, 0x03, 0xA8}, 3},
      {"a test with kind 8 has three operands", 2, {0xEE, 0xA4, 0x08, 0xA8, 0xA8, 0xA8}, 6},
      {"a test of another kind has two", 2, {0xEE, 0xA4, 0x07, 0xA8, 0xA8}, 5},
      {"0x80 has operands at the base levels", 0, {0xEE, 0x80, 0xA8, 0xA8, 0xA8}, 5},
      {"0x80 has none at level 4", 4, {0xEE, 0x80, 0xA8, 0xA8, 0xA8}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script(c.level, c.script);
    // D3 holds the marker to look for.
    arc().SetDL(3, 0xA8);
    CallGuest(addr::Cpu_SkipToMarker);
    EXPECT_EQ(U16(kPlayer + Pc(c.level)), c.pc);
  }
}

// Without a marker the search has to give up by itself and put the position back to 1, so that the
// script goes on as if nothing had been skipped.
TEST_F(CpuReaderTest, AScriptWithoutItsMarkerKeepsItsPosition) {
  PutWords(kActionSkippers, std::vector<uint32_t>(8, addr::Cpu_SkipNoOperands));
  PutWords(kControlSkippers, std::vector<uint32_t>(41, addr::Cpu_SkipNoOperands));
  Script(0, {0xEE, 0x02, 0x04});  // zeros follow, and no 0xA8 anywhere
  arc().SetDL(3, 0xA8);
  CallGuest(addr::Cpu_SkipToMarker);
  EXPECT_EQ(U16(kPlayer + 0x138), 1);
}

// Four levels share two scripts: level 4 has its own, the others read kScript and differ in their
// position word. Reading at position 2 gives the third byte and moves the position to 3.
TEST_F(CpuReaderTest, EachLevelReadsItsOwnScriptAndPosition) {
  constexpr uint32_t kOther = 0x40110000u;
  PutBytes(kScript, {0xEE, 0x11, 0x22});
  PutBytes(kOther, {0xEE, 0x33, 0x44});
  PutU32(kPlayer + 0x22C, kOther);
  const struct {
    uint8_t level;
    uint32_t script, pc;
  } cases[] = {{0, kScript, 0x138}, {2, kScript, 0x13A}, {4, kOther, 0x230}, {6, kScript, 0x1EC},
               {7, kScript, 0x150}, {8, kScript, 0x150}};  // a level byte of no level reads the words there
  for (const auto& c : cases) {
    if (c.level > 6) {  // the pair its index names past the four: level 0's script word and a position
      // An entry is two words, a script pointer's offset and a position's offset, found at twice
      // the level. Level 7 gives offset 14, which overwrites level 6's position word, so its row
      // must come after level 6. Level 8 gives 16, just past the table.
      PutU16(kChannels + 2 * c.level, U16(kChannels));
      PutU16(kChannels + 2 * c.level + 2, 0x150);
    }
    PutU8(kPlayer + 0x200, c.level);
    PutU16(kPlayer + c.pc, 2);
    CallGuest(addr::Cpu_FetchScriptByte);
    EXPECT_EQ(arc().DL(0), c.script == kOther ? 0x44u : 0x22u) << int(c.level);
    EXPECT_EQ(U16(kPlayer + c.pc), 3) << int(c.level);
    EXPECT_EQ(arc().A(0), c.script);
    EXPECT_EQ(arc().A(1), kPlayer + c.pc);
  }
  Install(addr::Cpu_EndScript, &guest::Cpu_EndScript);  // the fixture stubs it for the other tests
  CallGuest(addr::Cpu_EndScript);
  // Cpu_FetchCommand clears this byte again at the next fetch.
  EXPECT_EQ(U8(kPlayer + 0x210), 0xFF);
}

}  // namespace
