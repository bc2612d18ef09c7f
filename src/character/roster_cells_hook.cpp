/*
 * Draws extra portraits over the character select screen after the game's own roster routine has
 * run. RosterCellsHook decides which cells are shown, and each draw asks RosterCellTextureFor for
 * its texture, which is loaded and uploaded to guest memory on first use and then kept per game
 * image. A cell that fails is logged once and left out until ResetRosterCells clears the cache.
 * Folders, readers and clocks are shared under a lock and should be set before the first draw,
 * because a failed load is not repeated when they change.
 */
#include "src/character/roster_cells_hook.h"

#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"

namespace pugil::character {

namespace roster_cells {

constexpr const char* kSource = "src/character/roster_cells_hook";
constexpr const char* kFunction = "pugil::character::(anonymous namespace)::TextureFor";
constexpr uint64_t kPortraitDelayMs = 250;
constexpr uint8_t kNoSelection = 32;
constexpr uint32_t kTextureFormat = 22;
constexpr uint32_t kTextureResourceWord = 84;

// The callables may be empty. Without a clock the steady clock is used, without a stamp source
// there is no delay, and without a reader the load fails with a step name.
struct Settings {
  std::filesystem::path characters, game;
  ArchiveTextureReader archive;
  FighterAssetReader asset;
  PortraitStampSource stamp;
  std::function<uint64_t()> clock;
};

struct Sources {
  std::mutex lock;
  Settings settings;
};

Sources& Shared() {
  static Sources sources;
  return sources;
}

// A copy of the folders, readers and clocks, taken under the lock.
Settings Current() {
  Sources& sources = Shared();
  std::lock_guard<std::mutex> hold(sources.lock);
  return sources.settings;
}

// Runs `change` with the lock held, so it must not call Current or Update itself: the mutex is not
// recursive.
template <typename Change>
void Update(Change change) {
  Sources& sources = Shared();
  std::lock_guard<std::mutex> hold(sources.lock);
  change(sources.settings);
}

// Keeps a separate set for each game image, told apart by the address of the roster routine. The
// arrays are static, so entry pointers handed out stay valid.
std::array<RosterCellEntry, kRosterCells>& Cache(const RosterCellsImage& image) {
  static std::array<RosterCellEntry, kRosterCells> base013, tu023;
  return image.roster_draw == TitleUpdate023RosterCells.roster_draw ? tu023 : base013;
}

RosterCellImage Failed(const char* step) {
  RosterCellImage image;
  image.error = step;
  return image;
}

// The stamps are compared with this value, so a stamp source must count milliseconds on the same
// clock.
uint64_t NowMs(const Settings& settings) {
  if (settings.clock) return settings.clock();
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

RosterCellImage ReadGameArchivePortrait() {
  // The copy lets the reader run without the lock, so slow file work does not block the setters.
  const Settings settings = Current();
  if (!settings.archive) return Failed("open archive");
  return settings.archive(settings.game / "zido_x360.fpg");
}

RosterCellImage ReadFighterPortrait(const char* file) {
  const Settings settings = Current();
  if (!settings.asset) return Failed("open file");
  return settings.asset(settings.characters / file, 2);
}

// Gives 128 for 128, 256 for 129 and 1 for 0. The value must not be negative: read as unsigned it
// could exceed the largest power of two, and the loop would not end.
uint32_t PowerOfTwoAtLeast(int32_t value) {
  uint32_t size = 1;
  while (size < uint32_t(value)) size <<= 1;
  return size;
}

void Call(vela::PPCContext& ctx, uint8_t* base, uint32_t address) {
  CallReplacedRoutine(vela::LookupFunction(base, address), address, ctx, base);
}

// A guest call of the hook's own: the register file is put back afterwards; the answer is r3.
uint32_t GuestCall(vela::PPCContext& ctx, uint8_t* base, uint32_t address,
                   const std::function<void(vela::PPCContext&)>& set_up) {
  // Only the registers are restored; what the call writes to guest memory stays. The answer must
  // be read before the restore overwrites r3.
  const vela::PPCContext saved = ctx;
  set_up(ctx);
  Call(ctx, base, address);
  const uint32_t answer = ctx.r3.u32;
  ctx = saved;
  return answer;
}

void DrawQuad(vela::PPCContext& ctx, uint8_t* base, const RosterCellsImage& image, uint32_t texture, float f1,
              float f2, float f3, float f4) {
  // The texture must be bound before the quad is drawn. Both this call and the upload take the
  // address 4 bytes into the resource.
  GuestCall(ctx, base, image.bind_texture, [&](vela::PPCContext& c) { c.r3.u64 = texture + 4; });
  GuestCall(ctx, base, image.sprite_quad, [&](vela::PPCContext& c) {
    c.f1.f64 = f1;
    c.f2.f64 = f2;
    c.f3.f64 = f3;
    c.f4.f64 = f4;
    c.r7.u64 = 0xFFFFFFFFu;
    c.r8.u64 = 0;
  });
}

void LogFailure(int cell, const char* step) {
  vela::Logger("core").log(spdlog::source_loc{kSource, 0, kFunction}, spdlog::level::err,
                           "Roster cell {} failed at '{}'", cell, step);
}

void DrawLargePortrait(int side, int cell, vela::PPCContext& ctx, uint8_t* base, const RosterCellsImage& image) {
  RosterCellEntry* e = RosterCellTextureFor(cell, ctx, base, image);
  if (e == nullptr) return;
  const float iw = float(e->image_width), ih = float(e->image_height);
  const float tw = float(e->texture_width), th = float(e->texture_height);
  // Scales the picture to a width of 212.8 and enlarges the texture's padding by the same factor.
  // A 200 by 200 picture in a 256 by 256 texture gives j = 256 * 212.8 / 200 = 272.384.
  const float j = th * (ih * 212.8f / iw) / ih;
  const float f1 = side == 0 ? 4.801000118255615f : 292.8616638183594f;
  // Subtracting the full height j keeps the quad's opposite edge fixed at 680, however much
  // padding the texture has.
  const float f2 = ((680.0f - j) / 1.5f - 16.0f) * 0.5f;
  const float f3 = tw * 212.8f / iw / 1.5555556f / 1.583f;
  const float f4 = j / 1.5f * 0.5f;
  DrawQuad(ctx, base, image, e->texture, f1, f2, f3, f4);
}

// The hook signature has no room for the address table, so the table is a template argument and
// each game image gets its own entry function.
template <const RosterCellsImage& Image>
void Entry(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  RosterCellsHook(ctx, base, Image, replaced);
}

}  // namespace roster_cells

void SetRosterCellFolders(std::filesystem::path characters_folder, std::filesystem::path game_folder) {
  roster_cells::Update([&](roster_cells::Settings& s) {
    s.characters = std::move(characters_folder);
    s.game = std::move(game_folder);
  });
}

void SetRosterCellReaders(ArchiveTextureReader archive, FighterAssetReader asset) {
  roster_cells::Update([&](roster_cells::Settings& s) {
    s.archive = std::move(archive);
    s.asset = std::move(asset);
  });
}

void SetPortraitDelayStampSource(PortraitStampSource source) {
  roster_cells::Update([&](roster_cells::Settings& s) { s.stamp = std::move(source); });
}

void SetRosterCellClock(std::function<uint64_t()> clock) {
  roster_cells::Update([&](roster_cells::Settings& s) { s.clock = std::move(clock); });
}

// A missing or unreadable frame is not an error here: CopyPortraitFrame then does nothing and the
// portrait is shown with its own border.
RosterCellImage LoadPortraitWithFrame(uint32_t id) {
  RosterCellImage portrait = ReadPortraitPackage(roster_cells::Current().characters / "vezov_portraits.bin", id);
  if (portrait.error) return portrait;
  const RosterCellImage frame = roster_cells::ReadGameArchivePortrait();
  CopyPortraitFrame(portrait, frame);
  return portrait;
}

RosterCellImage LoadRosterCellImage(int cell) {
  switch (cell) {
    case 0:
      return roster_cells::ReadGameArchivePortrait();
    case 1:
      return LoadPortraitWithFrame(0);
    case 2:
      return LoadPortraitWithFrame(1);
    case 3:
      return roster_cells::ReadFighterPortrait("dark_tavor_assets.bin");
    case 4:
      return roster_cells::ReadFighterPortrait("savage_dask_assets.bin");
    default:
      return RosterCellImage{};
  }
}

// Returns null for a cell out of range or one that could not be loaded. The guest calls it makes
// restore the registers, so it can run in the middle of drawing.
RosterCellEntry* RosterCellTextureFor(int cell, vela::PPCContext& ctx, uint8_t* base, const RosterCellsImage& image) {
  using namespace roster_cells;
  if (cell < 0 || cell >= kRosterCells) return nullptr;
  RosterCellEntry& e = Cache(image)[size_t(cell)];
  if (e.tried) return e.texture != 0 ? &e : nullptr;
  // Set before loading, so a failure is also remembered and the files are not read again on every
  // frame.
  e.tried = true;
  const RosterCellImage picture = LoadRosterCellImage(cell);
  if (picture.error) {
    LogFailure(cell, picture.error);
    return nullptr;
  }
  const uint32_t tw = PowerOfTwoAtLeast(picture.width), th = PowerOfTwoAtLeast(picture.height);
  const size_t n = size_t(tw) * th * 4;
  e.texture_width = int32_t(tw);
  e.texture_height = int32_t(th);
  e.image_width = picture.width;
  e.image_height = picture.height;
  // Zero fills the area right of and below the picture when its sides are not powers of two. It
  // also remains as the whole content when the reader delivers too few pixels.
  e.pixels.assign(n, 0);
  if (picture.pixels.size() >= size_t(picture.width) * size_t(picture.height) * 4) {
    for (uint32_t y = 0; y < picture.height; ++y) {
      for (uint32_t x = 0; x < picture.width; ++x) {
        const uint8_t* from = &picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
        uint8_t* to = &e.pixels[(size_t(y) * tw + size_t(x)) * 4];
        // Moves the fourth byte to the front: source bytes 1 2 3 4 become 4 1 2 3.
        to[0] = from[3];
        to[1] = from[0];
        to[2] = from[1];
        to[3] = from[2];
      }
    }
  }
  const uint32_t resource = GuestCall(ctx, base, image.texture_create, [&](vela::PPCContext& c) {
    c.r3.u64 = tw;
    c.r4.u64 = th;
    c.r5.u64 = kTextureFormat;
    c.r6.u64 = 0;
    c.r7.u64 = 0;
    c.r8.u64 = kRosterCellTextureName;
  });
  // The address range is tested first, so the two loads are made only from a plausible address.
  // The size word must equal n, for example 65536 for a 128 by 128 texture.
  const bool accepted = resource >= 0x10000u && resource <= 0xFFFEFFFFu &&
                        vela::Load32(base, resource) == kTextureResourceWord &&
                        vela::Load32(base, resource + 24) == uint32_t(n);
  vela::system::KernelState* kernel = vela::system::kernel_state();
  vela::memory::Memory* memory = kernel ? kernel->memory() : nullptr;
  if (accepted && memory != nullptr) {
    // The upload block is a 5-byte header followed by the pixels, and the holder is a 4-byte cell
    // with the block's address, because the guest routine receives the address of that cell.
    const uint32_t blob = memory->SystemHeapAlloc(uint32_t(n) + 5, 32, 1);
    const uint32_t holder = memory->SystemHeapAlloc(4, 32, 1);
    if (blob != 0 && holder != 0) {
      vela::Store8(base, blob, 0);
      vela::Store32(base, blob + 1, 1);
      // The guest range may be handed over in several pieces, so each piece finds its source bytes
      // by its distance from blob + 5.
      vela::ForEachGuestPiece(base, blob + 5, uint32_t(n), [&](uint32_t address, uint8_t* host, uint32_t length) {
        std::memcpy(host, e.pixels.data() + (address - (blob + 5)), length);
      });
      vela::Store32(base, holder, blob);
      GuestCall(ctx, base, image.texture_from_image, [&](vela::PPCContext& c) {
        c.r3.u64 = resource + 4;
        c.r4.u64 = holder;
      });
      // Both blocks are needed only during the upload call and are freed once it has returned.
      memory->SystemHeapFree(blob);
      memory->SystemHeapFree(holder);
      vela::Store8(base, resource + 104, 0);
      e.texture = resource;
      return &e;
    }
    // Reached when at least one allocation failed; the other one, if it succeeded, is given back.
    if (blob != 0) memory->SystemHeapFree(blob);
    if (holder != 0) memory->SystemHeapFree(holder);
  }
  e.texture = 0;
  LogFailure(cell, "create texture");
  return nullptr;
}

// Takes a place and size in top-down screen units and converts them to the quad's scale. For 600,
// 314, 80, 92 and an unpadded texture, f1 is about 175.8, f2 96.67, f3 32.49 and f4 30.67.
void DrawRosterCell(int cell, float x, float y, float w, float h, vela::PPCContext& ctx, uint8_t* base,
                    const RosterCellsImage& image) {
  RosterCellEntry* e = RosterCellTextureFor(cell, ctx, base, image);
  if (e == nullptr) return;
  const float gx = float(e->texture_width) * w / float(e->image_width);
  const float gy = float(e->texture_height) * h / float(e->image_height);
  const float f1 = (x / 1.5555556f - 91.42857f - 16.0f) / 1.583f;
  // The vertical axis is turned round: y counts down from 720, and gy is subtracted so that the
  // padded quad still begins at y.
  const float f2 = ((720.0f - y - gy) / 1.5f - 16.0f) * 0.5f;
  const float f3 = gx / 1.5555556f / 1.583f;
  const float f4 = gy / 1.5f * 0.5f;
  roster_cells::DrawQuad(ctx, base, image, e->texture, f1, f2, f3, f4);
}

void RosterCellsHook(vela::PPCContext& ctx, uint8_t* base, const RosterCellsImage& image, vela::PPCFunc* replaced) {
  // The game draws first, so the added cells lie on top of its roster.
  replaced(ctx, base);
  const VezovCapabilitySet caps = VezovCapabilities(vela::Load8(base, image.game_mode));
  // The boss cell appears only when both select bytes hold something other than 32.
  const bool boss = caps.hidden_boss && vela::Load8(base, image.select_bytes[0]) != roster_cells::kNoSelection &&
                    vela::Load8(base, image.select_bytes[1]) != roster_cells::kNoSelection;
  int portrait[2] = {-1, -1};
  if (caps.dark_tavor || caps.savage_dask) {
    // Bits 0 and 1 mark Dark Tavor for sides 0 and 1, bits 2 and 3 Savage Dask. The value 9
    // therefore gives side 0 cell 3 and side 1 cell 4.
    const uint8_t bits = VezovSelection().variant_flags.load();
    const roster_cells::Settings settings = roster_cells::Current();
    for (int side = 0; side < 2; ++side) {
      const uint64_t stamp = settings.stamp ? settings.stamp(side) : 0;
      // A stamp of 0 means no wait. Otherwise the portrait appears 250 ms after the stamp: with a
      // stamp of 1000 it is still absent at 1249 and drawn at 1250.
      const bool passed = stamp == 0 || roster_cells::NowMs(settings) - stamp >= roster_cells::kPortraitDelayMs;
      const bool dark = (bits >> side) & 1, dask = (bits >> (side + 2)) & 1;
      // Savage Dask wins if both bits of a side are set.
      if (passed && (dark || dask)) portrait[side] = dask ? 4 : 3;
    }
  }
  if (!boss && !caps.dark_tavor && !caps.savage_dask && portrait[0] < 0 && portrait[1] < 0) return;
  // Saved after the game's routine, so its caller gets back the registers that routine left,
  // untouched by the extra drawing.
  const vela::PPCContext saved = ctx;
  const float x = vela::Load8(base, image.column_byte) != 0 ? 875.85187f : 954.66669f;
  if (boss) DrawRosterCell(0, 600.0f, 314.0f, 80.0f, 92.0f, ctx, base, image);
  // The two added cells share a column and lie 96 apart, which leaves a gap of 4 below a height of
  // 92.
  if (caps.dark_tavor) DrawRosterCell(1, x, 506.0f, 80.0f, 92.0f, ctx, base, image);
  if (caps.savage_dask) DrawRosterCell(2, x, 602.0f, 80.0f, 92.0f, ctx, base, image);
  for (int side = 0; side < 2; ++side) {
    if (portrait[side] >= 0) roster_cells::DrawLargePortrait(side, portrait[side], ctx, base, image);
  }
  ctx = saved;
}

void RegisterRosterCellsHook(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    GuestHook<&roster_cells::Entry<TitleUpdate023RosterCells>, TitleUpdate023RosterCells.roster_draw>::Place(base);
  } else {
    GuestHook<&roster_cells::Entry<Base013RosterCells>, Base013RosterCells.roster_draw>::Place(base);
  }
}

// Forgets both images' entries, including remembered failures, so the next draw loads and uploads
// again.
void ResetRosterCells() {
  roster_cells::Cache(Base013RosterCells).fill(RosterCellEntry{});
  roster_cells::Cache(TitleUpdate023RosterCells).fill(RosterCellEntry{});
}

}  // namespace pugil::character
