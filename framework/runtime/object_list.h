// TObjectList: the framework's ordered list of objects. It holds a reference
// to every object appended to it and drops them all on Clear or when the list
// itself goes.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "framework/runtime/object.h"

namespace fw {

template <typename T = TObject>
class TObjectList : public TObject {
 public:
  void Append(std::shared_ptr<T> object) { items_.push_back(std::move(object)); }
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }

  // Enumeration in the order appended.
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::shared_ptr<T>> items_;
};

}  // namespace fw
