// The calls that report a status, translated to Lua 5.0's numbering.
#include "framework/lua/binding.h"

namespace fw {

int LuaStatus50(int status51) {
  switch (status51) {
    case 0:
      return 0;
    case LUA_ERRSYNTAX:
      return kLua50ErrSyntax;
    case LUA_ERRMEM:
      return kLua50ErrMem;
    case LUA_ERRERR:
      return kLua50ErrErr;
    case LUA_ERRFILE:
      return kLua50ErrFile;
    default:
      // LUA_ERRRUN, and LUA_YIELD, which no protected call returns: Lua 5.0
      // reports a failed yield as a run-time error.
      return kLua50ErrRun;
  }
}

int LuaPcall(lua_State* L, int nargs, int nresults, int errfunc) {
  return LuaStatusOf(L, lua_pcall(L, nargs, nresults, errfunc));
}

int LuaCpcall(lua_State* L, lua_CFunction func, void* ud) {
  return LuaStatusOf(L, lua_cpcall(L, func, ud));
}

// A first line that begins with "#" is skipped up to its line feed, which
// stays, so that the lines after it keep their numbers.
int LuaLoadBuffer(lua_State* L, const char* buffer, size_t size, const char* name) {
  size_t skip = 0;
  if (size > 0 && buffer[0] == '#') {
    while (skip < size && buffer[skip] != '\n') ++skip;
  }
  return LuaStatusOf(L, luaL_loadbuffer(L, buffer + skip, size - skip, name));
}

}  // namespace fw
