/*
 * Reads INI text into sections of entries kept in file order, each with a map from the folded name
 * to its first occurrence, so every lookup lands on the first section and the first key of a name
 * whatever their case. get, has, number and integer all go through find; get then cuts the value
 * or the default to the buffer size before any conversion. ProfileWriter::apply splits the text
 * into lines that keep their own line ends, finds the first section of its name, rewrites the
 * first line of each key it holds, and inserts the other keys after the section's last non-blank
 * line or appends a new section. Its line reading repeats parse's rules (cut at NUL, trim, bracket
 * header) so that both agree on what a header and a key are.
 */
#include "frame/profile.h"

#include "frame/numeric.h"
#include "platform/platform.h"

namespace frame {
namespace {

// Only space and tab count as blanks, so other whitespace stays part of a name or value.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII-only lowering: bytes outside A-Z are unchanged, so non-ASCII letters compare exactly.
std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Needs at least two characters and the same quote at both ends: a lone `"` or `'a"` is returned
// as it is.
std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v.remove_prefix(1);
    v.remove_suffix(1);
  }
  return v;
}

// A buffer of 16 keeps 15 characters; a buffer of 0 or 1 gives an empty string.
std::string truncated(std::string_view s, std::size_t buffer) {
  if (buffer == 0) return {};
  return std::string(s.substr(0, buffer - 1));
}

}  // namespace

Profile Profile::parse(std::string_view text) {
  Profile p;
  p.loaded_ = true;
  // Keys before the first section, or in a repeated one, belong nowhere.
  constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
  std::size_t current = kNowhere;

  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // After a last line without '\n', pos passes text.size() and the loop ends.
    pos = end + 1;

    // Text after a NUL is ignored, as a reader of C strings would see it.
    if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos) {
      line = line.substr(0, nul);
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    if (line.empty() || line.front() == ';') continue;

    if (line.front() == '[') {
      // The last ']' closes the name: "[a]b]" names section "a]b"; text after it is ignored.
      const std::size_t close = line.rfind(']');
      if (close != std::string_view::npos) {
        // A repeated section is skipped with its keys: the first one wins.
        const std::string name = folded(trim(line.substr(1, close - 1)));
        // try_emplace adds the name only if it is new, so a repeated header sends its keys to
        // kNowhere.
        if (p.first_section_.try_emplace(name, p.sections_.size()).second) {
          current = p.sections_.size();
          p.sections_.emplace_back();
        } else {
          current = kNowhere;
        }
        continue;
      }
      // No closing bracket: read as an ordinary line.
    }

    const std::size_t eq = line.find('=');
    // Lines without '=' and keys outside any usable section are dropped.
    if (eq == std::string_view::npos || current == kNowhere) continue;
    const std::string_view key = trim(line.substr(0, eq));
    if (key.empty()) continue;
    const std::string_view value = unquote(trim(line.substr(eq + 1)));
    Section& sec = p.sections_[current];
    sec.entries.emplace_back(std::string(key), std::string(value));
    // Every entry is stored, but only the first spelling of a folded key is indexed, so a later
    // duplicate is never found.
    sec.first.try_emplace(folded(key), sec.entries.size() - 1);
  }
  return p;
}

Profile Profile::load(const std::string& path) {
  // A Profile{} keeps loaded_ false, so loaded() tells a missing file from an empty one.
  if (auto text = platform::read_file(path)) return parse(*text);
  return Profile{};
}

const std::string* Profile::find(std::string_view section, std::string_view key) const {
  const auto s = first_section_.find(folded(section));
  if (s == first_section_.end()) return nullptr;
  const Section& sec = sections_[s->second];
  const auto k = sec.first.find(folded(key));
  if (k == sec.first.end()) return nullptr;
  return &sec.entries[k->second].second;
}

std::string Profile::get(std::string_view section, std::string_view key, std::string_view def,
                         std::size_t buffer) const {
  const std::string* value = find(section, key);
  // The default is cut to the buffer too, exactly like a found value.
  return truncated(value != nullptr ? std::string_view(*value) : def, buffer);
}

bool Profile::has(std::string_view section, std::string_view key) const {
  return find(section, key) != nullptr;
}

double Profile::number(std::string_view section, std::string_view key, std::string_view def,
                       std::size_t buffer) const {
  return parse_decimal(get(section, key, def, buffer));
}

std::int32_t Profile::integer(std::string_view section, std::string_view key,
                              std::string_view def, std::size_t buffer) const {
  return parse_int(get(section, key, def, buffer));
}

void ProfileWriter::set(std::string_view key, std::string_view value) {
  // A repeated set keeps the key's first spelling and its place in the order, and changes only the
  // value.
  const auto [it, added] = index_.try_emplace(folded(key), entries_.size());
  if (added)
    entries_.emplace_back(std::string(key), std::string(value));
  else
    entries_[it->second].second = std::string(value);
}

std::string ProfileWriter::apply(std::string_view text) const {
  // The file's line end: that of its first line, CR LF when it has none.
  std::string_view eol = "\r\n";
  // "a\r\nb" gives CR LF, "a\nb" gives LF; text with no '\n' at all gives CR LF.
  if (const std::size_t nl = text.find('\n'); nl != std::string_view::npos)
    eol = nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";

  struct Line {
    std::string_view body;  // without the line end
    std::string_view end;   // "\r\n", "\n" or "" for a last line without one
  };
  std::vector<Line> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t nl = text.find('\n', pos);
    Line l;
    if (nl == std::string_view::npos) {
      l.body = text.substr(pos);
      pos = text.size();
    } else {
      std::size_t body_end = nl;
      // Only a '\r' inside this line is taken off, so a line that is just "\n" has an empty body.
      if (body_end > pos && text[body_end - 1] == '\r') --body_end;
      l.body = text.substr(pos, body_end - pos);
      l.end = text.substr(body_end, nl + 1 - body_end);
      pos = nl + 1;
    }
    lines.push_back(l);
  }

  // What a line means, as Profile::parse reads it.
  const auto meaningful = [](std::string_view body) {
    if (const std::size_t nul = body.find('\0'); nul != std::string_view::npos)
      body = body.substr(0, nul);
    return trim(body);
  };
  const auto header_name = [](std::string_view line, std::string* name) {
    if (line.empty() || line.front() != '[') return false;
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos) return false;
    *name = folded(trim(line.substr(1, close - 1)));
    return true;
  };

  const std::string wanted = folded(section_);
  std::size_t header = lines.size();
  std::size_t section_end = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (!header_name(meaningful(lines[i].body), &name)) continue;
    // The first header with the wanted name starts the section; the next header of any name, even
    // the same one, ends it.
    if (header == lines.size()) {
      if (name == wanted) header = i;
    } else {
      section_end = i;
      break;
    }
  }

  std::vector<bool> written(entries_.size(), false);
  std::vector<std::string> replaced(lines.size());
  std::vector<bool> is_replaced(lines.size(), false);
  // Starting at the header puts new keys right after it when the section has no other lines.
  std::size_t last_filled = header;
  if (header < lines.size()) {
    for (std::size_t i = header + 1; i < section_end; ++i) {
      const std::string_view line = meaningful(lines[i].body);
      if (line.empty()) continue;
      // Comments and lines without '=' also count as filled, so new keys go after them.
      last_filled = i;
      if (line.front() == ';') continue;
      const std::size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      const auto it = index_.find(folded(trim(line.substr(0, eq))));
      // Only the first line of a key is rewritten; later lines with that key are kept unchanged.
      if (it == index_.end() || written[it->second]) continue;
      written[it->second] = true;
      const auto& e = entries_[it->second];
      // The rewritten line uses the writer's key spelling and drops the line's old spacing and
      // quotes.
      replaced[i] = e.first + "=" + e.second;
      is_replaced[i] = true;
    }
  }

  std::string added;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    if (written[k]) continue;
    added += entries_[k].first;
    added += '=';
    added += entries_[k].second;
    added += eol;
  }

  std::string out;
  out.reserve(text.size() + added.size() + section_.size() + 8);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += is_replaced[i] ? std::string_view(replaced[i]) : lines[i].body;
    // When the last filled line is the file's last line and has no line end, eol is written before
    // the added keys.
    if (header < lines.size() && i == last_filled && !added.empty()) {
      out += lines[i].end.empty() ? eol : lines[i].end;
      out += added;
      continue;
    }
    out += lines[i].end;
  }
  // Missing section: a line end is added if the text lacks one; for empty text the result is
  // "[section]" + eol followed by the keys.
  if (header == lines.size()) {
    if (!out.empty() && out.back() != '\n') out += eol;
    out += '[';
    out += section_;
    out += ']';
    out += eol;
    out += added;
  }
  return out;
}

}  // namespace frame
