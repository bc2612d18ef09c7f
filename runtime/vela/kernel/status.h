// Statuses the runtime returns, in the console kernel's (NT) numbering. A status below 0x40000000 is a success.
#pragma once

#include <cstdint>

namespace vela {

inline constexpr uint32_t kStatusSuccess = 0x00000000u;
inline constexpr uint32_t kStatusUnsuccessful = 0xC0000001u;
inline constexpr uint32_t kStatusNoMemory = 0xC0000017u;
// An encrypted executable and no console key to open it with.
inline constexpr uint32_t kStatusAccessDenied = 0xC0000022u;
// The file a path names does not exist (or is a folder where a file was expected).
inline constexpr uint32_t kStatusObjectNameNotFound = 0xC0000034u;
// A path that may not be used: it climbs out of its folder, is absolute, or holds a drive or device.
inline constexpr uint32_t kStatusObjectNameInvalid = 0xC0000033u;
// A path whose device no folder is mounted for.
inline constexpr uint32_t kStatusObjectPathNotFound = 0xC000003Au;
// A file that is not an executable of the console's format.
inline constexpr uint32_t kStatusInvalidImageFormat = 0xC000007Bu;
// An executable whose header is cut short or whose offsets and sizes do not fit.
inline constexpr uint32_t kStatusFileCorruptError = 0xC0000102u;
inline constexpr uint32_t kStatusUnexpectedIoError = 0xC00000E9u;
// A call made in the wrong order (loading before set-up, setting up twice).
inline constexpr uint32_t kStatusInvalidDeviceState = 0xC0000184u;
// A lookup that found nothing (an optional header the executable does not carry).
inline constexpr uint32_t kStatusNotFound = 0xC0000225u;

inline constexpr bool IsSuccessStatus(uint32_t status) { return status < 0x40000000u; }

}  // namespace vela
