// The script engine: a TScriptEngine owns one interpreter state (Lua 5.0's
// interface, framework/lua/lua50.h), the arguments queued for the next call
// of a global script function, the last call's result and the record of the
// last error.
//
// Names live in the global namespace, as the types carry their T prefix.
// Engines and arguments are made with std::make_shared. Every operation
// reports failure by returning 0 (success is 1) and keeps the reason in the
// error record (ErrorText, ErrorCode); no operation clears the record.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/lua/lua50.h"
#include "framework/runtime/object.h"
#include "framework/runtime/object_list.h"
#include "framework/runtime/text.h"

// Kind codes: TScriptArg::kind and TScriptEngine::resultType.
inline constexpr int32_t RESULT_NONE = -1;  // no result (resultType only)
inline constexpr int32_t RESULT_NUMBER = 0;
inline constexpr int32_t RESULT_STRING = 1;
inline constexpr int32_t RESULT_BOOL = 2;

// One argument queued for the next CallFunction: the value sits in the field
// that kind names, the other two keep their defaults.
class TScriptArg : public fw::TObject {
 public:
  int32_t kind = RESULT_NUMBER;
  double number = 0.0;
  fw::Text text;
  int32_t flag = 0;  // 0 false, any other value true
};

class TScriptEngine : public fw::TObject {
 public:
  // Sets the fields, then calls Start (whether it succeeds is not looked at).
  TScriptEngine();
  // Drops the strings and the argument list. Calls no interpreter function:
  // Stop an engine before dropping its last reference, or its state stays
  // open until the process ends.
  ~TScriptEngine() override = default;

  // The operations, in the order of the method table. A derived type may
  // replace any of them. The engine calls SetError (after a failed
  // interpreter call) through the table, so a derived type's SetError
  // receives those calls; the constructor's Start is the engine's own, as the
  // derived part does not exist yet.

  // Closes an open state, opens a fresh one with the base, table, io (with
  // os), string and math libraries; stopped when no state can be opened.
  // Stack of the new state: the seven library tables, math on top.
  virtual void Start();
  virtual void PushString(lua_State* state, const fw::Text& value);
  virtual void PushNumber(lua_State* state, double value);
  virtual void PushBool(lua_State* state, int32_t value);
  virtual void RegisterFunction(lua_CFunction function, const fw::Text& name);
  // Empties the argument list and the kept result.
  virtual void Reset();
  // The Get operations read an argument of a host function. A missing or
  // wrong argument raises the interpreter's argument error, which leaves the
  // host function by longjmp (the interpreter is C code) and runs no C++
  // destructor on its way. So a host function holds the engine by a plain
  // pointer (ScriptEngineOf), reads its arguments before it builds any object
  // that needs destruction, and, as a text it has read is such an object,
  // reads a further string argument only after lua_isstring has accepted it.
  virtual fw::Text GetStringArg(lua_State* state, int32_t position);
  virtual double GetNumberArg(lua_State* state, int32_t position);
  virtual int32_t GetIntArg(lua_State* state, int32_t position);
  virtual void AddStringArg(const fw::Text& value);
  virtual void AddNumberArg(double value);
  virtual void AddBoolArg(int32_t value);
  // Calls the global function name with the queued arguments and nresults
  // results in protected mode, and keeps a number, boolean or string found
  // on top of the stack afterwards (popping only that value).
  virtual int32_t CallFunction(const fw::Text& name, int32_t nresults);
  virtual int32_t ResultType();
  virtual double ResultNumber();
  virtual int32_t ResultBool();
  virtual fw::Text ResultString();
  // Records the text on top of the stack (a string or a number; anything
  // else gives "") with code, then empties the stack. Only while started.
  virtual void SetError(int32_t code);
  virtual int32_t LoadScript(const fw::Text& script);
  virtual int32_t RunFile(const fw::Text& path);
  virtual int32_t Run();
  virtual fw::Text ErrorText();
  virtual int32_t ErrorCode();
  // Closes the state, if one is open.
  virtual void Stop();
  virtual int32_t IsStarted();

 protected:
  // The not-started rule of CallFunction, LoadScript, RunFile and Run:
  // records "ScriptEngine: Engine is not started" with code 0 directly (not
  // through SetError, the stack is not touched) and gives 0 to return.
  int32_t RefuseNotStarted();
  // An operation that cannot get the stack room it needs: records
  // "ScriptEngine: Not enough stack space" with code 0 directly and gives 0.
  int32_t RefuseNoStackRoom();

  int32_t started = 0;  // 1 exactly while luaState is open
  fw::Text scriptText;  // the text LoadScript last compiled; "" when none
  fw::Text errorText;
  int32_t errorCode = 0;  // the interpreter's status (5.0's codes) or 0
  lua_State* luaState = nullptr;
  std::shared_ptr<fw::TObjectList<TScriptArg>> args =
      std::make_shared<fw::TObjectList<TScriptArg>>();
  fw::Text resultString;
  double resultNumber = 0.0;
  int32_t resultBool = 0;
  int32_t resultType = RESULT_NONE;
};

// The module's once-only initialisation: the framework's core, the Lua
// binding and the object list. Opens no state and creates no object.
void InitScriptEngine();

// The engine that registered host functions in state, or in the state of
// which state is a coroutine; null when none did. For a host function to
// find its engine; takes one stack position for a moment, so call it before
// pushing results.
TScriptEngine* ScriptEngineOf(lua_State* state);
