/*
 * Moves whole files to and from memory through binary streams, so CR LF pairs and NUL bytes pass
 * unchanged.
 */
#include "support/file_bytes.h"

#include <fstream>
#include <iterator>

namespace mb::test {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes are only viewed as char, not copied, and go through the text overload.
void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  WriteBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace mb::test
