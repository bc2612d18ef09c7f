// ArtList_Load on any art list file, with its frame registration and hexadecimal image words, and
// FighterPoseList_Load on the same bytes as the pose list. The text buffer comes from a heap whose block ends
// against an inaccessible page; the disk-file layer, the texture loader,
// the name hash, the effect table, the chain link and the C runtime's strtok and atoi are stood in for here
// (the C runtime's as the C library has them). A file name that begins with '#' fails to load.
// Properties: every stand-in gets its arguments inside the text buffer, the routine's frame or the tables;
// the result is 1 exactly when the text holds whole records of eight tokens; the frame table, the hash chains
// and the palette tables hold what a model of the registration rules gives for the records read; the text
// buffer is freed and nothing else is allocated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/whole_file_read.h"
#include "fuzz/support/text_hash.h"
#include "fuzz/support/guest_strtok.h"
#include "guest/presentation/art/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x01000000u;
constexpr uint32_t kNamePage = 0x60000000u;
constexpr uint32_t kFrameTable = 0x83BB4120u, kFrames = 6000, kFrameHash = 0x83B84AB0u;
constexpr uint32_t kPaletteTable = 0x83BE32D8u, kSidePalettes = 0x83BE32A4u, kMarkerPalettes = 0x83BE3274u;
constexpr uint32_t kTablesStart = 0x83BB4000u, kTablesEnd = 0x83BE4000u;
constexpr uint32_t kReadMode = 0x82000A9Cu, kDelimiters = 0x82000A80u, kNoFrame = 0x82000A58u;
constexpr uint32_t kNoFileA = 0x82000A50u, kNoFileB = 0x82000DF4u, kRuleSetByte = 0x83A3876Du;
constexpr const char* kDelimiterText = " \t\r\n";
constexpr uint32_t kEffects = 0x847FAF6Cu + 12;
constexpr uint32_t kPoseName = 0x82000BA8u, kPoseDelimiters = 0x82000BA0u;
constexpr uint32_t kPoseArt = 0x83BE2F40u, kPoseFrames = 0x83BE2F88u, kPoseCount = 0x83BE3230u;

GuardedHeap g_heap(kHeapBase, kHeapSpan);

struct Run : WholeFileRun {
  uint32_t strtok_next = 0;
};
Run g_run;

uint32_t RecordFor(const std::string& name) { return name[0] == '#' ? 0 : 0x00B00000u + (Fnv(name) & 0xFFFFu) * 0x100; }
bool IsDelimiter(uint8_t c) { return c != 0 && std::strchr(kDelimiterText, c) != nullptr; }

std::string Token(uint8_t* base, uint32_t at) {
  FUZZ_CHECK(g_run.text != 0);
  return TextInside(base, at, g_run.text, uint64_t(g_run.size) + 1);
}
// A name the hash gets: a base name inside the text buffer, or one of the effect names of the game's data.
std::string HashedText(uint8_t* base, uint32_t at) {
  if (at >= 0x82000000u && at < 0x82001000u) return TextInside(base, at, 0x82000000u, 0x1000);
  return Token(base, at);
}

PPC_FUNC(OpenStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 32) && (ctx.r4.u32 == kNamePage || ctx.r4.u32 == kPoseName) &&
             ctx.r5.u32 == kReadMode);
  ctx.r3.u64 = 1;
}
PPC_FUNC(GetSizeStandIn) { ctx.r3.u64 = g_run.size; }
PPC_FUNC(ReadStandIn) {
  ReadWholeFile(g_run, ctx, base);
  ctx.r3.u64 = ctx.r5.u32;
}
PPC_FUNC(AllocStandIn) { TakeTextBuffer(g_run, g_heap, ctx); }
PPC_FUNC(FreeStandIn) { GiveBackTextBuffer(g_run, g_heap, ctx); }
PPC_FUNC(HashStandIn) { ctx.r3.u64 = Fnv(HashedText(base, ctx.r3.u32)); }
PPC_FUNC(AddTwelveStandIn) { ctx.r3.u64 = ctx.r3.u32 + 12; }
PPC_FUNC(EffectStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kEffects);
  ctx.r3.u64 = (ctx.r4.u32 & 1) ? 0 : 0x00C00000u + (ctx.r4.u32 & 0xFFF0u);
}
PPC_FUNC(AtoiStandIn) { ctx.r3.u64 = uint64_t(int64_t(int32_t(std::strtoll(Token(base, ctx.r3.u32).c_str(), nullptr, 10)))); }
PPC_FUNC(LoadStandIn) { ctx.r3.u64 = RecordFor(Token(base, ctx.r3.u32)); }
PPC_FUNC(KeyOutStandIn) {
  const uint32_t d = ctx.r3.u32;
  FUZZ_CHECK(d == 0 || (d >= 0x00B00004u && (d - 4) % 0x100 == 0));
}
PPC_FUNC(LinkStandIn) {
  const uint32_t e = ctx.r3.u32;
  FUZZ_CHECK(e >= kFrameTable && e < kFrameTable + 32 * kFrames && (e - kFrameTable) % 32 == 0);
  const uint32_t bucket = kFrameHash + 4 * ((vela::Load16(base, e + 8) + vela::Load16(base, e + 10)) & 0x1FF);
  vela::Store32(base, e + 28, vela::Load32(base, bucket));
  vela::Store32(base, bucket, e);
}
// strtok as the C library has it, on the text buffer.
PPC_FUNC(StrtokStandIn) {
  FUZZ_CHECK(ctx.r4.u32 == kDelimiters || ctx.r4.u32 == kPoseDelimiters);
  ctx.r3.u64 = GuestStrtok(base, ctx.r3.u32, g_run.text, uint64_t(g_run.text) + g_run.size + 1, &IsDelimiter,
                           g_run.strtok_next);
}

// The tokens of the file as the reader sees them: comments blanked, the text up to its first zero byte.
std::vector<std::string> Tokens() { return CommentFreeTokens(g_run.file, g_run.size, &IsDelimiter); }

uint16_t Hex(const std::string& s) {
  uint16_t v = 0;
  for (const char c : s) {
    uint16_t d = 0;
    if (c >= '0' && c <= '9') d = uint16_t(c - '0');
    if (c >= 'a' && c <= 'f') d = uint16_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') d = uint16_t(c - 'A' + 10);
    v = uint16_t((v << 4) + d);
  }
  return v;
}

struct ModelFrame {
  uint16_t image = 0, frame = 0;
  uint32_t texture = 0;
};

void Check(uint8_t* base, uint32_t result) {
  const std::vector<std::string> tokens = Tokens();
  FUZZ_CHECK(result == (tokens.size() % 8 == 0 ? 1u : 0u));
  FUZZ_CHECK(g_run.frees == 1 && g_heap.Live() == 0);
  std::vector<ModelFrame> frames(kFrames);
  std::map<uint32_t, uint32_t> palettes;  // slot -> record
  for (size_t at = 0; at + 8 <= tokens.size(); at += 8) {
    const uint16_t image = Hex(tokens[at]);
    const uint16_t number = tokens[at + 1] == "none"
                                ? 0xFFFF
                                : uint16_t(std::strtoll(tokens[at + 1].c_str(), nullptr, 10));
    const std::string& name = tokens[at + 7];
    uint32_t slot = 0;
    bool outside = false;
    if ((image & 0xFF00) == 0xFA00) {
      outside = (image & 0xFF) >= 17 || number >= 12;
      slot = kPaletteTable + 48 * (image & 0xFF) + 4 * number;
    } else if (image == 0xF100 || image == 0x0D1E) {
      outside = number >= 12;
      slot = (image == 0xF100 ? kSidePalettes : kMarkerPalettes) + 4 * number;
    }
    if (outside) continue;
    if (slot != 0) {
      if (RecordFor(name) != 0) palettes[slot] = RecordFor(name);
      continue;
    }
    if (image == 0) continue;  // image word 0 is a free slot's: no frame is made for it
    for (ModelFrame& f : frames) {
      if (f.image == 0) {
        f.image = image;
        f.frame = number;
        const bool no_file = name == "null" || name == "-";
        f.texture = no_file || RecordFor(name) == 0 ? 0 : RecordFor(name) + 4;
        if (!no_file && RecordFor(name) == 0) f.image = 0;
        break;
      }
      if (f.image == image && f.frame == number) break;
    }
  }
  std::map<uint32_t, int> on_chain;
  for (uint32_t b = 0; b < 512; ++b) {
    uint32_t steps = 0;
    for (uint32_t e = vela::Load32(base, kFrameHash + 4 * b); e != 0; e = vela::Load32(base, e + 28)) {
      FUZZ_CHECK(++steps <= kFrames && e >= kFrameTable && (e - kFrameTable) % 32 == 0);
      FUZZ_CHECK(((vela::Load16(base, e + 8) + vela::Load16(base, e + 10)) & 0x1FF) == b);
      ++on_chain[e];
    }
  }
  for (uint32_t i = 0; i < kFrames; ++i) {
    const uint32_t e = kFrameTable + 32 * i;
    FUZZ_CHECK(vela::Load16(base, e + 8) == frames[i].image);
    if (frames[i].image == 0) {
      FUZZ_CHECK(on_chain.count(e) == 0);
      continue;
    }
    FUZZ_CHECK(vela::Load16(base, e + 10) == frames[i].frame);
    FUZZ_CHECK(vela::Load32(base, e + 24) == frames[i].texture);
    FUZZ_CHECK(vela::Load16(base, e + 22) == 1);
    FUZZ_CHECK(on_chain[e] == 1);
  }
  for (uint32_t slot = kMarkerPalettes; slot < kPaletteTable + 48 * 17; slot += 4) {
    const auto found = palettes.find(slot);
    FUZZ_CHECK(vela::Load32(base, slot) == (found == palettes.end() ? 0 : found->second));
  }
}

// The pose records of fighter `fighter`, read in threes until one is short or a second still pose ends them.
void CheckPoses(uint8_t* base, uint32_t fighter) {
  FUZZ_CHECK(g_run.frees == 1 && g_heap.Live() == 0);
  const std::vector<std::string> tokens = Tokens();
  uint32_t still = 0, count = 0, row[10] = {};
  for (size_t at = 0; at + 3 <= tokens.size(); at += 3) {
    if (int32_t(std::strtoll(tokens[at].c_str(), nullptr, 10)) != int32_t(fighter)) continue;
    const std::string& kind = tokens[at + 1];
    const uint32_t record = RecordFor(tokens[at + 2]);
    if (kind == "frame") {
      if (count >= 10) continue;
      row[count] = record;
      if (record != 0) ++count;
    } else if (kind == "still") {
      if (still != 0) break;
      still = record;
    }
  }
  for (uint32_t f = 0; f < 17; ++f) {
    FUZZ_CHECK(vela::Load32(base, kPoseArt + 4 * f) == (f == fighter ? still : 0));
    FUZZ_CHECK(vela::Load32(base, kPoseCount + 4 * f) == (f == fighter ? count : 0));
    for (uint32_t i = 0; i < 10; ++i) {
      FUZZ_CHECK(vela::Load32(base, kPoseFrames + 40 * f + 4 * i) == (f == fighter ? row[i] : 0));
    }
  }
}

void Prepare(uint8_t* base) {
  OpenGuest(kNamePage, kGuestPage);
  OpenGuest(0x82000000u, kGuestPage);
  OpenGuest(0x83A38000u, kGuestPage);
  OpenGuest(kTablesStart, kTablesEnd - kTablesStart);
  OpenGuest(0x83B84000u, 2 * kGuestPage);
  vela::GuestWrite(base, kNamePage, "fighter01.lst", 14);
  vela::GuestWrite(base, kDelimiters, kDelimiterText, uint32_t(std::strlen(kDelimiterText) + 1));
  vela::GuestWrite(base, kNoFrame, "none", 5);
  vela::GuestWrite(base, kNoFileA, "null", 5);
  vela::GuestWrite(base, kNoFileB, "-", 2);
  vela::GuestWrite(base, kReadMode, "rb", 3);
  const std::pair<uint32_t, const char*> effect_names[] = {
      {0x82000DDCu, "fx_ddc"}, {0x82000DC4u, "fx_dc4"}, {0x82000DB0u, "fx_db0"}, {0x82000D98u, "fx_d98"},
      {0x82000B0Cu, "fx_b0c"}, {0x82000D84u, "fx_d84"}, {0x82000D74u, "fx_d74"}, {0x82000D60u, "fx_d60"},
      {0x82000D4Cu, "fx_d4c"}, {0x82000D34u, "fx_d34"}, {0x82000D24u, "fx_d24"}};
  for (const auto& [at, text] : effect_names) vela::GuestWrite(base, at, text, uint32_t(std::strlen(text) + 1));
  vela::GuestWrite(base, kPoseName, "poses.txt", 10);
  vela::GuestWrite(base, kPoseDelimiters, kDelimiterText, uint32_t(std::strlen(kDelimiterText) + 1));
  vela::GuestWrite(base, 0x82000B78u, "frame", 6);
  vela::GuestWrite(base, 0x82000B6Cu, "still", 6);
  vela::Store8(base, kRuleSetByte, 1);
  Place(addr::ArtList_Load, &guest::ArtList_Load);
  Place(addr::FighterPoseList_Load, &guest::FighterPoseList_Load);
  Place(addr::SpriteFrame_Register, &guest::SpriteFrame_Register);
  Place(addr::HexWord_Parse, &guest::HexWord_Parse);
  Place({
      {addr::DiskFile_Open, &OpenStandIn},       {addr::DiskFile_GetSize, &GetSizeStandIn},
      {addr::DiskFile_Read, &ReadStandIn},       {addr::DiskFile_Close, &CloseStandIn},
      {addr::HandleDiscReadError, &DiscErrorStandIn}, {addr::Mem_Alloc, &AllocStandIn},
      {addr::Mem_Free, &FreeStandIn},            {addr::HashName, &HashStandIn},
      {addr::AddTwelve, &AddTwelveStandIn},      {addr::KeyedTable_Find, &EffectStandIn},
      {addr::Console_strtok, &StrtokStandIn},    {addr::Console_atoi, &AtoiStandIn},
      {addr::LoadGameFile, &LoadStandIn},        {addr::Art_KeyOutMagenta, &KeyOutStandIn},
      {addr::SpriteFrame_Link, &LinkStandIn},
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size > 0x100000) return 0;
  g_heap.Reset();
  ZeroGuest(kTablesStart, kTablesEnd - kTablesStart);
  ZeroGuest(0x83B84000u, 2 * kGuestPage);
  g_run = Run{};
  g_run.file = data;
  g_run.size = uint32_t(size);
  vela::PPCContext ctx{};
  ctx.r3.u64 = kNamePage;
  CallGuest(ctx, addr::ArtList_Load);
  Check(base, ctx.r3.u32);

  g_heap.Reset();
  g_run = Run{};
  g_run.file = data;
  g_run.size = uint32_t(size);
  const uint32_t fighter = size != 0 ? data[0] % 17 : 4;
  vela::PPCContext poses{};
  poses.r3.u64 = fighter;
  CallGuest(poses, addr::FighterPoseList_Load);
  CheckPoses(base, fighter);
  g_heap.Reset();
  return 0;
}
