// The resource tree on synthetic groups and records: list linking, removal and destruction with their
// reference counts, the name look-ups with their hooks, and the order in which a group is emptied.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/resources/resources_fixture.h"

namespace {

using namespace resources_test;

using ResourceTreeTest = ResourcesTest;

TEST_F(ResourceTreeTest, PushBackLinksAtTheEndAndRemoveUnlinksFromAnyPlace) {
  const uint32_t g = Group(), list = g + res::kTextureList;
  const uint32_t a = Texture("a") + res::kTextureNode, b = Texture("b") + res::kTextureNode;
  const uint32_t c = Texture("c") + res::kTextureNode;
  for (const uint32_t n : {a, b, c}) Push(list, n);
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
  for (const auto& r : removals) {
    Call(addr::ResourceList_Remove, {r.node});
    EXPECT_EQ(Nodes(list), r.left);
    EXPECT_EQ(U32(list + 8), uint32_t(r.left.size()));
    EXPECT_EQ(U32(list + 4), r.left.empty() ? 0u : r.left.back());
    for (const uint32_t w : {0u, 4u, 8u}) EXPECT_EQ(U32(r.node + w), 0u);
  }
}

TEST_F(ResourceTreeTest, RemoveChildDropsTheGroupsReferenceAndDestroysAtExactlyZero) {
  const struct {
    uint32_t count;
    bool destroyed;
  } cases[] = {{1, true}, {2, false}, {0, false}};
  for (const auto& c : cases) {
    const uint32_t g = Group(), t = Texture("t", c.count);
    Push(g + res::kTextureList, t + res::kTextureNode);
    ClearCalls();
    Call(addr::Resource_RemoveChild, {g, t});
    EXPECT_EQ(U32(g + res::kTextureList + 8), 0u) << c.count;
    EXPECT_EQ(U32(t + res::kTextureCount), c.count - 1) << c.count;
    EXPECT_EQ(CallsTo(kFreeRoutine).size(), c.destroyed ? 1u : 0u) << c.count;
    EXPECT_EQ(U32(t), c.destroyed ? 0u : res::kTextureType) << c.count;
    if (c.destroyed) {
      EXPECT_EQ(CallsTo(addr::Texture_FreeMemory)[0].r3(), t + res::kTextureHeader);
      EXPECT_EQ(CallsTo(kFreeRoutine)[0].r3(), t);
    }
  }
}

TEST_F(ResourceTreeTest, RemoveChildOfAnotherGroupOrOfNoGroupChangesNothing) {
  const uint32_t g = Group(), other = Group(), linked = Texture("t", 2), loose = Texture("u", 1);
  Push(g + res::kTextureList, linked + res::kTextureNode);
  const auto before = Snapshot();
  Call(addr::Resource_RemoveChild, {other, linked});
  Call(addr::Resource_RemoveChild, {other, loose});
  Call(addr::Resource_RemoveChild, {0, loose});  // an owning-list word of 0 is no parent, even of group 0
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
}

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
  PutString(0x40000500u, "fighter\xDF" "01");  // a byte above 'Z' is not folded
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
  };
  for (const auto& c : cases) EXPECT_EQ(Call(c.routine, {g, c.name}), c.found) << std::hex << c.name;
  EXPECT_EQ(Call(addr::Resource_FindChildByName, {0, 0x40000000u}), 0u);  // no tree yet
  EXPECT_EQ(Call(addr::ResourceGroup_FirstResource, {g}), t1);
  EXPECT_EQ(Call(addr::ResourceGroup_FirstResource, {Group()}), 0u);
}

TEST_F(ResourceTreeTest, FindByNameHonoursTheHookThenSearchesCurrentThenRoot) {
  const uint32_t root = Group(), current = Group();
  const uint32_t in_root = Texture("shared");
  Push(root + res::kTextureList, in_root + res::kTextureNode);
  PutString(0x40000000u, "SHARED");
  PutString(0x40000100u, "missing");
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

TEST_F(ResourceTreeTest, ShaderAndClipRemovalActOnlyForTheirOwnGroup) {
  const uint32_t g = Group(), other = Group();
  const uint32_t s = Shader("s", 1), clip = Member(65, 1), kept = Member(65, 2);
  Push(g + res::kShaderList, s + res::kShaderNode);
  Push(g + res::kAnimClipList, clip + res::kMemberNode);
  Push(g + res::kAnimClipList, kept + res::kMemberNode);
  Call(addr::ResourceGroup_RemoveShader, {other, s});
  Call(addr::ResourceGroup_RemoveAnimClip, {other, clip});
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
      const uint32_t node = c.r4.u32 + res::kMemberNode, list = vela::Load32(b, node + 8);
      vela::Store32(b, list, vela::Load32(b, node));
      vela::Store32(b, node + 8, 0);
    });
  }
  Push(g + res::kPlayerEntryList, entry + res::kMemberNode);
  Push(g + res::kModelList, model + res::kMemberNode);
  Push(g + res::kShaderList, s + res::kShaderNode);
  Push(g + res::kTextureList, t + res::kTextureNode);
  Push(g + res::kAnimClipList, clip + res::kMemberNode);
  ClearCalls();
  Call(addr::ResourceGroup_Clear, {g});
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::ResourceList5_RemoveChild, addr::Model_RemoveChild,
                                              addr::Material_Release, addr::Texture_FreeMemory, kFreeRoutine,
                                              addr::Animation_Destroy}));
  EXPECT_EQ(U32(t), 0u);  // destroyed once, when the group dropped its own reference
  EXPECT_EQ(U32(t + res::kTextureCount), 0u);
}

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

}  // namespace
