// The binding's own functions: Lua 5.0's interface where Debian's Lua 5.1
// behaves differently. The engine includes framework/lua/lua50.h, which maps
// the 5.0 names onto these; the binding's sources include this header only,
// so that they see the interpreter's own 5.1 names.
#pragma once

// Debian keeps the Lua 5.1 headers in a directory of their own; naming it
// here lets a program build with the project root as its only include path.
#include <lua5.1/lua.hpp>

namespace fw {

// Once-only; initialises the framework's core and nothing else.
void InitLuaBinding();

// Lua 5.0's status numbering: 1 run-time error, 2 file error, 3 syntax
// error, 4 out of memory, 5 error in the error handler.
inline constexpr int kLua50ErrRun = 1;
inline constexpr int kLua50ErrFile = 2;
inline constexpr int kLua50ErrSyntax = 3;
inline constexpr int kLua50ErrMem = 4;
inline constexpr int kLua50ErrErr = 5;

// A status of Lua 5.1 (0 or one of its error codes) in 5.0's numbering.
int LuaStatus50(int status51);

// The interpreter is built as C++ (Debian's lua5.1-c++): its errors unwind
// as C++ exceptions, so destructors run when an error leaves a host
// function. A C++ exception of the host's own that reaches a protected call
// is caught there with status -1 and no message of its own.
inline constexpr char kForeignExceptionMessage[] = "C++ exception in a host function";
// The status that a protected call or a load of state L returned, in 5.0's
// numbering; -1 (a C++ exception of the host's) becomes a run-time error
// whose message, kForeignExceptionMessage, takes the place of the value on
// top. That message is made when the state is opened, so nothing is
// allocated. Stack: 0.
int LuaStatusOf(lua_State* L, int status51);
// Raises the interpreter's memory error (status 4, "not enough memory") in
// L, as if an allocation had failed. Does not return. Stack: +1 (the message,
// at the protected call that catches it).
int LuaRaiseMemoryError(lua_State* L);

// lua_open: a new state on the binding's allocator, or null when the
// allocator refuses. Its panic function writes the message to stderr.
lua_State* LuaOpen();
// lua_close: closes a state that LuaOpen opened.
void LuaClose(lua_State* L);

// The calls that report a status, with the status in 5.0's numbering.
int LuaPcall(lua_State* L, int nargs, int nresults, int errfunc);
int LuaCpcall(lua_State* L, lua_CFunction func, void* ud);
// luaL_loadbuffer and luaL_loadfile of Lua 5.0: as 5.0's compiler does, both
// skip a first line that begins with "#" (keeping the line numbers of what
// follows). A file that cannot be opened or read gives kLua50ErrFile with
// "cannot read PATH: REASON". Both allocate outside any protected call, as
// the interpreter's own loaders do. Stack: +1 (the chunk, or the message).
int LuaLoadBuffer(lua_State* L, const char* buffer, size_t size, const char* name);
int LuaLoadFile(lua_State* L, const char* filename);

// lua_dofile of Lua 5.0: loads and runs a script file with all its results;
// a failure's message goes to a global _ALERT function or to stderr and is
// removed from the stack. Returns the status in 5.0's numbering. Loading and
// reporting run under protection, so that nothing a script does (nor memory
// running out) raises outside a protected call.
int LuaDoFile(lua_State* L, const char* filename);
// Free stack positions that LuaDoFile needs above the top.
inline constexpr int kLuaDoFileStack = 3;

// The room one number's text needs, as the interpreter writes numbers.
inline constexpr size_t kLuaNumberTextSize = LUAI_MAXNUMBER2STR;
// The bytes of the value at index as lua_tostring gives them, without
// converting a number in its stack slot (which allocates, and so may run a
// finalizer or fail): a string gives its own bytes, a number its text written
// into number (LUA_NUMBER_FMT, "%.14g"), any other value null. Stack: 0.
const char* LuaTextOf(lua_State* L, int index, char (&number)[kLuaNumberTextSize]);
// Writes the value at index as a message line on the standard error stream;
// a value with no text writes "(error object is not a string)". Stack: 0.
void WriteMessageToStderr(lua_State* L, int index);

// Makes room for positions more values above the top of the current frame,
// as lua_checkstack does, but never raises: growing the stack runs under a
// protected call. Returns 0 when the room is there, -1 when the interpreter's
// limit (LUAI_MAXCSTACK positions in a frame) refuses it, or the status
// (5.0's numbering) when memory ran out. Stack: 0, or +1 (the message) when
// memory ran out.
int LuaReserveStack(lua_State* L, int positions);

// Pushes the C function that the state keeps in its registry under key,
// storing function there first, under protection, when the state has none
// yet: code that must allocate nothing outside a protected call pushes its
// helpers this way. Returns 0, or the status (5.0's numbering) when storing
// failed. Stack: +1 (the function, or the error message).
int PushKeptFunction(lua_State* L, const void* key, lua_CFunction function);

// The five library openers of Lua 5.0, called directly with the state. Each
// opens the libraries through a call, as Lua 5.1 requires, and then leaves
// what the 5.0 opener leaves on the stack:
//   base   +1: the coroutine table (5.0's base library also defines
//              require and the table _LOADED, which 5.1's does not)
//   table  +1: the table table
//   io     +3: the os table, the metatable of file handles, the io table
//   string +1: the string table
//   math   +1: the math table
int LuaOpenBase(lua_State* L);
// Before a state whose libraries failed to open is closed: keeps the io
// library's handles for the standard streams from closing those streams when
// they are collected. Allocates nothing. Stack: 0.
void LuaDropFileFinalizer(lua_State* L);
// Defines Lua 5.0's require and an empty global _LOADED. Stack: 0.
void DefineRequire(lua_State* L);
int LuaOpenTable(lua_State* L);
int LuaOpenIo(lua_State* L);
int LuaOpenString(lua_State* L);
int LuaOpenMath(lua_State* L);

// Test hooks on the binding's allocator (process-wide). After
// RefuseLuaAllocationsAfter(n) the allocator grants n more requests for
// memory (new blocks and growing ones) and refuses every one after that,
// until AllowLuaAllocations(); freeing and shrinking always succeed.
void RefuseLuaAllocationsAfter(long grants);
void AllowLuaAllocations();
// States opened by LuaOpen and not yet closed.
int OpenLuaStates();

}  // namespace fw
