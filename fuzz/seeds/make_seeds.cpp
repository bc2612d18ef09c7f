// Writes the binary seeds of the package and executable-header targets into the corpus folder given as its
// argument (fuzz/corpus), from the builders the tests use. The text seeds are written by hand.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/runtime/xex_builder.h"
#include "tests/src/support/package_builder.h"

namespace {

namespace fs = std::filesystem;
using pugil::testing::PackageBuilder;

template <typename Bytes>
void Put(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A small header keeps the seeds small: the data area then starts at the first block.
PackageBuilder Small() {
  PackageBuilder b;
  b.header_size = 0x400;
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds CORPUS_FOLDER\n");
    return 2;
  }
  const fs::path corpus = argv[1];

  {
    PackageBuilder b = Small();
    Put(corpus / "package" / "empty.pkg", b.Build());
  }
  {
    PackageBuilder b = Small();
    b.title_id = 0x58411234;
    b.display_name = u"Pugilon";
    const uint16_t data = b.AddFolder("data");
    b.AddFile("readme.txt", "hello");
    b.AddFile("a.bin", std::string(5000, 'a'), data);
    b.AddFile("empty", "", data);
    b.AddFreeSlot();
    b.AddFile("b.bin", "bye", b.AddFolder("nested", data));
    Put(corpus / "package" / "tree.pkg", b.Build());
  }
  {
    PackageBuilder b = Small();
    b.magic = "LIVE";
    b.AddFile("same", "first version, longer");
    b.AddFile("same", "second");
    Put(corpus / "package" / "same_path.pkg", b.Build());
  }
  {
    PackageBuilder b = Small();
    b.magic = "PIRS";
    b.AddFile("con", "a device name");
    Put(corpus / "package" / "unsafe_name.pkg", b.Build());
  }

  vela::xex::ExecutionInfo info;
  info.version = pugil::testing::MakeXexVersion(0, 0, 2, 3);
  info.title_id = 0x584109C2u;
  Put(corpus / "xex_header" / "full.xex", pugil::testing::XexBuilder()
                                              .ModuleFlags(1)
                                              .Security(0x02C10000u, 0x82000000u)
                                              .ExecutionInfo(info)
                                              .EntryPoint(0x8217A5B0u)
                                              .ImageBase(0x82000000u)
                                              .OriginalPeName("pugilon.pe")
                                              .BaseFileFormat(1, 2, {0x00, 0x00, 0x80, 0x00})
                                              .Build());
  Put(corpus / "xex_header" / "minimal.xex", pugil::testing::XexBuilder().Security(0x1000, 0x82000000u).Build());
  Put(corpus / "xex_header" / "version_only.xex", pugil::testing::MakeXex(0x00040006, info.version, 64));
  return 0;
}
