// Reading an executable or a patch whole: every byte, or nothing when the file cannot be sized or a read comes
// back short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "runtime/vela/runtime.h"

namespace read_whole_file_test {

// Bytes behind a stream whose end lies `claimed` bytes from its start, whatever the bytes are: a file that
// shrinks while it is read, or a disk that stops answering part-way.
class ClaimedSizeBuffer : public std::streambuf {
 public:
  ClaimedSizeBuffer(std::string bytes, std::streamoff claimed) : bytes_(std::move(bytes)), claimed_(claimed) {}

 protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    const off_type from = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? at_ : claimed_;
    at_ = from + off;
    return pos_type(at_);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
    at_ = off_type(pos);
    return pos;
  }
  std::streamsize xsgetn(char* out, std::streamsize n) override {
    const std::streamsize left = std::max<std::streamsize>(0, std::streamsize(bytes_.size()) - at_);
    const std::streamsize got = std::min(n, left);
    std::copy_n(bytes_.data() + at_, got, out);
    at_ += got;
    return got;
  }
  int_type underflow() override {
    return at_ < off_type(bytes_.size()) ? traits_type::to_int_type(bytes_[size_t(at_)]) : traits_type::eof();
  }
  int_type uflow() override {
    const int_type c = underflow();
    if (c != traits_type::eof()) ++at_;
    return c;
  }

 private:
  std::string bytes_;
  off_type claimed_;
  off_type at_ = 0;
};

TEST(ReadWholeFileTest, AllTheBytesOrNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    std::streamoff claimed;
    bool read;
  } const cases[] = {
      {"whole", "XEX2 and the rest", 17, true},
      {"empty", "", 0, true},
      {"a read that comes back short", "XEX2 and", 17, false},
      {"one byte short", std::string(4095, 'x'), 4096, false},
      {"no size", "XEX2", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClaimedSizeBuffer buffer(c.bytes, c.claimed);
    std::istream in(&buffer);
    std::vector<uint8_t> out = {0xAA};
    ASSERT_EQ(vela::runtime_detail::ReadWholeStream(in, out), c.read);
    if (c.read) EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes);
  }
}

}  // namespace read_whole_file_test
