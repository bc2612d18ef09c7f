// The console C runtime's start-up: the routine that stands at the executable's entry point and that the
// guest main thread runs first. It runs the dynamic initialisers of the game's globals through the C runtime's
// initialiser table, builds the argument count and vector from the launch command line, calls GameMain, runs
// the exit functions the initialisers registered, and ends the title.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/vela/ppc/context.h"

namespace guest::console_startup {

// The initialiser table of the C runtime: 255 words from here up to (not including) kInitialiserTableEnd, each
// the code address of one initialiser in the running image. A word of 0 or 0xFFFFFFFF is an empty slot.
inline constexpr uint32_t kInitialiserTable = 0x83A20010u;
inline constexpr uint32_t kInitialiserTableEnd = 0x83A2040Cu;
inline constexpr uint32_t kInitialiserSlots = (kInitialiserTableEnd - kInitialiserTable) / 4;

// The start-up keeps the argument vector and its strings in its own stack frame on the main thread's stack,
// which lives until the title ends. A command line that needs more room than this is refused when placed.
inline constexpr uint32_t kArgumentRoom = 0x2000;

// The bytes the argument vector (count + 1 words, the last 0) and its strings (each with its terminating 0)
// take in guest memory.
uint32_t ArgumentBytes(const std::vector<std::string>& command_line);

// Places the start-up at the entry point for every caller, with the command line it hands GameMain: the
// executable's path as the game sees it ("game:\default.xex"), then its arguments. False, with nothing placed,
// when the entry is not a code address, the command line is empty or it needs more than kArgumentRoom bytes.
bool PlaceCrtStartup(uint8_t* base, uint32_t entry, const std::vector<std::string>& command_line);

// Where the start-up was placed last (0 before). Its calls are made from there.
uint32_t CrtStartupEntry();

}  // namespace guest::console_startup

namespace guest {

// The start-up itself, at the entry point PlaceCrtStartup was given. r3 on return: GameMain's result.
PPC_FUNC(Console_CrtStartup);

}  // namespace guest
