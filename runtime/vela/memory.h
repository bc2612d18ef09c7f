// Guest memory: the host reservation that holds the whole 32-bit guest space, and the system heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace vela::memory {

class Memory {
 public:
  // Guest range the system heap hands out. It lies below the executable's image.
  static constexpr uint32_t kSystemHeapBase = 0x70000000u;
  static constexpr uint32_t kSystemHeapSize = 0x10000000u;

  Memory() = default;
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // Reserves 4 GiB + 4 KiB of host address space; pages are backed on first touch. False when the
  // reservation fails.
  bool Initialize();
  bool initialized() const { return base_ != nullptr; }

  uint8_t* virtual_membase() const { return base_; }

  // How many guest memories this process has mapped now.
  static size_t MappedCount();

  // Returns every page to zero and empties the system heap.
  void Reset();

  // Guest address of a new block of at least `size` bytes (alignment raised to 32), or 0 when the heap is
  // exhausted or the request is empty. `flags` bit 0 asks for zeroed memory; blocks are always zeroed here.
  uint32_t SystemHeapAlloc(uint32_t size, uint32_t alignment = 32, uint32_t flags = 1);
  // Frees a block; `size_out` receives its size (0 when the address is not a block of this heap).
  bool SystemHeapFree(uint32_t address, uint32_t* size_out = nullptr);

  // The 4 KiB pages of the heap that no block touches: the physical memory still free for the title.
  static constexpr uint32_t kPageSize = 4096;
  uint32_t SystemHeapFreePages();

  // The heap's range can be narrowed, which tests use to reach exhaustion quickly.
  void SetSystemHeapRange(uint32_t base, uint32_t size);

 private:
  uint8_t* base_ = nullptr;
  std::mutex heap_mutex_;
  uint32_t heap_base_ = kSystemHeapBase;
  uint32_t heap_size_ = kSystemHeapSize;
  std::map<uint32_t, uint32_t> free_;   // start -> size
  std::map<uint32_t, uint32_t> used_;   // start -> size
  void ResetHeapLocked();
};

}  // namespace vela::memory
