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
#include <vector>

#include "framework/lua/lua50.h"
#include "framework/runtime/object.h"
#include "framework/runtime/object_list.h"
#include "framework/runtime/text.h"
#include "scriptengine/init_script_engine.h"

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

// A host function may call any operation of its own engine, Start and Stop
// included, and may drop the engine's last reference: the engine keeps itself
// alive until each of its interpreter calls has returned. Start or Stop made
// while the engine is calling into its state (from a host function, or a
// finalizer that reaches one) takes effect for the engine at once: Stop
// leaves it stopped, Start gives it a fresh state. The state that was running
// goes on to the end of the call under way on it and is closed only once the
// engine's outermost call has returned. That call's outcome is not kept: its
// operation returns 0 and records "ScriptEngine: The engine was stopped or
// restarted during the call" with code 0, and takes no result.
//
// enable_shared_from_this is no second object type: it only lets the engine
// hold itself alive for the length of a call.
class TScriptEngine : public fw::TObject, public std::enable_shared_from_this<TScriptEngine> {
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
  // Sets the global name to a C closure that calls function (its one
  // upvalue), so that C++ exceptions leaving it are turned into interpreter
  // errors (see the Get operations).
  virtual void RegisterFunction(lua_CFunction function, const fw::Text& name);
  // Empties the argument list and the kept result.
  virtual void Reset();
  // The Get operations read an argument of a host function. A missing or
  // wrong argument raises the interpreter's argument error, and so does a
  // position that names no argument (0, beyond the last one, or a negative
  // one below the host function's first argument). The interpreter is built
  // as C++, so its errors leave the host function as a C++ exception and its
  // destructors run: a host function may hold any object across a Get or
  // Push operation, but must let the interpreter's errors pass (no catch
  // (...) that swallows them). A std::exception that leaves a registered
  // host function becomes an interpreter error at that point: std::bad_alloc
  // the memory error (code 4, "not enough memory"), any other a run-time
  // error "C++ exception in a host function: WHAT". Any other C++ exception
  // reaches the engine's call as a run-time error (code 1) with the text
  // "C++ exception in a host function".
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
  // Records the text on top of the stack (a string, or a number written as
  // the interpreter writes numbers; anything else, and an empty stack, give
  // "") with code, then empties the stack. It allocates nothing in the
  // interpreter, so it cannot fail. With no state open the text is "" and
  // the code is kept all the same.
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
  // An operation whose state was closed or replaced under it (see above):
  // records "ScriptEngine: The engine was stopped or restarted during the
  // call" with code 0 directly and gives 0.
  int32_t RefuseStateChanged();
  // Room for positions more values above the top of the current frame of
  // luaState. When only values that earlier operations left there stand in
  // the way, the stack is emptied as SetError empties it, but for the keep
  // values on top (0 or 1), and the room asked for again. Records the
  // failure and gives false when there is no room even so (memory running
  // out goes through SetError with code 4). Stack: 0, or emptied below the
  // keep values.
  bool MakeRoom(int64_t positions, int keep);

  // Kept by each operation for the length of its interpreter calls: holds a
  // reference to the engine, and counts the calls under way so that a state
  // closed from inside one is closed once the outermost has returned.
  class CallScope {
   public:
    explicit CallScope(TScriptEngine& engine);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    // Whether the state that the operation began on is still the engine's.
    bool StateKept() const { return engine_.luaState == state_; }

   private:
    TScriptEngine& engine_;
    std::shared_ptr<TScriptEngine> keep_;
    lua_State* state_;
  };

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

 private:
  // Closes a state, or keeps it for later while a call is under way.
  void CloseState(lua_State* state);
  void CloseRetiredStates();

  int callDepth = 0;  // the engine's interpreter calls under way
  std::vector<lua_State*> retiredStates;  // closed once callDepth is 0
};

// The engine that registered host functions in state, or in the state of
// which state is a coroutine; null when none did. For a host function to
// find its engine; takes one stack position for a moment, so call it before
// pushing results.
TScriptEngine* ScriptEngineOf(lua_State* state);
