/*
 * Renders the loaded modules, one gauge's elements and mouse areas, and the variable catalogues,
 * either as aligned text tables or as JSON. Each print function writes its JSON branch in full and
 * returns, and otherwise falls through to the text layout; both branches read the same GaugeModel
 * and catalogue data. Text columns show "-" for empty strings, and JSON strings go through
 * json_string so that quotes and control characters in module-supplied labels are escaped.
 */
#include "host/info.h"

#include <ostream>

#include "frame/text.h"
#include "host/expect.h"
#include "host/vars.h"

namespace host {
namespace {

std::string or_dash(const std::string& s) { return s.empty() ? "-" : s; }

// Formats through format_value, so catalogue defaults print the way a Value is printed.
std::string number(double v) { return format_value(Value::of(v)); }

std::string json_box(const ElementInfo& e) {
  // Elements the module never gave a box print JSON null; areas always have a box in their record.
  if (!e.has_box) return "null";
  return frame::format_string("[%d, %d, %d, %d]", e.box.x, e.box.y, e.box.w, e.box.h);
}
std::string json_box(const frame::MouseArea& a) {
  return frame::format_string("[%d, %d, %d, %d]", a.x, a.y, a.w, a.h);
}
// "x,y wxh" of a rectangle.
std::string text_box(const ElementInfo& e) {
  if (!e.has_box) return "-";
  return frame::format_string("%d,%d %dx%d", e.box.x, e.box.y, e.box.w, e.box.h);
}
std::string text_resource(const ElementInfo& e) {
  const std::uint32_t n = picture_count(e);
  // Strings have no bitmaps and print "-". An icon series shows its first id and how many follow:
  // id 0x0120 with 3 pictures prints "0x0120+2", meaning ids 0x0120 to 0x0122.
  if (n == 0) return "-";
  return n == 1 ? frame::format_string("0x%04X", e.record->resource_id)
                : frame::format_string("0x%04X+%u", e.record->resource_id, n - 1);
}

}  // namespace

std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    // Control bytes are tested as unsigned, so bytes 0x80 and up (UTF-8 sequences) pass through
    // unchanged rather than counting as negative.
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20)
          out += frame::format_string("\\u%04x", c);
        else
          out.push_back(ch);
    }
  }
  out.push_back('"');
  return out;
}

void print_module(std::ostream& out, const LoadedModule& m, bool json) {
  if (json) {
    out << "{\"module\": " << json_string(m.name) << ", \"path\": " << json_string(m.path)
        << ", \"gauges\": [";
    for (std::size_t i = 0; i < m.gauges.size(); ++i) {
      const GaugeModel& g = *m.gauges[i];
      // The separator goes before every entry after the first, so the list has no trailing comma
      // and an empty list prints as "[\n]".
      out << (i ? ",\n  " : "\n  ") << "{\"index\": " << g.index
          << ", \"name\": " << json_string(g.name) << ", \"size_mm\": " << g.header->size_x_mm
          << ", \"elements\": " << g.elements.size() << ", \"areas\": " << g.areas.size() << "}";
    }
    out << "\n]}\n";
    return;
  }
  out << "module " << m.name << " (" << m.path << "): " << m.gauges.size() << " gauges\n";
  out << frame::format_string("%5s  %-24s %7s %8s %5s\n", "index", "name", "size_mm", "elements",
                              "areas");
  for (const auto& gp : m.gauges) {
    const GaugeModel& g = *gp;
    out << frame::format_string("%5zu  %-24s %7u %8zu %5zu\n", g.index, g.name.c_str(),
                                g.header->size_x_mm, g.elements.size(), g.areas.size());
  }
}

void print_gauge(std::ostream& out, const GaugeModel& g, bool json) {
  if (json) {
    out << "{\"module\": " << json_string(g.module) << ", \"gauge\": " << json_string(g.name)
        << ", \"index\": " << g.index << ", \"size_mm\": " << g.header->size_x_mm
        << ",\n \"elements\": [";
    for (std::size_t i = 0; i < g.elements.size(); ++i) {
      const ElementInfo& e = g.elements[i];
      out << (i ? ",\n  " : "\n  ") << "{\"index\": " << i
          << ", \"kind\": " << json_string(kind_name(e.kind))
          << ", \"label\": " << json_string(e.label) << ", \"meaning\": " << json_string(e.meaning)
          << ", \"hidden\": " << (element_hidden(e) ? "true" : "false")
          << ", \"resource_id\": " << (picture_count(e) ? e.record->resource_id : 0)
          << ", \"pictures\": " << picture_count(e) << ", \"box\": " << json_box(e) << "}";
    }
    out << "\n ],\n \"areas\": [";
    for (std::size_t i = 0; i < g.areas.size(); ++i) {
      const AreaInfo& a = g.areas[i];
      out << (i ? ",\n  " : "\n  ") << "{\"index\": " << i
          << ", \"label\": " << json_string(a.label) << ", \"cursor\": " << a.record->cursor
          << ", \"flags\": " << a.record->flags << ", \"tooltip\": " << json_string(a.tooltip)
          << ", \"box\": " << json_box(*a.record) << "}";
    }
    out << "\n ]}\n";
    return;
  }
  out << "gauge " << g.qualified() << "  index " << g.index << "  size " << g.header->size_x_mm
      << " mm\n";
  out << "elements (" << g.elements.size() << ")\n";
  out << frame::format_string("%5s  %-7s %-28s %-28s %-6s %-11s %s\n", "index", "kind", "label",
                              "meaning", "hidden", "bitmaps", "box");
  for (std::size_t i = 0; i < g.elements.size(); ++i) {
    const ElementInfo& e = g.elements[i];
    // Indent by depth so the tree shows.
    const std::string label =
        std::string(static_cast<std::size_t>(e.depth) * 2, ' ') + or_dash(e.label);
    // The indented label is padded to 28 columns but never cut, so a long label at depth pushes
    // the later columns right. Hidden prints 1 or 0 here, against true or false in JSON.
    out << frame::format_string("%5zu  %-7s %-28s %-28s %-6d %-11s %s\n", i, kind_name(e.kind),
                                label.c_str(), or_dash(e.meaning).c_str(),
                                element_hidden(e) ? 1 : 0, text_resource(e).c_str(),
                                text_box(e).c_str());
  }
  out << "areas (" << g.areas.size() << ")\n";
  out << frame::format_string("%5s  %-28s %6s %-10s %-18s %s\n", "index", "label", "cursor",
                              "flags", "box", "tooltip");
  for (std::size_t i = 0; i < g.areas.size(); ++i) {
    const AreaInfo& a = g.areas[i];
    const frame::MouseArea& r = *a.record;
    // The area box is formatted into its own string first, so the whole "x,y wxh" pads as one
    // 18-wide column.
    out << frame::format_string("%5zu  %-28s %6d 0x%08X %-18s %s\n", i, or_dash(a.label).c_str(),
                                r.cursor, r.flags,
                                frame::format_string("%d,%d %dx%d", r.x, r.y, r.w, r.h).c_str(),
                                or_dash(a.tooltip).c_str());
  }
}

void print_vars(std::ostream& out, bool json) {
  if (json) {
    out << "{\"vars\": [";
    bool first = true;
    for (const VarInfo& v : var_catalogue()) {
      out << (first ? "\n  " : ",\n  ") << "{\"id\": " << v.id
          << ", \"name\": " << json_string(v.name) << ", \"unit\": " << json_string(v.unit)
          << ", \"default\": " << number(v.initial) << ", \"source\": " << json_string(v.source)
          << ", \"notes\": " << json_string(v.notes) << "}";
      first = false;
    }
    // The first flag is reset so the second list also starts without a comma.
    out << "\n], \"aircraft_vars\": [";
    first = true;
    for (const AircraftVarInfo& v : aircraft_var_catalogue()) {
      // Every aircraft variable lists indices 1 and 2, matching the text heading: index 1 reads
      // ADF 1 and index 2 reads ADF 2.
      out << (first ? "\n  " : ",\n  ") << "{\"code\": " << v.code
          << ", \"name\": " << json_string(v.name) << ", \"unit\": " << json_string(v.unit)
          << ", \"index\": [1, 2], \"notes\": " << json_string(v.notes) << "}";
      first = false;
    }
    out << "\n]}\n";
    return;
  }
  out << frame::format_string("%5s %-7s %-20s %-10s %8s %-7s  %s\n", "id", "hex", "name", "unit",
                              "default", "source", "notes");
  for (const VarInfo& v : var_catalogue()) {
    // The id appears twice, in decimal and in hex; 1234, for example, also shows as 0x4D2.
    out << frame::format_string("%5u 0x%-5X %-20s %-10s %8s %-7s  %s\n", v.id, v.id, v.name,
                                v.unit, number(v.initial).c_str(), v.source, v.notes);
  }
  out << "\naircraft variables (aircraft_varget; index 1 ADF 1, 2 ADF 2; any other unit or "
         "index reads 0)\n";
  out << frame::format_string("%5s %-20s %-16s %s\n", "code", "name", "unit", "notes");
  for (const AircraftVarInfo& v : aircraft_var_catalogue())
    out << frame::format_string("%5d %-20s %-16s %s\n", v.code, v.name, v.unit, v.notes);
}

}  // namespace host
