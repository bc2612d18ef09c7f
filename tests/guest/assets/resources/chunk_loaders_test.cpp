// The resource streams on small streams the test builds: the signature, the names of the chunks, the
// texture, shader and model loaders under a group and without one, a duplicate name, an unknown chunk, a
// chunk whose length runs past the stream's end, a zero-length chunk and records too short for what they
// claim; and the float writer of three lanes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/assets/resources/chunk_loaders.h"
#include "tests/guest/assets/resources/resources_fixture.h"

namespace {

using namespace resources_test;

constexpr uint32_t kReader = 0x47000000u, kStream = 0x48000000u;
constexpr uint32_t kStreamWriters = 0x83B738F8u, kFloatWriter = 0x82FF0030u;

class ChunkLoadersTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    Stub(addr::Texture_Create, [this](vela::PPCContext& c, uint8_t* b) {
      if (fail_create_) {
        c.r3.u64 = 0;
        return;
      }
      const uint32_t t = Texture(vela::LoadCString(b, c.r8.u32, 64));
      c.r3.u64 = t;
    });
    // One byte of pixels per texel, taken from the cursor.
    Stub(addr::Texture_LoadImageData, [this](vela::PPCContext& c, uint8_t* b) {
      const auto create = CallsTo(addr::Texture_Create).back();
      vela::Store32(b, c.r4.u32, vela::Load32(b, c.r4.u32) + create.r3() * create.r4());
    });
    Stub(addr::Resource_SetParent, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r4.u32 + res::kTextureCount, vela::Load32(b, c.r4.u32 + res::kTextureCount) + 1);
    });
  }

  void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
  }
  // A chunk at the end of the stream being built.
  void Chunk(uint32_t id, const std::vector<uint8_t>& payload) {
    Put32(stream_, id);
    Put32(stream_, uint32_t(payload.size()));
    stream_.insert(stream_.end(), payload.begin(), payload.end());
  }
  // A texture record for a chunk appended next: size, name, four format bytes, padding, width, height,
  // pixels.
  std::vector<uint8_t> TextureRecord(const std::string& name, uint16_t w, uint16_t h,
                                     std::vector<uint8_t> formats = {1, 2, 3, 4}) {
    const uint32_t start = kStream + uint32_t(stream_.size()) + 8;
    std::vector<uint8_t> r(4, 0);
    r.insert(r.end(), name.begin(), name.end());
    r.push_back(0);
    r.insert(r.end(), formats.begin(), formats.end());
    while ((start + r.size()) % 4 != 0) r.push_back(0xEE);
    r.insert(r.end(), {uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 8), uint8_t(h)});
    r.insert(r.end(), size_t(w) * h, 0x5A);
    const uint32_t size = uint32_t(r.size());
    for (int i = 0; i < 4; ++i) r[i] = uint8_t(size >> (24 - 8 * i));
    return r;
  }
  void Open() {
    PutBytes(kStream, stream_);
    PutWords(kReader, {kStream, kStream, uint32_t(stream_.size())});
  }
  // A stream of one chunk whose length word is `length` (the payload's size when 0), opened with no calls
  // recorded yet.
  void OpenOneChunk(uint32_t id, const std::vector<uint8_t>& payload, uint32_t length) {
    stream_.clear();
    Put32(stream_, id);
    Put32(stream_, length != 0 ? length : uint32_t(payload.size()));
    stream_.insert(stream_.end(), payload.begin(), payload.end());
    Open();
    ClearCalls();
  }
  uint32_t Cursor() const { return U32(kReader + 4); }
  uint32_t End() const { return kStream + uint32_t(stream_.size()); }
  // The dispatchers' walk: texture chunks to the loader, any other chunk stepped over, until the id is 0.
  std::vector<uint32_t> Walk(uint32_t group) {
    std::vector<uint32_t> loaded;
    for (int guard = 0; guard < 64; ++guard) {
      const uint32_t id = Call(addr::ChunkReader_PeekWord, {kReader});
      if (id == 0) return loaded;
      if (id == 3) {
        loaded.push_back(Call(addr::ChunkReader_LoadChild, {kReader, group, 0}));
      } else {
        Call(addr::ChunkReader_SkipBlock, {kReader});
      }
    }
    ADD_FAILURE() << "the walk did not end";
    return loaded;
  }

  std::vector<uint8_t> stream_;
  bool fail_create_ = false;
};

TEST_F(ChunkLoadersTest, ATextureChunkBecomesATextureHeldByItsGroup) {
  const uint32_t g = Group();
  Chunk(3, TextureRecord("ab", 4, 2, {7, 8, 9, 10}));
  Open();
  const uint32_t t = Call(addr::ChunkReader_LoadChild, {kReader, g, 0});
  ASSERT_NE(t, 0u);
  const auto create = CallsTo(addr::Texture_Create)[0];
  EXPECT_EQ((std::vector<uint32_t>{create.r3(), create.r4(), create.r5(), create.r6(), uint32_t(create.r[4])}),
            (std::vector<uint32_t>{4, 2, 7, 8, 9}));
  // A name of two letters: the name ends at start + 7, the format bytes at start + 11, the sizes at
  // start + 12.
  EXPECT_EQ(uint32_t(create.r[5]), kStream + 8 + 4);
  EXPECT_EQ(U8(t + res::kTextureFormat), 10u);
  EXPECT_EQ(CallsTo(addr::Texture_LoadImageData)[0].r3(), t + res::kTextureHeader);
  EXPECT_EQ(CallsTo(addr::Texture_LoadImageData)[0].r4(), kReader + 4);
  EXPECT_EQ(CallsTo(addr::Resource_SetParent)[0].r3(), g);
  EXPECT_EQ(U32(t + res::kTextureCount), 1u);  // the loader dropped its own reference
  EXPECT_EQ(Cursor(), End());
}

TEST_F(ChunkLoadersTest, WithoutAParentTheTextureKeepsItsCreationReference) {
  Chunk(3, TextureRecord("solo", 2, 2));
  Open();
  PutString(0x40000000u, "renamed");
  const uint32_t t = Call(addr::ChunkReader_LoadChild, {kReader, 0, 0x40000000u});
  ASSERT_NE(t, 0u);
  EXPECT_EQ(U32(t + res::kTextureCount), 1u);
  EXPECT_TRUE(CallsTo(addr::Resource_SetParent).empty());
  EXPECT_EQ(uint32_t(CallsTo(addr::Texture_Create)[0].r[5]), 0x40000000u);  // the override, the stored name skipped
  EXPECT_EQ(vela::LoadCString(base(), t + res::kTextureName), "renamed");
  EXPECT_EQ(Cursor(), End());
}

TEST_F(ChunkLoadersTest, TheWalkHandlesDuplicatesUnknownAndZeroLengthChunks) {
  const uint32_t g = Group(), existing = Texture("DUP");
  Push(g + res::kTextureList, existing + res::kTextureNode);
  Chunk(3, TextureRecord("dup", 2, 2));  // already in the group
  Chunk(7, {1, 2, 3, 4, 5});               // unknown: stepped over
  Chunk(3, {});                            // zero length: no record to read
  Chunk(3, {0, 0, 0, 0x40, 'x', 0, 0, 0});  // a record that claims more than its chunk holds
  Chunk(3, {0, 0, 0, 6, 'n', 'o'});         // a name with no end inside its record
  Chunk(3, TextureRecord("new", 1, 1));
  Open();
  const std::vector<uint32_t> loaded = Walk(g);
  ASSERT_EQ(loaded.size(), 5u);
  EXPECT_EQ(loaded[0], 0u);
  EXPECT_EQ(loaded[1], 0u);
  EXPECT_EQ(loaded[2], 0u);
  EXPECT_EQ(loaded[3], 0u);
  ASSERT_NE(loaded[4], 0u);
  EXPECT_EQ(vela::LoadCString(base(), loaded[4] + res::kTextureName), "new");
  EXPECT_EQ(CallsTo(addr::Texture_Create).size(), 1u);
  EXPECT_EQ(U32(existing + res::kTextureCount), 1u);  // the existing texture is not referenced
  EXPECT_EQ(Cursor(), End());
}

TEST_F(ChunkLoadersTest, ADuplicateLeavesTheCursorAtTheRecordsEnd) {
  const uint32_t g = Group(), existing = Texture("Dup");
  Push(g + res::kTextureList, existing + res::kTextureNode);
  Chunk(3, TextureRecord("dup", 2, 2));
  Chunk(9, {0, 0, 0, 0});
  Open();
  PutU32(kReader + 4, kStream + 8);
  EXPECT_EQ(Call(addr::Texture_ReadChunk, {g, kReader + 4, 0}), 0u);
  EXPECT_EQ(Cursor(), kStream + 8 + U32(kStream + 8));
  EXPECT_TRUE(CallsTo(addr::Texture_Create).empty());
}

TEST_F(ChunkLoadersTest, AChunkRunningPastTheEndStopsTheWalkUnread) {
  const struct {
    const char* what;
    uint32_t id, length;
  } cases[] = {
      {"a texture", 3, 0x100},
      {"an unknown chunk", 7, 0x100},
      {"a length that wraps the address space", 7, 0xFFFFFFF0u},
      {"a texture whose length wraps", 3, 0xFFFFFFF8u},
  };
  for (const auto& c : cases) {
    stream_.clear();
    Chunk(3, TextureRecord("ok", 1, 1));
    Put32(stream_, c.id);
    Put32(stream_, c.length);
    stream_.insert(stream_.end(), {0, 0, 0, 0x10, 'z', 0});
    Open();
    ClearCalls();
    const std::vector<uint32_t> loaded = Walk(0);
    EXPECT_EQ(CallsTo(addr::Texture_Create).size(), 1u) << c.what;
    EXPECT_EQ(Cursor(), End()) << c.what;
    EXPECT_EQ(loaded.size(), c.id == 3 ? 2u : 1u) << c.what;
  }
}

TEST_F(ChunkLoadersTest, PeekWordReadsOnlyAWholeWordInsideTheStream) {
  stream_ = {0, 0, 0, 5, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC};
  Open();
  const struct {
    uint32_t cursor, size, id;
  } cases[] = {
      {kStream, 11, 5},          // inside
      {kStream + 8, 11, 0},      // three bytes left
      {kStream + 11, 11, 0},     // at the end
      {kStream - 4, 11, 0},      // before the stream
      {kStream, 0, 0},           // an empty stream
      {kStream, 0x80000000u, 0}, // a negative size
  };
  for (const auto& c : cases) {
    PutWords(kReader, {kStream, c.cursor, c.size});
    EXPECT_EQ(Call(addr::ChunkReader_PeekWord, {kReader}), c.id) << std::hex << c.cursor << " " << c.size;
    EXPECT_EQ(Cursor(), c.cursor);
  }
}

TEST_F(ChunkLoadersTest, SkippingAZeroLengthChunkMovesEightBytes) {
  Chunk(4, {});
  Chunk(4, {1, 2, 3, 4});
  Open();
  EXPECT_EQ(Call(addr::ChunkReader_SkipBlock, {kReader}), kStream + 8);
  EXPECT_EQ(Call(addr::ChunkReader_SkipBlock, {kReader}), kStream + 20);
  EXPECT_EQ(Call(addr::ChunkReader_SkipBlock, {kReader}), kStream + 20);  // at the end it stays there
}

TEST_F(ChunkLoadersTest, AFailedCreationWritesNothingAndStepsOverTheRecord) {
  fail_create_ = true;
  Chunk(3, TextureRecord("none", 2, 2));
  Open();
  EXPECT_EQ(Call(addr::ChunkReader_LoadChild, {kReader, Group(), 0}), 0u);
  EXPECT_TRUE(CallsTo(addr::Texture_LoadImageData).empty());
  EXPECT_EQ(U8(res::kTextureFormat), 0u);
  EXPECT_EQ(Cursor(), End());
}

TEST_F(ChunkLoadersTest, TheSignatureOpensAStreamAndTheReaderIsSetUpEitherWay) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t size, opened;
  } cases[] = {
      {"the signature alone", {'S', 'G', '2', '8', 'X', 'T', '0', '3'}, 8, 1},
      {"the signature and a chunk", {'S', 'G', '2', '8', 'X', 'T', '0', '3', 0, 0, 0, 9, 0, 0, 0, 0}, 16, 1},
      {"its two words swapped", {'X', 'T', '0', '3', 'S', 'G', '2', '8'}, 8, 0},
      {"lower case", {'s', 'g', '2', '8', 'x', 't', '0', '3'}, 8, 0},
      {"a stream shorter than the signature", {'S', 'G', '2', '8', 'X', 'T', '0', '3'}, 7, 0},
      {"an empty stream", {'S', 'G', '2', '8', 'X', 'T', '0', '3'}, 0, 0},
      {"a negative size", {'S', 'G', '2', '8', 'X', 'T', '0', '3'}, 0xFFFFFFF8u, 0},
  };
  for (const auto& c : cases) {
    PutBytes(kStream, c.bytes);
    PutWords(kReader, {0xEEEEEEEEu, 0xEEEEEEEEu, 0xEEEEEEEEu});
    EXPECT_EQ(Call(addr::ParseTexture, {kReader, kStream, c.size}), c.opened) << c.what;
    EXPECT_EQ(U32(kReader), kStream) << c.what;
    EXPECT_EQ(Cursor(), kStream + 8) << c.what;
    EXPECT_EQ(U32(kReader + 8), c.size) << c.what;
    // Nothing after the signature: the first look finds the end.
    if (c.size == 8) EXPECT_EQ(Call(addr::ChunkReader_PeekWord, {kReader}), 0u) << c.what;
  }
}

TEST_F(ChunkLoadersTest, PeekNameGivesTheNameOfANamedChunkOnlyWhenItEndsInsideTheChunk) {
  const std::vector<uint8_t> named = {0, 0, 0, 0x20, 'n', 'a', 'm', 'e', 0, 0, 0, 0};
  std::vector<uint8_t> clip(20, 0);  // a clip's name follows its 20-byte header
  clip.insert(clip.end(), {'w', 'a', 'l', 'k', 0});
  const struct {
    const char* what;
    uint32_t id;
    std::vector<uint8_t> payload;
    uint32_t cut;  // bytes of the stream taken off its end
    uint32_t offset;
  } cases[] = {
      {"texture", 3, named, 0, 12},
      {"shader", 4, named, 0, 12},
      {"model", 6, named, 0, 12},
      {"named chunk", 9, named, 0, 12},
      {"clip", 5, clip, 0, 28},
      {"record", 2, named, 0, 0},
      {"unknown", 7, named, 0, 0},
      {"a name running to the chunk's end", 3, {0, 0, 0, 8, 'a', 'b', 'c', 'd'}, 0, 0},
      {"an empty payload", 4, {}, 0, 0},
      {"a stream ending inside the name", 6, named, 8, 0},
      {"a stream ending after the name's NUL", 6, named, 3, 12},
  };
  for (const auto& c : cases) {
    stream_.clear();
    Chunk(c.id, c.payload);
    // The next chunk's name bytes would end the name if the walk ran on past its chunk.
    Chunk(3, {0, 0, 0, 8, 'x', 0, 0, 0});
    Open();
    PutU32(kReader + 8, uint32_t(c.payload.size()) + 8 - c.cut);
    EXPECT_EQ(Call(addr::ChunkReader_PeekName, {kReader}), c.offset == 0 ? 0u : kStream + c.offset) << c.what;
    EXPECT_EQ(Cursor(), kStream) << c.what;
  }
  PutU32(kReader + 4, kStream + 64);  // outside the stream
  EXPECT_EQ(Call(addr::ChunkReader_PeekName, {kReader}), 0u);
}

// The shader and model loaders, with their kinds' parsers stood in for: each makes a record of count 1 and
// reads the whole payload.
struct ParsedCase {
  const char* what;
  uint32_t id, loader, parser, list, node, count;
};
constexpr ParsedCase kParsedCases[] = {
    {"shader", 4, addr::ChunkReader_LoadMaterial, addr::Material_Parse, res::kShaderList, res::kShaderNode,
     res::kShaderCount},
    {"model", 6, addr::ChunkReader_LoadModel, addr::Model_Parse, res::kModelList, res::kMemberNode,
     res::kMemberCount},
};

class ParsedChunkTest : public ChunkLoadersTest {
 protected:
  void StubParser(const ParsedCase& c) {
    Stub(c.parser, [this, c](vela::PPCContext& ctx, uint8_t* b) {
      const uint32_t cursor_word = ctx.r4.u32, payload = vela::Load32(b, cursor_word);
      vela::Store32(b, cursor_word, payload + vela::Load32(b, payload - 4));
      if (fail_parse_) {
        ctx.r3.u64 = 0;
        return;
      }
      const uint32_t record = NewRecord();
      vela::Store32(b, record + c.count, 1);
      ctx.r3.u64 = record;
    });
  }
  bool fail_parse_ = false;
};

TEST_F(ParsedChunkTest, ALoadedRecordIsHeldByItsGroupOrByTheCallerWithoutOne) {
  for (const auto& c : kParsedCases) {
    StubParser(c);
    stream_.clear();
    Chunk(c.id, {0, 0, 0, 8, 'a', 0, 0, 0});
    Chunk(c.id, {0, 0, 0, 8, 'b', 0, 0, 0});
    Open();
    const uint32_t g = Group();
    ClearCalls();
    const uint32_t grouped = Call(c.loader, {kReader, g});
    ASSERT_NE(grouped, 0u) << c.what;
    const auto parse = CallsTo(c.parser).at(0);
    EXPECT_EQ(parse.r3(), g) << c.what;
    EXPECT_EQ(parse.r4(), kReader + 4) << c.what;
    EXPECT_EQ(U32(grouped + c.count), 1u) << c.what;  // the group's, the creator's dropped
    EXPECT_EQ(Nodes(g + c.list), std::vector<uint32_t>{grouped + c.node}) << c.what;
    EXPECT_EQ(Cursor(), kStream + 16) << c.what;

    const uint32_t loose = Call(c.loader, {kReader, 0});
    ASSERT_NE(loose, 0u) << c.what;
    EXPECT_EQ(U32(loose + c.count), 1u) << c.what;
    EXPECT_EQ(U32(loose + c.node + res::kNodeOwner), 0u) << c.what;
    EXPECT_EQ(Cursor(), End()) << c.what;
    EXPECT_TRUE(CallsTo(addr::Model_Destroy).empty()) << c.what;
  }
}

TEST_F(ParsedChunkTest, AFailedParseLinksNothingAndAChunkPastTheEndIsNotParsed) {
  for (const auto& c : kParsedCases) {
    StubParser(c);
    stream_.clear();
    Chunk(c.id, {0, 0, 0, 8, 'a', 0, 0, 0});
    Put32(stream_, c.id);
    Put32(stream_, 0x40);  // runs past the end
    stream_.insert(stream_.end(), {0, 0, 0, 8});
    Open();
    const uint32_t g = Group();
    ClearCalls();
    fail_parse_ = true;
    EXPECT_EQ(Call(c.loader, {kReader, g}), 0u) << c.what;
    EXPECT_EQ(Nodes(g + c.list), std::vector<uint32_t>{}) << c.what;
    EXPECT_EQ(Cursor(), kStream + 16) << c.what;
    fail_parse_ = false;
    EXPECT_EQ(Call(c.loader, {kReader, g}), 0u) << c.what;
    EXPECT_EQ(CallsTo(c.parser).size(), 1u) << c.what;
    EXPECT_EQ(Cursor(), End()) << c.what;
    EXPECT_EQ(Call(addr::ChunkReader_PeekWord, {kReader}), 0u) << c.what;
  }
}

// The scene loader's walk over a stream of every kind: each named chunk is looked up first and stepped over
// when its name is already loaded; tag 2 and unknown tags are stepped over.
TEST_F(ParsedChunkTest, TheSceneWalkLoadsEachNewNameOnceAndStepsOverTheRest) {
  for (const auto& c : kParsedCases) StubParser(c);
  const uint32_t root = Group(), current = Group();
  PutU32(res::kRootGroup, root);
  PutU32(res::kCurrentGroup, current);
  const uint32_t existing = Shader("Skin");
  Push(root + res::kShaderList, existing + res::kShaderNode);
  // The parsers' records carry no names: the shader stand-in names each one after its chunk.
  Stub(addr::Material_Parse, [this](vela::PPCContext& ctx, uint8_t* b) {
    const uint32_t cursor_word = ctx.r4.u32, payload = vela::Load32(b, cursor_word);
    vela::Store32(b, cursor_word, payload + vela::Load32(b, payload - 4));
    ctx.r3.u64 = Shader(vela::LoadCString(b, payload + 4, 32));
  });
  stream_ = {'S', 'G', '2', '8', 'X', 'T', '0', '3'};
  Chunk(4, {0, 0, 0, 8, 'S', 'K', 'I', 'N', 0, 0, 0, 0});  // already in the root
  Chunk(4, {0, 0, 0, 8, 'g', 'l', 'o', 'w', 0, 0, 0, 0});
  Chunk(4, {0, 0, 0, 8, 'G', 'L', 'O', 'W', 0, 0, 0, 0});  // the same name again
  Chunk(2, {1, 2, 3, 4});
  Chunk(8, {});                                            // unknown, zero length
  Chunk(6, {0, 0, 0, 8, 'm', 0, 0, 0});
  Chunk(9, {0, 0, 0, 8, 'n', 0, 0, 0});
  Put32(stream_, 4);
  Put32(stream_, 0x1000);  // a shader chunk running past the end
  stream_.insert(stream_.end(), {0, 0, 0, 8, 'z', 0});
  PutBytes(kStream, stream_);
  ASSERT_EQ(Call(addr::ParseTexture, {kReader, kStream, uint32_t(stream_.size())}), 1u);
  std::vector<uint32_t> loaded;
  for (int guard = 0; guard < 32; ++guard) {
    const uint32_t id = Call(addr::ChunkReader_PeekWord, {kReader});
    if (id == 0) break;
    const uint32_t name = Call(addr::ChunkReader_PeekName, {kReader});
    if (id == 4 && name != 0 && Call(addr::Material_FindByName, {name}) == 0) {
      loaded.push_back(Call(addr::ChunkReader_LoadMaterial, {kReader, current}));
    } else if (id == 6 && name != 0 && Call(addr::Model_FindByName, {name}) == 0) {
      loaded.push_back(Call(addr::ChunkReader_LoadModel, {kReader, current}));
    } else {
      Call(addr::ChunkReader_SkipBlock, {kReader});
    }
  }
  EXPECT_EQ(Cursor(), End());
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(vela::LoadCString(base(), loaded[0] + res::kShaderName), "glow");
  EXPECT_EQ(loaded[2], 0u);  // the chunk past the end: not parsed, the walk ends
  EXPECT_EQ(CallsTo(addr::Material_Parse).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Model_Parse).size(), 1u);
  EXPECT_EQ(Nodes(current + res::kShaderList), std::vector<uint32_t>{loaded[0] + res::kShaderNode});
  EXPECT_EQ(Nodes(current + res::kModelList), std::vector<uint32_t>{loaded[1] + res::kMemberNode});
  EXPECT_EQ(U32(existing + res::kShaderCount), 1u);
}

// Clip chunks, read by the model side's clip reader: a clip record of format 2 carries no channel data, only
// its header and its name.
std::vector<uint8_t> ClipRecord(const std::string& name, uint32_t claimed = 0) {
  std::vector<uint8_t> r = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0x40, 0, 0, 0};
  r.insert(r.end(), name.begin(), name.end());
  r.push_back(0);
  while (r.size() % 4 != 0) r.push_back(0);
  const uint32_t size = claimed != 0 ? claimed : uint32_t(r.size());
  for (int i = 0; i < 4; ++i) r[i] = uint8_t(size >> (24 - 8 * i));
  return r;
}

TEST_F(ChunkLoadersTest, AClipChunkBecomesAClipHeldByItsGroupOrByTheCaller) {
  const uint32_t g = Group();
  Chunk(5, ClipRecord("walk"));
  Chunk(5, ClipRecord("run"));
  Open();
  const uint32_t grouped = Call(addr::ChunkReader_LoadAnimClip, {kReader, g});
  ASSERT_NE(grouped, 0u);
  EXPECT_EQ(vela::LoadCString(base(), grouped + res::kAnimClipName), "walk");
  EXPECT_EQ(U32(grouped + res::kMemberCount), 1u);  // the group's, the creator's dropped
  EXPECT_EQ(Nodes(g + res::kAnimClipList), std::vector<uint32_t>{grouped + res::kMemberNode});
  EXPECT_EQ(Cursor(), kStream + 8 + 28);

  const uint32_t loose = Call(addr::ChunkReader_LoadAnimation, {kReader, 0});
  ASSERT_NE(loose, 0u);
  EXPECT_EQ(U32(loose + res::kMemberCount), 1u);
  EXPECT_EQ(U32(loose + res::kMemberNode + res::kNodeOwner), 0u);
  EXPECT_EQ(Cursor(), End());
  EXPECT_TRUE(CallsTo(addr::Animation_Destroy).empty());
}

TEST_F(ChunkLoadersTest, AClipWhoseGroupTakesNoReferenceIsDestroyedWithTheCreatorsReference) {
  Stub(addr::Animation_SetParent);
  const uint32_t g = Group();
  Chunk(5, ClipRecord("idle"));
  Open();
  const uint32_t clip = Call(addr::ResourceKind5_Load, {kReader, g});
  ASSERT_NE(clip, 0u);
  EXPECT_EQ(CallsTo(addr::Animation_SetParent).at(0).r3(), g);
  EXPECT_EQ(CallsTo(addr::Animation_SetParent).at(0).r4(), clip);
  ASSERT_EQ(CallsTo(addr::Animation_Destroy).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Animation_Destroy)[0].r3(), clip);
}

TEST_F(ChunkLoadersTest, AClipChunkThatHoldsNoWholeNewClipMakesNothing) {
  const uint32_t g = Group(), existing = Member(65);
  PutString(existing + res::kAnimClipName, "Walk");
  Push(g + res::kAnimClipList, existing + res::kMemberNode);
  std::vector<uint8_t> header_only = ClipRecord("x");
  header_only.resize(12);
  const struct {
    const char* what;
    std::vector<uint8_t> payload;
    uint32_t length;     // the chunk's length word, when it differs from the payload's size
    uint32_t cursor_at;  // where the cursor ends, counted from the stream's start
  } cases[] = {
      {"a name already in the group", ClipRecord("WALK"), 0, 36},
      {"a zero-length chunk", {}, 0, 8},
      {"a payload shorter than the size word", {0, 0}, 0, 10},
      {"a record that claims more than its chunk", ClipRecord("big", 0x40), 0, 32},
      {"a record too short for its header", header_only, 0, 20},
      {"a chunk running past the stream's end", ClipRecord("far"), 0x100, 32},
  };
  for (const auto& c : cases) {
    OpenOneChunk(5, c.payload, c.length);
    const auto before = Snapshot();
    EXPECT_EQ(Call(addr::ChunkReader_LoadAnimClip, {kReader, g}), 0u) << c.what;
    EXPECT_EQ(Cursor(), kStream + c.cursor_at) << c.what;
    EXPECT_TRUE(CallsTo(kAllocRoutine).empty()) << c.what;
    EXPECT_TRUE(CallsTo(addr::Animation_SetParent).empty()) << c.what;
    EXPECT_EQ(Nodes(g + res::kAnimClipList), std::vector<uint32_t>{existing + res::kMemberNode}) << c.what;
    // Only the cursor moves (and the stack below the caller's frame).
    const auto changes = before.ChangesOutside({{kReader + 4, 4}, {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << c.what << ": " << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(ChunkLoadersTest, TheExtendedTextureReaderPassesItsTwoWordsToTheCreator) {
  Stub(addr::Texture_CreateEx, [this](vela::PPCContext& c, uint8_t* b) {
    c.r3.u64 = Texture(vela::LoadCString(b, c.r8.u32, 64));
  });
  Stub(addr::Texture_LoadImageData, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, c.r4.u32, vela::Load32(b, c.r4.u32) + 4);  // the two-by-two texels
  });
  const uint32_t g = Group(), existing = Texture("OLD");
  Push(g + res::kTextureList, existing + res::kTextureNode);
  Chunk(3, TextureRecord("ab", 2, 2, {7, 8, 9, 10}));
  Chunk(3, TextureRecord("old", 2, 2));
  Open();
  guest::Caller call(ctx(), base(), addr::Texture_ReadChunk);
  PutU32(kReader + 4, kStream + 8);
  const uint32_t t = guest::resources::Texture_ReadChunkEx(call, base(), g, kReader + 4, 0, 0x1234, 0x5678);
  ASSERT_NE(t, 0u);
  const auto create = CallsTo(addr::Texture_CreateEx).at(0);
  EXPECT_EQ((std::vector<uint64_t>(std::begin(create.r), std::end(create.r))),
            (std::vector<uint64_t>{2, 2, 7, 8, 9, kStream + 8 + 4, 0x1234, 0x5678}));
  EXPECT_EQ(U8(t + res::kTextureFormat), 10u);
  EXPECT_EQ(U32(t + res::kTextureCount), 1u);  // the caller's, nothing linked
  EXPECT_EQ(Cursor(), kStream + 8 + U32(kStream + 8));
  EXPECT_TRUE(CallsTo(addr::Texture_Create).empty());

  // A name the group holds already: nothing made, the cursor at the record's end.
  const uint32_t second = Cursor() + 8;
  PutU32(kReader + 4, second);
  EXPECT_EQ(guest::resources::Texture_ReadChunkEx(call, base(), g, kReader + 4, 0, 1, 2), 0u);
  EXPECT_EQ(Cursor(), second + U32(second));
  EXPECT_EQ(CallsTo(addr::Texture_CreateEx).size(), 1u);
}

TEST_F(ChunkLoadersTest, AMatrixBlockFillsThreeLanesOfFourRows) {
  constexpr uint32_t kOut = 0x40000000u, kCursorWord = 0x40000100u, kData = 0x40000200u;
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < 13; ++i) words.push_back(0x3F800000u + i);  // one word past the block
  PutWords(kData, words);
  PutBytes(kOut, std::vector<uint8_t>(64, 0xEE));
  PutU32(kCursorWord, kData);
  const auto before = Snapshot();
  guest::resources::ChunkReader_ReadMatrix43(base(), kOut, kCursorWord);
  EXPECT_EQ(U32(kCursorWord), kData + 48);
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t lane = 0; lane < 3; ++lane) {
      EXPECT_EQ(U32(kOut + 16 * row + 4 * lane), 0x3F800000u + 3 * row + lane) << row << " " << lane;
    }
    EXPECT_EQ(U32(kOut + 16 * row + 12), 0xEEEEEEEEu) << row;  // the fourth lane stays the caller's
  }
  const auto changes = before.ChangesOutside({{kOut, 12}, {kOut + 16, 12}, {kOut + 32, 12}, {kOut + 48, 12},
                                              {kCursorWord, 4}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ChunkLoadersTest, AHierarchyChunkIsHandedToItsReaderOnlyWhenWhole) {
  // The reader stand-in reads the bone count and steps over the payload.
  Stub(addr::Hierarchy_Read, [](vela::PPCContext& c, uint8_t* b) {
    const uint32_t payload = vela::Load32(b, c.r3.u32);
    vela::Store32(b, c.r3.u32, payload + vela::Load32(b, payload - 4));
    c.r3.u64 = 0x4242u;
  });
  const struct {
    const char* what;
    std::vector<uint8_t> payload;
    uint32_t length;     // the chunk's length word, when it differs from the payload's size
    uint32_t result, cursor_at;
  } cases[] = {
      {"a whole chunk", {0, 0, 0, 0, 9, 9, 9, 9}, 0, 0x4242u, 16},
      {"a zero-length chunk", {}, 0, 0, 8},
      {"a payload shorter than the bone count", {0, 0, 1}, 0, 0, 11},
      {"a chunk running past the stream's end", {0, 0, 0, 1}, 0x100, 0, 12},
  };
  for (const auto& c : cases) {
    OpenOneChunk(2, c.payload, c.length);
    guest::Caller call(ctx(), base(), addr::ChunkReader_LoadChild);
    EXPECT_EQ(guest::resources::ChunkReader_LoadHierarchy(call, base(), kReader), c.result) << c.what;
    EXPECT_EQ(Cursor(), kStream + c.cursor_at) << c.what;
    const auto reads = CallsTo(addr::Hierarchy_Read);
    ASSERT_EQ(reads.size(), c.result != 0 ? 1u : 0u) << c.what;
    if (!reads.empty()) EXPECT_EQ(reads[0].r3(), kReader + 4) << c.what;
  }
}

// The routine at its address: the cursor steps past the header and the reader gets the cursor's address with
// the caller's further arguments as they came.
TEST_F(ChunkLoadersTest, TheHierarchyChunkRoutineHandsTheCursorOnWithTheCallersArguments) {
  Stub(addr::Hierarchy_Read, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x4242u; });
  OpenOneChunk(2, {0, 0, 0, 0, 9, 9, 9, 9}, 0);
  const auto before = Snapshot();
  ctx().r3.u64 = kReader;
  ctx().r4.u64 = 0x44444444u;
  ctx().r5.u64 = 0x55555555u;
  CallGuest(addr::ChunkReader_LoadHierarchy);
  EXPECT_EQ(ctx().r3.u32, 0x4242u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::Hierarchy_Read);
  EXPECT_EQ(Calls()[0].r3(), kReader + 4);
  EXPECT_EQ(Calls()[0].r4(), 0x44444444u);
  EXPECT_EQ(Calls()[0].r5(), 0x55555555u);
  EXPECT_EQ(Cursor(), kStream + 8);
  const auto changes = before.ChangesOutside({{kReader + 4, 4}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ChunkLoadersTest, WriteVec3HandsTheThreeLanesToTheFloatWriterInOrder) {
  PutWords(kStreamWriters, {0, 0, kFloatWriter});
  std::vector<float> written;
  std::vector<uint32_t> sinks;
  Stub(kFloatWriter, [&](vela::PPCContext& c, uint8_t*) {
    written.push_back(float(c.f1.f64));
    sinks.push_back(c.r3.u32);
    c.r3.u64 = 0xDEAD;  // the writer's own result does not disturb the next lane
  });
  PutFloat(0x40000000u, 1.5f);
  PutFloat(0x40000004u, -2.0f);
  PutFloat(0x40000008u, 0.25f);
  PutFloat(0x4000000Cu, 99.0f);
  Call(addr::Stream_WriteVec3, {0x40000000u, 0x41000000u});
  EXPECT_EQ(written, (std::vector<float>{1.5f, -2.0f, 0.25f}));
  EXPECT_EQ(sinks, (std::vector<uint32_t>(3, 0x41000000u)));
}

}  // namespace
