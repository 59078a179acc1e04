#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace mb::test {

// The whole content of the file at `path`; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// Replaces the file at `path` with exactly `bytes`.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace mb::test
