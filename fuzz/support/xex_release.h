// The release executable the Title Update patch target applies its inputs onto, and its seeds are made for: a
// plain 16 KiB image of version 0.0.1.3 whose every byte tells where it is.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/runtime/xex_builder.h"

namespace pugil::fuzz {

inline std::vector<uint8_t> ReleaseImage() {
  std::vector<uint8_t> image(0x4000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 3 + (i >> 8));
  return image;
}

inline testing::XexBuilder ReleaseBuilder() {
  return testing::XexBuilder()
      .ExecutionInfo(testing::MakeXexVersion(0, 0, 1, 3), 0x584109C2u)
      .EntryPoint(0x82001000u)
      .PlainImage(ReleaseImage());
}

}  // namespace pugil::fuzz
