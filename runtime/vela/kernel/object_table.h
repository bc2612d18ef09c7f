// The kernel's handle table: the handles that name kernel objects, each holding a reference to its object.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <type_traits>

#include "runtime/vela/kernel/xobject.h"

namespace vela::system::util {

class ObjectTable {
 public:
  // Handles lie in 0xF8000000..0xFEFFFFFC, four apart: never 0, never the invalid handle 0xFFFFFFFF, and never
  // one of the console's pseudo-handles at the top of the range.
  static constexpr uint32_t kFirstHandle = 0xF8000000u;
  static constexpr uint32_t kLastHandle = 0xFEFFFFFCu;

  ObjectTable() = default;
  // Releases the object of every handle still open.
  ~ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  // Gives the object a new handle, which takes a reference of its own; 0 for a null object or a full table.
  uint32_t AddHandle(XObject* object);
  // The object a handle names, with a reference for the caller to Release; null for 0 or a handle not open.
  XObject* LookupObject(uint32_t handle);
  // The same, held: null also for a handle that names an object of another kind than T.
  template <typename T>
  object_ref<T> LookupObject(uint32_t handle) {
    XObject* object = LookupObject(handle);
    if constexpr (!std::is_same_v<T, XObject>) {
      if (object != nullptr && object->type() != T::kType) {
        object->Release();
        return {};
      }
    }
    return object_ref<T>(static_cast<T*>(object));
  }
  // Closes a handle and releases its reference; false for a handle not open.
  bool ReleaseHandle(uint32_t handle);
  // Closes every handle. The handles handed out next go on from the last one, so a stale handle names nothing.
  void Clear();

 private:
  std::mutex mutex_;
  std::map<uint32_t, XObject*> objects_;
  uint32_t next_handle_ = kFirstHandle;
};

}  // namespace vela::system::util

namespace vela::system {

// The process's one handle table, which the console's system calls and the runtime share; the kernel state hands
// out the same table and closes its handles when it goes.
util::ObjectTable* object_table();

}  // namespace vela::system
