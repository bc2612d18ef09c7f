// The fight area widened to 16:9 ("fill_16_9"): during a fight the view pans a little with the camera and the side
// bars are not drawn; in Character Select, VS and the menu screens of two scene modes the side bars are not drawn
// either. Nothing changes outside the widescreen presentation or where the expected guest code is not found.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"

namespace pugil {

struct FightAreaImage {
  const char* label;
  // Guest state.
  uint32_t picture_scale, widescreen_byte, widescreen_word, fight_byte, camera_fraction, work_ram_pointer;
  uint32_t scene_byte, scene_mode;
  // Hooked routines.
  uint32_t draw_layers, scene_run, set_up_view, set_view, side_bars, draw_primitive;
  // Return addresses of the menu-quad draws whose quads the widened menu screens drop.
  uint32_t menu_quad_returns[2];
  // Return addresses of the panel draw (Character Select and VS) and of the menu screens' background draw.
  uint32_t panel_return, background_return;
  // The menu screens' background record (its texture object at +0x20, its size word at +0x44) and the render
  // device (the texture bound to stage 0 at +0x3100, stage 0's fetch constant from +0x480).
  uint32_t background_record, render_device;
  // The frame arena the extra geometry is written into: reserve (r3 = size, answer r3) and advance.
  uint32_t frame_arena_alloc, frame_arena_bump;
};

inline constexpr FightAreaImage Base013FightArea = {"base013",   0x83A21350u, 0x83C1A828u, 0x83E37F68u,
                                                    0x83E09DB0u, 0x83E384D8u, 0x83E09CC0u, 0x83A2127Fu,
                                                    0x83A2130Cu, 0x82181AA8u, 0x823ED578u, 0x823EBB28u,
                                                    0x823F5118u, 0x82177590u, 0x823F75D8u,
                                                    {0x82174A8Cu, 0x82174C5Cu},
                                                    0x82174F0Cu, 0x821750DCu, 0x83BE5AB0u, 0x83E5DA18u,
                                                    0x821738A0u, 0x821738F0u};
inline constexpr FightAreaImage TitleUpdate023FightArea = {"tu023",     0x83A21350u, 0x83C1A8A8u, 0x83E38480u,
                                                           0x83E0A2C8u, 0x83E389F8u, 0x83E0A1D8u, 0x83A2127Fu,
                                                           0x83A2130Cu, 0x82181AB8u, 0x823EDC68u, 0x823EC218u,
                                                           0x823F5888u, 0x821775B0u, 0x823F7D48u,
                                                           {0x82174AACu, 0x82174C7Cu},
                                                           0x82174F2Cu, 0x821750FCu, 0x83BE5B30u, 0x83E5DF38u,
                                                           0x821738C0u, 0x82173910u};

// The guest code the hooks rely on, compared word by word with what the supported executable holds there.
enum FightAreaCodeCheck : int {
  FightAreaCodeCheckScene = 0,
  FightAreaCodeCheckScreens = 1,
  FightAreaCodeCheckMenuQuads = 2,
  FightAreaCodeCheckTexture = 3,
};
inline constexpr int kFightAreaCodeChecks = 4;
struct FightAreaCodeWords {
  uint32_t address;
  std::vector<uint32_t> words;
};
// The program does not carry the expected words yet; tests set their own. With none known a check passes.
void SetFightAreaExpectedCode(const FightAreaImage& image, FightAreaCodeCheck check,
                              std::optional<std::vector<FightAreaCodeWords>> expected);
bool FightAreaCodePasses(const uint8_t* base, const FightAreaImage& image, FightAreaCodeCheck check);

// Answers a code check (the hook entries keep one answer per process and image).
using FightAreaCodeAnswer = bool (*)(const uint8_t* base, const FightAreaImage& image, FightAreaCodeCheck check);

// The predicates, read from guest memory at each use.
bool WidescreenPresentation(const uint8_t* base, const FightAreaImage& image);
bool FightStaged(const uint8_t* base, const FightAreaImage& image);
bool CameraFinite(const uint8_t* base, const FightAreaImage& image);
bool SelectOrVs(const uint8_t* base, const FightAreaImage& image);
bool SceneMode(const uint8_t* base, const FightAreaImage& image);
// A menu screen of the two widened scene modes, outside fights, Character Select and VS.
bool InWidenedMenuScreen(const uint8_t* base, const FightAreaImage& image, FightAreaCodeAnswer codes);

// Thread-local scope of the fight scene's drawing.
extern thread_local int32_t FightAreaSceneDepth;
extern thread_local bool FightAreaViewScope;

// The hooks' work; `codes` answers the code checks (the hook entries keep one answer per process and image).
void FightAreaSceneScope(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced);
void FightAreaViewSetUpScope(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced);
// The three scope hooks: the fight scene's layer drawing, the fight frame's scene routine, and the view set-up.
inline constexpr auto* FightAreaScopeHookA = &FightAreaSceneScope;
inline constexpr auto* FightAreaScopeHookB = &FightAreaSceneScope;
inline constexpr auto* FightAreaScopeHookC = &FightAreaViewSetUpScope;
void FightAreaViewHook(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image, FightAreaCodeAnswer codes,
                       vela::PPCFunc* replaced);
void FightAreaLayoutHook(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image,
                         FightAreaCodeAnswer codes, vela::PPCFunc* replaced);
// The draw routine's hook: in the widened menu screens the two menu-quad draws are dropped and the background quad
// becomes a warped mesh over the widened screen; in Character Select and VS the panel quad gets mirrored edge
// pieces; every other draw runs as it is.
void FightAreaDrawHook(vela::PPCContext& ctx, uint8_t* base, const FightAreaImage& image, FightAreaCodeAnswer codes,
                       vela::PPCFunc* replaced);

// Places the scope, view, side-bar and draw hooks in the running image's function table.
void RegisterFightAreaHooks(uint8_t* base, guest::Image image);

}  // namespace pugil
