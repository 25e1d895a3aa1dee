// Room on the interpreter stack, asked for without letting the interpreter
// raise outside a protected call.
#include "framework/lua/binding.h"

namespace fw {
namespace {

// Runs as a protected call with the number of positions wanted; its own
// frame sits two positions above the caller's top. Stack: 0.
int Grow(lua_State* L) {
  const int wanted = *static_cast<const int*>(lua_touserdata(L, 1));
  lua_checkstack(L, wanted);
  return 0;
}

}  // namespace

// Below LUA_MINSTACK positions the frame has the room already (the
// interpreter gives every frame that many and never shrinks a stack below
// what a frame has been given), so lua_checkstack only records it. Beyond,
// the stack is grown first under protection; lua_checkstack then finds the
// room there and records it for this frame without allocating.
// Stack: 0, or +1 (the message) when memory ran out.
int LuaReserveStack(lua_State* L, int positions) {
  if (positions < 0 || lua_gettop(L) + static_cast<long>(positions) > LUAI_MAXCSTACK) return -1;
  if (lua_gettop(L) + positions > LUA_MINSTACK) {
    const int status = LuaCpcall(L, Grow, &positions);
    if (status != 0) return status;
  }
  return lua_checkstack(L, positions) ? 0 : -1;
}

}  // namespace fw
