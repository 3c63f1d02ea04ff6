/*
 * Implements the service registry with lookups that ignore case. Classes sit in a vector of
 * unique_ptr that is searched linearly. Each class keeps its methods in a vector plus an index
 * from lower-case name to position. Builders change a registered class in place. Adding an
 * existing method name overwrites the entry at its old position, so registration order is kept.
 * Arguments hands out typed reads of the bound values and wipes their texts on destruction.
 */
#include "rest/service_registry.h"

#include <stdexcept>

#include "common/secret_text.h"
#include "rest/text_util.h"

namespace varonte::rest {
namespace {

// One shared null lets value return a reference for any index. With two arguments, value(5) is
// null, string(5) is "" and object(5) is nullptr.
const json::Value& null_value() {
  static const json::Value null;
  return null;
}

}  // namespace

Arguments::~Arguments() {
  // Each string argument is wiped in place before the vector releases its storage.
  for (json::Value& value : values_)
    if (value.is_string()) wipe_secret(const_cast<std::string&>(value.as_string()));
}

const json::Value& Arguments::value(std::size_t index) const {
  return index < values_.size() ? values_[index] : null_value();
}

std::string Arguments::string(std::size_t index) const {
  const json::Value& v = value(index);
  if (v.is_null()) return {};
  if (v.is_string()) return v.as_string();
  // Numbers, booleans, arrays and objects take the text form the JSON value gives.
  return v.text();
}

const json::Value* Arguments::object(std::size_t index) const {
  const json::Value& v = value(index);
  return v.is_object() ? &v : nullptr;
}

const ServiceMethod* ServiceClass::find_method(std::string_view method_name) const {
  // The name is lower-cased, like the index keys, so "acceptfornecedor" finds "AcceptFornecedor".
  auto found = index_.find(to_lower(method_name));
  return found == index_.end() ? nullptr : &methods[found->second];
}

ServiceClassBuilder& ServiceClassBuilder::factory(InstanceFactory factory) {
  class_->factory = std::move(factory);
  return *this;
}

ServiceClassBuilder& ServiceClassBuilder::add(ServiceMethod method) {
  std::string key = to_lower(method.name);
  auto found = class_->index_.find(key);
  if (found != class_->index_.end()) {
    // The replacement brings its own description and at_once, so a method registered through
    // method() loses any earlier describe or at_once marks. Those must be applied after the last
    // registration.
    class_->methods[found->second] = std::move(method);
  } else {
    // The current size is the position the push_back below will fill.
    class_->index_.emplace(std::move(key), class_->methods.size());
    class_->methods.push_back(std::move(method));
  }
  return *this;
}

ServiceMethod& ServiceClassBuilder::declared(std::string_view method_name) {
  auto found = class_->index_.find(to_lower(method_name));
  if (found == class_->index_.end())
    throw std::out_of_range(class_->name + "." + std::string(method_name) + " is not declared");
  return class_->methods[found->second];
}

ServiceClassBuilder& ServiceClassBuilder::describe(std::string_view method_name, MethodDescription description) {
  declared(method_name).description = std::move(description);
  return *this;
}

ServiceClassBuilder& ServiceClassBuilder::at_once(std::string_view method_name) {
  declared(method_name).at_once = true;
  return *this;
}

ServiceClassBuilder ServiceRegistry::add_class(const std::string& name, Lifetime lifetime,
                                               InstanceFactory factory) {
  // Adding a class again keeps its methods and factory unless a new factory is given. Its lifetime
  // is always overwritten.
  ServiceClass* existing = find_mutable(name);
  if (!existing) {
    classes_.push_back(std::make_unique<ServiceClass>());
    existing = classes_.back().get();
    existing->name = name;
    // Only a new class gets the plain ServiceInstance factory.
    existing->factory = [](CallContext&) { return std::make_unique<ServiceInstance>(); };
  }
  existing->lifetime = lifetime;
  if (factory) existing->factory = std::move(factory);
  return ServiceClassBuilder(*existing);
}

ServiceClassBuilder ServiceRegistry::service_class(std::string_view name) {
  ServiceClass* existing = find_mutable(name);
  if (!existing) throw std::out_of_range("Service class " + std::string(name) + " is not registered");
  return ServiceClassBuilder(*existing);
}

const ServiceClass* ServiceRegistry::find(std::string_view name) const { return find_mutable(name); }

ServiceClass* ServiceRegistry::find_mutable(std::string_view name) const {
  for (const auto& service_class : classes_) {
    // This is a linear scan with iequals. add_class reuses a class whose name differs only in
    // case, so at most one class matches.
    if (iequals(service_class->name, name)) return service_class.get();
  }
  return nullptr;
}

}  // namespace varonte::rest
