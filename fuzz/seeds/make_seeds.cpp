// Writes the binary seeds of the package, executable-header and archive targets into the corpus folder given
// as its argument (fuzz/corpus), from the builders the tests use and a small archive writer. The text seeds are
// written by hand.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/vela/xex/delta_patch.h"
#include "runtime/vela/xex/lzx.h"
#include "fuzz/support/xex_release.h"
#include "tests/runtime/lzx_delta_writer.h"
#include "tests/runtime/xex_builder.h"
#include "tests/src/support/package_builder.h"

namespace {

namespace fs = std::filesystem;
using pugil::testing::PackageBuilder;

// Bytes may be a vector or a string: only data() and size() over one contiguous run are used.
// Opening with trunc replaces a seed left by an earlier run, so the corpus can be rebuilt in
// place.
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

// Overwrites four bytes that must already be there; it never grows the vector. The low byte goes
// first: 0x1A475046 at 0 becomes 46 50 47 1A.
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// The name is taken by value because it is folded in place before the CRC-32. Data\Stage.BIN and
// data/stage.bin both fold to DATA/STAGE.BIN and so share a key. Only ASCII letters are folded,
// whatever the locale.
uint32_t KeyOf(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name.data()), uInt(name.size())));
}

// The name reaches the index only as its KeyOf value, so two entries whose names differ only in
// case get equal keys.
struct ArchiveEntry {
  std::string name;
  std::string data;
  int level = 9;         // 0: stored blocks
  bool damaged = false;  // bytes of the stream flipped
};

// An archive in the game's format: a 2048-byte header (magic, entry count), the 16-byte entries padded to a
// multiple of 2048 bytes, then one zlib stream per entry. The header's unused bytes from +8 carry the fuzz
// target's script: no failures, pieces of `piece` bytes, and the entries' names to look up (as given, so a
// name may differ from its entry's in case and separators).
std::vector<uint8_t> BuildArchive(const std::vector<ArchiveEntry>& entries, const std::vector<std::string>& lookups,
                                  uint16_t piece) {
  const size_t n = entries.size();
  // The index is rounded up to whole 2048-byte units: 6 entries take 96 bytes, padded to 2048, so
  // the first stream starts at 4096. 128 entries fill one unit exactly, and none leave just the
  // header.
  std::vector<uint8_t> out(2048 + (16 * n + 2047) / 2048 * 2048, 0);
  PutLe32(out, 0, 0x1A475046);
  PutLe32(out, 4, uint32_t(n));
  // The piece size is stored low byte first: 700 is 0x02BC, so byte 10 is BC and byte 11 is 02.
  out[10] = uint8_t(piece);
  out[11] = uint8_t(piece >> 8);
  size_t at = 12;
  // Stepping by size + 1 leaves one of the zero bytes already there as each name's terminator. The
  // names with their terminators have to fit in the 2036 bytes after +12, since the index starts
  // at 2048.
  for (const std::string& name : lookups) {
    std::copy(name.begin(), name.end(), out.begin() + long(at));
    at += name.size() + 1;
  }
  for (size_t i = 0; i < n; ++i) {
    const ArchiveEntry& e = entries[i];
    // compressBound gives the worst case for the buffer; compress2 then lowers packed_size to the
    // length really written, and the resize below drops the unused tail so that it is not stored.
    uLongf packed_size = compressBound(uLong(e.data.size()));
    std::vector<uint8_t> packed(packed_size);
    compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(e.data.data()), uLong(e.data.size()),
              e.level);
    packed.resize(packed_size);
    if (e.damaged) {
      // Starting at 2 keeps the two-byte zlib header valid, so a reader gets as far as the
      // compressed data. Every third byte after that is changed, which always touches the
      // four-byte checksum at the end too. The length stays the same.
      for (size_t k = 2; k < packed.size(); k += 3) packed[k] ^= 0x5A;
    }
    PutLe32(out, 2048 + 16 * i, KeyOf(e.name));
    // An index entry is key, offset, packed size, unpacked size. The offset is out.size() counted
    // from the start of the archive, so these fields have to be written before the stream is
    // appended.
    PutLe32(out, 2048 + 16 * i + 4, uint32_t(out.size()));
    PutLe32(out, 2048 + 16 * i + 8, uint32_t(packed.size()));
    PutLe32(out, 2048 + 16 * i + 12, uint32_t(e.data.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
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
    // AddFolder's result is the parent handed to later calls, so a folder must be added before
    // what it holds. The free slot comes after the first entries and before the nested folder,
    // leaving a gap in the middle of the listing.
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
    // Two entries share one path but differ in length, 21 bytes against 6, so the size alone tells
    // which one was taken.
    b.AddFile("same", "first version, longer");
    b.AddFile("same", "second");
    Put(corpus / "package" / "same_path.pkg", b.Build());
  }
  {
    PackageBuilder b = Small();
    b.magic = "PIRS";
    // Windows reserves CON as a device name in any case, so this entry cannot become an ordinary
    // file there.
    b.AddFile("con", "a device name");
    Put(corpus / "package" / "unsafe_name.pkg", b.Build());
  }

  // Shared by the header, image and patch seeds below. The patches repeat its version and title in
  // the rewritten execution info and its version in the descriptor, so a change here carries
  // through to them all.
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

  {
    std::vector<uint8_t> image(0x2000);
    // 13 is odd, so the pattern runs through all 256 byte values before it repeats, and a shift of
    // less than 256 bytes shows.
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 13);
    // Big-endian pairs of stored bytes and zeros to follow: 0x1000 stored then 0x800 zeros, 0x800
    // stored then none (the last word stays 0). The stored parts add up to the 0x1800 bytes of
    // basic, and the whole to the image's 0x2000.
    std::vector<uint8_t> blocks(16);
    pugil::testing::PutBe32(blocks, 0, 0x1000);
    pugil::testing::PutBe32(blocks, 4, 0x800);
    pugil::testing::PutBe32(blocks, 8, 0x800);
    const std::vector<uint8_t> basic(image.begin(), image.begin() + 0x1800);
    Put(corpus / "xex_image" / "plain.xex", pugil::testing::XexBuilder()
                                                .ExecutionInfo(info)
                                                .PlainImage(image)
                                                .ImportLibraries({{"xboxkrnl.exe", {0x82000010u, 0x82000020u}}})
                                                .Build());
    Put(corpus / "xex_image" / "basic.xex",
        pugil::testing::XexBuilder().PlainImage(image).BaseFileFormat(0, 1, blocks).StoredData(basic).Build());
    // The last byte odd: the target sets its console key.
    std::vector<uint8_t> encrypted = pugil::testing::XexBuilder().PlainImage(image).BaseFileFormat(1, 0).Build();
    encrypted.back() |= 1;
    Put(corpus / "xex_image" / "encrypted.xex", encrypted);
    Put(corpus / "xex_image" / "zeros.xex", pugil::testing::XexBuilder().ZeroImage(0x20000, 0x82000000u).Build());
    // 0x9000 bytes is more than one 32 KiB LZX frame: a full one and a short one of 0x1000.
    std::vector<uint8_t> frames(0x9000);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = uint8_t(i * 5);
    Put(corpus / "xex_image" / "lzx.xex",
        pugil::testing::XexBuilder().PlainImage(frames).LzxImage(frames, 0x8000, 1).Build());
  }
  {
    // Title Update patches onto the patch target's release: the headers' version rewritten, then a block of
    // each kind (zeros, a copy, new bytes, bytes kept by matches into the release's).
    namespace t = pugil::testing;
    pugil::testing::XexBuilder::Layout layout;
    // Built only to fill in the layout; the bytes are dropped. The patches need the release's
    // header size and the place of its execution info, so they must come from the same builder as
    // the release.
    pugil::fuzz::ReleaseBuilder().Build(&layout);
    const uint32_t info_at = layout.data_offsets.at(vela::xex::kKeyExecutionInfo);
    std::vector<uint8_t> update_info(vela::xex::kExecutionInfoSize);
    t::PutBe32(update_info, 0x04, info.version);
    t::PutBe32(update_info, 0x0C, info.title_id);
    // One patch record: old address, new address, bytes made and bytes of data that follow, all
    // big-endian, then the data. Both sizes are 16-bit, so neither may pass 0xFFFF. A data size of
    // 0 means a zero fill and 1 a copy from the old address; larger ones hold LZX data.
    auto block = [](uint32_t old_address, uint32_t new_address, uint16_t made, const std::vector<uint8_t>& data) {
      std::vector<uint8_t> out(vela::xex::kPatchBlockHeaderSize);
      t::PutBe32(out, 0, old_address);
      t::PutBe32(out, 4, new_address);
      t::PutBe16(out, 8, made);
      t::PutBe16(out, 10, uint16_t(data.size()));
      out.insert(out.end(), data.begin(), data.end());
      return out;
    };
    // The steps must make exactly the 64 bytes their record declares: 2 literals, 7 matches of 8
    // and 6 literals. With the old 64 bytes as the window before them, a distance of 64 keeps each
    // byte in its place, so old bytes 2 to 57 survive between AB and CDEFGH.
    std::vector<t::LzxStep> steps = {{0, 0, 'A'}, {0, 0, 'B'}};
    for (int i = 0; i < 7; ++i) steps.push_back({64, 8, 0});
    for (uint8_t c : {'C', 'D', 'E', 'F', 'G', 'H'}) steps.push_back({0, 0, c});
    std::vector<uint8_t> blocks = block(0, 0x100, 0x40, {});
    for (const auto& more : {block(0x2000, 0x400, 0x100, {0}), block(0x800, 0x800, 6, t::LzxDeltaStored({1, 2, 3, 4, 5, 6})),
                             block(0x3000, 0x1000, 64, t::LzxDeltaVerbatim(steps, 17, t::LzxSlotOf(64)))}) {
      blocks.insert(blocks.end(), more.begin(), more.end());
    }
    // The descriptor is built without its leading size word, hence the 4 bytes less, and its field
    // offsets count from after that word. The window bytes 00 02 00 00 are 0x20000, matching the
    // 17-bit window of the verbatim block above.
    auto patch = [&](uint32_t source_version) {
      std::vector<uint8_t> descriptor(vela::xex::kDeltaDescriptorSize - 4);
      t::PutBe32(descriptor, 0x00, info.version);
      t::PutBe32(descriptor, 0x04, source_version);
      t::PutBe32(descriptor, 0x2C, layout.header_size);
      t::PutBe32(descriptor, 0x34, layout.header_size);
      t::PutBe32(descriptor, 0x40, 0x4000);
      // Old and new address are the same, so the execution info is replaced where it stands in the
      // headers.
      const auto header_block = block(info_at, info_at, uint16_t(update_info.size()), t::LzxDeltaStored(update_info));
      descriptor.insert(descriptor.end(), header_block.begin(), header_block.end());
      return pugil::testing::XexBuilder()
          .ExecutionInfo(info)
          .Security(0x4000, 0x82000000u)
          .BaseFileFormat(0, vela::xex::kCompressionDelta, {0x00, 0x02, 0x00, 0x00})
          .Raw(vela::xex::kKeyDeltaPatchDescriptor, pugil::testing::XexBuilder::SizedData(descriptor))
          .StoredData(blocks)
          .Build();
    };
    // The two patches are built alike except for the source version they ask for.
    Put(corpus / "xex_patch" / "update.xexp", patch(0x00000103u));
    Put(corpus / "xex_patch" / "other_release.xexp", patch(0x00000102u));

    // The same records as a chain of blocks, each led by the next one's size and digest: the copy without its
    // byte, the LZX data as plain streams in a window of 32 KiB.
    std::vector<uint8_t> list = block(0, 0x100, 0x40, {});
    auto copy = block(0x2000, 0x400, 0x100, {});
    t::PutBe16(copy, 10, 1);
    const auto verbatim = t::LzxPlain(t::LzxDeltaVerbatim(steps, 15, t::LzxSlotOf(64)));
    for (const auto& more : {copy, block(0x800, 0x800, 6, t::LzxPlain(t::LzxDeltaStored({1, 2, 3, 4, 5, 6}))),
                             block(0x3000, 0x1000, 64, verbatim)}) {
      list.insert(list.end(), more.begin(), more.end());
    }
    std::vector<std::vector<uint8_t>> chain;
    // Records are cut wherever 0x20 bytes end, not at their borders: the first two take 24 bytes,
    // so the third one's 12-byte header is split 8 and 4 between blocks. Each block is a zeroed
    // header, a big-endian chunk length (00 20), the chunk, and a zero length that ends it.
    for (size_t at = 0; at < list.size(); at += 0x20) {
      const size_t chunk = std::min<size_t>(0x20, list.size() - at);
      std::vector<uint8_t> one(vela::xex::kChainBlockHeaderSize);
      one.push_back(uint8_t(chunk >> 8));
      one.push_back(uint8_t(chunk));
      one.insert(one.end(), list.begin() + long(at), list.begin() + long(at + chunk));
      one.insert(one.end(), {0, 0});
      chain.push_back(std::move(one));
    }
    std::vector<uint8_t> format = {0x00, 0x00, 0x80, 0x00};
    // After the four window bytes come the first block's size at +4 and its digest at +8, which
    // SealChain fills in. Sealing has to wait until the blocks are complete, as each digest covers
    // the whole next block.
    format.resize(8 + vela::xex::kBlockDigestSize);
    t::XexBuilder::SealChain(chain, format, 4);
    std::vector<uint8_t> chained;
    for (const auto& one : chain) chained.insert(chained.end(), one.begin(), one.end());
    std::vector<uint8_t> descriptor(vela::xex::kDeltaDescriptorSize - 4);
    t::PutBe32(descriptor, 0x00, info.version);
    t::PutBe32(descriptor, 0x04, 0x00000103u);
    t::PutBe32(descriptor, 0x2C, layout.header_size);
    t::PutBe32(descriptor, 0x34, layout.header_size);
    t::PutBe32(descriptor, 0x40, 0x4000);
    const auto header_block =
        block(info_at, info_at, uint16_t(update_info.size()), t::LzxPlain(t::LzxDeltaStored(update_info)));
    descriptor.insert(descriptor.end(), header_block.begin(), header_block.end());
    // The descriptor is captured by reference and shared by all the chained seeds; its header
    // record is a plain LZX stream like those in the chain. Each format passed in must name the 32
    // KiB window the verbatim data was made for.
    auto chain_patch = [&](const std::vector<uint8_t>& chain_format, const std::vector<uint8_t>& stored) {
      return pugil::testing::XexBuilder()
          .ExecutionInfo(info)
          .Security(0x4000, 0x82000000u)
          .BaseFileFormat(0, vela::xex::kCompressionDelta, chain_format)
          .Raw(vela::xex::kKeyDeltaPatchDescriptor, pugil::testing::XexBuilder::SizedData(descriptor))
          .StoredData(stored)
          .Build();
    };
    Put(corpus / "xex_patch" / "chained.xexp", chain_patch(format, chained));

    // The same records with each block holding its own straight after its header, ended by an all-zero record:
    // the zero fill (from the old address 0) and the copy in one block, the LZX records in the next.
    const size_t split = 2 * vela::xex::kPatchBlockHeaderSize;
    std::vector<std::vector<uint8_t>> direct = {std::vector<uint8_t>(list.begin(), list.begin() + long(split)),
                                                std::vector<uint8_t>(list.begin() + long(split), list.end())};
    for (auto& one : direct) {
      one.insert(one.begin(), vela::xex::kChainBlockHeaderSize, 0);
      one.resize(one.size() + vela::xex::kPatchBlockHeaderSize + 4, 0);
    }
    std::vector<uint8_t> direct_format = {0x00, 0x00, 0x80, 0x00};
    direct_format.resize(8 + vela::xex::kBlockDigestSize);
    t::XexBuilder::SealChain(direct, direct_format, 4);
    std::vector<uint8_t> direct_data;
    for (const auto& one : direct) direct_data.insert(direct_data.end(), one.begin(), one.end());
    Put(corpus / "xex_patch" / "direct.xexp", chain_patch(direct_format, direct_data));

    // Both chains with bytes other than zeros in the last block's digest field (it names no next block), each
    // block sealed again so that it matches the digest given for it: they load as they are.
    auto name_a_last_digest = [](std::vector<std::vector<uint8_t>> blocks, std::vector<uint8_t> chain_format) {
      for (size_t i = 0; i < vela::xex::kBlockDigestSize; ++i) blocks.back()[4 + i] = uint8_t(0xA5 ^ (i * 29));
      // Runs from the last block but one down to the first, because storing a digest in a block
      // changes that block's own digest. With three blocks it does 1, then 0; the first block's
      // digest then goes into the format at +8.
      for (size_t b = blocks.size() - 1; b-- > 0;) {
        const auto digest = t::XexBuilder::Sha1(blocks[b + 1]);
        std::copy(digest.begin(), digest.end(), blocks[b].begin() + 4);
      }
      const auto first = t::XexBuilder::Sha1(blocks.front());
      std::copy(first.begin(), first.end(), chain_format.begin() + 8);
      std::vector<uint8_t> data;
      for (const auto& one : blocks) data.insert(data.end(), one.begin(), one.end());
      return std::make_pair(chain_format, data);
    };
    const auto [named_format, named_data] = name_a_last_digest(chain, format);
    Put(corpus / "xex_patch" / "chained_last_digest.xexp", chain_patch(named_format, named_data));
    const auto [named_direct_format, named_direct_data] = name_a_last_digest(direct, direct_format);
    Put(corpus / "xex_patch" / "direct_last_digest.xexp", chain_patch(named_direct_format, named_direct_data));
  }

  // The entries cover a compressed stream, a stored one, a damaged one, an empty one and two names
  // with the same key but different data. The lookups reach the first through other case and
  // separators, and one matches no entry.
  const std::vector<ArchiveEntry> entries = {{"data/stage.bin", std::string(3000, 's') + "end"},
                                             {"data/sound/bank.xwb", "stored bytes", 0},
                                             {"bad.bin", std::string(500, 'b'), 9, true},
                                             {"empty", ""},
                                             {"DUP.TXT", "first"},
                                             {"dup.txt", "second"}};
  const std::vector<std::string> lookups = {"Data\\Stage.BIN", "data/sound/bank.xwb", "bad.bin", "empty",
                                            "dup.txt", "missing"};
  const std::vector<uint8_t> archive = BuildArchive(entries, lookups, 700);
  Put(corpus / "archive" / "small.fpg", archive);
  // The index stays whole, but the last entries' offsets and sizes now reach past the end of the
  // file.
  Put(corpus / "archive" / "cut_in_data.fpg", std::vector<uint8_t>(archive.begin(), archive.end() - 40));
  // 40 bytes of index are two whole entries and the key and offset of a third, while the header
  // still counts six.
  Put(corpus / "archive" / "cut_in_index.fpg", std::vector<uint8_t>(archive.begin(), archive.begin() + 2048 + 40));
  Put(corpus / "archive" / "header_only.fpg", std::vector<uint8_t>(archive.begin(), archive.begin() + 2048));
  Put(corpus / "archive" / "empty.fpg", std::vector<uint8_t>());
  std::vector<uint8_t> huge_index = archive;
  // 0x00100001 entries of 16 bytes would need an index of 0x01000010 bytes, just over 16 MiB, far
  // more than the file holds.
  PutLe32(huge_index, 4, 0x00100001);
  Put(corpus / "archive" / "huge_index.fpg", huge_index);
  std::vector<uint8_t> no_event = archive;
  // Bytes 8 and 9 belong to the target's script, not to the magic or the count, so the archive
  // itself is unchanged in this seed and the next.
  no_event[8] = 1;
  Put(corpus / "archive" / "no_event.fpg", no_event);
  std::vector<uint8_t> allocation_fails = archive;
  allocation_fails[9] = 3;  // the first entry's inflated buffer
  Put(corpus / "archive" / "allocation_fails.fpg", allocation_fails);
  return 0;
}
