// filled in by the loading/host-function work
#include "scriptengine/script_engine.h"

int32_t TScriptEngine::LoadScript(const fw::Text&) { return 0; }

int32_t TScriptEngine::RunFile(const fw::Text&) { return 0; }

int32_t TScriptEngine::Run() { return 0; }
