// Variables exchanged by name: registered variables (a module's storage
// under a name, with a type code), the module-variable records bound to
// such names, and the host's named variables.
//
// A binding stays empty (ptr null) until someone registers its name, and is
// emptied again when the name is withdrawn, so a reader that checks ptr
// never reads storage that is gone.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frame/host.h"

namespace host {

class Names {
 public:
  // register_var_by_name: `storage` stays the registrant's. Registering a
  // name again replaces its storage and type. Null storage or name: ignored.
  void register_var(std::string_view name, void* storage, std::uint32_t type);
  // unregister_var_by_name: withdraws the name and empties its bindings.
  void unregister_var(std::string_view name);
  // initialize_var_by_name: binds `record` (again, if it was bound before)
  // and fills ptr and type when the name is registered.
  void bind(frame::ModuleVar* record, std::string_view name);

  // Registers `name` as another module would, with host-owned storage that
  // keeps its address for the host's lifetime. Again: updates it in place.
  // Types 0x22 and 0x14 store a 32-bit integer, 0x21 a double.
  void publish(std::string_view name, std::uint32_t type, double value);

  bool registered(std::string_view name) const;
  // The registered value read as its type says (0x21 double, others int32);
  // nullopt when the name is not registered.
  std::optional<double> read(std::string_view name) const;
  std::size_t binding_count() const { return bindings_.size(); }
  // Names some record is bound to that nobody has registered, sorted.
  std::vector<std::string> unregistered_bindings() const;

  // Host named variables: ids from 0 in order of registration.
  std::int32_t check_named(std::string_view name) const;  // -1 when absent
  std::int32_t register_named(std::string_view name);     // idempotent
  void set_named(std::int32_t id, double value);           // bad id: ignored
  std::optional<double> named(std::string_view name) const;
  // The named variables whose name starts with `prefix`, sorted by name.
  std::vector<std::pair<std::string, double>> named_with_prefix(std::string_view prefix) const;

  // Drops every registration and binding (before modules are unloaded).
  void forget_modules();

 private:
  struct Registered {
    void* storage;
    std::uint32_t type;
  };
  // Modules bind their records again every frame while a name is missing:
  // both lookups are hashed.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Binding {
    frame::ModuleVar* record;
    std::string name;
    // The lookup of `name` as of `generation` (see generation_).
    std::uint64_t generation = 0;
    void* storage = nullptr;
    std::uint32_t type = 0;
  };
  // Storage of a published name, large enough for either type so that a
  // reader that takes a 0x22 name as a double stays inside it.
  union Cell {
    double d;
    std::int32_t i;
  };
  struct Published {
    std::string name;
    Cell cell;
  };
  struct Named {
    std::string name;
    double value;
  };

  Registered* find(std::string_view name);
  const Registered* find(std::string_view name) const;
  void fill_bindings(std::string_view name, void* storage, std::uint32_t type);

  std::unordered_map<std::string, Registered, NameHash, std::equal_to<>> registered_;
  std::vector<Binding> bindings_;
  std::unordered_map<const frame::ModuleVar*, std::size_t> binding_index_;  // into bindings_
  // Readers bind the same records in the same order every frame while a
  // name is missing: the binding after the last one found is tried first,
  // and a binding's lookup holds while no name was registered or withdrawn
  // (the generation counts those changes; it starts at 1).
  std::size_t next_binding_ = 0;
  std::uint64_t generation_ = 1;
  std::deque<Published> published_;  // deque: cell addresses stay put
  std::vector<Named> named_;
  // Modules look every cockpit name up on every call: hashed, name to id.
  std::unordered_map<std::string, std::int32_t, NameHash, std::equal_to<>> named_index_;
};

// Reads storage of a registered type: 0x21 as a double, anything else as a
// 32-bit integer. Null storage reads 0.
double read_storage(const void* storage, std::uint32_t type);

}  // namespace host
