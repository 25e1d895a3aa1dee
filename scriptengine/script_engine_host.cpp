// Host functions: registering them as script globals, and the operations
// with which they read their arguments and push their results.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scriptengine/script_engine.h"

namespace {

// The registry key under which a state keeps the engine that registered host
// functions in it.
char engineKey;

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
  lua_pushcfunction(L, registration->function);
  lua_settable(L, LUA_GLOBALSINDEX);
  lua_pushlightuserdata(L, &engineKey);
  lua_pushlightuserdata(L, registration->engine);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return 0;
}

// Copies text to the interpreter's 8-bit form up to its first zero code unit,
// in memory freed with std::free. A plain buffer, not a std::string: a push
// that runs out of memory leaves the host function's frames by a jump, which
// runs no destructor.
char* CopyToBytes(const fw::Text& text) {
  size_t length = 0;
  while (length < text.size() && (text[length] & 0xFF) != 0) ++length;
  auto* bytes = static_cast<char*>(std::malloc(length + 1));
  if (bytes == nullptr) return nullptr;
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(text[i] & 0xFF);
  bytes[length] = '\0';
  return bytes;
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
  // The protected call's two values.
  if (!lua_checkstack(luaState, 2)) {
    RefuseNoStackRoom();
    return;
  }
  const std::string nameBytes = fw::ToBytes(name);
  Registration registration{function, nameBytes.c_str(), this};
  const int status = lua_cpcall(luaState, RegisterInsideProtection, &registration);
  if (status != 0) SetError(status);
}

// Stack: +1 while started, else 0.
void TScriptEngine::PushString(lua_State* state, const fw::Text& value) {
  if (started == 0) return;
  char* bytes = CopyToBytes(value);
  if (bytes == nullptr) luaL_error(state, "not enough memory");
  lua_pushstring(state, bytes);
  std::free(bytes);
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

// The Get operations hold nothing that needs destruction while the check may
// raise the argument error. Stack: 0 (a number argument read as a string
// becomes a string in its place).
fw::Text TScriptEngine::GetStringArg(lua_State* state, int32_t position) {
  const char* bytes = luaL_checkstring(state, position);
  return fw::FromCString(bytes);
}

// Stack: 0.
double TScriptEngine::GetNumberArg(lua_State* state, int32_t position) {
  return luaL_checknumber(state, position);
}

// Truncates toward zero; a value whose truncation lies outside the 32-bit
// range, and NaN, give the lowest integer. Stack: 0.
int32_t TScriptEngine::GetIntArg(lua_State* state, int32_t position) {
  const double value = luaL_checknumber(state, position);
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  return INT32_MIN;
}
