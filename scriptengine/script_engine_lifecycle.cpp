// The interpreter state's life cycle and the record of the last error.
#include "scriptengine/script_engine.h"

namespace {

// Opens the five libraries, each called directly with the state. It runs as
// a protected call, so that memory running out while they are opened is
// caught. Stack: +7 (what the openers leave).
int OpenLibraries(lua_State* L) {
  luaopen_base(L);
  luaopen_table(L);
  luaopen_io(L);
  luaopen_string(L);
  luaopen_math(L);
  return lua_gettop(L);
}

// The registry key under which each state keeps OpenLibraries.
char openLibrariesKey;

// The values that the openers leave.
constexpr int kLibraryValues = 7;

}  // namespace

TScriptEngine::CallScope::CallScope(TScriptEngine& engine)
    : engine_(engine), keep_(engine.weak_from_this().lock()), state_(engine.luaState) {
  ++engine_.callDepth;
}

// The retired states are closed before the reference goes, which may be the
// engine's last.
TScriptEngine::CallScope::~CallScope() {
  if (--engine_.callDepth == 0) engine_.CloseRetiredStates();
}

void TScriptEngine::CloseState(lua_State* state) {
  if (callDepth > 0) {
    retiredStates.push_back(state);
  } else {
    lua_close(state);
  }
}

// Closing runs finalizers, which may reach the engine again; each state is
// taken off the list before it is closed.
void TScriptEngine::CloseRetiredStates() {
  while (!retiredStates.empty()) {
    lua_State* state = retiredStates.back();
    retiredStates.pop_back();
    lua_close(state);
  }
}

// Stack of the new state: the seven library tables. The engine is stopped
// before the old state closes, so that a finalizer that reaches it finds no
// state to use.
void TScriptEngine::Start() {
  const std::shared_ptr<TScriptEngine> keep = weak_from_this().lock();
  lua_State* old = luaState;
  luaState = nullptr;
  started = 0;
  if (old != nullptr) CloseState(old);
  lua_State* state = lua_open();
  if (state == nullptr) return;
  int status = fw::PushKeptFunction(state, &openLibrariesKey, OpenLibraries);
  if (status == 0) status = lua_pcall(state, 0, kLibraryValues, 0);
  if (status != 0) {
    // Half open: closed again, the engine stays stopped and records nothing.
    lua_settop(state, 0);
    fw::LuaDropFileFinalizer(state);
    lua_close(state);
    return;
  }
  luaState = state;
  started = 1;
}

void TScriptEngine::Stop() {
  const std::shared_ptr<TScriptEngine> keep = weak_from_this().lock();
  lua_State* state = luaState;
  luaState = nullptr;
  started = 0;
  if (state != nullptr) CloseState(state);
}

int32_t TScriptEngine::IsStarted() { return started; }

// Stack: emptied. Reads the message without converting it on the stack, so
// that nothing is allocated and nothing can raise. Without an open state
// there is no stack to read: the text becomes "" and the code is kept all
// the same.
void TScriptEngine::SetError(int32_t code) {
  if (luaState == nullptr) {
    errorText.clear();
    errorCode = code;
    return;
  }
  char number[fw::kLuaNumberTextSize];
  const char* message = lua_gettop(luaState) > 0 ? fw::LuaTextOf(luaState, -1, number) : nullptr;
  errorText = fw::FromCString(message);
  errorCode = code;
  lua_settop(luaState, 0);
}

fw::Text TScriptEngine::ErrorText() { return errorText; }

int32_t TScriptEngine::ErrorCode() { return errorCode; }

int32_t TScriptEngine::RefuseNotStarted() {
  errorText = u"ScriptEngine: Engine is not started";
  errorCode = 0;
  return 0;
}

int32_t TScriptEngine::RefuseStateChanged() {
  errorText = u"ScriptEngine: The engine was stopped or restarted during the call";
  errorCode = 0;
  return 0;
}

int32_t TScriptEngine::RefuseNoStackRoom() {
  errorText = u"ScriptEngine: Not enough stack space";
  errorCode = 0;
  return 0;
}

bool TScriptEngine::MakeRoom(int64_t positions, int keep) {
  // What cannot have room even on an empty stack is refused untouched.
  if (positions < 0 || positions + keep > LUAI_MAXCSTACK) {
    RefuseNoStackRoom();
    return false;
  }
  const int wanted = static_cast<int>(positions);
  int status = fw::LuaReserveStack(luaState, wanted);
  if (status == -1 && lua_gettop(luaState) > keep) {
    // Only what earlier operations left stands in the way.
    if (keep == 1) lua_replace(luaState, 1);
    lua_settop(luaState, keep);
    status = fw::LuaReserveStack(luaState, wanted);
  }
  if (status == -1) {
    RefuseNoStackRoom();
    return false;
  }
  if (status != 0) {
    SetError(status);
    return false;
  }
  return true;
}
