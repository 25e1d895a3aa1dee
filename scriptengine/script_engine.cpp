// The engine's module and its construction.
#include "scriptengine/script_engine.h"
#include "scriptengine/init_script_engine.h"

#include "framework/runtime/module.h"

void InitScriptEngine() {
  static fw::OnceFlag once;
  if (!once.Claim()) return;
  fw::InitCore();
  fw::InitLuaBinding();
  fw::InitObjectList();
}

TScriptEngine::TScriptEngine() {
  // The fields have their defaults already; a new engine is started whenever
  // the interpreter can open a state.
  Start();
}
