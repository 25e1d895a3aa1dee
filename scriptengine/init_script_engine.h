// The script engine module's once-only initialisation, for a program's
// start-up: it names nothing of the interpreter.
#pragma once

// Initialises the framework's core, the Lua binding and the object list.
// Opens no state and creates no object.
void InitScriptEngine();
