/*
 * Keeps the names through which variables are exchanged. These are registrations of module
 * storage, the module records bound to those names, and the host's own named values. register_var
 * and unregister_var bump a generation counter and rewrite every binding that carries the name.
 * bind caches each binding's lookup until the generation changes, and it tries the binding after
 * the last one first, because records are bound in the same order each frame. publish gives a name
 * host-owned storage in a deque and then registers it like any module would.
 */
#include "host/names.h"

#include <algorithm>
#include <cstring>

#include "frame/numeric.h"

namespace host {

// memcpy reads the bytes without assuming the storage's alignment or type.
double read_storage(const void* storage, std::uint32_t type) {
  if (storage == nullptr) return 0.0;
  if (type == frame::kVarDouble) {
    double d;
    std::memcpy(&d, storage, sizeof d);
    return d;
  }
  std::int32_t i;
  std::memcpy(&i, storage, sizeof i);
  return static_cast<double>(i);
}

Names::Registered* Names::find(std::string_view name) {
  const auto it = registered_.find(name);
  return it != registered_.end() ? &it->second : nullptr;
}

const Names::Registered* Names::find(std::string_view name) const {
  const auto it = registered_.find(name);
  return it != registered_.end() ? &it->second : nullptr;
}

void Names::fill_bindings(std::string_view name, void* storage, std::uint32_t type) {
  // The bump makes every binding's cached lookup stale, not only the ones with this name, so the
  // next bind looks up again.
  ++generation_;
  for (Binding& b : bindings_) {
    if (b.name != name) continue;
    b.record->ptr = storage;
    // Withdrawing a name nulls ptr but leaves the record's last type in place.
    if (storage != nullptr) b.record->type = type;
  }
}

void Names::register_var(std::string_view name, void* storage, std::uint32_t type) {
  if (storage == nullptr || name.empty()) return;
  if (Registered* r = find(name)) {
    r->storage = storage;
    r->type = type;
  } else {
    registered_.emplace(std::string(name), Registered{storage, type});
  }
  fill_bindings(name, storage, type);
}

void Names::unregister_var(std::string_view name) {
  // The bindings are emptied even if the name was never registered.
  if (const auto it = registered_.find(name); it != registered_.end()) registered_.erase(it);
  fill_bindings(name, nullptr, 0);
}

void Names::bind(frame::ModuleVar* record, std::string_view name) {
  if (record == nullptr) return;
  std::size_t i = next_binding_;
  // Fast path: when records A, B and C are bound in that order each frame, finding A at index 0
  // sets next_binding_ to 1, so B matches without a hash lookup.
  if (i >= bindings_.size() || bindings_[i].record != record) {
    const auto [it, added] = binding_index_.try_emplace(record, bindings_.size());
    if (added) bindings_.push_back(Binding{record, std::string(name)});
    i = it->second;
  }
  next_binding_ = i + 1;
  Binding& b = bindings_[i];
  // Setting the generation to 0 forces a fresh lookup, because generation_ starts at 1 and only
  // grows.
  if (b.name != name) {
    b.name.assign(name);
    b.generation = 0;
  }
  if (b.generation != generation_) {
    const Registered* r = find(name);
    b.storage = r != nullptr ? r->storage : nullptr;
    b.type = r != nullptr ? r->type : 0;
    b.generation = generation_;
  }
  // ptr is always written, even when it is null; the type is written only when storage exists.
  record->ptr = b.storage;
  if (b.storage != nullptr) record->type = b.type;
}

void Names::publish(std::string_view name, std::uint32_t type, double value) {
  if (name.empty()) return;
  auto it = std::find_if(published_.begin(), published_.end(),
                         [&](const Published& p) { return p.name == name; });
  if (it == published_.end()) {
    // A deque keeps earlier cells at their addresses on push_back, so registered pointers stay
    // valid.
    published_.push_back(Published{std::string(name), Cell{0.0}});
    it = std::prev(published_.end());
  }
  // The whole double is zeroed first, so an int32 write leaves the remaining bytes at zero.
  it->cell.d = 0.0;
  if (type == frame::kVarDouble)
    it->cell.d = value;
  else
    it->cell.i = frame::to_int(value);
  // Registering again with the same cell updates the type and refreshes the bindings.
  register_var(name, &it->cell, type);
}

bool Names::registered(std::string_view name) const { return find(name) != nullptr; }

std::vector<std::string> Names::unregistered_bindings() const {
  std::vector<std::string> out;
  for (const Binding& b : bindings_)
    if (!registered(b.name)) out.push_back(b.name);
  // Several records may bind the same name, so duplicates are removed after sorting.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::optional<double> Names::read(std::string_view name) const {
  const Registered* r = find(name);
  if (r == nullptr) return std::nullopt;
  return read_storage(r->storage, r->type);
}

std::int32_t Names::check_named(std::string_view name) const {
  const auto it = named_index_.find(name);
  return it == named_index_.end() ? -1 : it->second;
}

std::int32_t Names::register_named(std::string_view name) {
  if (const std::int32_t id = check_named(name); id >= 0) return id;
  named_.push_back(Named{std::string(name), 0.0});
  const auto id = static_cast<std::int32_t>(named_.size() - 1);
  // named_ is never shrunk, so an id handed out stays valid for the host's lifetime.
  named_index_.emplace(std::string(name), id);
  return id;
}

void Names::set_named(std::int32_t id, double value) {
  if (id < 0 || static_cast<std::size_t>(id) >= named_.size()) return;
  named_[static_cast<std::size_t>(id)].value = value;
}

std::optional<double> Names::named(std::string_view name) const {
  const std::int32_t id = check_named(name);
  if (id < 0) return std::nullopt;
  return named_[static_cast<std::size_t>(id)].value;
}

std::vector<std::pair<std::string, double>> Names::named_with_prefix(
    std::string_view prefix) const {
  std::vector<std::pair<std::string, double>> out;
  for (const Named& n : named_)
    if (std::string_view(n.name).starts_with(prefix)) out.emplace_back(n.name, n.value);
  // The pairs sort by name first, then by value.
  std::sort(out.begin(), out.end());
  return out;
}

void Names::forget_modules() {
  // published_ and named_ survive, but the published names lose their registration until they are
  // published again.
  registered_.clear();
  bindings_.clear();
  binding_index_.clear();
  next_binding_ = 0;
  ++generation_;
}

}  // namespace host
