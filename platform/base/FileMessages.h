#pragma once
// The messages of failed file operations, as every layer that opens, reads or writes a file
// raises them (their exception kinds are in base/Exception.h).

#include <string>

namespace file_messages {

inline constexpr char kReadError[] = "Stream read error";
inline constexpr char kWriteError[] = "Stream write error";

inline std::string CannotOpen(const std::string& fileName) { return "Cannot open file " + fileName; }
inline std::string CannotCreate(const std::string& fileName) { return "Cannot create file " + fileName; }

}  // namespace file_messages
