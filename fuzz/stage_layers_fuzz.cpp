// StageLayers_Load on any stage layer file, once building the layer list and once in list-only mode. The text
// buffer and every layer record come from a heap whose blocks end against an inaccessible page; the disk-file
// layer, the texture loader and the C runtime's strtok, atoi and atof are stood in for here (the C runtime's
// as the C library has them). A texture name that begins with '#' fails to load.
// Properties: every stand-in gets its arguments inside the text buffer, the routine's frame or the layer
// records; the result is 1 exactly when the text holds whole records of eleven tokens and every texture
// loaded; the list holds one record per record begun, each with the fields its tokens give and the group
// count and index of its run of equal names; the text buffer is freed and nothing else is; in list-only mode
// no record is made and each texture's path is handed to the output sink.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/text_hash.h"
#include "fuzz/support/guest_strtok.h"
#include "guest/startup/stage_layers/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x01000000u;
constexpr uint32_t kNamePage = 0x60000000u;
constexpr uint32_t kFileNames = 0x83A38808u, kResourceGroups = 0x83BE5B48u, kListHead = 0x83E384C0u;
constexpr uint32_t kReadMode = 0x82000A9Cu, kDelimiters = 0x8200B5A0u, kListPrefix = 0x82000A44u;
constexpr uint32_t kListSuffix = 0x82000A34u;
constexpr uint32_t kStage = 3;
constexpr uint32_t kGroup = 0x00A0A000u;
constexpr const char* kDelimiterText = " \t\r\n,";
constexpr uint32_t kRecordSize = 64, kTokensPerRecord = 11, kLineLimit = 1027;

GuardedHeap g_heap(kHeapBase, kHeapSpan);

struct Run {
  const uint8_t* file = nullptr;
  uint32_t size = 0;
  bool list_only = false;
  uint32_t text = 0;  // the text buffer's block
  uint32_t frees = 0;
  uint32_t strtok_next = 0;
  std::vector<std::string> lines;  // handed to the output sink
};
Run g_run;

int32_t Atoi(const std::string& s) { return int32_t(std::strtoll(s.c_str(), nullptr, 10)); }
float Atof(const std::string& s) { return float(std::strtod(s.c_str(), nullptr)); }
uint32_t TextureFor(const std::string& name) { return name[0] == '#' ? 0 : 0x00B00000u + (Fnv(name) & 0xFFFFu) * 4; }

bool IsDelimiter(uint8_t c) { return c != 0 && std::strchr(kDelimiterText, c) != nullptr; }

// A text that lies in the text buffer.
std::string Token(uint8_t* base, uint32_t at) {
  FUZZ_CHECK(g_run.text != 0);
  return TextInside(base, at, g_run.text, uint64_t(g_run.size) + 1);
}

PPC_FUNC(OpenStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 28) && ctx.r4.u32 == kNamePage && ctx.r5.u32 == kReadMode);
  ctx.r3.u64 = 1;
}
PPC_FUNC(GetSizeStandIn) { ctx.r3.u64 = g_run.size; }
PPC_FUNC(ReadStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 28) && ctx.r4.u32 == g_run.text && ctx.r5.u32 == g_run.size);
  if (g_run.size) std::memcpy(base + ctx.r4.u32, g_run.file, g_run.size);
  ctx.r3.u64 = 1;
}
PPC_FUNC(CloseStandIn) { FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 28)); }
PPC_FUNC(DiscErrorStandIn) { FUZZ_CHECK(false); }
PPC_FUNC(GroupCreateStandIn) { ctx.r3.u64 = kGroup; }
PPC_FUNC(GroupSetCurrentStandIn) { FUZZ_CHECK(ctx.r3.u32 == kGroup); }

PPC_FUNC(AllocStandIn) {
  const uint32_t size = ctx.r3.u32;
  if (g_run.text == 0) {
    FUZZ_CHECK(size == g_run.size + 1);
    g_run.text = g_heap.Alloc(size);
    ctx.r3.u64 = g_run.text;
    return;
  }
  FUZZ_CHECK(size == kRecordSize && !g_run.list_only);
  ctx.r3.u64 = g_heap.Alloc(size);
}
PPC_FUNC(FreeStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == g_run.text && g_heap.Free(ctx.r3.u32));
  ++g_run.frees;
}

PPC_FUNC(HashStandIn) { ctx.r3.u64 = Fnv(Token(base, ctx.r3.u32)); }
PPC_FUNC(AtoiStandIn) { ctx.r3.u64 = uint64_t(int64_t(Atoi(Token(base, ctx.r3.u32)))); }
PPC_FUNC(AtofStandIn) { ctx.f1.f64 = std::strtod(Token(base, ctx.r3.u32).c_str(), nullptr); }
PPC_FUNC(LoadTextureStandIn) {
  FUZZ_CHECK(!g_run.list_only);
  ctx.r3.u64 = TextureFor(Token(base, ctx.r3.u32));
}
PPC_FUNC(OutputSinkStandIn) {
  FUZZ_CHECK(g_run.list_only && ctx.r4.u32 == kReadMode);
  g_run.lines.push_back(TextInside(base, ctx.r3.u32, kFuzzStackBase, kFuzzStackSize));
}

// strtok as the C library has it, on the text buffer.
PPC_FUNC(StrtokStandIn) {
  FUZZ_CHECK(ctx.r4.u32 == kDelimiters);
  ctx.r3.u64 = GuestStrtok(base, ctx.r3.u32, g_run.text, uint64_t(g_run.text) + g_run.size + 1, &IsDelimiter,
                           g_run.strtok_next);
}

// The tokens of the file as the loader sees them: comments blanked, the text up to its first zero byte.
std::vector<std::string> Tokens() { return CommentFreeTokens(g_run.file, g_run.size, &IsDelimiter); }

uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

void CheckFullList(uint8_t* base, const std::vector<std::string>& tokens, uint32_t result) {
  // Records begun: one per name token until the first failure.
  std::vector<uint32_t> records;
  for (uint32_t r = vela::Load32(base, kListHead); r != 0; r = vela::Load32(base, r + 60)) {
    FUZZ_CHECK(g_heap.BlockHolding(r, kRecordSize) == r && records.size() < g_heap.Live());
    records.push_back(r);
  }
  FUZZ_CHECK(records.size() == g_heap.Live());  // every record made is in the list, and nothing else lives
  size_t expected_records = 0;
  bool ok = true;
  for (size_t at = 0; at < tokens.size(); at += kTokensPerRecord) {
    ++expected_records;
    if (tokens.size() - at < kTokensPerRecord) {
      ok = false;
      break;
    }
    if (TextureFor(tokens[at + 10]) == 0) {
      ok = false;
      break;
    }
  }
  FUZZ_CHECK(result == (ok ? 1u : 0u));
  FUZZ_CHECK(records.size() == expected_records);
  std::vector<std::vector<size_t>> runs;  // runs of records with equal names, in list order
  for (size_t k = 0; k < records.size(); ++k) {
    const uint32_t r = records[k];
    const size_t at = k * kTokensPerRecord;
    FUZZ_CHECK(vela::Load32(base, r + 0) == Fnv(tokens[at]));
    if (tokens.size() - at >= kTokensPerRecord) {
      const uint32_t ints[] = {4, 8, 12, 16, 36, 48, 52};
      for (size_t i = 0; i < 7; ++i) FUZZ_CHECK(vela::Load32(base, r + ints[i]) == uint32_t(Atoi(tokens[at + 1 + i])));
      FUZZ_CHECK(vela::Load32(base, r + 28) == FloatBits(Atof(tokens[at + 8])));
      FUZZ_CHECK(vela::Load32(base, r + 32) == FloatBits(Atof(tokens[at + 9])));
      FUZZ_CHECK(vela::Load32(base, r + 20) == 0 && vela::Load32(base, r + 24) == 0);
      FUZZ_CHECK(vela::Load32(base, r + 56) == TextureFor(tokens[at + 10]));
    }
    if (!runs.empty() && Fnv(tokens[runs.back().front() * kTokensPerRecord]) == Fnv(tokens[at])) {
      runs.back().push_back(k);
    } else {
      runs.push_back({k});
    }
  }
  // Each record of a run holds the run's length and its place in it.
  for (const auto& run : runs) {
    for (size_t i = 0; i < run.size(); ++i) {
      FUZZ_CHECK(vela::Load32(base, records[run[i]] + 44) == run.size());
      FUZZ_CHECK(vela::Load32(base, records[run[i]] + 40) == i);
    }
  }
}

void Prepare(uint8_t* base) {
  OpenGuest(kNamePage, kGuestPage);
  for (const uint32_t page : {0x82000000u, 0x8200B000u, 0x8200D000u, 0x83A38000u, 0x83BE5000u, 0x83E38000u}) {
    OpenGuest(page, kGuestPage);
  }
  vela::GuestWrite(base, kNamePage, "stage03.txt", 12);
  vela::GuestWrite(base, kDelimiters, kDelimiterText, uint32_t(std::strlen(kDelimiterText) + 1));
  vela::GuestWrite(base, kListPrefix, "stage\\bg\\", 10);
  vela::GuestWrite(base, kListSuffix, ".res", 5);
  vela::GuestWrite(base, kReadMode, "rb", 3);
  // The loader alone of its list: the drawing passes beside it have nothing to do with the file.
  Place(addr::StageLayers_Load, &guest::StageLayers_Load);
  Place({
      {addr::DiskFile_Open, &OpenStandIn},         {addr::DiskFile_GetSize, &GetSizeStandIn},
      {addr::DiskFile_Read, &ReadStandIn},         {addr::DiskFile_Close, &CloseStandIn},
      {addr::HandleDiscReadError, &DiscErrorStandIn}, {addr::ResourceGroup_Create, &GroupCreateStandIn},
      {addr::ResourceGroup_SetCurrent, &GroupSetCurrentStandIn}, {addr::Mem_Alloc, &AllocStandIn},
      {addr::Mem_Free, &FreeStandIn},              {addr::HashName, &HashStandIn},
      {addr::Console_strtok, &StrtokStandIn},      {addr::Console_atoi, &AtoiStandIn},
      {addr::Console_atof, &AtofStandIn},          {addr::LoadGameFile, &LoadTextureStandIn},
      {addr::DebugOutputSink, &OutputSinkStandIn},
  });
}

void Load(uint8_t* base, const uint8_t* data, size_t size, bool list_only) {
  g_heap.Reset();
  vela::Store32(base, kListHead, 0);
  vela::Store32(base, kResourceGroups + 4 * kStage, 0);
  vela::Store32(base, kFileNames + 4 * kStage, kNamePage);
  g_run = Run{};
  g_run.file = data;
  g_run.size = uint32_t(size);
  g_run.list_only = list_only;

  vela::PPCContext ctx{};
  ctx.r3.u64 = kStage;
  ctx.r4.u64 = list_only ? 1 : 0;
  CallGuest(ctx, addr::StageLayers_Load);
  const uint32_t result = ctx.r3.u32;

  FUZZ_CHECK(g_run.text != 0 && g_run.frees == 1);  // the text buffer is freed, on every path
  FUZZ_CHECK(vela::Load32(base, kResourceGroups + 4 * kStage) == kGroup);
  const std::vector<std::string> tokens = Tokens();
  if (list_only) {
    FUZZ_CHECK(result == (tokens.size() % kTokensPerRecord == 0 ? 1u : 0u));
    FUZZ_CHECK(vela::Load32(base, kListHead) == 0 && g_heap.Live() == 0);
    FUZZ_CHECK(g_run.lines.size() == tokens.size() / kTokensPerRecord);
    for (size_t k = 0; k < g_run.lines.size(); ++k) {
      const std::string line = ("stage\\bg\\" + tokens[k * kTokensPerRecord + 10] + ".res").substr(0, kLineLimit);
      FUZZ_CHECK(g_run.lines[k] == line);
    }
  } else {
    CheckFullList(base, tokens, result);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size > 0x100000) return 0;
  Load(base, data, size, false);
  Load(base, data, size, true);
  g_heap.Reset();
  return 0;
}
