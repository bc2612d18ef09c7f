#include "src/gpu_adapters.h"

#include <gtest/gtest.h>

namespace {

// Without Direct3D 12 every question gets the "no adapter" answer, whatever the selection.
TEST(GraphicsAdaptersTest, NoDirect3D12MeansNoAdapters) {
  EXPECT_FALSE(pugil::CanListGraphicsAdapters());
  EXPECT_TRUE(pugil::ListGraphicsAdapters().empty());
  for (int32_t selection : {pugil::kAdapterAutomatic, pugil::kAdapterSoftware, -7, 0, 1, 5}) {
    SCOPED_TRACE(selection);
    const pugil::RuntimeAdapterInfo info = pugil::ResolveRuntimeAdapter(selection);
    EXPECT_FALSE(info.found);
    EXPECT_EQ(info.index, -1);
    EXPECT_TRUE(info.name.empty());
    EXPECT_EQ(info.vendor_id, 0u);
    EXPECT_EQ(info.device_id, 0u);
  }
}

}  // namespace
