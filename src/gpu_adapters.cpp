#include "src/gpu_adapters.h"

namespace pugil {

// Without the Direct3D 12 library there is nothing to enumerate: the outcome of a system where the library or
// the DXGI factory is missing.
bool CanListGraphicsAdapters() { return false; }

std::vector<GraphicsAdapterRow> ListGraphicsAdapters() { return {}; }

RuntimeAdapterInfo ResolveRuntimeAdapter(int32_t selection) {
  (void)selection;
  return RuntimeAdapterInfo{};
}

}  // namespace pugil
