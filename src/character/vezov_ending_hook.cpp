/*
 * Replaces the game's ending routine when the winner is an extra fighter. PlayEnding settles which
 * one won, gets his pictures from a host cache filled by one file read, prepares the ending
 * screen, hangs the pictures on his group's elements and starts the animation and music. Two kinds
 * of state last between endings: the picture cache, under its mutex, and the guest addresses, kept
 * per image and fighter. Trouble before the screen is prepared goes to the replaced routine;
 * trouble after it falls back to the carrier's group, then to the finish call.
 */
#include "src/character/vezov_ending_hook.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/character_moves_text.h"
#include "src/character/extra_fighter_moves.h"
#include "src/character/vezov_art_textures.h"
#include "src/character/vezov_selection.h"
#include "src/character_packages.h"
#include "src/guest_hooks.h"
#include "src/port_flags.h"

namespace pugil::character {

namespace vezov_ending_detail {

constexpr const char* kSource = "src\\character\\vezov_ending_hook";

struct PictureCache {
  // Set before the file is opened, so a missing or bad file is not read again until
  // ForgetVezovEndings clears the entry.
  bool attempted = false;
  bool valid = false;
  std::vector<uint8_t> pictures;
};
struct Cache {
  std::mutex mutex;
  PictureCache fighters[2];
};
Cache& Pictures() {
  static Cache cache;
  return cache;
}

// Guest addresses made on first use and kept for later endings; 0 means not made yet. The elements
// are given the addresses of the slots, so those blocks have to stay allocated after the setup.
struct GuestCopies {
  uint32_t key = 0;
  uint32_t names[4] = {};
  uint32_t textures[4] = {};
  uint32_t slots[4] = {};
};
GuestCopies& CopiesOf(int32_t image, int32_t fighter) {
  static GuestCopies copies[2][2];
  return copies[image & 1][fighter & 1];
}

vela::memory::Memory* GuestMemory() {
  vela::system::KernelState* kernel = vela::system::kernel_state();
  return kernel != nullptr ? kernel->memory() : nullptr;
}
uint32_t Alloc(uint32_t size) {
  vela::memory::Memory* memory = GuestMemory();
  return memory != nullptr ? memory->SystemHeapAlloc(size, 32, 1) : 0;
}
void Free(uint32_t address) {
  if (vela::memory::Memory* memory = GuestMemory(); memory != nullptr && address != 0) memory->SystemHeapFree(address);
}
uint32_t GuestText(uint8_t* base, const std::string& text) {
  const uint32_t block = Alloc(uint32_t(text.size() + 1));
  if (block != 0) vela::GuestWrite(base, block, text.c_str(), uint32_t(text.size() + 1));
  return block;
}
// Refuses the lowest and highest 64 KiB, so a null or a small error value handed back by a guest
// routine is not followed as a pointer.
bool Usable(uint32_t address) { return address >= 0x10000u && address < 0xFFFF0000u; }

uint32_t Call(vela::PPCContext& ctx, uint8_t* base, uint32_t target, std::initializer_list<uint64_t> args) {
  return uint32_t(CallGuestPreserving(ctx, base, target, args));
}
uint32_t FindByText(vela::PPCContext& ctx, uint8_t* base, const VezovEndingImage& image, uint32_t text) {
  const uint32_t hash = Call(ctx, base, image.hash_name, {text});
  return Call(ctx, base, image.find_element, {hash});
}

// The texture of one picture: a 512 x 256 texture filled from the picture's bytes, or 0.
uint32_t MakePicture(vela::PPCContext& ctx, uint8_t* base, const VezovEndingImage& image, const uint8_t* bytes) {
  const uint32_t texture = Call(ctx, base, image.texture_create, {512, 256, 22, 0, 0, kArtTextureName});
  if (!Usable(texture) || vela::Load32(base, texture) != 0x54 || vela::Load32(base, texture + 0x18) != 0x80000) {
    return 0;
  }
  // The image call takes the address of a cell that holds the block's address, hence two
  // allocations. The block starts with a zero byte at 0 and the word 1 at bytes 1 to 4, so the
  // picture begins at byte 5.
  const uint32_t block = Alloc(uint32_t(kEndingPictureBytes + 5));
  const uint32_t pointer = Alloc(4);
  if (block == 0 || pointer == 0) {
    // One of the two may have succeeded; Free skips a zero address, so both are passed without a
    // test.
    Free(block);
    Free(pointer);
    return 0;
  }
  vela::Store8(base, block, 0);
  vela::Store32(base, block + 1, 1);
  vela::GuestWrite(base, block + 5, bytes, uint32_t(kEndingPictureBytes));
  vela::Store32(base, pointer, block);
  Call(ctx, base, image.texture_from_image, {texture + 4, pointer});
  Free(block);
  Free(pointer);
  vela::Store8(base, texture + 0x68, 0);
  return texture;
}

// Shows `group` and starts the animation named by the text at `name` with the music.
void Play(vela::PPCContext& ctx, uint8_t* base, const VezovEndingImage& image, uint32_t group, uint32_t name,
          uint32_t music) {
  // Call passes integer arguments only, and this routine also takes 1.0 in f1, so the registers
  // are set by hand and the whole context is put back before the next call.
  const vela::PPCContext saved = ctx;
  ctx.r3.u64 = group;
  ctx.f1.f64 = 1.0;
  vela::Call(ctx, base, image.set_scalar_vector, image.set_scalar_vector + 4);
  ctx = saved;
  Call(ctx, base, image.broadcast, {Call(ctx, base, image.hash_name, {name})});
  Call(ctx, base, image.switch_stream, {music});
  Call(ctx, base, image.start_sound, {music});
}

// Steps 6 and 7: the fighter's group with its four pictures; 0 when anything is missing.
uint32_t SetUpGroup(vela::PPCContext& ctx, uint8_t* base, const VezovEndingImage& image,
                    const VezovEndingDescriptor& descriptor, GuestCopies& copies, const std::vector<uint8_t>& pictures) {
  const uint32_t group = FindByText(ctx, base, image, copies.key);
  if (!Usable(group)) return 0;
  for (uint32_t i = 0; i < 4; ++i) {
    // Each part is made only while its entry is 0. After a failed attempt the parts already made
    // stay in the copies, and the next ending makes just the rest.
    if (copies.names[i] == 0) copies.names[i] = GuestText(base, MakeEndingFrameName(descriptor, i));
    if (copies.textures[i] == 0) {
      copies.textures[i] = MakePicture(ctx, base, image, pictures.data() + i * kEndingPictureBytes);
    }
    if (copies.slots[i] == 0) copies.slots[i] = Alloc(4);
    if (copies.names[i] == 0 || copies.textures[i] == 0 || copies.slots[i] == 0) return 0;
    const uint32_t element = FindByText(ctx, base, image, copies.names[i]);
    if (!Usable(element) || vela::Load32(base, element + 0x14) != 3 || vela::Load32(base, element + 0x170) != 0) {
      return 0;
    }
    // The element gets the slot's address and the slot holds the texture's, so the slot is filled
    // first.
    vela::Store32(base, copies.slots[i], copies.textures[i]);
    vela::Store32(base, element + 0x180, copies.slots[i]);
  }
  return group;
}

}  // namespace vezov_ending_detail

void SetVezovEndingFolder(const std::filesystem::path& folder) { SetCharacterAssetFolder(kEndingStore, folder); }

// The returned pointer leads into the cache and is used after the lock is released, so it holds
// only until ForgetVezovEndings clears the entry.
const std::vector<uint8_t>* LoadVezovEndingImages(const VezovEndingDescriptor& descriptor) {
  namespace d = vezov_ending_detail;
  const int32_t fighter = descriptor.code == kVariantDarkTavor ? 0 : descriptor.code == kVariantSavageDask ? 1 : -1;
  if (fighter < 0) return nullptr;
  d::Cache& cache = d::Pictures();
  std::lock_guard lock(cache.mutex);
  d::PictureCache& entry = cache.fighters[fighter];
  if (!entry.attempted) {
    entry.attempted = true;
    std::ifstream in(CharacterAssetFolder(kEndingStore) / std::filesystem::path(descriptor.ending_file),
                     std::ios::binary);
    // One byte more than the expected size is asked for, so a longer file yields kEndingFileSize +
    // 1 and can be told from an exact one.
    std::vector<uint8_t> bytes(kEndingFileSize + 1);
    if (in) in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file of the exact size ends the read early and sets the fail state, so its length comes
    // from gcount; a file that did not open counts as 0.
    const size_t got = in ? bytes.size() : size_t(in.gcount());
    entry.valid = ParseVezovEndingFile(bytes.data(), got, entry.pictures);
  }
  return entry.valid ? &entry.pictures : nullptr;
}

void ForgetVezovEndings() {
  namespace d = vezov_ending_detail;
  {
    std::lock_guard lock(d::Pictures().mutex);
    for (d::PictureCache& entry : d::Pictures().fighters) entry = {};
  }
  for (int32_t image = 0; image < 2; ++image) {
    for (int32_t fighter = 0; fighter < 2; ++fighter) d::CopiesOf(image, fighter) = {};
  }
}

void PlayEnding(vela::PPCContext& ctx, uint8_t* base, const VezovEndingImage& image, vela::PPCFunc* replaced) {
  namespace d = vezov_ending_detail;
  const uint32_t winner = vela::Load32(base, image.winner);
  const uint8_t bits = VezovSelection().variant_flags.load(std::memory_order_acquire);
  int32_t fighter = -1;
  for (int32_t s = 0; s < 2 && fighter < 0; ++s) {
    // Bits 0 and 1 of the flags belong to Dark Tavor on sides 0 and 1, bits 2 and 3 to Savage
    // Dask. A winner of 4 shown on side 1 therefore needs the bit 4 << 1 = 8 as well as that
    // side's variant code; the first side that fits ends the loop.
    if (vela::Load32(base, image.shown_fighter[s]) != winner) continue;
    if (winner == 0 && VezovVariantCode(s) == kVariantDarkTavor && (bits & (1u << s)) != 0) fighter = 0;
    if (winner == 4 && VezovVariantCode(s) == kVariantSavageDask && (bits & (4u << s)) != 0) fighter = 1;
  }
  const MoveListPatchState& patched = MoveListPatch();
  if (fighter < 0 || !cvars::pugil_enable_vezov_fighters || !patched.screen_patched.load() ||
      !patched.scripts_patched.load() || !patched.moves_text_patched.load()) {
    replaced(ctx, base);
    return;
  }
  const VezovEndingDescriptor& descriptor = kVezovEndingDescriptors[size_t(fighter)];
  const std::vector<uint8_t>* pictures = LoadVezovEndingImages(descriptor);
  d::GuestCopies& copies = d::CopiesOf(image.index, fighter);
  if (pictures != nullptr && copies.key == 0) copies.key = d::GuestText(base, descriptor.key);
  if (pictures == nullptr || copies.key == 0) {
    replaced(ctx, base);
    return;
  }
  // From here on the replaced routine is not run: the calls below do its work, and the caller's
  // registers are put back at the end.
  const vela::PPCContext saved = ctx;
  const uint32_t second = d::Call(ctx, base, image.hash_name, {descriptor.carrier_texts[1]});
  d::Call(ctx, base, image.prepare_screen, {descriptor.carrier_texts[0], second, 1});
  if (const uint32_t group = d::SetUpGroup(ctx, base, image, descriptor, copies, *pictures); group != 0) {
    d::Play(ctx, base, image, group, copies.key, descriptor.music);
  } else {
    if (spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"))) {
      core->log(spdlog::source_loc{d::kSource, __LINE__, "pugil::character::PlayEnding"}, spdlog::level::warn,
                "{} ending unavailable, playing the carrier's", descriptor.display_name);
    }
    // The screen is already prepared, so the carrier's group is looked up and played here, still
    // with the descriptor's music.
    const uint32_t carrier = d::FindByText(ctx, base, image, descriptor.carrier_texts[0]);
    if (d::Usable(carrier)) {
      d::Play(ctx, base, image, carrier, descriptor.carrier_texts[0], descriptor.music);
    } else {
      // With neither group there is nothing to start, so the finish routine is called directly.
      d::Call(ctx, base, image.finish, {1});
    }
  }
  ctx = saved;
}

namespace vezov_ending_detail {

template <class Image>
void PlaceVezovEndingHooks(uint8_t* base) {
  GuestHook<&WithRecord<Image::kImage, &PlayEnding>, Image::kImage.play_ending>::Place(base);
}

}  // namespace vezov_ending_detail

void RegisterVezovEndingHooks(uint8_t* base, guest::Image image) {
  // Any image but TitleUpdate023 gets the Base013 addresses.
  if (image == guest::Image::TitleUpdate023) {
    vezov_ending_detail::PlaceVezovEndingHooks<TitleUpdate023VezovEnding>(base);
  } else {
    vezov_ending_detail::PlaceVezovEndingHooks<Base013VezovEnding>(base);
  }
}

}  // namespace pugil::character
