// A disk that fills up, for the tests of extraction and installation: files written through it go to the real disk
// until a byte limit is reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "src/install/package_extractor.h"

namespace pugil::testing {

// A disk that holds `limit` more bytes; the write that passes it fails as a full disk does, after writing what
// still fits. With `fail_close`, every close fails as well.
class FullDisk : public FileWriter {
 public:
  explicit FullDisk(uint64_t limit, bool fail_close = false) : limit_(limit), fail_close_(fail_close) {}

  std::unique_ptr<OutputFile> Create(const std::filesystem::path& path, std::error_code& ec) override {
    auto inner = DiskFileWriter().Create(path, ec);
    if (!inner) return nullptr;
    return std::make_unique<File>(this, std::move(inner));
  }

 private:
  struct File : OutputFile {
    File(FullDisk* disk, std::unique_ptr<OutputFile> inner) : disk(disk), inner(std::move(inner)) {}
    std::error_code Write(const void* data, size_t size) override {
      if (size > disk->limit_) {
        inner->Write(data, size_t(disk->limit_));
        disk->limit_ = 0;
        return std::make_error_code(std::errc::no_space_on_device);
      }
      disk->limit_ -= size;
      return inner->Write(data, size);
    }
    std::error_code Close() override {
      const std::error_code ec = inner->Close();
      if (disk->fail_close_) return std::make_error_code(std::errc::io_error);
      return ec;
    }
    FullDisk* disk;
    std::unique_ptr<OutputFile> inner;
  };

  uint64_t limit_;
  bool fail_close_;
};

}  // namespace pugil::testing
