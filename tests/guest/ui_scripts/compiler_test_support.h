// The script compiler's test fixture: a bump-allocated script heap behind the allocation stub (which can be
// told to fail), a record of every freed block, and the node class tables the release routines go through.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "guest/ui_scripts/compiler/compiler.h"
#include "guest/ui_scripts/compiler/routines.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace compiler_test {

namespace sc = guest::script_compiler;

inline constexpr uint32_t kHeap = 0x42000000u;
inline constexpr uint32_t kHeapBytes = 0x00100000u;
inline constexpr uint32_t kText = 0x43000000u;     // texts the tests write
inline constexpr uint32_t kVisitor = 0x43100000u;  // a visitor object and its table

class CompilerTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_compiler);
    using namespace guest;
    Stub(addr::ScriptMem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      if (fail_after_ == 0) {
        c.r3.u64 = 0;
        return;
      }
      if (fail_after_ > 0) --fail_after_;
      c.r3.u64 = HeapBlock(c.r3.u32);
    });
    Stub(addr::ScriptMem_Free, [this](vela::PPCContext& c, uint8_t*) {
      freed_.push_back(c.r3.u32);
      live_.erase(c.r3.u32);
    });
    Stub(addr::DebugPrintfDiscard);
    Stub(addr::Mem_DeleteObject);
    // Every class table's release entry (+4), as the game's data holds them.
    const std::pair<uint32_t, uint32_t> classes[] = {
        {sc::kClassStmtBase, addr::ScriptStmt_ReleaseBase}, {sc::kClassIf, addr::ScriptStmt_ReleaseIf},
        {sc::kClassWhile, addr::ScriptStmt_ReleaseWhile},   {sc::kClassGoto, addr::ScriptStmt_ReleaseNamed},
        {sc::kClassReturn, addr::ScriptStmt_ReleaseBase},   {sc::kClassLabel, addr::ScriptStmt_ReleaseNamed},
        {sc::kClassBlock, addr::ScriptStmt_ReleaseBlock},   {sc::kClassFlag, addr::ScriptStmt_ReleaseBase},
        {sc::kClassString, addr::ScriptNode_ReleaseName12}, {sc::kClassInt, kNoRelease},
        {sc::kClassFloat, kNoRelease},                      {sc::kClassConversion, addr::ScriptNode_ReleaseChild16},
        {sc::kClassCall, addr::ScriptCall_Release},         {sc::kClassOperator, addr::ScriptNode_ReleaseOperands},
        {sc::kClassName, addr::ScriptNode_ReleaseName12},   {sc::kClassArgCell, addr::ScriptArgList_Release},
    };
    for (const auto& [cls, release] : classes) PutU32(cls + 4, release);
    Stub(kNoRelease);
    PutString(sc::kEmptyLabelText, "");
    PutString(sc::kEmptyNameText, "");
  }

  // A routine that releases nothing (the literal classes hold no children).
  static constexpr uint32_t kNoRelease = 0x83900100u;

  uint32_t Text(const std::string& text) {
    const uint32_t at = kText + text_used_;
    PutString(at, text);
    text_used_ += uint32_t(text.size()) + 16u;
    return at;
  }
  // Calls a routine by address with integer arguments; returns r3.
  uint32_t Do(uint32_t address, const std::vector<uint64_t>& args) { return CallWith(address, args); }
  uint32_t Field(uint32_t node, uint32_t offset) const { return U32(node + offset); }

  // A block of the script heap, as the allocation stub hands them out.
  uint32_t HeapBlock(uint32_t size) {
    const uint32_t block = next_;
    next_ += (size + 15u) & ~15u;
    if (size == 0) next_ += 16;
    live_.insert(block);
    return block;
  }

  // The word vector's append and the string slot's assignment, as the engine gives them: the vector grows
  // into new storage of twice its room, the slot gets a script-heap copy of the text.
  void StubVectorsAndStrings() {
    using namespace guest;
    Stub(addr::WordVector_PushBack, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t vec = c.r3.u32, word = U32(c.r4.u32);
      uint32_t first = U32(vec + sc::kVecFirst), end = U32(vec + sc::kVecEnd);
      if (end == U32(vec + sc::kVecStorageEnd)) {
        const uint32_t room = first == 0 ? 4 : 2 * (end - first) / 4;
        const uint32_t storage = kVectorStorage + vector_used_;
        vector_used_ += 4 * room;
        for (uint32_t p = first; p < end; p += 4) PutU32(storage + (p - first), U32(p));
        end = storage + (end - first);
        first = storage;
        PutU32(vec + sc::kVecFirst, first);
        PutU32(vec + sc::kVecStorageEnd, storage + 4 * room);
      }
      PutU32(end, word);
      PutU32(vec + sc::kVecEnd, end + 4);
    });
    Stub(addr::ScriptString_Assign, [this](vela::PPCContext& c, uint8_t*) {
      const std::string text = String(c.r4.u32);
      const uint32_t copy = HeapBlock(uint32_t(text.size()) + 1);
      PutString(copy, text);
      PutU32(c.r3.u32, copy);
    });
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      PutString(c.r3.u32, std::to_string(c.r5.u32));
    });
  }
  static constexpr uint32_t kVectorStorage = 0x44000000u;

  void FailAllocationsAfter(int count) { fail_after_ = count; }
  const std::vector<uint32_t>& Freed() const { return freed_; }
  const std::set<uint32_t>& Live() const { return live_; }
  uint32_t HeapUsedEnd() const { return next_; }

 private:
  int fail_after_ = -1;
  uint32_t next_ = kHeap;
  uint32_t text_used_ = 0;
  uint32_t vector_used_ = 0;
  std::vector<uint32_t> freed_;
  std::set<uint32_t> live_;
};

}  // namespace compiler_test
