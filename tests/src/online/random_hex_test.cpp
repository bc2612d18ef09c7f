/*
 * Checks that RandomHex(n) gives two lowercase hex digits per unit of n, so 64 for 32, and that
 * repeated calls differ.
 */
#include "src/online/random_hex.h"

#include <gtest/gtest.h>

#include <set>

namespace pugil::online {
namespace random_hex_test {

TEST(RandomHexTest, LengthsDigitsAndVariety) {
  EXPECT_EQ(RandomHex(0), "");
  for (const size_t n : {size_t{1}, size_t{3}, size_t{32}}) {
    const std::string text = RandomHex(n);
    EXPECT_EQ(text.size(), 2 * n);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
  }
  // The set drops repeats, so 16 entries mean 16 different tokens.
  std::set<std::string> tokens;
  for (int i = 0; i < 16; ++i) {
    tokens.insert(RandomHex(32));
  }
  EXPECT_EQ(tokens.size(), 16u);
}

}  // namespace random_hex_test
}  // namespace pugil::online
