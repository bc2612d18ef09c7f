/*
 * Checks SHA-256 digests from several directions: published vectors, one implementation against
 * the other, files against memory, and OpenSSL where it is linked. The choice of implementation is
 * a switch that outlives a single call, so the tests that set it also put it back to false.
 * Hashing in one call, hashing in pieces and hashing a file must all give the same lower-case hex
 * text. Random inputs come from fixed seeds, so a failing size can be repeated with the same
 * bytes.
 */
#include "os/sha256.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/src/support/package_builder.h"

#ifdef PUGIL_TEST_WITH_OPENSSL
#include <openssl/evp.h>
#endif

namespace pugil {
namespace {

namespace fs = std::filesystem;

// Each case runs on the processor's SHA extensions (where it has them) and on the portable code.
class Sha256EngineTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter is the value for the switch: true forces the portable code, false leaves the
  // extensions in use. Without extensions the false case is skipped, since it would have nothing
  // of its own to test.
  void SetUp() override {
    if (!GetParam() && !Sha256ShaExtensionsAvailable()) GTEST_SKIP() << "no SHA extensions on this processor";
    Sha256UsePortableCode(GetParam());
  }
  // Runs after a skipped SetUp too, so later tests start from the default.
  void TearDown() override { Sha256UsePortableCode(false); }
};

INSTANTIATE_TEST_SUITE_P(Engines, Sha256EngineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Portable" : "ShaExtensions";
                         });

TEST_P(Sha256EngineTest, StandardVectors) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // Around the padding boundary: 55 bytes fit with the length, 56 to 65 need a further block.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
      {std::string(128, 'a'), "6836cf13bac400e9105071cd6af47084dfacad4e5e302c94bfed24e013afb73e"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
    // The same bytes fed in uneven pieces.
    Sha256 sha;
    // The piece sizes run 1, 4, 13, 40, 24, 73, 26 and so on, so that pieces end at odd places
    // inside a 64-byte block and also cross its end. For 65 bytes the pieces are 1, 4, 13, 40 and
    // a last one cut from 24 to 7. The step stays between 1 and 97, so the loop always advances.
    // Empty input makes no Update call, which tests Finish on a fresh object.
    for (size_t at = 0, step = 1; at < c.input.size(); at += step, step = step * 3 % 97 + 1) {
      sha.Update(c.input.data() + at, std::min(step, c.input.size() - at));
    }
    EXPECT_EQ(Sha256ToHex(sha.Finish()), c.digest) << c.input.size() << " bytes in pieces";
  }
  // A null pointer is accepted when the length is zero and gives the digest of empty input.
  EXPECT_EQ(Sha256Hex(nullptr, 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Sha256Test, ExtensionsAndPortableCodeGiveTheSameDigests) {
  if (!Sha256ShaExtensionsAvailable()) GTEST_SKIP() << "no SHA extensions on this processor";
  std::mt19937 rng(11);
  // Sizes on both sides of one block, then long runs with a partial block at the end: 4095 is 63
  // whole blocks and 63 bytes.
  for (size_t size : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(4095), size_t(65536 + 17),
                      size_t(1048576 + 3)}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(rng());
    Sha256UsePortableCode(true);
    const std::string portable = Sha256Hex(bytes);
    // This also leaves the switch at its default, as this test has no fixture to do it.
    Sha256UsePortableCode(false);
    EXPECT_EQ(Sha256Hex(bytes), portable) << size << " bytes";
  }
}

TEST(Sha256Test, HashFileMatchesTheBytesAroundTheReadSize) {
  testing::TempDir dir;
  std::mt19937 rng(7);
  // An empty file, exactly 1 MiB, one byte more, and three times that with a remainder of 5.
  for (size_t size : {size_t(0), size_t(1048576), size_t(1048577), size_t(3 * 1048576 + 5)}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(rng());
    const fs::path file = dir / ("f" + std::to_string(size));
    testing::WriteFile(file, bytes);
    // Success must leave the caller's text alone, so the marker has to survive the call.
    std::string error = "untouched";
    const std::string digest = HashFileSha256(file, error);
    EXPECT_EQ(digest, Sha256Hex(bytes)) << size;
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(digest.size(), 64u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
}

TEST(Sha256Test, HashFileFailsOnAFolderOrAMissingFile) {
  testing::TempDir dir;
  // An empty result marks failure, because a real digest has 64 digits. Both paths must give the
  // same message, although the folder exists.
  for (const fs::path& path : {dir.path(), dir / "missing"}) {
    std::string error;
    EXPECT_EQ(HashFileSha256(path, error), "");
    EXPECT_EQ(error, "Cannot read " + path.string() + ".");
  }
}

TEST(Sha256Test, AgreesWithOpenSsl) {
#ifdef PUGIL_TEST_WITH_OPENSSL
  std::mt19937 rng(11);
  // Lengths 0 to 7 are all tried, then the gaps widen by about a seventh: 7, 9, 11, 13, 15, 18.
  for (size_t size = 0; size < 4200; size += 1 + size / 7) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(rng());
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // Stops the test on failure, as md would hold no digest to compare.
    ASSERT_EQ(EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr), 1);
    Sha256::Digest expected{};
    std::copy_n(md, expected.size(), expected.begin());
    EXPECT_EQ(Sha256Hex(bytes), Sha256ToHex(expected)) << size;
  }
#else
  GTEST_SKIP() << "the test program is not linked with libcrypto";
#endif
}

}  // namespace
}  // namespace pugil
