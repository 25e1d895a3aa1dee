// The text of an interpreter value, read without touching the stack.
#include <cstdio>

#include "framework/lua/binding.h"

namespace fw {

// Stack: 0.
const char* LuaTextOf(lua_State* L, int index, char (&number)[kLuaNumberTextSize]) {
  switch (lua_type(L, index)) {
    case LUA_TSTRING:
      return lua_tostring(L, index);
    case LUA_TNUMBER:
      std::snprintf(number, sizeof number, LUA_NUMBER_FMT, static_cast<double>(lua_tonumber(L, index)));
      return number;
    default:
      return nullptr;
  }
}

}  // namespace fw
