// The graphics adapters that can run the game's Direct3D 12 renderer: the list the launcher's graphics page
// offers and the adapter setting is checked against, and the adapter the renderer would pick for a value of the
// d3d12_adapter flag.
//
// This build has no Direct3D 12 and no DXGI: the list is always empty and no adapter is ever found, which the
// settings treat as having no usable Direct3D 12 card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pugil {

struct GraphicsAdapterRow {
  uint32_t index = 0;  // position in the system's adapter enumeration
  std::string name;    // UTF-8
};

struct RuntimeAdapterInfo {
  int32_t index = -1;
  std::string name;
  uint32_t vendor_id = 0;
  uint32_t device_id = 0;
  bool found = false;
};

// Selection values of d3d12_adapter.
inline constexpr int32_t kAdapterAutomatic = -1;
inline constexpr int32_t kAdapterSoftware = -2;

// Whether this system can list its graphics adapters at all. Where it cannot, an empty list is how things are,
// not a missing card: the window's OpenGL driver draws on the card the desktop gives it.
bool CanListGraphicsAdapters();
std::vector<GraphicsAdapterRow> ListGraphicsAdapters();
RuntimeAdapterInfo ResolveRuntimeAdapter(int32_t selection);

}  // namespace pugil
