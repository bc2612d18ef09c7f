// The screen-set pieces one by one: fixed arrays, the element path and handler-text resolution, handler
// references and their invocation, the registry's ordered maps, and the screen script's members.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "tests/guest/ui/screen_set_test_support.h"

namespace {

using screen_set_test::Hash;
using screen_set_test::ScreenSetTest;
namespace addr = guest::addr;

// Exercises the building blocks of the screen-set loader by calling each guest routine directly
// and reading the memory it leaves. Small fixtures plant what a group shares: registered names for
// resolving handler texts, function tables for invoking references, and a fixed array header at
// kArray. Results are checked through raw offsets, so the tests also pin down the record layouts.
// Where a routine must leave things alone, a snapshot taken before the call is compared with
// memory afterwards, leaving out the stack and the ranges that may change.
constexpr uint32_t kArray = 0x40600000u;
constexpr uint32_t kUnset = 0x0003FFFFu;

using FixedArrayTest = ScreenSetTest;

// A binding's deleting destructor puts the plain binding's class table back and, with flag 1, deletes the record;
// either way the record comes back in r3.
TEST_F(FixedArrayTest, TheBindingsDeletingDestructorRestoresItsClassAndDeletesOnFlagOne) {
  constexpr uint32_t kRecord = 0x40610000u, kBindingClass = 0x82024C18u;
  // Flag 3 shows that only the lowest bit decides about deleting; the other bits are ignored.
  for (const uint32_t flags : {0u, 1u, 3u}) {
    SCOPED_TRACE(flags);
    // A junk class word, so the restored one must have been written by the destructor.
    PutU32(kRecord, 0x11111111u);
    ClearCalls();
    const auto before = Snapshot();
    ctx().r3.u64 = kRecord;
    ctx().r4.u64 = flags;
    CallGuest(addr::Binding_DeletingDestructor);
    EXPECT_EQ(ctx().r3.u32, kRecord);
    EXPECT_EQ(U32(kRecord), kBindingClass);
    // Only the class word may differ: the rest of the record is left alone even when it is about
    // to be deleted.
    const auto changes = before.ChangesOutside({{kRecord, 4}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    const auto deletes = CallsTo(addr::Mem_DeleteObject);
    ASSERT_EQ(deletes.size(), (flags & 1) ? 1u : 0u);
    if (flags & 1) EXPECT_EQ(deletes[0].r3(), kRecord);
    // Flags 1 and 3 free the same address, so each round starts with an empty list.
    freed_.clear();
  }
}

TEST_F(FixedArrayTest, SetUpsAllocateByModeAndKeepTheCount) {
  // Each set-up differs in its element size and in the type word it hands to the allocator.
  struct Case {
    vela::PPCFunc* fn;
    uint32_t size, type;
  } const cases[] = {{guest::FixedArray_Init4, 4, 0x82024B44u},  {guest::FixedArray_Init4B, 4, 0x82024B64u},
                     {guest::FixedArray_Init4C, 4, 0x82024B8Cu}, {guest::FixedArray_Init12, 12, 0x82024BB0u},
                     {guest::FixedArray_Init12B, 12, 0x82024BE4u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ClearCalls();
    // The header is storage, capacity, mode and count. The 9 is planted to show that Init leaves
    // the count as it finds it.
    PutWords(kArray, {0x1111, 0, 0, 9});
    // Mode 2 allocates through the engine thunk: 5 elements of 12 bytes ask for 60 bytes.
    Call(c.fn, {kArray, 5, 2});
    ASSERT_EQ(CallsTo(addr::EngineAlloc_Thunk).size(), 1u);
    const auto a = CallsTo(addr::EngineAlloc_Thunk)[0];
    EXPECT_EQ(a.r3(), 5 * c.size);
    EXPECT_EQ(a.r4(), 0x820230C4u);
    EXPECT_EQ(a.r5(), 22u);
    EXPECT_EQ(a.r6(), c.type);
    EXPECT_EQ(U32(kArray + 4), 5u);
    EXPECT_EQ(U32(kArray + 8), 2u);
    EXPECT_EQ(U32(kArray + 12), 9u) << "the count is not touched";
    // Mode 1 takes the same product to the plain allocator instead.
    Call(c.fn, {kArray, 3, 1});
    EXPECT_EQ(CallsTo(addr::Mem_Alloc).back().r3(), 3 * c.size);
    PutU32(kArray, 0x2222);
    Call(c.fn, {kArray, 3, 7});
    EXPECT_EQ(U32(kArray), 0x2222u) << "other modes allocate nothing";
  }
  PutU32(kArray + 12, 9);
  // Create differs from Init in that it also sets the count to 0, which the appends rely on.
  Call(guest::FixedArray_Create12, {kArray, 2, 2});
  EXPECT_EQ(U32(kArray + 12), 0u);
}

TEST_F(FixedArrayTest, AppendsFillInOrderAndNeverPassTheCapacity) {
  Call(guest::FixedArray_Create4C, {kArray, 2, 2});
  const uint32_t data = U32(kArray);
  Call(guest::FixedArray_PushWord, {kArray, 7});
  Call(guest::FixedArray_PushWord, {kArray, 8});
  // Taken with the array full, so the dropped third word would show up even if it landed outside
  // the storage.
  const auto before = Snapshot();
  Call(guest::FixedArray_PushWord, {kArray, 9});
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty()) << "a full array takes nothing";
  EXPECT_EQ(U32(data), 7u);
  EXPECT_EQ(U32(data + 4), 8u);
  EXPECT_EQ(U32(kArray + 12), 2u);

  Call(guest::FixedArray_Create12, {kArray, 3, 2});
  const uint32_t entries = U32(kArray);
  // The 12-byte element travels in two 64-bit registers: the first holds two words and the upper
  // half of the second holds the third, so it must come out as A, B, C.
  Call(guest::FixedArray_Push12, {kArray, 0x0000000A0000000Bull, 0x0000000C00000000ull});
  EXPECT_EQ(Bytes(entries, 12), (std::vector<uint8_t>{0, 0, 0, 0xA, 0, 0, 0, 0xB, 0, 0, 0, 0xC}));
  Call(guest::FixedArray_Emplace12, {kArray});
  // One push and one emplace came before, so this is element 2 at 2 * 12 = 24 bytes. The routine
  // returns the new element's address for the caller to fill.
  EXPECT_EQ(Call(guest::FixedArray_Emplace12, {kArray}), entries + 24);
  EXPECT_EQ(U32(kArray + 12), 3u);
  EXPECT_EQ(Call(guest::FixedArray_Emplace12, {kArray}), 0u);
  // An array without storage takes nothing either.
  PutWords(kArray, {0, 4, 2, 0});
  EXPECT_EQ(Call(guest::FixedArray_Emplace12, {kArray}), 0u);
  EXPECT_EQ(U32(kArray + 12), 0u);
  // The event array keeps its count in its third word.
  PutWords(kArray, {0x40700000u, 2, 1});
  // Element 1 of 48-byte records is at 0x30. This header has no mode word, so it must not be
  // handed to routines that expect the count at +12.
  EXPECT_EQ(Call(guest::FixedArray_Emplace48, {kArray}), 0x40700030u);
  EXPECT_EQ(U32(kArray + 8), 2u);
  EXPECT_EQ(Call(guest::FixedArray_Emplace48, {kArray}), 0u);
}

TEST_F(FixedArrayTest, ReleaseFreesOnlyWhatTheSetUpAllocated) {
  // Only modes 1 and 2 own their storage; 0 and 3 stand for storage that came from elsewhere and
  // is merely forgotten.
  for (uint32_t mode : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(mode);
    freed_.clear();
    PutWords(kArray, {0x40710000u + mode * 0x100, 4, mode, 3});
    Call(guest::FixedArray_Release, {kArray});
    EXPECT_EQ(freed_.size(), mode == 1 || mode == 2 ? 1u : 0u);
    EXPECT_EQ(U32(kArray), 0u);
    EXPECT_EQ(U32(kArray + 4), 0u);
    EXPECT_EQ(U32(kArray + 8), 0u);
    // Release clears storage, capacity and mode but not the count, so the array needs Create and
    // not just Init before it is appended to again.
    EXPECT_EQ(U32(kArray + 12), 3u);
    // Harmless because the first release zeroed the header, leaving neither storage nor an
    // allocating mode.
    Call(guest::FixedArray_Release, {kArray});
    EXPECT_EQ(freed_.size(), mode == 1 || mode == 2 ? 1u : 0u) << "a second release frees nothing";
  }
}

using ElementPathTest = ScreenSetTest;

TEST_F(ElementPathTest, AppendAndCutPairUp) {
  EXPECT_EQ(Call(guest::ElementPath_Clear, {}), 0x848189F8u);
  Call(guest::ElementPath_Append, {Text("menu")});
  // A null piece adds only its slash, so that each append still has one cut to undo it.
  Call(guest::ElementPath_Append, {0});
  Call(guest::ElementPath_Append, {Text("item")});
  EXPECT_EQ(Path(), "/menu//item");
  Call(guest::ElementPath_Cut, {});
  // A cut removes everything from the last slash on. The path goes from "/menu//item" to "/menu/",
  // then "/menu", then empty.
  EXPECT_EQ(Path(), "/menu/");
  Call(guest::ElementPath_Cut, {});
  Call(guest::ElementPath_Cut, {});
  EXPECT_EQ(Path(), "");
  // Cutting an empty path is allowed and changes nothing.
  Call(guest::ElementPath_Cut, {});
  EXPECT_EQ(Path(), "");
  EXPECT_EQ(Call(guest::ElementPath_Get, {}), 0x848189F8u);
  Call(guest::ElementPath_SetLine, {42});
  EXPECT_EQ(U32(0x848189F4u), 42u);
}

TEST_F(ElementPathTest, APieceThatDoesNotFitIsCutShortInsideTheBuffer) {
  Call(guest::ElementPath_Clear, {});
  const uint32_t long_piece = Text(std::string(1500, 'x'));
  // One slash and 1500 characters make 1501, which still fits.
  Call(guest::ElementPath_Append, {long_piece});
  const auto before = Snapshot();
  Call(guest::ElementPath_Append, {long_piece});
  EXPECT_TRUE(before.ChangesOutside({{0x848189F8u, 2048}, {kStackTop - kStackSize, kStackSize}}).empty());
  // The buffer has 2048 bytes with the terminator. The second slash lands at 1501, and 545 of the
  // 1500 characters fit after it.
  EXPECT_EQ(Path().size(), 2047u);
  EXPECT_EQ(Path()[1501], '/');
  Call(guest::ElementPath_Append, {long_piece});
  EXPECT_EQ(Path().size(), 2047u);
  // The third append found the path full and added no slash, so a single cut goes back to the end
  // of the first piece.
  Call(guest::ElementPath_Cut, {});
  EXPECT_EQ(Path().size(), 1501u);
}

TEST_F(ElementPathTest, TheFileNameIsCopiedWithinItsBuffer) {
  Call(guest::ElementPath_SetFileName, {Text("ui/s/menu.xml")});
  EXPECT_EQ(String(0x848191F8u), "ui/s/menu.xml");
  Call(guest::ElementPath_SetFileName, {Text(std::string(2000, 'f'))});
  // The name keeps 1023 characters and a terminator in its 1024 bytes.
  EXPECT_EQ(String(0x848191F8u).size(), 1023u);
  EXPECT_EQ(U8(0x848191F8u + 1023), 0u);
  Call(guest::ElementPath_SetFileName, {0});
  // A null name is replaced by a fixed word instead of leaving the earlier name in place.
  EXPECT_EQ(String(0x848191F8u), "default");
}

TEST_F(ElementPathTest, PlainWordsAndCheckedHashes) {
  struct Case {
    const char* text;
    uint32_t plain;
  } const cases[] = {{"", 1}, {"Abc 09_z", 1}, {"a.b", 0}, {"f(x)", 0}, {"\xC3\xA9", 0}, {"tab\t", 0}};
  for (const Case& c : cases) EXPECT_EQ(Call(guest::Text_IsPlainWord, {Text(c.text)}), c.plain) << c.text;
  EXPECT_EQ(Call(guest::HashNameChecked, {0}), 0u);
  // Case makes no difference to the hash.
  EXPECT_EQ(Call(guest::HashNameChecked, {Text("Name")}), Hash("name"));
  ClearCalls();
  Call(guest::HashNameChecked, {Text(std::string(1025, 'a'))});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(CallsTo(addr::HashName).empty()) << "a name of 1,025 characters is not hashed";
  Call(guest::HashNameChecked, {Text(std::string(1024, 'a'))});
  EXPECT_EQ(CallsTo(addr::HashName).size(), 1u) << "one of 1,024 characters is";
}

// Resolves handler texts against one registered set. Registering it in the set-up makes its script
// the current one, which script functions need in order to find the record whose handler list they
// join.
class ResolveTest : public ScreenSetTest {
 protected:
  void SetUp() override {
    ScreenSetTest::SetUp();
    // "both" is in both tables to show which is asked first, and "plain words" is a function whose
    // name could also be read as a literal.
    natives_ = {{"Beep", 12}, {"both", 13}};
    functions_ = {{"menu.open", 5}, {"both", 6}, {"plain words", 7}};
    script_ = Call(guest::ScreenSetTable_Register, {Text("menu"), 255});
    record_ = Record("menu");
  }
  // Resolves one text into a fresh reference word and returns that word. The junk planted first
  // makes a reference that was never written visible.
  uint32_t Resolve(const char* text, bool literal) {
    const uint32_t out = 0x40620000u;
    PutU32(out, 0x12345678u);
    // The literal flag is the low byte alone: 0x100 must count as false although the register is
    // not zero.
    Call(guest::HandlerRef_Resolve, {out, text ? Text(text) : 0, 0, literal ? 0x101u : 0x100u});
    return U32(out);
  }
  uint32_t script_ = 0, record_ = 0;
};

TEST_F(ResolveTest, NativesBindByHashAndScriptFunctionsJoinTheHandlerList) {
  EXPECT_EQ(U32(0x848189F0u), script_);
  EXPECT_EQ(Resolve("Beep", false), 0x10000000u | 12);
  EXPECT_EQ(Resolve("both", false), 0x10000000u | 13) << "a native wins over a function of the same name";
  // A literal is allowed here, but the dot keeps the text from being a plain word, so it is still
  // looked up.
  EXPECT_EQ(Resolve("menu.open", true), 0x0C000000u);
  EXPECT_EQ(Resolve("menu.open", false), 0x0C000001u) << "the same function twice takes two places";
  EXPECT_EQ(Words(record_ + 264), (std::vector<uint32_t>{0x04000005u, 0x04000005u}));
  EXPECT_EQ(Resolve("nobody", false), kUnset);
  // A failed lookup takes no place in the handler list.
  EXPECT_EQ(Words(record_ + 264).size(), 2u);
}

TEST_F(ResolveTest, LiteralsReservedWordsAndEmptyTextsStayUnset) {
  EXPECT_EQ(Resolve("plain words", true), kUnset) << "a plain word is a literal";
  // Accepting the text as a literal must not register the function that happens to have the same
  // name.
  EXPECT_EQ(Words(record_ + 264).size(), 0u);
  EXPECT_EQ(Resolve("plain words", false), 0x0C000000u);
  EXPECT_EQ(Resolve("", false), kUnset);
  EXPECT_EQ(Resolve(nullptr, false), kUnset);
  Call(guest::HandlerRef_Resolve, {0, Text("Beep"), 0, 0});  // no reference word: nothing is written
  // The reserved words: one never resolves, five not where a literal is allowed.
  natives_ = {};
  const uint32_t never = 0xF09F7FDAu;
  // The stubs force the hash and let the native table answer 3 to everything, so an unset result
  // can come only from the reserved-word check. The text "x.y" is not plain, which rules out the
  // literal rule as the cause.
  for (uint32_t hash : {never, 0xC9698F8Au, 0x1F48A462u, 0x3F3FD532u, 0x20CE505Du, 0xBE048B88u}) {
    Stub(addr::HashName, [hash](vela::PPCContext& c, uint8_t*) { c.r3.u64 = hash; });
    Stub(addr::NativeTable_FindByHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 3; });
    EXPECT_EQ(Resolve("x.y", true), kUnset) << hash;
    EXPECT_EQ(Resolve("x.y", false), hash == never ? kUnset : 0x10000003u) << hash;
  }
  // No current screen script, or none registered under its name: unset.
  Stub(addr::NativeTable_FindByHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = ~0ull; });
  Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Hash(String(c.r3.u32)); });
  // The function "menu.open" exists, but with no current script there is no handler list for it to
  // join.
  PutU32(0x848189F0u, 0);
  EXPECT_EQ(Resolve("menu.open", false), kUnset);
}

// Lays out the three places a script module's function table can come from: a word for module 255,
// a word for module 254, and a per-slot record for lower numbers. Each function word is distinct,
// so a result tells which table was used.
class InvokeTest : public ScreenSetTest {
 protected:
  void SetUp() override {
    ScreenSetTest::SetUp();
    // Module 255's table: three functions.
    PutU32(0x84819E10u, kTable);
    // A function table is a count followed by a pointer to its words, which here sit 16 bytes
    // further on.
    PutWords(kTable, {3, kTable + 16});
    PutWords(kTable + 16, {0x40630100u, 0x40630200u, 0x40630300u});
    // Two slots, the second with its own table.
    PutU32(0x83A4EB00u, 0x40631000u);
    // Only slots 0 and 1 exist, so module 7 has nowhere to look.
    PutU32(0x40631000u + 0x254, 2);
    PutU32(0x83C1A8B8u, 0x40632000u);
    PutU32(0x40632000u + 0x1F28, 0x40633000u);
    PutU32(0x84817E7Cu, 0x400);
    // The table pointer of slot 1 sits 0x130 into its record, one planted stride of 0x400 past the
    // base. Slot 0's pointer is left unset.
    PutU32(0x40633000u + 0x400 + 0x130, kSlotTable);
    PutWords(kSlotTable, {1, kSlotTable + 8, 0x40630400u});
    PutU32(0x84819E14u, kSecondTable);
    PutWords(kSecondTable, {1, kSecondTable + 8, 0x40630500u});
    Stub(addr::ReturnTrueStoreArg, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    // Returns the code address plus 1, so the result proves both that the script ran and which
    // code it was given.
    Stub(addr::ScriptVM_Run, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 + 1; });
    PutWords(kArgs, {0x40640000u, 15, 0, 0});
  }
  // Writes the reference word and invokes it; the argument record can be replaced by 0 to test its
  // absence.
  uint32_t Invoke(uint32_t ref, uint32_t args = kArgs) {
    PutU32(kRef, ref);
    return Call(guest::HandlerRef_Invoke, {kRef, args});
  }
  static constexpr uint32_t kTable = 0x40634000u, kSlotTable = 0x40635000u, kSecondTable = 0x40636000u;
  static constexpr uint32_t kRef = 0x40637000u, kArgs = 0x40638000u;
};

TEST_F(InvokeTest, ScriptFunctionsRunFromTheirModulesTable) {
  // A reference is the kind from bit 26, the module from bit 18 and the index below. Kind 2,
  // module 255, index 2 picks 0x40630300, which the stub turns into 0x40630301; index 3 is past
  // the table's count of 3 and gives 0. Other kinds, the unset word included, run no script.
  struct Case {
    uint32_t ref, result;
  } const cases[] = {
      {0x08000000u | 255 << 18 | 0, 0x40630101u}, {0x08000000u | 255 << 18 | 2, 0x40630301u},
      {0x08000000u | 255 << 18 | 3, 0},           {0x08000000u | 1 << 18 | 0, 0x40630401u},
      {0x08000000u | 0 << 18 | 0, 0},             {0x08000000u | 254 << 18 | 0, 0x40630501u},
      {0x08000000u | 7 << 18 | 0, 0},             {0x0003FFFFu, 0},
      {0x04000001u, 0},                           {0x0C000001u, 0},
      {0x14000001u, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    EXPECT_EQ(Invoke(c.ref), c.result);
    PutU32(kRef, c.ref);
    // The code lookup must agree with the run: the same address without the stub's 1, or 0 where
    // nothing ran.
    EXPECT_EQ(Call(guest::HandlerRef_GetScriptCode, {kRef}), c.result ? c.result - 1 : 0);
  }
  EXPECT_EQ(Invoke(0x08000000u | 255 << 18, 0), 0u) << "no argument record runs nothing";
  EXPECT_EQ(CallsTo(addr::ScriptVM_Run).back().r3(), kArgs);
}

TEST_F(InvokeTest, TheSlotHookAnswersForSlotModules) {
  // Answers only for slot 1, and with a table other than the slot's own, so the test can see that
  // the hook takes precedence.
  Stub(0x82FE1000u, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 1 ? 0x40636000u : 0; });
  PutU32(0x84819E18u, 0x82FE1000u);
  EXPECT_EQ(Call(guest::ScriptModule_GetFunctionTable, {1}), kSecondTable);
  EXPECT_EQ(Call(guest::ScriptModule_GetFunctionTable, {255}), kTable);
  EXPECT_EQ(CallsTo(0x82FE1000u).size(), 1u) << "module 255 never asks the hook";
  // A negative module number matches no table.
  EXPECT_EQ(Call(guest::ScriptModule_GetFunctionTable, {uint64_t(-1)}), 0u);
  // With 255 slots, 254 is a slot.
  PutU32(0x40631000u + 0x254, 255);
  EXPECT_EQ(Call(guest::ScriptModule_GetFunctionTable, {254}), 0u);
}

TEST_F(InvokeTest, NativesOfTheFourOneObjectSignaturesRun) {
  const uint32_t natives = 0x8480BD88u;
  // Signatures 43 and 106 do not take the object itself but go from it through +220 to a control
  // record and from there through +36.
  PutU32(0x40640000u + 220, 0x40641000u);
  PutU32(0x40641000u + 36, 0x40642000u);
  const uint32_t routine = 0x82FE2000u;
  // Flips the lowest bit, so the result shows which object arrived and that the return value was
  // passed on.
  Stub(routine, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ 1; });
  // An argument of 0 marks a case in which the routine must not be called. Signatures 78 and 106
  // do call it but give 0 back, so the call and the result are checked separately.
  struct Case {
    uint32_t signature, kind, result, argument;
  } const cases[] = {
      {35, 15, 0x40640001u, 0x40640000u}, {43, 15, 0x40642001u, 0x40642000u}, {78, 15, 0, 0x40640000u},
      {106, 15, 0, 0x40642000u},          {35, 3, 0, 0},                      {36, 15, 0, 0},
      {35, 16, 0x40650001u, 0x40650000u},
  };
  // An argument of kind 16 is reached through the word at +16 of the record it names, not used
  // directly.
  PutU32(0x40643000u + 16, 0x40650000u);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.signature << " " << c.kind);
    ClearCalls();
    // The native table has 12-byte entries starting with the signature and the routine; entry 9
    // matches the index in the reference.
    PutWords(natives + 12 * 9, {c.signature, routine, 0});
    PutWords(kArgs, {c.kind == 16 ? 0x40643000u : 0x40640000u, c.kind});
    EXPECT_EQ(Invoke(0x10000000u | 9), c.result);
    if (c.argument) {
      ASSERT_EQ(CallsTo(routine).size(), 1u);
      EXPECT_EQ(CallsTo(routine)[0].r3(), c.argument);
    } else {
      EXPECT_TRUE(CallsTo(routine).empty());
    }
  }
  // Without the control record's object, signature 43 runs nothing.
  PutU32(0x40641000u + 36, 0);
  PutWords(natives + 12 * 9, {43, routine, 0});
  PutWords(kArgs, {0x40640000u, 15});
  ClearCalls();
  EXPECT_EQ(Invoke(0x10000000u | 9), 0u);
  EXPECT_TRUE(CallsTo(routine).empty());
  // Two objects travel as kind 15.
  PutWords(natives + 12 * 9, {35, routine, 0});
  PutU32(kRef, 0x10000000u | 9);
  // Signature 35 takes the first of the two objects: 0x40660000 with its lowest bit flipped.
  EXPECT_EQ(Call(guest::HandlerRef_InvokeWithObjects, {kRef, 0x40660000u, 0x40670000u}), 0x40660001u);
}

TEST_F(InvokeTest, MakingReferences) {
  Call(guest::HandlerRef_MakeScript, {kRef, 254, 0x12345});
  EXPECT_EQ(U32(kRef), 0x08000000u | 254 << 18 | 0x12345);
  natives_ = {{"Beep", 2047}};
  // The table name is "Beep" and the hash is made from "beep"; they match because hashing ignores
  // case.
  Call(guest::HandlerRef_BindNative, {kRef, Hash("beep")});
  EXPECT_EQ(U32(kRef), 0x100007FFu);
  Call(guest::HandlerRef_BindNative, {kRef, Hash("none")});
  EXPECT_EQ(U32(kRef), kUnset);
  EXPECT_EQ(Invoke(kUnset), 0u);
}

using RegistryTest = ScreenSetTest;

TEST_F(RegistryTest, TheMapKeepsUnsignedKeyOrderAndStaysABalancedRedBlackTree) {
  std::vector<uint32_t> keys;
  // A fixed seed keeps the insertion order, and so any failure, repeatable.
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) keys.push_back(random());
  // These two neighbours change places if keys are compared as signed numbers.
  keys.push_back(0x7FFFFFFFu);
  keys.push_back(0x80000000u);
  // Each key's list holds the key with its lowest bit flipped, so a lookup that reaches the wrong
  // node shows at the end.
  for (uint32_t k : keys) Call(guest::HashListTable_AddUnique, {k, k ^ 1});
  std::vector<uint32_t> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  // Repeated keys share a node, so the table's count is compared with the distinct keys.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  const uint32_t header = 0x84819604u, head = U32(header + 4);
  EXPECT_EQ(U32(header + 8), sorted.size());
  // In-order walk, colours and black heights.
  std::vector<uint32_t> walked;
  // Returns the black height of a subtree and collects its keys in order on the way. A node has
  // left, parent and right links at 0, 4 and 8, its key at 12, its colour at 32 and the head
  // marker at 33. The head node serves as every missing child, so reaching it ends the descent.
  std::function<int(uint32_t)> check = [&](uint32_t node) -> int {
    if (node == head) return 1;
    const int left = check(U32(node));
    walked.push_back(U32(node + 12));
    const int right = check(U32(node + 8));
    // Equal black heights on both sides, together with no red node having a red child, keep the
    // tree balanced.
    EXPECT_EQ(left, right);
    const bool red = U8(node + 32) == 0;
    if (red) {
      EXPECT_NE(U8(U32(node) + 32), 0u);
      EXPECT_NE(U8(U32(node + 8) + 32), 0u);
    }
    EXPECT_EQ(U8(node + 33), 0u);
    return left + (red ? 0 : 1);
  };
  check(U32(head + 4));
  EXPECT_EQ(walked, sorted);
  // The head's own links are shortcuts: left to the smallest node, parent to the root and right to
  // the largest.
  EXPECT_EQ(U32(U32(head) + 12), sorted.front());
  EXPECT_EQ(U32(U32(head + 8) + 12), sorted.back());
  EXPECT_EQ(U8(head + 33), 1u);
  for (uint32_t k : keys) EXPECT_EQ(Words(Call(guest::HashListTable_Get, {k})), (std::vector<uint32_t>{k ^ 1}));
}

TEST_F(RegistryTest, AddUniqueKeepsEachWordOnceAndGetAddsAnEmptyList) {
  const uint32_t list = Call(guest::HashListTable_Get, {0x40});
  EXPECT_TRUE(Words(list).empty());
  // Looking up an unknown key is not read-only: it inserts a node with an empty list.
  EXPECT_EQ(U32(0x84819604u + 8), 1u);
  for (uint32_t w : {5u, 6u, 5u, 7u, 6u, 8u, 9u}) Call(guest::HashListTable_AddUnique, {0x40, w});
  // Repeats are dropped and the first-seen order stays, which include lists depend on.
  EXPECT_EQ(Words(Call(guest::HashListTable_Get, {0x40})), (std::vector<uint32_t>{5, 6, 7, 8, 9}));
  EXPECT_EQ(U32(0x84819604u + 8), 1u);
}

TEST_F(RegistryTest, PushBackAppendsAndGrowsTheStorageByHalf) {
  constexpr uint32_t kList = 0x40700000u, kWord = 0x40700100u;
  // A list is an allocator word followed by begin, end and end-of-storage pointers, all null while
  // it is empty.
  PutWords(kList, {0x77, 0, 0, 0});
  std::vector<uint32_t> capacities, words;
  for (uint32_t w = 1; w <= 7; ++w) {
    PutU32(kWord, w * 11);
    ClearCalls();
    Call(guest::WordVector_PushBack, {kList, kWord});
    words.push_back(w * 11);
    EXPECT_EQ(Words(kList), words);
    capacities.push_back((U32(kList + 12) - U32(kList + 4)) / 4);
    // A full list takes new storage, gets its words copied and frees the old storage.
    const auto allocs = CallsTo(addr::Mem_Alloc);
    // A changed capacity means this append had to grow; otherwise it must fit without a new
    // allocation.
    if (capacities.size() == 1 || capacities[capacities.size() - 2] != capacities.back()) {
      ASSERT_EQ(allocs.size(), 1u) << w;
      EXPECT_EQ(allocs[0].r3(), 4 * capacities.back());
    } else {
      EXPECT_TRUE(allocs.empty()) << w;
    }
  }
  // Growth adds half the old capacity, rounded down, but at least one word: 1 to 2, 2 to 3, 3 to
  // 4, 4 to 6, 6 to 9. The sixth append fills the last place without growing.
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 3, 4, 6, 6, 9}));
  EXPECT_EQ(U32(kList), 0x77u) << "the allocator word is not touched";
  // A word taken from the list itself is appended as it was.
  Call(guest::WordVector_PushBack, {kList, U32(kList + 4)});
  EXPECT_EQ(Words(kList).back(), 11u);
}

TEST_F(RegistryTest, RegisteringANameAgainReplacesItsRecord) {
  const uint32_t first = Call(guest::ScreenSetTable_Register, {Text("Menu"), 3});
  EXPECT_EQ(U32(first + 0x34), 0x82028FD4u);
  EXPECT_EQ(U32(first + 0x34 + 4), 0x8162E3B5u);
  EXPECT_EQ(U32(0x83A4F010u), 3u);
  // The member at +0x34 is part of the script itself, so it is found right after registration
  // without any member list.
  EXPECT_EQ(Call(guest::ScreenScript_FindMember, {first, 0x8162E3B5u}), first + 0x34);
  // Runs before any function exists, so it must not take a place; the same call below then gets
  // place 0.
  Call(guest::HandlerRef_ResolveScript, {0x40620000u, Record("menu"), Text("/p"), Text("x")});
  functions_ = {{"x", 1}};
  Call(guest::HandlerRef_ResolveScript, {0x40620000u, Record("menu"), Text("/p"), Text("x")});
  EXPECT_EQ(U32(0x40620000u), 0x0C000000u);
  EXPECT_EQ(Words(Record("menu") + 264).size(), 1u);
  const uint32_t second = Call(guest::ScreenSetTable_Register, {Text("menu"), 4});
  // "Menu" and "menu" hash alike, so the second name reuses the node: the table's count stays 1
  // while the script is a new one.
  EXPECT_NE(first, second);
  EXPECT_EQ(U32(0x848195F8u + 8), 1u);
  EXPECT_EQ(U32(Record("menu") + 256), second);
  EXPECT_TRUE(Words(Record("menu") + 264).empty()) << "the list is empty again";
  // This word still reads 3 after the second registration passed 4.
  EXPECT_EQ(U32(Record("menu") + 260), 3u);
  // A name longer than the record's 255 characters is cut there.
  Call(guest::ScreenSetTable_Register, {Text(std::string(300, 'q')), 0});
  // The stored text is cut, but the record is still found by the full 300-character name.
  EXPECT_EQ(String(Record(std::string(300, 'q'))).size(), 255u);
  // Clearing frees every node and leaves the head.
  const uint32_t head = U32(0x848195F8u + 4);
  Call(guest::ScreenSetTable_Reset, {});
  EXPECT_EQ(U32(0x848195F8u + 8), 0u);
  // An empty table's head links to itself in all three directions, which is what lookups and walks
  // take as the end.
  EXPECT_EQ(U32(head), head);
  EXPECT_EQ(U32(head + 4), head);
  EXPECT_EQ(U32(head + 8), head);
  EXPECT_EQ(Record("menu"), 0u);
  // Clearing an empty table must also be possible, and it keeps the same head.
  Call(guest::ScreenSetTable_Clear, {});
  EXPECT_EQ(U32(0x848195F8u + 4), head);
}

// The tables' exit routines, by their own addresses: every element node goes back with its word list's
// storage (list first, then node, in key order), then the head node; the header keeps no head and no count.
TEST_F(RegistryTest, TheExitRoutinesFreeEveryNodeWithItsListAndThenTheHead) {
  // The two tables differ in where a node keeps its word list and in the node's size; the exit
  // routines otherwise follow one pattern.
  struct Case {
    const char* name;
    uint32_t routine, table, list, node_size;  // list: the word list's place in a node
  } const cases[] = {{"screen sets", addr::GameGlobal848195F8_Destruct, 0x848195F8u, 16 + 264, 300},
                     {"include lists", addr::GameGlobal84819604_Destruct, 0x84819604u, 16, 36}};
  EXPECT_EQ(addr::UIMapA_Destruct, addr::GameGlobal848195F8_Destruct);
  EXPECT_EQ(addr::UIMapB_Destruct, addr::GameGlobal84819604_Destruct);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const uint32_t elements : {0u, 1u, 3u}) {
      SCOPED_TRACE(elements);
      // A fresh table of `elements` elements, the first of which keeps an empty list.
      PutU32(c.table + 4, 0);
      if (c.routine == addr::GameGlobal848195F8_Destruct) {
        Call(guest::ScreenSetTable_Construct, {c.table});
      } else {
        Call(guest::HashListTable_Construct, {c.table});
      }
      // A marker in the header's first word, which the exit routine must not touch.
      PutU32(c.table, 0x5A5A5A5Au);
      for (uint32_t i = 0; i < elements; ++i) {
        uint32_t list = 0;
        if (c.routine == addr::GameGlobal848195F8_Destruct) {
          Call(guest::ScreenSetTable_Register, {Text("set" + std::to_string(i)), 0});
          list = Record("set" + std::to_string(i)) + 264;
        } else {
          list = Call(guest::HashListTable_Get, {0x100 + i});
        }
        // Element i gets i words, so the first list has no storage and the later ones do.
        for (uint32_t w = 0; w < i; ++w) {
          PutU32(0x40710000u, w);
          Call(guest::WordVector_PushBack, {list, 0x40710000u});
        }
      }
      const uint32_t head = U32(c.table + 4);
      ASSERT_EQ(U32(c.table + 8), elements);
      std::vector<uint32_t> nodes;
      for (uint32_t node = U32(head); node != head;) {  // in key order, from the smallest
        nodes.push_back(node);
        // The next node in key order is the leftmost one of the right subtree if there is a right
        // child.
        if (U32(node + 8) != head) {
          node = U32(node + 8);
          while (U32(node) != head) node = U32(node);
        } else {
          uint32_t up = U32(node + 4);
          // Without a right child, climb until the step up comes from a left side. Ending at the
          // head means the largest node has been passed.
          while (up != head && node == U32(up + 8)) {
            node = up;
            up = U32(up + 4);
          }
          node = up;
        }
      }
      ASSERT_EQ(nodes.size(), elements);
      std::vector<uint32_t> expected;
      for (const uint32_t node : nodes) {
        // A list that never grew has no storage, so nothing is expected to be freed for it. With
        // three elements this gives two storages, three nodes and the head, six deletes in all.
        if (const uint32_t storage = U32(node + c.list + 4); storage != 0) expected.push_back(storage);
        expected.push_back(node);
      }
      expected.push_back(head);
      freed_.clear();
      ClearCalls();
      // Taken after the table has been filled, so only the exit routine's own writes count as
      // changes.
      const auto before = Snapshot();
      CallWith(c.routine, {c.table});
      std::vector<uint32_t> deleted;
      for (const auto& call : Calls()) {
        EXPECT_EQ(call.target, addr::Mem_DeleteObject);
        deleted.push_back(call.r3());
      }
      EXPECT_EQ(deleted, expected);
      EXPECT_EQ(U32(c.table), 0x5A5A5A5Au) << "the comparison word is left";
      EXPECT_EQ(U32(c.table + 4), 0u);
      EXPECT_EQ(U32(c.table + 8), 0u);
      // Besides the header only freed nodes and the stack changed.
      std::vector<pugil::testing::ByteChange> stray;
      for (const auto& change : before.ChangesOutside({{c.table + 4, 8}, {kStackTop - kStackSize, kStackSize}})) {
        // Nodes may be written while they are taken apart. A changed byte in a list's storage
        // still counts as stray.
        const auto inside = [&](uint32_t n) { return change.address >= n && change.address < n + c.node_size; };
        const bool in_node = std::any_of(nodes.begin(), nodes.end(), inside) || inside(head);
        if (!in_node) stray.push_back(change);
      }
      EXPECT_TRUE(stray.empty()) << pugil::testing::DescribeChanges(stray);
    }
  }
}

// A table whose header holds no head node (never constructed, or already destroyed) still gets its head word
// handed back as it stands and its header's head and count words cleared; the words before it stay.
TEST_F(RegistryTest, TheExitRoutinesClearTheHeaderOfATableWithoutAHead) {
  for (const auto& [routine, table] : {std::pair{addr::GameGlobal848195F8_Destruct, 0x848195F8u},
                                       std::pair{addr::GameGlobal84819604_Destruct, 0x84819604u}}) {
    SCOPED_TRACE(routine);
    // Marks the two words in front of the header, so a write that starts too early is noticed.
    PutU32(table - 8, 0xA5A5A5A5u);
    PutU32(table - 4, 0xA5A5A5A5u);
    PutU32(table, 0x5A5A5A5Au);
    PutU32(table + 4, 0);
    // A count that cannot be right without a head, to show that it is cleared regardless.
    PutU32(table + 8, 0x01000003u);
    ClearCalls();
    const auto before = Snapshot();
    CallWith(routine, {table});
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, addr::Mem_DeleteObject);
    // The null head is still passed to the delete routine, so that routine must accept 0.
    EXPECT_EQ(Calls()[0].r3(), 0u);
    EXPECT_EQ(U32(table + 4), 0u);
    EXPECT_EQ(U32(table + 8), 0u);
    // The head word was already 0, so the count is the only word outside the stack that may
    // change.
    const auto stray = before.ChangesOutside({{table + 8, 4}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(stray.empty()) << pugil::testing::DescribeChanges(stray);
  }
}

TEST_F(RegistryTest, AFailedScriptAllocationStillMakesTheRecord) {
  // Makes allocations fail from the first one on; -1 turns that off again.
  fail_allocs_after_ = 0;
  EXPECT_EQ(Call(guest::ScreenSetTable_Register, {Text("menu"), 1}), 0u);
  fail_allocs_after_ = -1;
  EXPECT_EQ(U32(0x848189F0u), 0u);
  EXPECT_EQ(Record("menu"), 0u) << "the node could not be had either";
  fail_allocs_after_ = 0;
  // Gives nodes memory of their own while other allocations still fail, which separates a failed
  // script from a failed node.
  Stub(addr::Mem_AllocAligned16, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40680000u + 0x200 * nodes_++; });
  Call(guest::ScreenSetTable_Register, {Text("menu"), 1});
  ASSERT_NE(Record("menu"), 0u);
  // The record exists with a null script, so callers have to test the script pointer and not just
  // whether the set is found.
  EXPECT_EQ(U32(Record("menu") + 256), 0u);
  EXPECT_EQ(Call(guest::ScreenSetTable_FindScript, {Hash("menu"), 0}), 0u);
}

using MemberTest = ScreenSetTest;

TEST_F(MemberTest, ArrayItemsKeepTheirIndexWithinTheArray) {
  const uint32_t script = Call(guest::ScreenSetTable_Register, {Text("m"), 0});
  // Room for two members only. The repeated "small" must not use up a place, or "big" would not
  // fit.
  Call(guest::ScreenScript_InitMemberList, {script, 2});
  Call(guest::ScreenScript_AddArrayMember, {script, Text("small"), 0, 0});
  Call(guest::ScreenScript_AddArrayMember, {script, Text("small"), 0, 0});
  Call(guest::ScreenScript_AddArrayMember, {script, Text("big"), 0, 0});
  ASSERT_EQ(Members(script).size(), 2u) << "a second member of one name is not made";
  const uint32_t small = Member(script, "small"), big = Member(script, "big");
  Call(guest::ScreenScript_SizeMember, {script, Hash("small"), 8});
  // Asks for 64 values, but as the cases show, only 32 can be indexed.
  Call(guest::ScreenScript_SizeMember, {script, Hash("big"), 64});
  EXPECT_EQ(U32(small + 0x1C), 0xFFFFFFFFu);
  // An element of -1 means the call must write nothing. "40" is pulled back to the last value, 7
  // of 8 or 31 of 32; "0x2" is read as hexadecimal; a value of 0 or a negative index is ignored.
  struct Case {
    uint32_t member;
    const char* index;
    uint32_t value;
    int element;
  } const cases[] = {{small, "40", 5, 7}, {big, "40", 6, 31}, {small, "3", 0, -1}, {small, "0x2", 9, 2},
                     {small, "-4", 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const uint32_t data = U32(c.member + 0x10);
    const auto before = Snapshot();
    Call(guest::ArrayMember_SetItem, {c.member, Text(c.index), c.value});
    const auto changes = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {0x40500000u, 0x10000}});
    // Skipped items are held to the whole of memory outside the two excluded ranges, so a write
    // before the array's start would be caught.
    if (c.element < 0) {
      EXPECT_TRUE(changes.empty());
    } else {
      EXPECT_EQ(U32(data + 4 * uint32_t(c.element)), c.value);
    }
  }
}

TEST_F(MemberTest, EventItemsKeepTheFirstValueOfAKeyAndBindingsTheirFlags) {
  const uint32_t script = Call(guest::ScreenSetTable_Register, {Text("m"), 0});
  Call(guest::ScreenScript_InitMemberList, {script, 0});
  Call(guest::ScreenScript_AllocEvents, {script, 1});
  PutU32(0x40690000u, 0x55);
  const uint32_t stack = uint32_t(ctx().r1.u64) - 0x200;
  const uint64_t sp = ctx().r1.u64;
  // Eight integer arguments already fill r3 to r10, so a further one lies in the caller's stack
  // area. The stack pointer is lowered to make room for it and restored after the call.
  ctx().r1.u64 = stack;
  PutU32(stack + 0x54 + 8, 0x40691000u);
  Call(guest::ScreenScript_AddEvent, {script, Text("ev"), 0, 0, 0, 0, 0, 0x40690000u}, {0.1});
  ctx().r1.u64 = sp;
  const uint32_t ev = U32(script);
  EXPECT_EQ(U32(ev + 4), Hash("ev"));
  EXPECT_EQ(Float(ev + 0x18), 0.1f);
  // The last register argument is an address, and the word behind it is copied into the event.
  EXPECT_EQ(U32(ev + 0x1C), 0x55u);
  EXPECT_EQ(Call(guest::FixedArray_Emplace48, {script}), 0u) << "the event array is full";
  // Sizing by name hash works for an event too and gives it room for two items.
  Call(guest::ScreenScript_SizeMember, {script, Hash("ev"), 2});
  Call(guest::EventRecord_SetItem, {ev, Text("k"), 0x70});
  Call(guest::EventRecord_SetItem, {ev, Text("k"), 0x71});
  Call(guest::EventRecord_SetItem, {ev, Text("j"), 0});
  // The repeated key keeps its first value and the null value adds no entry, so only one of the
  // three calls counts.
  EXPECT_EQ(U32(ev + 0x2C), 1u);
  EXPECT_EQ(U32(U32(ev + 0x20) + 8), 0x70u);
  // A binding whose second handler name is never resolved is flagged so.
  Stub(addr::HashName, [](vela::PPCContext& c, uint8_t* b) {
    // Gives texts that start with "!" the reserved hash that never resolves, and hashes others by
    // their first character alone.
    c.r3.u64 = c.r3.u32 && vela::Load8(b, c.r3.u32) == '!' ? 0xF09F7FDAu : Hash(std::string(1, char(vela::Load8(b, c.r3.u32))));
  });
  const uint32_t binding = 0x406A0000u;
  Call(guest::Binding_Setup, {binding, 0x1234, 0, Text("!"), 1, 0});
  // Two flags come together: 0x2 from the fifth argument being 1, and 0x04000000 from the handler
  // name that never resolves.
  EXPECT_EQ(U32(binding + 0x10), 0x04000002u);
  EXPECT_EQ(U32(binding + 0x0C), kUnset);
  Call(guest::Binding_Setup, {binding, 0x1234, 0, 0, 0, 0x10});
  // With no names and a fifth argument of 0, the flags passed in are stored as they are.
  EXPECT_EQ(U32(binding + 0x10), 0x10u);
}

}  // namespace
