// The check that the guest routines the netplay hooks depend on hold the code they were written against. On a
// difference the rollback takeover, the frame-tail override and the determinism test stay off for the run.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace pugil::netplay {

enum class NetplayImage : uint8_t { Base013 = 0, TitleUpdate023 = 1 };

// Compares the eleven code regions of `image` word by word with the expected words; no caching, no log.
bool CodeRegionsMatch(const uint8_t* base, NetplayImage image);

// As CodeRegionsMatch, computed on the first call per process and image; a difference is logged once.
bool CodeMatches(const uint8_t* base, NetplayImage image);
// Every expected word of `image` with its guest address, in table order.
std::vector<std::pair<uint32_t, uint32_t>> ExpectedCodeWords(NetplayImage image);
// Forgets the cached results (tests).
void ResetCodeMatchesForTest();

}  // namespace pugil::netplay
