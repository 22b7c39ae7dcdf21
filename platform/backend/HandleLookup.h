#pragma once
// How a backend turns a handle into what it names: one lookup in the table of windows or
// buttons, raising the invalid-handle error for a handle that names nothing.

#include "backend/BackendMessages.h"
#include "base/Exception.h"

namespace backend {

// The entry table holds for handle (const when the table is); raises Exception(kInvalidHandle)
// when there is none.
template <class Table, class Handle>
auto& FindHandle(Table& table, Handle handle) {
  const auto it = table.find(handle);
  if (it == table.end()) throw Exception(backend_messages::kInvalidHandle);
  return it->second;
}

}  // namespace backend
