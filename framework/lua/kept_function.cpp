// C functions made once per state and kept in its registry.
#include "framework/lua/binding.h"

namespace fw {
namespace {

struct KeptFunction {
  const void* key;
  lua_CFunction function;
};

// Stack: +1.
void PushStored(lua_State* L, const void* key) {
  lua_pushlightuserdata(L, const_cast<void*>(key));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

// Runs as a protected call with the KeptFunction. Stack: 0.
int Store(lua_State* L) {
  const auto* kept = static_cast<const KeptFunction*>(lua_touserdata(L, 1));
  lua_pushlightuserdata(L, const_cast<void*>(kept->key));
  lua_pushcfunction(L, kept->function);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return 0;
}

}  // namespace

int PushKeptFunction(lua_State* L, const void* key, lua_CFunction function) {
  PushStored(L, key);
  if (!lua_isnil(L, -1)) return 0;
  lua_pop(L, 1);
  KeptFunction kept{key, function};
  const int status = LuaCpcall(L, Store, &kept);
  if (status != 0) return status;
  PushStored(L, key);
  return 0;
}

}  // namespace fw
