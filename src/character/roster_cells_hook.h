// The extra cells of the character-select roster: the hidden boss Gorrath's cell with the game's own small
// portrait, the cells of Dark Tavor and Savage Dask from the port's portrait package, and the large portrait of a
// side that chose an extra fighter, drawn after the game's roster through the game's sprite-quad builder. Each
// picture becomes a guest texture once, on first use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "src/character/vezov_art_readers.h"

namespace pugil::character {

// One cell's texture, made on the cell's first use.
struct RosterCellEntry {
  bool tried = false;
  uint32_t texture = 0;  // the texture resource in guest memory; 0 none
  int32_t texture_width = 0, texture_height = 0;
  int32_t image_width = 0, image_height = 0;
  std::vector<uint8_t> pixels;  // texture-sized, alpha, red, green, blue
};

inline constexpr int kRosterCells = 5;

struct RosterCellsImage {
  const char* label;
  uint32_t roster_draw;  // the game's roster routine
  uint32_t game_mode;    // the game mode byte
  uint32_t select_bytes[2];
  uint32_t column_byte;
  uint32_t bind_texture;        // Render_BindTextureResource0: r3 = texture resource + 4
  uint32_t sprite_quad;         // SpriteQuad_BuildScaled: f1, f2 position, f3, f4 size, r7 colour, r8 = 0
  uint32_t texture_create;      // Texture_Create: r3 width, r4 height, r5 format, r6, r7 = 0, r8 the name; answer r3
  uint32_t texture_from_image;  // Texture_CreateFromImage: r3 = resource + 4, r4 = a word holding the image blob's address
};
inline constexpr RosterCellsImage Base013RosterCells = {"base013",   0x82177728u, 0x83CA294Fu, {0x83CA6C9Cu, 0x83CA6C9Du},
                                                        0x83CA290Eu, 0x823F8550u, 0x82175E48u, 0x823FDF88u,
                                                        0x823F92E0u};
inline constexpr RosterCellsImage TitleUpdate023RosterCells = {"tu023",     0x82177748u, 0x83CA2E67u,
                                                               {0x83CA71B4u, 0x83CA71B5u}, 0x83CA2E26u, 0x823F8CC0u,
                                                               0x82175E68u, 0x823FE638u, 0x823F9A50u};
// The texture name the game's texture creation is given (a text of the executable).
inline constexpr uint32_t kRosterCellTextureName = 0x82000A1Cu;

// The folder "characters" inside "assets" beside the program, and the game data folder.
void SetRosterCellFolders(std::filesystem::path characters_folder, std::filesystem::path game_folder);

// The readers of the game archive's texture entry and of a fighter archive's image entry.
using ArchiveTextureReader = std::function<RosterCellImage(const std::filesystem::path& archive)>;
using FighterAssetReader = std::function<RosterCellImage(const std::filesystem::path& archive, int32_t entry)>;
void SetRosterCellReaders(ArchiveTextureReader archive, FighterAssetReader asset);
// The time (steady clock, whole milliseconds) at which a side chose its extra fighter, 0 none.
using PortraitStampSource = std::function<uint64_t(int side)>;
void SetPortraitDelayStampSource(PortraitStampSource source);
// The steady clock in whole milliseconds (tests put their own).
void SetRosterCellClock(std::function<uint64_t()> clock);

RosterCellImage ReadPortraitPackage(const std::filesystem::path& path, uint32_t id);
void CopyPortraitFrame(RosterCellImage& destination, const RosterCellImage& source);
RosterCellImage LoadPortraitWithFrame(uint32_t id);
RosterCellImage LoadRosterCellImage(int cell);

// The cell's texture entry (made on first use), or null when the cell cannot be drawn.
RosterCellEntry* RosterCellTextureFor(int cell, vela::PPCContext& ctx, uint8_t* base, const RosterCellsImage& image);
void DrawRosterCell(int cell, float x, float y, float w, float h, vela::PPCContext& ctx, uint8_t* base,
                    const RosterCellsImage& image);

void RosterCellsHook(vela::PPCContext& ctx, uint8_t* base, const RosterCellsImage& image, vela::PPCFunc* replaced);
void RegisterRosterCellsHook(uint8_t* base, guest::Image image);

// Forgets every cell's texture (for tests).
void ResetRosterCells();

}  // namespace pugil::character
