// Walking a loaded XML tree: child and sibling elements, by name or not, attribute texts and handles.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::xml {

inline constexpr uint32_t kMissingFloat = 0x82000AA0u;

uint32_t FirstChildElement(const uint8_t* base, uint32_t node);
uint32_t NextSiblingElement(const uint8_t* base, uint32_t node);
uint32_t FirstChildNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name);
uint32_t NextSiblingNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name);
uint32_t FirstChildElementNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name);
uint32_t NextSiblingElementNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name);
// The text of the named attribute's value, or 0 when the element has none of that name.
uint32_t ElementAttribute(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t name);
void ElementSetAttribute(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t name,
                         uint32_t value);

}  // namespace guest::xml
