// Versus-CPU: in the local versus lobby one player adds a computer opponent on the free side (the lobby's button 3,
// which steps its difficulty 1 to 8), removes it (button 4), sees the side labelled and named as the CPU, and
// starts the match with one controller; the arcade program then gets the CPU side and its difficulty.
// Threads: every hook runs on the guest thread of the game's user interface and arcade program; the state is plain.
#pragma once

#include <cstdint>
#include <string>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"

namespace pugil::character {

struct VersusCpuStateRecord {
  int32_t level = 0;      // 0 no CPU; 1 to 8 the difficulty
  int32_t cpu_side = -1;  // 0 or 1; -1 none
  bool in_lobby = false;  // chooses the label text
  bool name_guard = false;
  uint32_t text_block = 0;  // 32 bytes of guest memory for the label or name, kept once allocated
};
VersusCpuStateRecord& VersusCpuState();

// Level 0, no CPU side, in the lobby.
void ResetVersusCpu();

// The CPU side while the game mode is local versus (1) and a level is set; -1 otherwise.
int32_t ActiveCpuSide(uint8_t game_mode);

// "CPU" outside the lobby; "CPU Difficulty N" in it, "Dificuldade CPU N" in Brazilian Portuguese.
std::string MakeCpuLabel(int32_t level, bool in_lobby, bool portuguese);

// Where one image keeps what the hooks read and write.
struct VersusCpuImage {
  const char* hooks_name;  // the hooks' qualified name in the log's source location
  uint32_t reset_routine;
  uint32_t set_game_difficulty;
  uint32_t join_routine;
  uint32_t slot_query_a;
  uint32_t slot_query_b;
  uint32_t label_routine;
  uint32_t name_routine_a;
  uint32_t name_routine_b;
  uint32_t match_start;
  uint32_t select_control;
  uint32_t load_match;
  uint32_t game_mode;
  uint32_t side_controller;  // two big-endian words
  uint32_t start_byte;
  uint32_t side_picked;  // two bytes
  uint32_t side_select_bits;
  uint32_t side_byte_b;  // two bytes
  uint32_t side_count;   // two bytes
  uint32_t select_lock;
  uint32_t work_ram_pointer;
};

struct Base013VersusCpu {
  static constexpr VersusCpuImage kImage = {
      "pugil::character::(anonymous namespace)::VersusCpuHooks<struct pugil::character::Base013VersusCpu>",
      0x823C9530u, 0x823C7618u, 0x823CCDD8u, 0x823C7FC0u, 0x823C80A8u, 0x823CD580u, 0x823D4078u, 0x823D40A0u,
      0x823E9B98u, 0x82247E90u, 0x82248188u, 0x83CA294Fu, 0x83A37C08u, 0x83C275DAu, 0x83C133A4u, 0x83C133A7u,
      0x83C133ACu, 0x83C133C0u, 0x83CA6C78u, 0x83E09CC0u};
};
struct TitleUpdate023VersusCpu {
  static constexpr VersusCpuImage kImage = {
      "pugil::character::(anonymous namespace)::VersusCpuHooks<struct pugil::character::TitleUpdate023VersusCpu>",
      0x823C9B28u, 0x823C7C10u, 0x823CD3B8u, 0x823C85B8u, 0x823C86A0u, 0x823CDB60u, 0x823D4740u, 0x823D4768u,
      0x823EA2D0u, 0x82247ED8u, 0x822481D0u, 0x83CA2E67u, 0x83A37C08u, 0x83C27952u, 0x83C13424u, 0x83C13427u,
      0x83C1342Cu, 0x83C13440u, 0x83CA7190u, 0x83E0A1D8u};
};

// The hook bodies, each given the image and the routine it stands in front of.
void VersusCpuResetHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced);
void VersusCpuMenuHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced);
void VersusCpuSideHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced);
// Both per-slot queries (one of them the lobby scripts' IsSlotOccupied) answer alike.
void VersusCpuSideQueryHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image,
                            vela::PPCFunc* replaced);
// The two queries and the two name routines under their own names, each the shared body.
inline void VersusCpuSideQueryHookA(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image,
                                    vela::PPCFunc* replaced) {
  VersusCpuSideQueryHook(ctx, base, image, replaced);
}
inline void VersusCpuSideQueryHookB(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image,
                                    vela::PPCFunc* replaced) {
  VersusCpuSideQueryHook(ctx, base, image, replaced);
}
void VersusCpuLabelHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced);
// Both name routines answer alike.
void VersusCpuNameHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced);
inline void VersusCpuNameHookA(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image,
                               vela::PPCFunc* replaced) {
  VersusCpuNameHook(ctx, base, image, replaced);
}
inline void VersusCpuNameHookB(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image,
                               vela::PPCFunc* replaced) {
  VersusCpuNameHook(ctx, base, image, replaced);
}
void VersusCpuStartHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced);
void VersusCpuControlHook(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image,
                          vela::PPCFunc* replaced);
void LoadMatch(vela::PPCContext& ctx, uint8_t* base, const VersusCpuImage& image, vela::PPCFunc* replaced);

// Places the eleven hooks in the running image's function table.
void RegisterVersusCpuHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
