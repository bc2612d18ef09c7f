// Big-endian access to guest memory: one flat 32-bit space at a host base pointer.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "runtime/vela/ppc/context.h"

namespace vela {

// Guest addresses at or above this land 4 KiB higher in the host reservation.
inline constexpr uint32_t kGuestHighRegion = 0xE0000000u;
inline constexpr uint32_t kGuestHighRegionShift = 0x1000u;
// Size of the host reservation that holds the whole guest space: 4 GiB, the 4 KiB the high region moves up,
// and one spare page past the top, so that an access of up to 16 bytes that starts at the last guest
// addresses stays inside the reservation.
inline constexpr uint64_t kGuestReservationSize = 0x100000000ull + 0x1000ull + 0x1000ull;

// Host offset of a guest address. The rule is applied to the address an access starts at; the bytes of one
// access are contiguous on the host.
inline constexpr uint64_t GuestOffset(uint32_t address) {
  return uint64_t(address) + (address >= kGuestHighRegion ? kGuestHighRegionShift : 0u);
}

inline uint8_t* GuestPtr(uint8_t* base, uint32_t address) { return base + GuestOffset(address); }
inline const uint8_t* GuestPtr(const uint8_t* base, uint32_t address) { return base + GuestOffset(address); }

template <typename T>
inline T LoadRaw(const uint8_t* base, uint32_t address) {
  T value;
  std::memcpy(&value, GuestPtr(base, address), sizeof(T));
  return value;
}

template <typename T>
inline void StoreRaw(uint8_t* base, uint32_t address, T value) {
  std::memcpy(GuestPtr(base, address), &value, sizeof(T));
}

inline uint8_t Load8(const uint8_t* base, uint32_t address) { return *GuestPtr(base, address); }
// The length of the NUL-terminated byte string at a guest address, counting at most `limit` bytes.
inline uint32_t GuestStrLen(const uint8_t* base, uint32_t address, uint32_t limit = 0xFFFFFFFFu) {
  uint32_t n = 0;
  while (n < limit && Load8(base, address + n) != 0) ++n;
  return n;
}
// The NUL-terminated byte string at a guest address, at most `limit` bytes of it.
inline std::string LoadCString(const uint8_t* base, uint32_t address, uint32_t limit = 0xFFFFFFFFu) {
  std::string s;
  for (uint32_t i = 0; i < limit; ++i) {
    const char c = char(Load8(base, address + i));
    if (!c) break;
    s.push_back(c);
  }
  return s;
}
inline uint16_t Load16(const uint8_t* base, uint32_t address) {
  return __builtin_bswap16(LoadRaw<uint16_t>(base, address));
}
inline uint32_t Load32(const uint8_t* base, uint32_t address) {
  return __builtin_bswap32(LoadRaw<uint32_t>(base, address));
}
inline uint64_t Load64(const uint8_t* base, uint32_t address) {
  return __builtin_bswap64(LoadRaw<uint64_t>(base, address));
}
inline int8_t LoadS8(const uint8_t* base, uint32_t address) { return int8_t(Load8(base, address)); }
inline int16_t LoadS16(const uint8_t* base, uint32_t address) { return int16_t(Load16(base, address)); }
inline int32_t LoadS32(const uint8_t* base, uint32_t address) { return int32_t(Load32(base, address)); }
inline float LoadFloat(const uint8_t* base, uint32_t address) { return std::bit_cast<float>(Load32(base, address)); }
inline double LoadDouble(const uint8_t* base, uint32_t address) {
  return std::bit_cast<double>(Load64(base, address));
}

inline void Store8(uint8_t* base, uint32_t address, uint8_t value) { *GuestPtr(base, address) = value; }
inline void Store16(uint8_t* base, uint32_t address, uint16_t value) {
  StoreRaw<uint16_t>(base, address, __builtin_bswap16(value));
}
inline void Store32(uint8_t* base, uint32_t address, uint32_t value) {
  StoreRaw<uint32_t>(base, address, __builtin_bswap32(value));
}
inline void Store64(uint8_t* base, uint32_t address, uint64_t value) {
  StoreRaw<uint64_t>(base, address, __builtin_bswap64(value));
}
inline void StoreFloat(uint8_t* base, uint32_t address, float value) {
  Store32(base, address, std::bit_cast<uint32_t>(value));
}
inline void StoreDouble(uint8_t* base, uint32_t address, double value) {
  Store64(base, address, std::bit_cast<uint64_t>(value));
}

// A vector register holds its 16 bytes reversed against guest memory.
inline PPCVRegister Load128(const uint8_t* base, uint32_t address) {
  PPCVRegister value;
  const uint8_t* src = GuestPtr(base, address);
  for (int i = 0; i < 16; ++i) value.u8[i] = src[15 - i];
  return value;
}
inline void Store128(uint8_t* base, uint32_t address, const PPCVRegister& value) {
  uint8_t* dst = GuestPtr(base, address);
  for (int i = 0; i < 16; ++i) dst[i] = value.u8[15 - i];
}

// Guest ranges that are contiguous on the host: the high region's move splits a range at 0xE0000000, and a
// range that runs past the top of the 32-bit space goes on at address 0.
inline uint32_t ContiguousBytes(uint32_t address, uint32_t size) {
  const uint64_t end = uint64_t(address) + size;
  uint64_t stop = end;
  if (address < kGuestHighRegion && end > kGuestHighRegion) stop = kGuestHighRegion;
  if (stop > 0x100000000ull) stop = 0x100000000ull;
  return uint32_t(stop - address);
}

// Calls fn(guest address, host pointer, length) for each host-contiguous piece of a guest range, in order.
template <typename Base, typename Fn>
inline void ForEachGuestPiece(Base* base, uint32_t address, uint32_t size, Fn&& fn) {
  while (size) {
    const uint32_t n = ContiguousBytes(address, size);
    fn(address, GuestPtr(base, address), n);
    address += n;  // wraps to 0 past the top
    size -= n;
  }
}

// Copies between host buffers and guest memory.
inline void GuestWrite(uint8_t* base, uint32_t dst, const void* src, uint32_t size) {
  const uint8_t* from = static_cast<const uint8_t*>(src);
  ForEachGuestPiece(base, dst, size, [&](uint32_t, uint8_t* p, uint32_t n) {
    std::memcpy(p, from, n);
    from += n;
  });
}
inline void GuestRead(const uint8_t* base, uint32_t src, void* dst, uint32_t size) {
  uint8_t* to = static_cast<uint8_t*>(dst);
  ForEachGuestPiece(base, src, size, [&](uint32_t, const uint8_t* p, uint32_t n) {
    std::memcpy(to, p, n);
    to += n;
  });
}
inline void GuestFill(uint8_t* base, uint32_t dst, uint8_t value, uint32_t size) {
  ForEachGuestPiece(base, dst, size, [&](uint32_t, uint8_t* p, uint32_t n) { std::memset(p, value, n); });
}

// Byte copies within guest memory; ranges may overlap, as with memmove. A range that is one host piece at
// both ends is moved in place; one that is split goes through a host buffer.
inline void GuestCopy(uint8_t* base, uint32_t dst, uint32_t src, uint32_t size) {
  if (!size) return;
  if (ContiguousBytes(dst, size) == size && ContiguousBytes(src, size) == size) {
    std::memmove(GuestPtr(base, dst), GuestPtr(base, src), size);
    return;
  }
  std::string buffer(size, '\0');
  GuestRead(base, src, buffer.data(), size);
  GuestWrite(base, dst, buffer.data(), size);
}

// A big-endian value as it lies in guest memory, for host structures that mirror guest records.
template <typename T>
inline T ByteSwap(T value) {
  static_assert(std::is_integral_v<T>);
  if constexpr (sizeof(T) == 1) {
    return value;
  } else if constexpr (sizeof(T) == 2) {
    return T(__builtin_bswap16(uint16_t(value)));
  } else if constexpr (sizeof(T) == 4) {
    return T(__builtin_bswap32(uint32_t(value)));
  } else {
    return T(__builtin_bswap64(uint64_t(value)));
  }
}

template <typename T>
struct be {
  T raw;
  T get() const { return ByteSwap(raw); }
  void set(T value) { raw = ByteSwap(value); }
  operator T() const { return get(); }
  be& operator=(T value) {
    set(value);
    return *this;
  }
};

}  // namespace vela
