// Loading and running script text and script files.
#include <cstddef>
#include <string>

#include "scriptengine/script_engine.h"

namespace {

// The registry key under which a state keeps the chunk of the last
// successful LoadScript until Run takes it, so that Run calls that chunk and
// nothing else.
char loadedChunkKey;

// Stack: +1 (the kept chunk, or nil when none is kept).
void PushKeptChunk(lua_State* L) {
  lua_pushlightuserdata(L, &loadedChunkKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
}

// Sets the kept chunk to the value on top. Stack: -1.
void KeepChunk(lua_State* L) {
  lua_pushlightuserdata(L, &loadedChunkKey);
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// What the protected part of LoadScript needs.
struct CompileRequest {
  const char* buffer;
  size_t size;
  const char* chunkName;
  int status;  // the compiler's status
};

// Forgets the chunk kept before, compiles the buffer and keeps the new
// chunk; a compiler's failure leaves by raising its message. It runs as a
// protected call of its own, so that memory running out while the chunk is
// kept is caught as well.
// Stack: the request (a light userdata) -> nothing.
int CompileAndKeep(lua_State* L) {
  auto* request = static_cast<CompileRequest*>(lua_touserdata(L, 1));
  lua_pushnil(L);
  KeepChunk(L);
  request->status = luaL_loadbuffer(L, request->buffer, request->size, request->chunkName);
  if (request->status != 0) return lua_error(L);
  KeepChunk(L);
  return 0;
}

// Whether the value on top is the kept chunk; if so it is no longer kept,
// so that it runs once. Stack: 0.
bool TakeKeptChunk(lua_State* L) {
  if (lua_gettop(L) == 0) return false;
  PushKeptChunk(L);
  const bool onTop = lua_isfunction(L, -1) && lua_rawequal(L, -1, -2);
  lua_pop(L, 1);
  if (onTop) {
    lua_pushnil(L);
    KeepChunk(L);
  }
  return onTop;
}

}  // namespace

// Stack: +1 (the compiled chunk) on success; emptied by SetError on failure;
// untouched when refused. What earlier operations left goes when it stands in
// the way of the room needed.
int32_t TScriptEngine::LoadScript(const fw::Text& script) {
  scriptText.clear();
  if (started == 0) return RefuseNotStarted();
  CallScope scope(*this);
  // The protected call's two values; the chunk takes their place.
  if (!MakeRoom(2, 0)) return 0;

  // The buffer keeps every code unit; as a C string it ends at the first
  // zero byte, which makes it the chunk name the interpreter wants.
  const std::string buffer = fw::ToBytes(script);
  CompileRequest request{buffer.data(), buffer.size(), buffer.c_str(), 0};
  const int status = lua_cpcall(luaState, CompileAndKeep, &request);
  if (!scope.StateKept()) return RefuseStateChanged();
  if (status != 0) {
    SetError(request.status != 0 ? request.status : status);
    return 0;
  }
  PushKeptChunk(luaState);
  scriptText = script;
  return 1;
}

// Stack: -1 (the chunk, called) on success; emptied by SetError on failure;
// untouched when refused. What earlier operations left goes when it stands in
// the way of the room needed.
int32_t TScriptEngine::Run() {
  if (started == 0) return RefuseNotStarted();
  if (scriptText.empty()) {
    errorText = u"ScriptEngine: No script text to execute";
    errorCode = 0;
    return 0;
  }
  CallScope scope(*this);
  // Looking at the kept chunk takes two positions for a moment.
  if (!MakeRoom(2, 1)) return 0;
  if (!TakeKeptChunk(luaState)) {
    errorText = u"ScriptEngine: The loaded script is no longer on the stack";
    errorCode = 0;
    return 0;
  }
  const int status = lua_pcall(luaState, 0, 0, 0);
  if (!scope.StateKept()) return RefuseStateChanged();
  if (status != 0) {
    SetError(status);
    return 0;
  }
  return 1;
}

// Stack: + the file's results on success; emptied by SetError on failure
// (the message has gone to _ALERT or stderr already); untouched when refused.
// What earlier operations left goes when it stands in the way of the room.
int32_t TScriptEngine::RunFile(const fw::Text& path) {
  if (started == 0) return RefuseNotStarted();
  CallScope scope(*this);
  if (!MakeRoom(fw::kLuaDoFileStack, 0)) return 0;

  const std::string pathBytes = fw::ToBytes(path);
  const int status = lua_dofile(luaState, pathBytes.c_str());
  if (!scope.StateKept()) return RefuseStateChanged();
  if (status != 0) {
    SetError(status);
    return 0;
  }
  return 1;
}
