/*
 * Reads and writes little-endian f64 and i32 numbers inside byte strings and inside files of at
 * most kMaxBinaryFile bytes. The file verbs load the whole file through read_whole, change the
 * bytes in memory with binary_poke or a resize, and pass the result to write, which replaces the
 * file through platform::write_file_atomic. A missing file starts out empty. Reads go through
 * binary_file_size and platform::read_file into binary_peek.
 */
#include "host/binary_files.h"

#include <filesystem>
#include <system_error>

#include "frame/bytes.h"
#include "frame/numeric.h"
#include "platform/platform.h"

namespace host {

namespace fs = std::filesystem;

std::optional<BinaryType> binary_type(std::string_view word) {
  if (word == "f64") return BinaryType::kF64;
  if (word == "i32") return BinaryType::kI32;
  return std::nullopt;
}

bool binary_poke(std::string& bytes, BinaryType t, std::uint64_t offset,
                 std::span<const double> values) {
  const std::uint64_t width = binary_width(t);
  // Both limits are checked before multiplying, so values.size() * width cannot overflow. With
  // offset 16,777,200 and three f64 values, end is 16,777,224, which is past the 16,777,216-byte
  // cap, so the call fails before bytes is touched.
  if (offset > kMaxBinaryFile || values.size() > kMaxBinaryFile / width) return false;
  const std::uint64_t end = offset + values.size() * width;
  if (end > kMaxBinaryFile) return false;
  // The string only grows. A poke inside existing data keeps the length, and any gap between the
  // old end and offset becomes zeros.
  if (bytes.size() < end) bytes.resize(static_cast<std::size_t>(end), '\0');
  auto* p = reinterpret_cast<unsigned char*>(bytes.data()) + offset;
  for (const double v : values) {
    if (t == BinaryType::kF64)
      frame::put_le_f64(p, v);
    else
      frame::put_le_i32(p, frame::to_int(v));
    p += width;
  }
  return true;
}

std::optional<double> binary_peek(std::string_view bytes, BinaryType t, std::uint64_t offset) {
  const std::uint64_t width = binary_width(t);
  // offset is compared first so the subtraction cannot wrap. With 10 bytes, an i32 at offset 6
  // reads bytes 6 to 9, and one at offset 7 gives nullopt.
  if (offset > bytes.size() || bytes.size() - offset < width) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
  if (t == BinaryType::kF64) return frame::get_le_f64(p);
  return static_cast<double>(frame::get_le_i32(p));
}

namespace {

// The file's bytes, empty when it does not exist; nullopt (with a message)
// when it exists but cannot be read whole.
std::optional<std::string> read_whole(const std::string& path, std::string* error) {
  std::error_code ec;
  // An error from exists falls through to the read, so it is reported rather than taken as
  // absence.
  if (!fs::exists(path, ec) && !ec) return std::string();
  // Asking for one byte more than the cap tells an oversized file apart from one exactly at the
  // cap.
  auto bytes = platform::read_file(path, kMaxBinaryFile + 1);
  if (!bytes || bytes->size() > kMaxBinaryFile) {
    *error = "cannot read " + path;
    return std::nullopt;
  }
  return bytes;
}

bool write(const std::string& path, const std::string& bytes, std::string* error) {
  if (platform::write_file_atomic(path, bytes)) return true;
  *error = "cannot write " + path;
  return false;
}

}  // namespace

bool poke_file(const std::string& path, BinaryType t, std::uint64_t offset,
               std::span<const double> values, std::string* error) {
  auto bytes = read_whole(path, error);
  if (!bytes) return false;
  if (!binary_poke(*bytes, t, offset, values)) {
    *error = "poke past " + std::to_string(kMaxBinaryFile) + " bytes";
    return false;
  }
  return write(path, *bytes, error);
}

bool truncate_file(const std::string& path, std::uint64_t size, std::string* error) {
  if (size > kMaxBinaryFile) {
    *error = "size past " + std::to_string(kMaxBinaryFile) + " bytes";
    return false;
  }
  auto bytes = read_whole(path, error);
  if (!bytes) return false;
  // Either cuts the bytes or pads them with zeros. A missing file becomes a file of size zero
  // bytes.
  bytes->resize(static_cast<std::size_t>(size), '\0');
  return write(path, *bytes, error);
}

bool remove_file(const std::string& path, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    *error = path + " is a folder";
    return false;
  }
  // Removing a path that does not exist sets no error, so a file already gone counts as done.
  fs::remove(path, ec);
  if (ec) {
    *error = "cannot remove " + path;
    return false;
  }
  return true;
}

std::int64_t binary_file_size(const std::string& path) {
  std::error_code ec;
  // Folders and other entries that are not regular files count as absent.
  if (!fs::is_regular_file(path, ec)) return -1;
  const auto n = fs::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

std::optional<double> peek_file(const std::string& path, BinaryType t, std::uint64_t offset) {
  // Folders and missing paths are rejected before any read.
  if (binary_file_size(path) < 0) return std::nullopt;
  const auto bytes = platform::read_file(path, kMaxBinaryFile);
  if (!bytes) return std::nullopt;
  return binary_peek(*bytes, t, offset);
}

}  // namespace host
