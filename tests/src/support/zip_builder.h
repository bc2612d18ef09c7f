// Small ZIP archives for the updater's tests, written with libzip: stored, deflated or otherwise compressed
// entries, folder entries, entries marked as symbolic links and encrypted ones.
#pragma once

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pugil::testing {

struct ZipEntry {
  std::string name;
  std::string data;
  int32_t method = ZIP_CM_DEFLATE;
  std::optional<uint32_t> unix_mode;  // upper half of the external attributes (0120777 for a link)
  const char* password = nullptr;     // encrypts the entry with AES-256
};

// Writes the entries in order into a new archive at path; false when libzip could not.
inline bool WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  bool ok = true;
  for (const ZipEntry& entry : entries) {
    if (!entry.name.empty() && entry.name.back() == '/') {
      ok = ok && zip_dir_add(archive, entry.name.substr(0, entry.name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8) >= 0;
      continue;
    }
    zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    const zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      ok = false;
      continue;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    ok = ok && zip_set_file_compression(archive, i, entry.method, 0) == 0;
    if (entry.unix_mode) {
      ok = ok && zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, *entry.unix_mode << 16) == 0;
    }
    if (entry.password) ok = ok && zip_file_set_encryption(archive, i, ZIP_EM_AES_256, entry.password) == 0;
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  return ok;
}

}  // namespace pugil::testing
