// Lua 5.0's five library openers. Lua 5.1 opens a library only through a
// call; each opener here makes that call, drops what 5.1 returns, and pushes
// what Lua 5.0's opener leaves on the stack instead.
#include <cstring>

#include "framework/lua/binding.h"

namespace fw {
namespace {

// Runs a 5.1 opener as 5.1 requires, with the library's name. Stack: 0.
void CallOpener(lua_State* L, lua_CFunction opener, const char* name) {
  lua_pushcfunction(L, opener);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

// Pushes the library table registered under name. Stack: +1.
void PushLibrary(lua_State* L, const char* name) {
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  lua_getfield(L, -1, name);
  lua_remove(L, -2);
}

// A library that leaves its own table, as most do. Stack: +1.
int OpenLibrary(lua_State* L, lua_CFunction opener, const char* name) {
  CallOpener(L, opener, name);
  PushLibrary(L, name);
  return 0;
}

}  // namespace

// Stack: +1 (coroutine).
int LuaOpenBase(lua_State* L) {
  CallOpener(L, luaopen_base, "");
  DefineRequire(L);
  PushLibrary(L, LUA_COLIBNAME);
  return 0;
}

// Stack: +1 (table).
int LuaOpenTable(lua_State* L) { return OpenLibrary(L, luaopen_table, LUA_TABLIBNAME); }

// Lua 5.0's io library holds the os library as well.
// Stack: +3 (os, the file handles' metatable, io).
int LuaOpenIo(lua_State* L) {
  CallOpener(L, luaopen_os, LUA_OSLIBNAME);
  CallOpener(L, luaopen_io, LUA_IOLIBNAME);
  PushLibrary(L, LUA_OSLIBNAME);
  luaL_getmetatable(L, LUA_FILEHANDLE);
  PushLibrary(L, LUA_IOLIBNAME);
  return 0;
}

// Stack: +1 (string).
int LuaOpenString(lua_State* L) { return OpenLibrary(L, luaopen_string, LUA_STRLIBNAME); }

// Stack: +1 (math).
int LuaOpenMath(lua_State* L) { return OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME); }

// A file handle that the io library made for a standard stream but could not
// yet give its own close function (memory ran out in between) closes with
// the general one: collected, it would close the process's stream. Taking
// the handles' finalizer away keeps every standard stream open. Only reads
// and clears existing fields, so nothing is allocated.
// Stack: 0.
void LuaDropFileFinalizer(lua_State* L) {
  lua_pushnil(L);
  while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
    const bool handles = lua_type(L, -2) == LUA_TSTRING && std::strcmp(lua_tostring(L, -2), LUA_FILEHANDLE) == 0 &&
                         lua_istable(L, -1);
    if (handles) {
      lua_getfield(L, -1, "__gc");
      const bool present = !lua_isnil(L, -1);
      lua_pop(L, 1);
      if (present) {
        lua_pushnil(L);
        lua_setfield(L, -2, "__gc");
      }
    }
    lua_pop(L, 1);
  }
}

}  // namespace fw
