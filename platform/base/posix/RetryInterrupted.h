#pragma once
// System calls that a signal may interrupt (EINTR), made again until they are not.

#include <cerrno>

// Makes call() again for as long as it fails with EINTR; returns its last result.
template <class Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}
