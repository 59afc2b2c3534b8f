// Binary files below the simulator folder, for scenarios: numbers written
// into a file at a byte offset (little-endian; a gap before them
// zero-filled), a file cut or zero-extended to a size, a file removed, and
// numbers and sizes read back. Every rewrite goes through the crash-safe
// writer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host {

enum class BinaryType { kF64, kI32 };

// The largest file these verbs make (offsets and sizes stay below it).
inline constexpr std::uint64_t kMaxBinaryFile = std::uint64_t{1} << 24;

// "f64" or "i32"; nullopt for another word.
std::optional<BinaryType> binary_type(std::string_view word);
inline std::size_t binary_width(BinaryType t) { return t == BinaryType::kF64 ? 8 : 4; }

// Writes `values` one after another from `offset` into `bytes`, growing it
// with zeros as far as they need (i32 values are taken as whole numbers
// within its range). False, `bytes` untouched, past kMaxBinaryFile.
bool binary_poke(std::string& bytes, BinaryType t, std::uint64_t offset,
                 std::span<const double> values);
// The number at `offset`; nullopt when it lies past the end.
std::optional<double> binary_peek(std::string_view bytes, BinaryType t, std::uint64_t offset);

// On a file given by its full path. A file that does not exist reads as
// empty for poke and truncate (both make it, with its folders made by the
// caller's path). False with a message on failure.
bool poke_file(const std::string& path, BinaryType t, std::uint64_t offset,
               std::span<const double> values, std::string* error);
bool truncate_file(const std::string& path, std::uint64_t size, std::string* error);
// Absent already: done. A folder is not removed.
bool remove_file(const std::string& path, std::string* error);
// The file's size in bytes, -1 when there is no such file.
std::int64_t binary_file_size(const std::string& path);
// The number at `offset` of the file; nullopt when absent or past its end.
std::optional<double> peek_file(const std::string& path, BinaryType t, std::uint64_t offset);

}  // namespace host
