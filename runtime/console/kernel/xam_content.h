// What the stand-in's content calls share: the content-data record the game hands them and where a user's
// contents lie in the content folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace guest::console {

// The content-data record (308 bytes): +0 device id, +4 content type, +8 display name (128 UTF-16 characters),
// +264 file name (42 bytes).
inline constexpr uint32_t kContentDataSize = 308;
inline constexpr uint32_t kContentTypeOffset = 4;
inline constexpr uint32_t kContentDisplayNameOffset = 8;
inline constexpr uint32_t kContentDisplayNameChars = 128;
inline constexpr uint32_t kContentFileNameOffset = 264;
inline constexpr uint32_t kContentFileNameSize = 42;

std::filesystem::path ContentPath(uint32_t user, const std::string& name);
std::filesystem::path ContentHeaderPath(uint32_t user, const std::string& name);
// Reads a content's header; false when the content is damaged (no header, or its files do not hold the bytes the
// header records).
bool ReadContentHeader(uint32_t user, const std::string& name, std::u16string* display_name);
// A file name that names one folder of the user's (no separators, no parent).
bool ValidContentName(const std::string& name);
std::string ContentName(const uint8_t* base, uint32_t content_data);

}  // namespace guest::console
