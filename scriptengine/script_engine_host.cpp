// Host functions: registering them as script globals, and the operations
// with which they read their arguments and push their results.
#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "scriptengine/script_engine.h"

namespace {

// The registry key under which a state keeps the engine that registered host
// functions in it.
char engineKey;

// Calls the host function that the closure holds as its upvalue. A C++
// exception that leaves it becomes an interpreter error where it happened:
// std::bad_alloc the memory error (code 4), any other std::exception a
// run-time error that gives its text. The interpreter's own errors, which
// are no std::exception, pass on untouched.
int CallHostFunction(lua_State* L) {
  const auto function = reinterpret_cast<lua_CFunction>(lua_touserdata(L, lua_upvalueindex(1)));
  bool outOfMemory = false;
  std::string what;
  try {
    return function(L);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  } catch (const std::exception& exception) {
    what = exception.what();
  }
  if (outOfMemory) return fw::LuaRaiseMemoryError(L);
  return luaL_error(L, "%s: %s", fw::kForeignExceptionMessage, what.c_str());
}

// What the protected part of RegisterFunction needs.
struct Registration {
  lua_CFunction function;
  const char* name;
  TScriptEngine* engine;
};

// Sets the global and records the engine. It runs as a protected call of its
// own, so that an error raised there (memory running out, a metamethod of the
// globals table) is caught. Stack: the registration (a light userdata) -> 0.
int RegisterInsideProtection(lua_State* L) {
  const auto* registration = static_cast<const Registration*>(lua_touserdata(L, 1));
  lua_pushstring(L, registration->name);
  lua_pushlightuserdata(L, reinterpret_cast<void*>(registration->function));
  lua_pushcclosure(L, CallHostFunction, 1);
  lua_settable(L, LUA_GLOBALSINDEX);
  lua_pushlightuserdata(L, &engineKey);
  lua_pushlightuserdata(L, registration->engine);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return 0;
}

// A position that names no argument of the current call (0, beyond the
// last, a negative one below the first, a pseudo-index) raises the argument
// error that a position beyond the last one raises. Stack: 0.
void CheckPosition(lua_State* state, int32_t position, const char* expected) {
  const int64_t top = lua_gettop(state);
  if ((position > 0 && position <= top) || (position < 0 && -static_cast<int64_t>(position) <= top)) return;
  luaL_argerror(state, position, lua_pushfstring(state, "%s expected, got no value", expected));
}

}  // namespace

// Stack: 0.
TScriptEngine* ScriptEngineOf(lua_State* state) {
  lua_pushlightuserdata(state, &engineKey);
  lua_rawget(state, LUA_REGISTRYINDEX);
  auto* engine = static_cast<TScriptEngine*>(lua_touserdata(state, -1));
  lua_pop(state, 1);
  return engine;
}

// Stack of luaState: 0; emptied by SetError when registration fails.
void TScriptEngine::RegisterFunction(lua_CFunction function, const fw::Text& name) {
  if (started == 0) return;
  CallScope scope(*this);
  // The protected call's two values.
  if (!MakeRoom(2, 0)) return;
  const std::string nameBytes = fw::ToBytes(name);
  Registration registration{function, nameBytes.c_str(), this};
  const int status = lua_cpcall(luaState, RegisterInsideProtection, &registration);
  if (!scope.StateKept()) {
    RefuseStateChanged();
  } else if (status != 0) {
    SetError(status);
  }
}

// The copy is freed on every way out, an error raised by the push included.
// Stack: +1 while started, else 0.
void TScriptEngine::PushString(lua_State* state, const fw::Text& value) {
  if (started == 0) return;
  const std::string bytes = fw::ToBytes(value);
  lua_pushstring(state, bytes.c_str());
}

// Stack: +1 while started, else 0.
void TScriptEngine::PushNumber(lua_State* state, double value) {
  if (started == 0) return;
  lua_pushnumber(state, value);
}

// Stack: +1 while started, else 0.
void TScriptEngine::PushBool(lua_State* state, int32_t value) {
  if (started == 0) return;
  lua_pushboolean(state, value != 0);
}

// Stack: 0 (a number argument read as a string becomes a string in its
// place).
fw::Text TScriptEngine::GetStringArg(lua_State* state, int32_t position) {
  CheckPosition(state, position, "string");
  const char* bytes = luaL_checkstring(state, position);
  return fw::FromCString(bytes);
}

// Stack: 0.
double TScriptEngine::GetNumberArg(lua_State* state, int32_t position) {
  CheckPosition(state, position, "number");
  return luaL_checknumber(state, position);
}

// Truncates toward zero; a value whose truncation lies outside the 32-bit
// range, and NaN, give the lowest integer. Stack: 0.
int32_t TScriptEngine::GetIntArg(lua_State* state, int32_t position) {
  CheckPosition(state, position, "number");
  const double value = luaL_checknumber(state, position);
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  return INT32_MIN;
}
