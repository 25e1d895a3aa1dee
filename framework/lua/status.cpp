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
  return LuaStatus50(lua_pcall(L, nargs, nresults, errfunc));
}

int LuaCpcall(lua_State* L, lua_CFunction func, void* ud) {
  return LuaStatus50(lua_cpcall(L, func, ud));
}

int LuaLoadBuffer(lua_State* L, const char* buffer, size_t size, const char* name) {
  return LuaStatus50(luaL_loadbuffer(L, buffer, size, name));
}

int LuaLoadFile(lua_State* L, const char* filename) {
  return LuaStatus50(luaL_loadfile(L, filename));
}

}  // namespace fw
