// The resource tree on synthetic groups and records: list linking, removal and destruction with their
// reference counts, the name look-ups with their hooks, and the order in which a group is emptied.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/resources/resources_fixture.h"

namespace {

using namespace resources_test;

using ResourceTreeTest = ResourcesTest;

// A list keeps its first node at +0, its last at +4 and its count at +8. A node keeps the next
// node at +0, the previous one at +4 and its owning list at +8. The owner word tells a linked node
// from a loose one, so it has to be right after each push and removal.
TEST_F(ResourceTreeTest, PushBackLinksAtTheEndAndRemoveUnlinksFromAnyPlace) {
  const uint32_t g = Group(), list = g + res::kTextureList;
  const uint32_t a = Texture("a") + res::kTextureNode, b = Texture("b") + res::kTextureNode;
  const uint32_t c = Texture("c") + res::kTextureNode;
  for (const uint32_t n : {a, b, c}) Push(list, n);
  // Linking b a second time would break the chain and count it twice, so the checks below expect
  // the order a, b, c and a count of 3.
  Push(list, b);  // already in a list: nothing changes
  EXPECT_EQ(Nodes(list), (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(U32(list + 4), c);
  EXPECT_EQ(U32(list + 8), 3u);
  EXPECT_EQ(U32(b + 4), a);
  EXPECT_EQ(U32(b + 8), list);

  const struct {
    uint32_t node;
    std::vector<uint32_t> left;
  } removals[] = {{b, {a, c}}, {b, {a, c}}, {a, {c}}, {c, {}}};
  // The removals run on one list in sequence: b from the middle, b again while it is in no list, a
  // from the front, then c as the sole member. The second removal of b must leave a and c and the
  // count of 2 as they were.
  for (const auto& r : removals) {
    Call(addr::ResourceList_Remove, {r.node});
    EXPECT_EQ(Nodes(list), r.left);
    EXPECT_EQ(U32(list + 8), uint32_t(r.left.size()));
    EXPECT_EQ(U32(list + 4), r.left.empty() ? 0u : r.left.back());
    // All three words of the removed node go back to 0. A stale owner word would make the next
    // push take the node for one already linked.
    for (const uint32_t w : {0u, 4u, 8u}) EXPECT_EQ(U32(r.node + w), 0u);
  }
}

// The count is lowered first and the new value compared with 0. Count 1 gives 0 and destroys, 2
// gives 1 and keeps the texture, and 0 gives 0xFFFFFFFF, which is not 0 and so destroys nothing.
TEST_F(ResourceTreeTest, RemoveChildDropsTheGroupsReferenceAndDestroysAtExactlyZero) {
  const struct {
    uint32_t count;
    bool destroyed;
  } cases[] = {{1, true}, {2, false}, {0, false}};
  for (const auto& c : cases) {
    const uint32_t g = Group(), t = Texture("t", c.count);
    // Push links the node without touching the reference count, so the count given to Texture
    // already has to include the group's reference.
    Push(g + res::kTextureList, t + res::kTextureNode);
    ClearCalls();
    Call(addr::Resource_RemoveChild, {g, t});
    EXPECT_EQ(U32(g + res::kTextureList + 8), 0u) << c.count;
    EXPECT_EQ(U32(t + res::kTextureCount), c.count - 1) << c.count;
    EXPECT_EQ(CallsTo(kFreeRoutine).size(), c.destroyed ? 1u : 0u) << c.count;
    // Destruction sets the type word to 0. It can still be read here because the stubbed free
    // routine leaves the block's memory alone.
    EXPECT_EQ(U32(t), c.destroyed ? 0u : res::kTextureType) << c.count;
    if (c.destroyed) {
      // The two frees take different addresses: the texture memory is released through the header
      // inside the record, and the record's own block through its start.
      EXPECT_EQ(CallsTo(addr::Texture_FreeMemory)[0].r3(), t + res::kTextureHeader);
      EXPECT_EQ(CallsTo(kFreeRoutine)[0].r3(), t);
    }
  }
}

TEST_F(ResourceTreeTest, RemoveChildOfAnotherGroupOrOfNoGroupChangesNothing) {
  const uint32_t g = Group(), other = Group(), linked = Texture("t", 2), loose = Texture("u", 1);
  Push(g + res::kTextureList, linked + res::kTextureNode);
  // The snapshot covers the links, counts and type words together, so a reference dropped without
  // an unlink would show up too.
  const auto before = Snapshot();
  Call(addr::Resource_RemoveChild, {other, linked});
  Call(addr::Resource_RemoveChild, {other, loose});
  Call(addr::Resource_RemoveChild, {0, loose});  // an owning-list word of 0 is no parent, even of group 0
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
}

// Destroying a linked texture makes it leave its group, and that removal drops a reference as
// well. From a count of 0 the drop gives -1, and since destruction happens at exactly 0, the
// nested removal does not start a second one.
TEST_F(ResourceTreeTest, DestroyingALinkedTextureLeavesItsGroupOnceWithoutASecondDestroy) {
  const uint32_t g = Group(), t = Texture("t", 0);  // another holder dropped the last reference
  Push(g + res::kTextureList, t + res::kTextureNode);
  Call(addr::Resource_Destroy, {t});
  EXPECT_EQ(Nodes(g + res::kTextureList), std::vector<uint32_t>{});
  EXPECT_EQ(int32_t(U32(t + res::kTextureCount)), -1);
  EXPECT_EQ(CallsTo(kFreeRoutine).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Texture_FreeMemory).size(), 1u);
  EXPECT_EQ(U32(t), 0u);
}

// The searches return the record's address, not its node's. They must match the whole name, so
// both a longer and a shorter name that share a prefix with a stored one give 0.
TEST_F(ResourceTreeTest, InGroupSearchesCompareNamesWithoutAsciiCase) {
  const uint32_t g = Group();
  const uint32_t t1 = Texture("Fighter_01"), t2 = Texture("fighter_01"), s = Shader("Glow"), m = Model("Stage");
  Push(g + res::kTextureList, t1 + res::kTextureNode);
  Push(g + res::kTextureList, t2 + res::kTextureNode);
  Push(g + res::kShaderList, s + res::kShaderNode);
  Push(g + res::kModelList, m + res::kMemberNode);
  PutString(0x40000000u, "FIGHTER_01");
  PutString(0x40000100u, "fighter_010");  // longer than the stored name
  PutString(0x40000200u, "fighter_0");    // shorter
  PutString(0x40000300u, "gLOW");
  PutString(0x40000400u, "sTAGE");
  // 0xDF is '_' (0x5F) with the top bit set, so this name also catches a comparison that drops
  // that bit. The literal is split so that the hex escape does not take in the digits 01.
  PutString(0x40000500u, "fighter\xDF" "01");  // a byte above 'Z' is not folded
  const uint32_t clip = Member(65);
  PutString(clip + res::kAnimClipName, "Walk");
  Push(g + res::kAnimClipList, clip + res::kMemberNode);
  PutString(0x40000600u, "wALK");
  const struct {
    uint32_t routine, name, found;
  } cases[] = {
      {addr::Resource_FindChildByName, 0x40000000u, t1},  // the one linked first
      {addr::Resource_FindChildByName, 0x40000100u, 0},
      {addr::Resource_FindChildByName, 0x40000200u, 0},
      {addr::Resource_FindChildByName, 0x40000500u, 0},
      {addr::ResourceGroup_FindShader, 0x40000300u, s},
      {addr::ResourceGroup_FindShader, 0x40000000u, 0},
      {addr::ResourceGroup_FindModel, 0x40000400u, m},
      {addr::ResourceGroup_FindModel, 0x40000300u, 0},
      {addr::Animation_FindChildByName, 0x40000600u, clip},
      {addr::Animation_FindChildByName, 0x40000400u, 0},
  };
  // Each search walks the list of its own kind: the texture's name gives 0 in the shader search,
  // and the shader's name gives 0 in the model search, although both records are in this group.
  for (const auto& c : cases) EXPECT_EQ(Call(c.routine, {g, c.name}), c.found) << std::hex << c.name;
  EXPECT_EQ(Call(addr::Resource_FindChildByName, {0, 0x40000000u}), 0u);  // no tree yet
  EXPECT_EQ(Call(addr::ResourceGroup_FirstResource, {g}), t1);
  EXPECT_EQ(Call(addr::ResourceGroup_FirstResource, {Group()}), 0u);
  EXPECT_EQ(Call(addr::Material_FirstChild, {g}), s);
  EXPECT_EQ(Call(addr::Material_FirstChild, {Group()}), 0u);
}

// An installed hook replaces the search altogether, even when it answers 0. Without one, the
// current group is searched, then the root if it is a different group.
TEST_F(ResourceTreeTest, FindByNameHonoursTheHookThenSearchesCurrentThenRoot) {
  const uint32_t root = Group(), current = Group();
  const uint32_t in_root = Texture("shared");
  Push(root + res::kTextureList, in_root + res::kTextureNode);
  PutString(0x40000000u, "SHARED");
  PutString(0x40000100u, "missing");
  // Answering 0 makes each clip search a miss, so the look-up has to go on through all the groups
  // it would try, and the recorded calls give their order.
  Stub(addr::Animation_FindChildByName, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0; });

  const struct {
    const char* what;
    uint32_t current, hook, name, found;
    std::vector<uint32_t> searched;  // the groups searched, in order
  } cases[] = {
      {"found in the root after the current group", current, 0, 0x40000000u, in_root, {current, root}},
      {"root current: searched once", root, 0, 0x40000100u, 0, {root}},
      {"the hook's 0 is the answer", current, kHookRoutine, 0x40000000u, 0, {}},
  };
  for (const auto& c : cases) {
    PutU32(res::kRootGroup, root);
    PutU32(res::kCurrentGroup, c.current);
    PutU32(res::kTextureFindHook, c.hook);
    // The clip hook is set along with the texture hook because each case runs both look-ups, and
    // they must take the same path.
    PutU32(res::kAnimClipFindHook, c.hook);
    Stub(kHookRoutine, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0; });
    ClearCalls();
    EXPECT_EQ(Call(addr::Resource_FindByName, {c.name}), c.found) << c.what;
    EXPECT_EQ(CallsTo(kHookRoutine).size(), c.hook != 0 ? 1u : 0u) << c.what;
    // The texture look-up's in-group search is installed, not stubbed: it shows through what it found. The
    // clip look-up goes the same way through its stubbed search, which records the groups searched.
    ClearCalls();
    std::vector<uint32_t> searched;
    EXPECT_EQ(Call(addr::AnimClip_FindByName, {c.name}), 0u) << c.what;
    for (const auto& call : CallsTo(addr::Animation_FindChildByName)) searched.push_back(call.r3());
    EXPECT_EQ(searched, c.searched) << c.what;
    if (c.hook != 0) EXPECT_EQ(CallsTo(kHookRoutine)[0].r3(), c.name) << c.what;
  }
}

// The result and the destruction follow different tests on the new count. From 1 it becomes 0,
// which reports 1 and destroys; from 0 it becomes -1, which reports 1 but destroys nothing; from 2
// it becomes 1, which reports 0.
TEST_F(ResourceTreeTest, ModelReleaseReportsZeroOrBelowAndDestroysOnlyFromOne) {
  const struct {
    int32_t count;
    uint32_t result;
    bool destroyed;
  } cases[] = {{3, 0, false}, {2, 0, false}, {1, 1, true}, {0, 1, false}, {-4, 1, false}};
  for (const auto& c : cases) {
    const uint32_t m = Member(77, uint32_t(c.count));
    ClearCalls();
    EXPECT_EQ(Call(addr::Model_Release, {m}), c.result) << c.count;
    EXPECT_EQ(int32_t(U32(m + res::kMemberCount)), c.count - 1) << c.count;
    EXPECT_EQ(CallsTo(addr::Model_Destroy).size(), c.destroyed ? 1u : 0u) << c.count;
  }
}

// Shader removal unlinks and leaves the reference to Material_Release, while clip removal lowers
// the count itself and calls Animation_Destroy at 0. Here clip goes from 1 to 0 and is destroyed,
// and kept goes from 2 to 1 and stays.
TEST_F(ResourceTreeTest, ShaderAndClipRemovalActOnlyForTheirOwnGroup) {
  const uint32_t g = Group(), other = Group();
  const uint32_t s = Shader("s", 1), clip = Member(65, 1), kept = Member(65, 2);
  Push(g + res::kShaderList, s + res::kShaderNode);
  Push(g + res::kAnimClipList, clip + res::kMemberNode);
  Push(g + res::kAnimClipList, kept + res::kMemberNode);
  Call(addr::ResourceGroup_RemoveShader, {other, s});
  Call(addr::ResourceGroup_RemoveAnimClip, {other, clip});
  // With the wrong group, neither the release nor the destroy stub may be reached. The removals
  // below then find both records still linked in g.
  EXPECT_TRUE(Calls().empty());

  Call(addr::ResourceGroup_RemoveShader, {g, s});
  EXPECT_EQ(CallsTo(addr::Material_Release)[0].r3(), s);
  EXPECT_EQ(Nodes(g + res::kShaderList), std::vector<uint32_t>{});
  Call(addr::ResourceGroup_RemoveAnimClip, {g, clip});
  Call(addr::ResourceGroup_RemoveAnimClip, {g, kept});
  ASSERT_EQ(CallsTo(addr::Animation_Destroy).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Animation_Destroy)[0].r3(), clip);
  EXPECT_EQ(U32(kept + res::kMemberCount), 1u);
  EXPECT_EQ(U32(g + res::kAnimClipList + 8), 0u);
}

// Clearing goes through player entries, models, shaders, textures and clips. The texture starts at
// 2: the shader's release makes it 1, and the group's own drop makes it 0 and destroys it. With
// textures first, the group's drop would leave 1 and the shader's release would reach 0 in a stub
// that destroys nothing.
TEST_F(ResourceTreeTest, ClearEmptiesTheListsInOrderAndAShaderGoesBeforeItsTexture) {
  const uint32_t g = Group();
  const uint32_t entry = Member(80), model = Member(77), s = Shader("s"), t = Texture("t", 2), clip = Member(65);
  // The shader holds the second reference on the texture; its release drops it.
  Stub(addr::Material_Release, [this, t](vela::PPCContext&, uint8_t* b) {
    res::DropReference(b, t + res::kTextureCount);
  });
  // The other kinds' removers unlink as the real ones do.
  for (const uint32_t remover : {addr::ResourceList5_RemoveChild, addr::Model_RemoveChild}) {
    Stub(remover, [](vela::PPCContext& c, uint8_t* b) {
      // The child arrives in r4, and its node's owner word leads to the list, so the group in r3
      // is not needed.
      const uint32_t node = c.r4.u32 + res::kMemberNode, list = vela::Load32(b, node + 8);
      // Moving the list's first word on to the next node is enough for these one-member lists, and
      // it shows the clearing loop that the member is gone. The last and count words are left
      // stale.
      vela::Store32(b, list, vela::Load32(b, node));
      vela::Store32(b, node + 8, 0);
    });
  }
  Push(g + res::kPlayerEntryList, entry + res::kMemberNode);
  Push(g + res::kModelList, model + res::kMemberNode);
  Push(g + res::kShaderList, s + res::kShaderNode);
  Push(g + res::kTextureList, t + res::kTextureNode);
  Push(g + res::kAnimClipList, clip + res::kMemberNode);
  // From here on the record holds just what Clear does, which lets the check below compare the
  // full sequence of calls.
  ClearCalls();
  Call(addr::ResourceGroup_Clear, {g});
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::ResourceList5_RemoveChild, addr::Model_RemoveChild,
                                              addr::Material_Release, addr::Texture_FreeMemory, kFreeRoutine,
                                              addr::Animation_Destroy}));
  EXPECT_EQ(U32(t), 0u);  // destroyed once, when the group dropped its own reference
  EXPECT_EQ(U32(t + res::kTextureCount), 0u);
}

// Removal refuses a record whose owner word names another list, so the first member stays where it
// is. A loop that ran until the list was empty would never end here; Clear has to notice the lack
// of progress and return.
TEST_F(ResourceTreeTest, ClearLeavesAListWhoseFirstMemberCannotBeRemoved) {
  const uint32_t g = Group(), stray = Texture("stray", 1);
  // The list names the texture, but the texture's owning-list word names another group's list.
  PutWords(g + res::kTextureList, {stray + res::kTextureNode, stray + res::kTextureNode, 1});
  PutU32(stray + res::kTextureNode + 8, 0x50F00004u);
  Call(addr::ResourceGroup_Clear, {g});
  EXPECT_EQ(U32(stray + res::kTextureCount), 1u);
  EXPECT_TRUE(CallsTo(kFreeRoutine).empty());
}

TEST_F(ResourceTreeTest, DestroyingTheCurrentGroupMakesTheRootCurrent) {
  // The second pass destroys a group that is not current and must leave the current word alone.
  // The groups are built anew in each pass because g is destroyed by it.
  for (const bool current : {true, false}) {
    const uint32_t root = Group(), g = Group(), other = Group();
    PutU32(res::kRootGroup, root);
    PutU32(res::kCurrentGroup, current ? g : other);
    ClearCalls();
    Call(addr::ResourceGroup_Destroy, {g});
    EXPECT_EQ(U32(res::kCurrentGroup), current ? root : other);
    EXPECT_EQ(U32(g), 0u);
    ASSERT_EQ(CallsTo(kFreeRoutine).size(), 1u);
    EXPECT_EQ(CallsTo(kFreeRoutine)[0].r3(), g);
  }
}

// Each case runs three times: with no hooks, with the other three kinds' hooks set, and with its
// own hook set as well. The first two must agree, and the third must give the hook's 0x1234 even
// where a matching record is linked.
TEST_F(ResourceTreeTest, ShaderAndModelLookUpsUseTheirOwnHooksThenCurrentThenRoot) {
  const uint32_t root = Group(), current = Group();
  const uint32_t shader = Shader("Skin"), model = Model("Arena");
  Push(root + res::kShaderList, shader + res::kShaderNode);
  Push(current + res::kModelList, model + res::kMemberNode);
  PutString(0x40000000u, "SKIN");
  PutString(0x40000100u, "arena");
  PutU32(res::kRootGroup, root);
  PutU32(res::kCurrentGroup, current);
  Stub(kHookRoutine, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0x1234; });
  const struct {
    uint32_t routine, hook_word, name, found;
  } cases[] = {
      {addr::Material_FindByName, res::kShaderFindHook, 0x40000000u, shader},  // in the root
      {addr::Material_FindByName, res::kShaderFindHook, 0x40000100u, 0},
      {addr::Model_FindByName, res::kModelFindHook, 0x40000100u, model},  // in the current group
      {addr::Model_FindByName, res::kModelFindHook, 0x40000000u, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Call(c.routine, {c.name}), c.found) << std::hex << c.routine << " " << c.name;
    // The other kinds' hooks do not count for this look-up; its own is the answer, searching nothing.
    for (const uint32_t other : {res::kTextureFindHook, res::kShaderFindHook, res::kAnimClipFindHook,
                                 res::kModelFindHook}) {
      if (other != c.hook_word) PutU32(other, kHookRoutine);
    }
    EXPECT_EQ(Call(c.routine, {c.name}), c.found) << std::hex << c.routine << " " << c.name;
    PutU32(c.hook_word, kHookRoutine);
    EXPECT_EQ(Call(c.routine, {c.name}), 0x1234u);
    // All four words are cleared again, since a hook left over from this case would answer the
    // next case's first, unhooked look-up.
    for (const uint32_t w : {res::kTextureFindHook, res::kShaderFindHook, res::kAnimClipFindHook,
                             res::kModelFindHook}) {
      PutU32(w, 0);
    }
  }
}

// The allocator's new block is full of kHeapFill, not zeros, so the zero bytes found in the group
// must have been written by Create.
TEST_F(ResourceTreeTest, CreateAllocatesAnEmptyGroupAndAFailedBlockIsNotWritten) {
  const uint32_t g = Call(addr::ResourceGroup_Create, {});
  ASSERT_EQ(g, kHeap);
  // The checked access fails the test with an exception if no allocation was recorded, where a
  // plain index would read past the end.
  const auto alloc = CallsTo(kAllocRoutine).at(0);
  EXPECT_EQ((std::vector<uint32_t>{alloc.r3(), alloc.r4(), alloc.r5(), alloc.r6()}),
            (std::vector<uint32_t>{64, 16, 0, 0}));
  // The type word takes the first 4 bytes and the zeroed list words and the rest take 60, which
  // makes up the 64 bytes asked for in r3.
  EXPECT_EQ(U32(g), res::kGroupType);
  EXPECT_EQ(Bytes(g + 4, 60), std::vector<uint8_t>(60, 0));
  EXPECT_EQ(U8(g + 64), kHeapFill);  // nothing past the group

  // The allocator stub now returns 0. Create has to test for that before it stores the type word,
  // and must pass the 0 on to its caller.
  fail_alloc_ = true;
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::ResourceGroup_Create, {}), 0u);
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
}

TEST_F(ResourceTreeTest, InitMakesOneGroupRootAndCurrentAndClearsTheHooks) {
  // The words start out non-zero, so Init has to overwrite them and cannot pass by merely filling
  // in empty ones.
  PutU32(res::kRootGroup, 0x11111110u);
  PutU32(res::kCurrentGroup, 0x22222220u);
  for (uint32_t w = res::kTextureFindHook; w <= res::kPlayerEntryFindHook; w += 4) PutU32(w, 0x82FF0040u);
  PutU32(res::kPlayerEntryFindHook + 4, 0xAAAAAAAAu);  // the word after the hooks is not the tree's
  Call(addr::ResourceTree_Init, {});
  // kHeap is the first block the allocator hands out. Finding it in both words shows that the root
  // and the current group are the same group, not two.
  EXPECT_EQ(U32(res::kRootGroup), kHeap);
  EXPECT_EQ(U32(res::kCurrentGroup), kHeap);
  for (uint32_t w = res::kTextureFindHook; w <= res::kPlayerEntryFindHook; w += 4) EXPECT_EQ(U32(w), 0u) << w;
  EXPECT_EQ(U32(res::kPlayerEntryFindHook + 4), 0xAAAAAAAAu);
  EXPECT_EQ(U32(kHeap), res::kGroupType);
}

// Destroying a group can write the current-group word, so both words are cleared first and the
// root's address is kept aside for the destruction.
TEST_F(ResourceTreeTest, ShutdownClearsBothWordsThenDestroysTheOldRootOnce) {
  const uint32_t root = Group(), current = Group();
  const uint32_t t = Texture("kept");
  Push(root + res::kTextureList, t + res::kTextureNode);
  PutU32(res::kRootGroup, root);
  PutU32(res::kCurrentGroup, current);
  Call(addr::ResourceTree_Shutdown, {});
  EXPECT_EQ(U32(res::kRootGroup), 0u);
  EXPECT_EQ(U32(res::kCurrentGroup), 0u);  // not switched back to the root by its destruction
  EXPECT_EQ(U32(root), 0u);
  EXPECT_EQ(U32(t), 0u);  // the root's texture went with it
  // The two frees are the texture's block and then the root's, because a group is emptied before
  // its own block goes. The separate current group is not freed by Shutdown.
  ASSERT_EQ(CallsTo(kFreeRoutine).size(), 2u);
  EXPECT_EQ(CallsTo(kFreeRoutine)[1].r3(), root);

  // A tree that is not started has nothing to destroy.
  ClearCalls();
  const auto before = Snapshot();
  Call(addr::ResourceTree_Shutdown, {});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
}

// The four kinds that link under a group, with their list, node and count.
struct LinkCase {
  const char* what;
  // set_parent is the address of the guest routine. The others are offsets: list within the group,
  // node and count within the record.
  uint32_t set_parent, list, node, count;
};
constexpr LinkCase kLinkCases[] = {
    {"texture", addr::Resource_SetParent, res::kTextureList, res::kTextureNode, res::kTextureCount},
    {"shader", addr::Material_SetParent, res::kShaderList, res::kShaderNode, res::kShaderCount},
    {"clip", addr::Animation_SetParent, res::kAnimClipList, res::kMemberNode, res::kMemberCount},
    {"model", addr::Model_SetParent, res::kModelList, res::kMemberNode, res::kMemberCount},
};

// One body serves all four kinds because SetParent is checked through the list, node and count
// alone, which is also why blank records without a type word will do.
TEST_F(ResourceTreeTest, SetParentTakesTheGroupsReferenceAndMovesWithoutLosingIt) {
  for (const auto& c : kLinkCases) {
    const uint32_t a = Group(), b = Group();
    const uint32_t other = NewRecord(), child = NewRecord();
    PutU32(other + c.count, 1);
    PutU32(child + c.count, 1);
    // A member already in b shows that the moved child is added at the end and does not replace
    // what is there.
    Push(b + c.list, other + c.node);

    Call(c.set_parent, {a, child});  // count 1 -> 2, held by the creator and group a
    EXPECT_EQ(U32(child + c.count), 2u) << c.what;
    EXPECT_EQ(Nodes(a + c.list), std::vector<uint32_t>{child + c.node}) << c.what;

    const auto before = Snapshot();
    Call(c.set_parent, {a, child});  // already there: nothing
    EXPECT_TRUE(before.Changes().empty()) << c.what << pugil::testing::DescribeChanges(before.Changes());

    // The count goes from 2 to 2 by one drop and one take. In between it is 1 or 3, depending on
    // which comes first, so the creator's reference keeps it from reaching 0.
    Call(c.set_parent, {b, child});  // moved: b's reference replaces a's
    EXPECT_EQ(U32(child + c.count), 2u) << c.what;
    EXPECT_EQ(Nodes(a + c.list), std::vector<uint32_t>{}) << c.what;
    EXPECT_EQ(Nodes(b + c.list), (std::vector<uint32_t>{other + c.node, child + c.node})) << c.what;
    EXPECT_EQ(U32(child + c.node + res::kNodeOwner), b + c.list) << c.what;
    EXPECT_TRUE(CallsTo(kFreeRoutine).empty()) << c.what;
  }
}

// Each case first asks a group that does not hold the record, which must change nothing, and then
// the one that does. The model with count 0 wraps to 0xFFFFFFFF and is not destroyed, as with
// textures.
TEST_F(ResourceTreeTest, ModelAndPlayerEntryRemovalDropTheGroupsReferenceOnlyForTheirOwnGroup) {
  const struct {
    const char* what;
    uint32_t remover, list, count;
    bool destroyed;
  } cases[] = {
      {"model, last reference", addr::Model_RemoveChild, res::kModelList, 1, true},
      {"model, still held", addr::Model_RemoveChild, res::kModelList, 2, false},
      {"model, already 0", addr::Model_RemoveChild, res::kModelList, 0, false},
      {"entry, last reference", addr::ResourceList5_RemoveChild, res::kPlayerEntryList, 1, true},
      {"entry, still held", addr::ResourceList5_RemoveChild, res::kPlayerEntryList, 2, false},
  };
  for (const auto& c : cases) {
    const uint32_t g = Group(), other = Group(), m = Member(77, c.count);
    Push(g + c.list, m + res::kMemberNode);
    ClearCalls();
    const auto before = Snapshot();
    Call(c.remover, {other, m});
    EXPECT_TRUE(before.Changes().empty()) << c.what;
    Call(c.remover, {g, m});
    EXPECT_EQ(Nodes(g + c.list), std::vector<uint32_t>{}) << c.what;
    EXPECT_EQ(U32(m + res::kMemberCount), c.count - 1) << c.what;
    // Model_Destroy is a stub, so its calls are counted directly. The player entry's destroy
    // routine really runs, so it is seen through the block it frees.
    if (c.remover == addr::Model_RemoveChild) {
      EXPECT_EQ(CallsTo(addr::Model_Destroy).size(), c.destroyed ? 1u : 0u) << c.what;
    } else {
      EXPECT_EQ(CallsTo(kFreeRoutine).size(), c.destroyed ? 1u : 0u) << c.what;  // the real destroy
    }
  }
}

// The entry starts at 0, as if its last reference had just gone. Leaving the group lowers it to
// -1, which is not 0, so the destruction does not start again from inside the removal.
TEST_F(ResourceTreeTest, APlayerEntryIsDestroyedWithItsPoseAndLeavesItsGroupFirst) {
  const uint32_t g = Group(), linked = Member(80, 0), loose = Member(80, 0);
  PutU32(linked + res::kPlayerEntryPose, 0x5A000000u);
  Push(g + res::kPlayerEntryList, linked + res::kMemberNode);
  Call(addr::ResourceList5_Destroy, {linked});
  EXPECT_EQ(Nodes(g + res::kPlayerEntryList), std::vector<uint32_t>{});
  EXPECT_EQ(int32_t(U32(linked + res::kMemberCount)), -1);  // the group's release destroyed nothing again
  ASSERT_EQ(CallsTo(addr::Pose_Destroy).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Pose_Destroy)[0].r3(), 0x5A000000u);
  EXPECT_EQ(U32(linked + res::kPlayerEntryPose), 0u);
  EXPECT_EQ(U32(linked), 0u);
  ASSERT_EQ(CallsTo(kFreeRoutine).size(), 1u);
  EXPECT_EQ(CallsTo(kFreeRoutine)[0].r3(), linked);

  ClearCalls();
  Call(addr::ResourceList5_Destroy, {loose});  // no group, no pose
  // Comparing the full call list also shows that Pose_Destroy is not called for a pose word of 0.
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kFreeRoutine});
}

// The count goes from 1 to 2 when the group takes the texture, to 1 when the loader lets go, and
// to 0 when the group is destroyed.
TEST_F(ResourceTreeTest, ALoadedTextureHeldByItsGroupGoesWhenTheGroupIsDestroyed) {
  const uint32_t root = Group(), g = Group(), t = Texture("loaded", 1);
  PutU32(res::kRootGroup, root);
  PutU32(res::kCurrentGroup, root);
  Call(addr::Resource_SetParent, {g, t});
  res::DropReference(base(), t + res::kTextureCount);  // the loader lets go
  EXPECT_EQ(U32(t + res::kTextureCount), 1u);
  Call(addr::ResourceGroup_Destroy, {g});
  EXPECT_EQ(U32(t), 0u);
  EXPECT_EQ(CallsTo(addr::Texture_FreeMemory).size(), 1u);
  // The first free is the texture's block and the second the group's, so the group's block
  // outlives its members.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Texture_FreeMemory, kFreeRoutine, kFreeRoutine}));
}

TEST_F(ResourceTreeTest, FreeBlockHandsTheBlockToTheAllocatorsFreeEntry) {
  // The address is passed through without being read, so it need not belong to a block the
  // allocator handed out.
  Call(addr::Resource_FreeBlock, {0x5A001230u});
  ASSERT_EQ(CallsTo(kFreeRoutine).size(), 1u);
  EXPECT_EQ(CallsTo(kFreeRoutine)[0].r3(), 0x5A001230u);
}

}  // namespace

namespace {

using namespace resources_test;

using ResourceImagesTest = ResourcesTest;

// The routines are run directly, not through the address lookup, once for each image. The hook's
// distinct answer shows that the look-up read the word set for the image in scope.
TEST_F(ResourceImagesTest, LookUpsReadTheHookWordsWhereEachImageKeepsThem) {
  Stub(kHookRoutine, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5A5A0000u; });
  for (const auto image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    for (const uint32_t hook : {res::kShaderFindHook, res::kModelFindHook}) {
      PutU32(guest::GA(hook), kHookRoutine);
      // r3 carries both the argument and the result, so the previous pass has overwritten it and
      // it must be set again. No name is stored at this address, since the hook answers in place
      // of a search.
      ctx().r3.u64 = 0x40000000u;
      Run(hook == res::kShaderFindHook ? guest::Material_FindByName : guest::Model_FindByName);
      EXPECT_EQ(ctx().r3.u32, 0x5A5A0000u);
      PutU32(guest::GA(hook), 0);
    }
    // Shut down without a root: both words are cleared where this image keeps them, nothing else.
    PutU32(guest::GA(res::kCurrentGroup), 0x12345670u);
    const auto before = Snapshot();
    Run(guest::ResourceTree_Shutdown);
    EXPECT_EQ(U32(guest::GA(res::kCurrentGroup)), 0u);
    // The root word was already 0, so clearing it is no change. The 4 bytes of the current-group
    // word are the one difference allowed.
    EXPECT_TRUE(before.ChangesOutside({{guest::GA(res::kCurrentGroup), 4}}).empty());
  }
}

}  // namespace
