// The root of the framework's object model. Every framework and application
// type derives from TObject (single inheritance); objects are reference
// counted through std::shared_ptr and freed when the last reference goes.
// A type's method table is its virtual functions.
#pragma once

#include <memory>

namespace fw {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

using ObjectRef = std::shared_ptr<TObject>;

}  // namespace fw
