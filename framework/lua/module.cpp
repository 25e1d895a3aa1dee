/*
 * Brings up the core, which fixes the numeric locale the interpreter needs.
 */
#include "framework/lua/binding.h"
#include "framework/runtime/module.h"

namespace fw {

void InitLuaBinding() {
  static OnceFlag once;
  if (!once.Claim()) return;
  InitCore();
}

}  // namespace fw
