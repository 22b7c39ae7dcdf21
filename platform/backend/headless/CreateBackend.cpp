/*
 * Makes the headless desktop the program's backend, ignoring the command line.
 */
#include <memory>

#include "backend/headless/HeadlessBackend.h"

namespace backend {

std::unique_ptr<Backend> CreateBackend(int /*argc*/, char** /*argv*/) { return std::make_unique<HeadlessBackend>(); }

}  // namespace backend
