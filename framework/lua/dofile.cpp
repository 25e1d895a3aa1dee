// filled in by the loading/host-function work
#include "framework/lua/binding.h"

namespace fw {

int LuaDoFile(lua_State*, const char*) { return 0; }

}  // namespace fw
