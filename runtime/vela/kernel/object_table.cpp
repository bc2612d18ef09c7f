#include "runtime/vela/kernel/object_table.h"

namespace vela::system::util {

namespace {

// The handle after this one; after the last comes the first.
uint32_t After(uint32_t handle) { return handle == ObjectTable::kLastHandle ? ObjectTable::kFirstHandle : handle + 4; }

}  // namespace

ObjectTable::~ObjectTable() { Clear(); }

uint32_t ObjectTable::AddHandle(XObject* object) {
  if (object == nullptr) return 0;
  std::lock_guard lock(mutex_);
  constexpr uint64_t kHandles = (uint64_t(kLastHandle) - kFirstHandle) / 4 + 1;
  if (objects_.size() >= kHandles) return 0;
  // Once the count has come round, it steps past the handles still open.
  while (objects_.count(next_handle_) != 0) next_handle_ = After(next_handle_);
  const uint32_t handle = next_handle_;
  next_handle_ = After(handle);
  object->Retain();
  objects_.emplace(handle, object);
  return handle;
}

XObject* ObjectTable::LookupObject(uint32_t handle) {
  std::lock_guard lock(mutex_);
  const auto it = objects_.find(handle);
  if (it == objects_.end()) return nullptr;
  it->second->Retain();
  return it->second;
}

bool ObjectTable::ReleaseHandle(uint32_t handle) {
  XObject* object = nullptr;
  {
    std::lock_guard lock(mutex_);
    const auto it = objects_.find(handle);
    if (it == objects_.end()) return false;
    object = it->second;
    objects_.erase(it);
  }
  // The last reference may delete the object: outside the lock, so its destruction may use the table.
  object->Release();
  return true;
}

void ObjectTable::Clear() {
  std::map<uint32_t, XObject*> objects;
  {
    std::lock_guard lock(mutex_);
    objects.swap(objects_);
  }
  for (auto& [handle, object] : objects) object->Release();
}

}  // namespace vela::system::util

namespace vela::system {

util::ObjectTable* object_table() {
  // Never destroyed: guest threads may still close handles while the process ends.
  static util::ObjectTable* const table = new util::ObjectTable();
  return table;
}

}  // namespace vela::system
