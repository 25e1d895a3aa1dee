// Opening and closing interpreter states on the binding's own allocator,
// which tests can make refuse so that a state that cannot be opened, and
// memory running out inside a state, happen for real.
#include <cstdio>
#include <cstdlib>

#include "framework/lua/binding.h"

namespace fw {
namespace {

// Grants left before the allocator refuses; negative means no limit.
long grantsLeft = -1;
// Set while LuaRaiseMemoryError asks for the one request to be refused.
bool refuseNext = false;
int openStates = 0;

// The registry key of each state's message for a C++ exception that the
// interpreter caught.
char exceptionMessageKey;

void* Allocate(void*, void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0) {
    std::free(block);
    return nullptr;
  }
  // Lua 5.1 expects shrinking to succeed; only requests for more memory
  // count against the grants.
  const bool grows = block == nullptr || newSize > oldSize;
  if (grows && refuseNext) {
    refuseNext = false;
    return nullptr;
  }
  if (grows && grantsLeft >= 0) {
    if (grantsLeft == 0) return nullptr;
    --grantsLeft;
  }
  return std::realloc(block, newSize);
}

// An error outside any protected call: report it as the interpreter's own
// auxiliary library does; the interpreter then ends the process.
int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n",
               message != nullptr ? message : "no message");
  return 0;
}

// Runs as a protected call. Stack: 0.
int StoreExceptionMessage(lua_State* L) {
  lua_pushlightuserdata(L, &exceptionMessageKey);
  lua_pushstring(L, kForeignExceptionMessage);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return 0;
}

}  // namespace

lua_State* LuaOpen() {
  lua_State* L = lua_newstate(Allocate, nullptr);
  if (L == nullptr) return nullptr;
  lua_atpanic(L, Panic);
  if (lua_cpcall(L, StoreExceptionMessage, nullptr) != 0) {
    lua_close(L);
    return nullptr;
  }
  ++openStates;
  return L;
}

int LuaStatusOf(lua_State* L, int status51) {
  if (status51 == -1) {
    lua_pop(L, 1);
    lua_pushlightuserdata(L, &exceptionMessageKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
  }
  return LuaStatus50(status51);
}

int LuaRaiseMemoryError(lua_State* L) {
  struct ClearOnExit {
    ~ClearOnExit() { refuseNext = false; }
  } clear;
  refuseNext = true;
  lua_newuserdata(L, 1);  // refused: raises the memory error
  return luaL_error(L, "not enough memory");
}

void LuaClose(lua_State* L) {
  lua_close(L);
  --openStates;
}

void RefuseLuaAllocationsAfter(long grants) { grantsLeft = grants < 0 ? 0 : grants; }

void AllowLuaAllocations() { grantsLeft = -1; }

int OpenLuaStates() { return openStates; }

}  // namespace fw
