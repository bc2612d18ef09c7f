// The element tags and attribute names of the screen-set format: strings of the game's data, by address.
#pragma once

#include <cstdint>

namespace guest::screen_sets::xml_names {

// Tags of the root's children.
inline constexpr uint32_t kEvent = 0x82024EC0u, kPlainEvent = 0x82024EB4u, kValueMember = 0x82024EA8u;
inline constexpr uint32_t kArrayMember = 0x82024E9Cu, kHandlerMember = 0x82024E90u, kListBinding = 0x82024EC8u;
inline constexpr uint32_t kInclude = 0x820234BCu, kScriptSection = 0x820233D0u;
// Children of members.
inline constexpr uint32_t kItem = 0x82024EE0u, kSettings = 0x82024E84u;
inline constexpr uint32_t kListEntry = 0x82024F50u, kListEntryAlt = 0x82024F48u;
// Attributes.
inline constexpr uint32_t kName = 0x820233D8u, kKey = 0x82024EF4u, kValue = 0x82024EECu;
inline constexpr uint32_t kTarget = 0x82024EDCu, kEventBit = 0x82024F04u, kEventExtra = 0x82024EFCu;
inline constexpr uint32_t kSetFlag = 0x82024F3Cu, kRootFlag = 0x82024FB0u;
inline constexpr uint32_t kHandler1 = 0x82024CB4u, kHandler2 = 0x82024CACu, kHandler3 = 0x8202349Cu;
inline constexpr uint32_t kHandler = 0x82024CA4u, kArrayHandler = 0x82024CBCu, kFirstHandler = 0x82024CC4u;
inline constexpr uint32_t kFirstValue[3] = {0x82024F24u, 0x82024F2Cu, 0x82024F34u};
inline constexpr uint32_t kSecondValue[3] = {0x82024F0Cu, 0x82024F14u, 0x82024F1Cu};
// The settings child's attributes, and where the settings record keeps them.
inline constexpr uint32_t kSettingsNameAttr = 0x82024E78u, kSettingsFirstAttr = 0x82024E6Cu;
inline constexpr uint32_t kSettingsSecondAttr = 0x82024E58u;
inline constexpr uint32_t kSettingsFloats[4] = {0x82024E68u, 0x82024E64u, 0x8200E000u, 0x82024E60u};
inline constexpr uint32_t kSettingsSize = 660, kSettingsFirst = 16, kSettingsSecond = 144, kSettingsName = 656;

}  // namespace guest::screen_sets::xml_names
