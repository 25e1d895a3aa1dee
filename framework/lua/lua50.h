// The Lua 5.0 interface of the embedded interpreter, on Debian's Lua 5.1.
//
// Include this header (never <lua.h> directly) where code is written against
// Lua 5.0: it brings the interpreter's API and its auxiliary library with
// the status codes renumbered to 5.0's and with the calls whose behaviour
// differs in 5.1 mapped onto the binding (framework/lua/binding.h). Scripts
// run on the Lua 5.1 language. Of the libraries, Lua 5.0's five openers are
// the interface (the debug library and dynamic library loading are not part
// of it).
#pragma once

#include "framework/lua/binding.h"

#undef LUA_ERRRUN
#undef LUA_ERRFILE
#undef LUA_ERRSYNTAX
#undef LUA_ERRMEM
#undef LUA_ERRERR
#define LUA_ERRRUN 1
#define LUA_ERRFILE 2
#define LUA_ERRSYNTAX 3
#define LUA_ERRMEM 4
#define LUA_ERRERR 5

#undef lua_open
#define lua_open() fw::LuaOpen()
#define lua_close(L) fw::LuaClose(L)

#define lua_pcall(L, nargs, nresults, errfunc) fw::LuaPcall((L), (nargs), (nresults), (errfunc))
#define lua_cpcall(L, func, ud) fw::LuaCpcall((L), (func), (ud))
#define luaL_loadbuffer(L, buffer, size, name) fw::LuaLoadBuffer((L), (buffer), (size), (name))
#define luaL_loadfile(L, filename) fw::LuaLoadFile((L), (filename))
#define lua_dofile(L, filename) fw::LuaDoFile((L), (filename))

#define luaopen_base(L) fw::LuaOpenBase(L)
#define luaopen_table(L) fw::LuaOpenTable(L)
#define luaopen_io(L) fw::LuaOpenIo(L)
#define luaopen_string(L) fw::LuaOpenString(L)
#define luaopen_math(L) fw::LuaOpenMath(L)
