// What a hostile script, or a host function that follows the header's rules,
// can do to the engine: change the queue in the middle of a call, raise from
// finalizers, make memory run out at any allocation, stop, restart or
// release the engine from inside a call, read positions that name no
// argument, throw C++ exceptions. The host process must go on with its
// memory sound and the failure in the error record.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/scriptengine/engine_fixture.h"

namespace {

using namespace std::string_literals;

constexpr char16_t kStateChanged[] = u"ScriptEngine: The engine was stopped or restarted during the call";

// Counts its arguments and lists the strings among them, e.g. "2:a,b".
const char* const kCount =
    "function count(...)\n"
    "  local texts = {}\n"
    "  for i = 1, select('#', ...) do\n"
    "    local v = select(i, ...)\n"
    "    if type(v) == 'string' then texts[#texts + 1] = v end\n"
    "  end\n"
    "  return select('#', ...) .. ':' .. table.concat(texts, ',')\n"
    "end";

// The engine that the host functions below work on, and what they saw.
TScriptEngine* current = nullptr;
std::shared_ptr<TScriptEngine> held;  // the engine's only reference, where a case drops it
bool ranToTheEnd = false;
int32_t positionToRead = 0;

// change(what): changes the queue of the current engine.
int Change(lua_State* L) {
  const fw::Text what = current->GetStringArg(L, 1);
  if (what == u"string") current->AddStringArg(u"added");
  if (what == u"number") current->AddNumberArg(9);
  if (what == u"reset") current->Reset();
  return 0;
}

// lifecycle(what): stops, restarts or drops the engine that calls it, then
// goes on with its own state.
int Lifecycle(lua_State* L) {
  const fw::Text what = current->GetStringArg(L, 1);
  if (what == u"stop") current->Stop();
  if (what == u"start") current->Start();
  if (what == u"start twice") {
    current->Start();
    current->Start();
  }
  if (what == u"drop") held.reset();
  lua_pushstring(L, "still running");
  return 1;
}

int Mark(lua_State*) {
  ranToTheEnd = true;
  return 0;
}

// Reads its argument at positionToRead with the Get operation named by its
// first argument.
int ReadAt(lua_State* L) {
  const std::string how = lua_tostring(L, 1);
  if (how == "string") current->PushString(L, current->GetStringArg(L, positionToRead));
  if (how == "number") current->PushNumber(L, current->GetNumberArg(L, positionToRead));
  if (how == "int") current->PushNumber(L, current->GetIntArg(L, positionToRead));
  return 1;
}

// Holds texts across its pushes, as the C++ build of the interpreter allows.
int PushTexts(lua_State* L) {
  const fw::Text first = current->GetStringArg(L, 1);
  const fw::Text longer(5000, u'x');
  current->PushString(L, first);
  current->PushString(L, longer);
  current->PushString(L, first + u" again");
  return 3;
}

int ThrowBadAlloc(lua_State*) { throw std::bad_alloc(); }
int ThrowRuntimeError(lua_State*) { throw std::runtime_error("host broke"); }
int ThrowInteger(lua_State*) { throw 42; }

class HostileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    current = engine.get();
    ranToTheEnd = false;
    engine->RegisterFunction(Change, u"change");
    engine->RegisterFunction(Lifecycle, u"lifecycle");
    engine->RegisterFunction(Mark, u"mark");
    engine->RegisterFunction(ReadAt, u"readat");
    engine->RegisterFunction(PushTexts, u"pushtexts");
    ASSERT_TRUE(RunLua(L(), kCount));
  }
  void TearDown() override {
    held.reset();
    EngineTest::TearDown();
  }
};

// The arguments are taken once the function has been looked up: what a
// globals metamethod queued is passed, what it reset is not.
struct QueueCase {
  const char* name;
  const char* change;  // what the metamethod changes
  fw::Text received;   // as count describes it
};

class QueueChangeTest : public HostileTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueChangeTest, MetamethodChangesTheQueueBeforeTheArgumentsAreTaken) {
  ASSERT_TRUE(RunLua(L(), std::string("setmetatable(_G, {__index = function(t, k) change('") + GetParam().change +
                              "') return count end})"));
  engine->AddStringArg(u"first");
  ASSERT_EQ(engine->CallFunction(u"missing", 1), 1) << fw::ToUtf8(engine->ErrorText());
  EXPECT_EQ(engine->ResultString(), GetParam().received);
}

INSTANTIATE_TEST_SUITE_P(Hostile, QueueChangeTest,
                         ::testing::Values(QueueCase{"AddString", "string", u"2:first,added"},
                                           QueueCase{"AddNumber", "number", u"2:first"},
                                           QueueCase{"Reset", "reset", u"0:"}),
                         kCaseName);

// Finalizers run while the string arguments are pushed change the queue
// under the walk; the call passes the arguments as they stood.
TEST_F(HostileTest, FinalizersChangingTheQueueWhileStringsArePushed) {
  // A repeated call finds its function without allocating, so the
  // finalizers run while the strings are pushed, not in the lookup.
  ASSERT_EQ(engine->CallFunction(u"count", 1), 1);
  for (const char* change : {"reset", "string", "number"}) {
    SCOPED_TRACE(change);
    ASSERT_TRUE(RunLua(L(), std::string("for i = 1, 500 do\n"
                                        "  getmetatable(newproxy(true)).__gc = function() change('") +
                                change + "') end\n"
                                         "end\n"
                                         "collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000)"));
    engine->Reset();
    for (int i = 0; i < 200; ++i) engine->AddStringArg(u"argument number " + fw::FromBytes(std::to_string(i)));
    ASSERT_EQ(engine->CallFunction(u"count", 1), 1) << fw::ToUtf8(engine->ErrorText());
    EXPECT_EQ(engine->ResultString().substr(0, 4), u"200:");
    EXPECT_NE(engine->args->Count(), 200u) << "no finalizer ran during the call";
    ASSERT_TRUE(RunLua(L(), "collectgarbage('setpause', 200) collectgarbage('setstepmul', 200) "
                            "collectgarbage('collect')"));
  }
}

// The error value is read as the interpreter writes numbers, without
// converting it on the stack: a conversion allocates, and the garbage
// collector's step it brings would run finalizers that raise.
TEST_F(HostileTest, FinalizersThatRaiseWhileAnErrorIsRecorded) {
  // Armed only by the functions below, once nothing of theirs allocates.
  ASSERT_TRUE(RunLua(L(),
                     "armed = false\n"
                     "for i = 1, 200 do\n"
                     "  getmetatable(newproxy(true)).__gc = function() if armed then error('finalizer', 0) end end\n"
                     "end\n"
                     "collectgarbage('setstepmul', 1)\n"
                     "local large = string.rep('x', 1000000)\n"
                     "function f() armed = true error(12.5, 0) end"));
  EXPECT_EQ(engine->CallFunction(u"f", 0), 0);
  EXPECT_EQ(engine->ErrorText(), u"12.5");
  EXPECT_EQ(engine->ErrorCode(), LUA_ERRRUN);
  EXPECT_TRUE(StackIs(L(), {}));
  lua_pushboolean(L(), 0);
  lua_setglobal(L(), "armed");

  ASSERT_EQ(engine->LoadScript(u"armed = true error(1e100, 0)"), 1);
  EXPECT_EQ(engine->Run(), 0);
  EXPECT_EQ(engine->ErrorText(), u"1e+100");
  lua_pushboolean(L(), 0);
  lua_setglobal(L(), "armed");
}

// lua_dofile writes a number message to stderr as the interpreter writes
// numbers, and the record takes a number on top the same way.
TEST_F(HostileTest, NumberMessagesOfAFile) {
  const ScratchFolder scratch;
  const std::string path = scratch.Write("number.lua", "error(1/3, 0)\n");
  lua_pushnumber(L(), 0.1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(engine->RunFile(fw::FromBytes(path)), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "0.33333333333333\n");
  EXPECT_EQ(engine->ErrorCode(), LUA_ERRRUN);
  EXPECT_EQ(engine->ErrorText(), u"0.1");
  EXPECT_TRUE(StackIs(L(), {}));
}

// Memory refused at each allocation in turn, from the first on, until the
// operation has enough: every attempt before that fails with code 4 (or
// leaves the engine stopped, for creation) and leaves nothing behind.
struct MemoryCase {
  const char* name;
  std::function<void(TestEngine&)> prepare;  // with memory to spare
  std::function<int32_t(TestEngine&)> attempt;
  std::vector<int32_t> failureCodes;
};

class MemoryTest : public HostileTest, public ::testing::WithParamInterface<MemoryCase> {};

// The descriptors the process has open: a file the engine opened and never
// closed shows here, where LeakSanitizer does not see it (the C library
// keeps every open FILE on a list of its own).
size_t OpenDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST_P(MemoryTest, EveryAllocationCountFailsCleanly) {
  const MemoryCase& c = GetParam();
  long grants = 0;
  const size_t descriptors = OpenDescriptors();
  for (;; ++grants) {
    ASSERT_LT(grants, 200000) << "never succeeded";
    c.prepare(*engine);
    ::testing::internal::CaptureStderr();
    fw::RefuseLuaAllocationsAfter(grants);
    const int32_t result = c.attempt(*engine);
    fw::AllowLuaAllocations();
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(OpenDescriptors(), descriptors) << "grants " << grants << ": a file was left open";
    if (result == 1) break;
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(std::find(c.failureCodes.begin(), c.failureCodes.end(), engine->ErrorCode()) != c.failureCodes.end())
        << "grants " << grants << ": code " << engine->ErrorCode() << ", " << fw::ToUtf8(engine->ErrorText());
    ASSERT_TRUE(StackIs(L(), {})) << "grants " << grants;
    engine->errorCode = 0;
  }
  EXPECT_GT(grants, 0);
}

// A script file for the whole run, removed at its end.
const std::string& ScriptFile() {
  static const ScratchFolder folder;
  static const std::string path =
      folder.Write("memory.lua",
                   "#!/usr/bin/env lua\nlocal t = {}\nfor i = 1, 50 do t[i] = 'item ' .. i end\n"
                   "return table.concat(t, ',')\n");
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, MemoryTest,
    ::testing::Values(
        MemoryCase{"LoadScript", [](TestEngine&) {},
                   [](TestEngine& e) { return e.LoadScript(u"local t = {} for i = 1, 50 do t[i] = 'x' .. i end"); },
                   {LUA_ERRMEM}},
        MemoryCase{"Run",
                   [](TestEngine& e) {
                     lua_settop(e.luaState, 0);
                     ASSERT_EQ(e.LoadScript(u"local t = {} for i = 1, 50 do t[i] = 'x' .. i end"), 1);
                   },
                   [](TestEngine& e) {
                     const int32_t result = e.Run();
                     if (result == 1) lua_settop(e.luaState, 0);
                     return result;
                   },
                   {LUA_ERRMEM}},
        MemoryCase{"RunFilePresent", [](TestEngine& e) { lua_settop(e.luaState, 0); },
                   [](TestEngine& e) { return e.RunFile(fw::FromBytes(ScriptFile())); }, {LUA_ERRMEM}},
        MemoryCase{"RunFileMissing", [](TestEngine& e) { lua_settop(e.luaState, 0); },
                   [](TestEngine& e) {
                     // Once memory suffices the file is found missing (code 2),
                     // which ends the attempts.
                     const int32_t result = e.RunFile(u"/nonexistent/missing.lua");
                     return result == 0 && e.ErrorCode() == LUA_ERRFILE ? 1 : result;
                   },
                   {LUA_ERRMEM}},
        MemoryCase{"CallWithStrings",
                   [](TestEngine& e) {
                     lua_settop(e.luaState, 0);
                     e.Reset();
                     e.AddStringArg(u"a string argument");
                     e.AddStringArg(u"another one");
                   },
                   [](TestEngine& e) { return e.CallFunction(u"count", 1); }, {LUA_ERRMEM}},
        MemoryCase{"HostPushString",
                   [](TestEngine& e) {
                     lua_settop(e.luaState, 0);
                     e.Reset();
                     e.AddStringArg(u"pushed");
                   },
                   [](TestEngine& e) { return e.CallFunction(u"pushtexts", 3); }, {LUA_ERRMEM}},
        MemoryCase{"RegisterFunction", [](TestEngine& e) { lua_settop(e.luaState, 0); },
                   [](TestEngine& e) {
                     e.RegisterFunction(Mark, u"a_new_global_name");
                     return e.errorCode == LUA_ERRMEM ? 0 : 1;
                   },
                   {LUA_ERRMEM}}),
    kCaseName);

// Creating an engine with memory refused at each allocation in turn: it
// exists, stopped with an untouched record, or started with its seven tables;
// no half-open state is left.
TEST(HostileMemory, CreatingAnEngineAtEveryAllocationCount) {
  InitScriptEngine();
  const int open = fw::OpenLuaStates();
  long grants = 0;
  for (;; ++grants) {
    ASSERT_LT(grants, 100000) << "never started";
    fw::RefuseLuaAllocationsAfter(grants);
    auto engine = std::make_shared<TestEngine>();
    fw::AllowLuaAllocations();
    if (engine->IsStarted() == 1) {
      EXPECT_TRUE(StackIs(engine->luaState, AfterLibraries()));
      EXPECT_TRUE(RunLua(engine->luaState, "assert(type(require) == 'function' and math.floor(2.5) == 2)"));
      engine->Stop();
      break;
    }
    ASSERT_EQ(engine->luaState, nullptr);
    ASSERT_EQ(engine->ErrorText(), u"");
    ASSERT_EQ(engine->ErrorCode(), 0);
    ASSERT_EQ(fw::OpenLuaStates(), open);
    // A half-opened io library closes none of the process's streams.
    for (int stream : {0, 1, 2}) ASSERT_NE(fcntl(stream, F_GETFD), -1) << "grants " << grants << ", stream " << stream;
  }
  EXPECT_GT(grants, 10);
}

// Stop, Start and the last reference, from a host function, reached from
// each of the engine's calls: nothing crashes, the script runs to its end on
// its own state, which closes once the call has returned, and the call
// reports that its state went.
struct LifecycleCase {
  const char* name;
  const char* what;  // handed to lifecycle
  bool startedAfter;
};

struct EntryCase {
  const char* name;
  std::function<int32_t(TScriptEngine&, const std::string& script)> enter;
};

class LifecycleFromInsideTest
    : public HostileTest,
      public ::testing::WithParamInterface<std::tuple<LifecycleCase, EntryCase>> {
 protected:
  ScratchFolder scratch;
};

TEST_P(LifecycleFromInsideTest, EngineGoesOnAndTheCallReportsIt) {
  const auto& [lifecycle, entry] = GetParam();
  const std::string script = std::string("assert(lifecycle('") + lifecycle.what + "') == 'still running') mark()";
  const std::string path = scratch.Write("script.lua", script);
  const int open = fw::OpenLuaStates();
  const bool drop = std::string(lifecycle.what) == "drop";
  lua_State* state = engine->luaState;
  std::weak_ptr<TScriptEngine> watch = engine;
  if (drop) {
    held = engine;
    engine.reset();
  }

  const int32_t result = entry.enter(*current, path + "\n" + script);

  EXPECT_TRUE(ranToTheEnd);
  if (drop) {
    // The state was not replaced: the call's own outcome stands; the engine
    // went as the call returned and, as always, left its state open.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(fw::OpenLuaStates(), open);
    lua_close(state);
    engine = std::make_shared<TestEngine>();  // for TearDown
    return;
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(engine->ErrorText(), kStateChanged);
  EXPECT_EQ(engine->ErrorCode(), 0);
  EXPECT_EQ(engine->IsStarted(), lifecycle.startedAfter ? 1 : 0);
  EXPECT_EQ(fw::OpenLuaStates(), open - (lifecycle.startedAfter ? 0 : 1));
  if (lifecycle.startedAfter) {
    EXPECT_NE(engine->luaState, state);
    EXPECT_TRUE(StackIs(engine->luaState, AfterLibraries()));
  } else {
    EXPECT_EQ(engine->luaState, nullptr);
  }
}

// The script is given as "PATH\nSOURCE".
std::string SourceOf(const std::string& script) { return script.substr(script.find('\n') + 1); }

INSTANTIATE_TEST_SUITE_P(
    Hostile, LifecycleFromInsideTest,
    ::testing::Combine(
        ::testing::Values(LifecycleCase{"Stop", "stop", false}, LifecycleCase{"Start", "start", true},
                          LifecycleCase{"StartTwice", "start twice", true}, LifecycleCase{"Drop", "drop", true}),
        ::testing::Values(
            EntryCase{"Run",
                      [](TScriptEngine& e, const std::string& script) {
                        EXPECT_EQ(e.LoadScript(fw::FromBytes(SourceOf(script))), 1);
                        return e.Run();
                      }},
            EntryCase{"RunFile",
                      [](TScriptEngine& e, const std::string& script) {
                        return e.RunFile(fw::FromBytes(script.substr(0, script.find('\n'))));
                      }},
            EntryCase{"CallFunction",
                      [](TScriptEngine& e, const std::string& script) {
                        auto* engine = static_cast<TestEngine*>(&e);
                        EXPECT_TRUE(RunLua(engine->luaState, "function entry() " + SourceOf(script) + " end"));
                        return e.CallFunction(u"entry", 0);
                      }},
            EntryCase{"CallFunctionLookUp",
                      [](TScriptEngine& e, const std::string& script) {
                        auto* engine = static_cast<TestEngine*>(&e);
                        EXPECT_TRUE(RunLua(engine->luaState, "setmetatable(_G, {__index = function() " +
                                                                 SourceOf(script) + " return print end})"));
                        return e.CallFunction(u"missing", 0);
                      }})),
    [](const auto& testCase) {
      return std::string(std::get<0>(testCase.param).name) + "From" + std::get<1>(testCase.param).name;
    });

// Positions that name no argument read as one beyond the last: the argument
// error, with the position named; positions that do name one read it.
struct PositionCase {
  const char* name;
  const char* how;  // the Get operation
  int32_t position;
  const char* outcome;  // the error's end, or the value read
  bool fails;
};

class PositionTest : public HostileTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTest, PositionsOutsideTheArgumentsRaiseTheArgumentError) {
  const PositionCase& c = GetParam();
  positionToRead = c.position;
  engine->AddStringArg(fw::FromBytes(c.how));
  engine->AddStringArg(u"7.5");
  const int32_t result = engine->CallFunction(u"readat", 1);
  if (c.fails) {
    ASSERT_EQ(result, 0);
    EXPECT_EQ(engine->ErrorCode(), LUA_ERRRUN);
    EXPECT_EQ(engine->ErrorText(), fw::FromBytes(c.outcome));
  } else {
    ASSERT_EQ(result, 1) << fw::ToUtf8(engine->ErrorText());
    char number[fw::kLuaNumberTextSize];
    lua_pushnumber(L(), engine->ResultNumber());
    EXPECT_EQ(engine->ResultType() == RESULT_STRING ? fw::ToBytes(engine->ResultString())
                                                    : std::string(fw::LuaTextOf(L(), -1, number)),
              c.outcome);
    lua_pop(L(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, PositionTest,
    ::testing::Values(
        PositionCase{"Zero", "string", 0, "bad argument #0 to '?' (string expected, got no value)", true},
        PositionCase{"BelowTheFirst", "number", -3, "bad argument #-3 to '?' (number expected, got no value)", true},
        PositionCase{"FarBelow", "int", -1000, "bad argument #-1000 to '?' (number expected, got no value)", true},
        PositionCase{"GlobalsPseudoIndex", "string", LUA_GLOBALSINDEX,
                     "bad argument #-10002 to '?' (string expected, got no value)", true},
        PositionCase{"Lowest", "int", INT32_MIN, "bad argument #-2147483648 to '?' (number expected, got no value)",
                     true},
        PositionCase{"Highest", "number", INT32_MAX, "bad argument #2147483647 to '?' (number expected, got no value)",
                     true},
        PositionCase{"BeyondTheLast", "string", 3, "bad argument #3 to '?' (string expected, got no value)", true},
        PositionCase{"LastFromTheTop", "number", -1, "7.5", false},
        PositionCase{"FirstFromTheTop", "string", -2, "string", false}),
    kCaseName);

// C++ exceptions thrown by host functions end as run-time or memory errors;
// a script's own pcall catches them like any error.
struct ExceptionCase {
  const char* name;
  lua_CFunction function;
  bool registered;  // through RegisterFunction, or pushed by the host itself
  int32_t code;
  fw::Text text;
};

class ExceptionTest : public HostileTest, public ::testing::WithParamInterface<ExceptionCase> {};

TEST_P(ExceptionTest, BecomeInterpreterErrors) {
  const ExceptionCase& c = GetParam();
  if (c.registered) {
    engine->RegisterFunction(c.function, u"thrower");
  } else {
    lua_pushcfunction(L(), c.function);
    lua_setglobal(L(), "thrower");
  }
  EXPECT_EQ(engine->CallFunction(u"thrower", 0), 0);
  EXPECT_EQ(engine->ErrorCode(), c.code);
  EXPECT_EQ(engine->ErrorText(), c.text);
  EXPECT_TRUE(StackIs(L(), {}));

  ASSERT_EQ(engine->LoadScript(u"ok, message = pcall(thrower)"), 1);
  ASSERT_EQ(engine->Run(), 1) << fw::ToUtf8(engine->ErrorText());
  lua_getglobal(L(), "ok");
  EXPECT_FALSE(lua_toboolean(L(), -1));
  lua_settop(L(), 0);
  // The engine goes on.
  ASSERT_EQ(engine->CallFunction(u"count", 1), 1);
  EXPECT_EQ(engine->ResultString(), u"0:");
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, ExceptionTest,
    ::testing::Values(
        ExceptionCase{"BadAlloc", ThrowBadAlloc, true, LUA_ERRMEM, u"not enough memory"},
        ExceptionCase{"RuntimeError", ThrowRuntimeError, true, LUA_ERRRUN, u"C++ exception in a host function: host broke"},
        ExceptionCase{"NoStdException", ThrowInteger, true, LUA_ERRRUN, u"C++ exception in a host function"},
        ExceptionCase{"BadAllocUnregistered", ThrowBadAlloc, false, LUA_ERRRUN, u"C++ exception in a host function"}),
    kCaseName);

// A host function may hold texts across its pushes: nothing leaks when one
// runs out of memory (LeakSanitizer watches), and with memory they arrive.
TEST_F(HostileTest, HostFunctionPushesTheTextsItHolds) {
  engine->AddStringArg(u"held");
  ASSERT_EQ(engine->CallFunction(u"pushtexts", 3), 1) << fw::ToUtf8(engine->ErrorText());
  EXPECT_EQ(engine->ResultString(), u"held again");
  ASSERT_TRUE(StackIs(L(), AfterLibraries({LUA_TSTRING, LUA_TSTRING})));
  EXPECT_EQ(lua_strlen(L(), -1), 5000u);
  EXPECT_STREQ(lua_tostring(L(), -2), "held");
}

}  // namespace
