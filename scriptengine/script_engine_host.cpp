// filled in by the loading/host-function work
#include "scriptengine/script_engine.h"

void TScriptEngine::RegisterFunction(lua_CFunction, const fw::Text&) {}

void TScriptEngine::PushString(lua_State*, const fw::Text&) {}

void TScriptEngine::PushNumber(lua_State*, double) {}

void TScriptEngine::PushBool(lua_State*, int32_t) {}

fw::Text TScriptEngine::GetStringArg(lua_State*, int32_t) { return fw::Text(); }

double TScriptEngine::GetNumberArg(lua_State*, int32_t) { return 0.0; }

int32_t TScriptEngine::GetIntArg(lua_State*, int32_t) { return 0; }
