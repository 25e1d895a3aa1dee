// require of Lua 5.0's base library: loads a package once, from the first
// template of the path whose file can be opened, and keeps its value in the
// global table _LOADED.
#include <cstdlib>
#include <cstring>

#include "framework/lua/binding.h"

namespace fw {
namespace {

// Stack positions of require's frame.
constexpr int kName = 1;
constexpr int kLoaded = 2;
constexpr int kPath = 3;

// The path: the global LUA_PATH when it is a string, else the environment
// variable LUA_PATH, else "?;?.lua". Stack: +1.
void PushPath(lua_State* L) {
  lua_getglobal(L, "LUA_PATH");
  if (lua_type(L, -1) == LUA_TSTRING) return;
  lua_pop(L, 1);
  const char* path = std::getenv("LUA_PATH");
  lua_pushstring(L, path != nullptr ? path : "?;?.lua");
}

// The template [start, start + length) with every "?" replaced by the name.
// Stack: +1.
void PushFileName(lua_State* L, const char* start, size_t length, const char* name) {
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  for (size_t i = 0; i < length; ++i) {
    if (start[i] == '?') {
      luaL_addstring(&buffer, name);
    } else {
      luaL_addchar(&buffer, start[i]);
    }
  }
  luaL_pushresult(&buffer);
}

// Runs the loaded chunk on top with _REQUIREDNAME set to the name, and sets
// the previous value back whether or not it raised. Stack: the chunk -> its
// first result.
void RunPackage(lua_State* L) {
  lua_getglobal(L, "_REQUIREDNAME");
  lua_insert(L, -2);
  lua_pushvalue(L, kName);
  lua_setglobal(L, "_REQUIREDNAME");
  const int status = lua_pcall(L, 0, 1, 0);
  lua_pushvalue(L, -2);
  lua_setglobal(L, "_REQUIREDNAME");
  lua_remove(L, -2);
  if (status != 0) lua_error(L);
}

// Stack: the name -> the package's value.
int Require(lua_State* L) {
  const char* name = luaL_checkstring(L, kName);
  lua_settop(L, kName);
  lua_getglobal(L, "_LOADED");
  if (!lua_istable(L, kLoaded)) return luaL_error(L, "`_LOADED' is not a table");
  lua_pushvalue(L, kName);
  lua_rawget(L, kLoaded);
  if (lua_toboolean(L, -1)) return 1;
  lua_pop(L, 1);

  PushPath(L);
  const char* path = lua_tostring(L, kPath);
  int status = kLua50ErrFile;
  for (const char* start = path;;) {
    const char* end = std::strchr(start, ';');
    const size_t length = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
    lua_settop(L, kPath);
    PushFileName(L, start, length, name);
    status = LuaLoadFile(L, lua_tostring(L, -1));
    if (status != kLua50ErrFile || end == nullptr) break;
    start = end + 1;
  }
  if (status == kLua50ErrFile) return luaL_error(L, "could not load package `%s' from path `%s'", name, path);
  if (status != 0) return luaL_error(L, "error loading package `%s' (%s)", name, lua_tostring(L, -1));

  RunPackage(L);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
  }
  lua_pushvalue(L, kName);
  lua_pushvalue(L, -2);
  lua_rawset(L, kLoaded);
  return 1;
}

}  // namespace

// Stack: 0.
void DefineRequire(lua_State* L) {
  lua_pushcfunction(L, Require);
  lua_setglobal(L, "require");
  lua_newtable(L);
  lua_setglobal(L, "_LOADED");
}

}  // namespace fw
