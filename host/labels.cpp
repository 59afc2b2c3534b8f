/*
 * Keeps one process-wide table from record address to Label, filled by remember_label and
 * remember_box and read by find_label. The two writers share one entry per record, and each leaves
 * the other's fields alone.
 */
#include "host/labels.h"

#include <unordered_map>

namespace host {
namespace {

// Labels come from module code: keep them to a sane length.
constexpr std::size_t kMaxText = 512;

std::string bounded(const char* s) {
  if (s == nullptr) return {};
  std::size_t n = 0;
  while (n < kMaxText && s[n] != '\0') ++n;
  return std::string(s, n);
}

std::unordered_map<const void*, Label>& table() {
  static std::unordered_map<const void*, Label> t;
  return t;
}

}  // namespace

void remember_label(const void* record, const char* label, const char* meaning) {
  if (record == nullptr) return;
  Label& l = table()[record];
  l.label = bounded(label);
  l.meaning = bounded(meaning);
}

void remember_box(const void* record, int x, int y, int w, int h) {
  if (record == nullptr) return;
  Label& l = table()[record];
  l.has_box = true;
  l.box = PixelBox{x, y, w, h};
}

const Label* find_label(const void* record) {
  const auto it = table().find(record);
  // The pointer survives later insertions, since unordered_map keeps references to its elements,
  // but not forget_labels.
  return it == table().end() ? nullptr : &it->second;
}

void forget_labels() { table().clear(); }

}  // namespace host
