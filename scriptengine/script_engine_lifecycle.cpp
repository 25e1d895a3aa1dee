// The interpreter state's life cycle and the record of the last error.
#include "scriptengine/script_engine.h"

// Stack of the new state: the seven library tables.
void TScriptEngine::Start() {
  if (luaState != nullptr) lua_close(luaState);
  luaState = lua_open();
  if (luaState == nullptr) {
    started = 0;
    return;
  }
  luaopen_base(luaState);
  luaopen_table(luaState);
  luaopen_io(luaState);
  luaopen_string(luaState);
  luaopen_math(luaState);
  started = 1;
}

void TScriptEngine::Stop() {
  if (luaState != nullptr) {
    lua_close(luaState);
    luaState = nullptr;
  }
  started = 0;
}

int32_t TScriptEngine::IsStarted() { return started; }

// Stack: emptied. Without an open state there is no stack to read: the text
// becomes "" and the code is kept all the same.
void TScriptEngine::SetError(int32_t code) {
  if (luaState == nullptr) {
    errorText.clear();
    errorCode = code;
    return;
  }
  const char* message = lua_gettop(luaState) > 0 ? lua_tostring(luaState, -1) : nullptr;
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
