// Walking a loaded XML tree: child and sibling elements, by name or not, attribute texts and handles.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::xml {

inline constexpr uint32_t kMissingFloat = 0x82000AA0u;
inline constexpr uint32_t kIntScanFormat = 0x82003504u;

// Result codes of the query routines.
inline constexpr uint32_t kQuerySuccess = 0, kQueryNoAttribute = 1, kQueryWrongType = 2;

uint32_t FirstChildElement(const uint8_t* base, uint32_t node);
uint32_t NextSiblingElement(const uint8_t* base, uint32_t node);
uint32_t XmlNode_FirstChildNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name);
uint32_t XmlNode_NextSiblingNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name);
uint32_t FirstChildElementNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name);
uint32_t NextSiblingElementNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name);
// The text of the named attribute's value, or 0 when the element has none of that name.
uint32_t ElementAttribute(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t name);
// Scans the attribute's value with the game's integer format into the word at `out`: 0 when exactly one field
// was converted, else 2 (the word then as the scan left it).
uint32_t XmlAttribute_QueryInt(uint8_t* base, uint32_t attribute, uint32_t out);
uint32_t ElementQueryIntAttribute(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element,
                                  uint32_t name, uint32_t out);
// Handles: each writes its answer into the produced handle (`out`) and returns it.
uint32_t XmlHandle_FirstChildElement(uint8_t* base, uint32_t out, uint32_t handle);
uint32_t XmlHandle_FirstChildElementNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t out,
                                          uint32_t handle, uint32_t name);
// The C runtime's sscanf as far as the reader uses it: integer conversions (d, i, u, x, X, o with a width and
// an h, hh or l size) stored at the one out address, white space and literal bytes; the count of fields
// converted, or -1 when the text ended before the first.
int32_t ScanIntegerField(uint8_t* base, uint32_t text, uint32_t format, uint32_t out);

void XmlElement_SetAttribute(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t name,
                             uint32_t value);

}  // namespace guest::xml
