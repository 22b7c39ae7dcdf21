#include <memory>

#include "backend/win32/Win32Backend.h"

namespace backend {

// Windows always has a desktop to show windows on.
std::unique_ptr<Backend> CreateBackend(int /*argc*/, char** /*argv*/) {
  return std::make_unique<win32::Win32Backend>();
}

}  // namespace backend
