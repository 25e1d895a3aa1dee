// Host functions: registration as script globals, reading arguments and
// pushing results, and how a host function finds its engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/scriptengine/engine_fixture.h"

namespace {

using namespace std::string_literals;

// What the host functions below saw; reset by the fixture.
bool reachedAfterGet = false;
// Written by Who on each call, so after several calls it holds the state of the last one.
lua_State* stateSeen = nullptr;
// Points into the fixture's stopped member and owns nothing; it is valid only while the fixture of
// the running test lives.
TScriptEngine* stoppedEngine = nullptr;
fw::Text alerted;

// A host function's way to its engine. Holds nothing with a destructor, so
// an argument error may leave through it.
TScriptEngine& EngineOf(lua_State* L) {
  TScriptEngine* engine = ScriptEngineOf(L);
  // luaL_error does not return: it leaves the host function, so the dereference below is reached
  // only with an engine.
  if (engine == nullptr) luaL_error(L, "no engine for this state");
  return *engine;
}

// Values become results in the order they are pushed, and the returned count tells Lua how many
// from the top of the stack to take.
int Pair(lua_State* L) {
  TScriptEngine& engine = EngineOf(L);
  engine.PushNumber(L, 1.5);
  engine.PushString(L, u"two");
  return 2;
}

int IntOf(lua_State* L) {
  TScriptEngine& engine = EngineOf(L);
  engine.PushNumber(L, engine.GetIntArg(L, 1));
  return 1;
}

int NumberOf(lua_State* L) {
  TScriptEngine& engine = EngineOf(L);
  const double value = engine.GetNumberArg(L, 1);
  // An argument error leaves from inside the Get above, so this flag stays false unless the
  // argument was accepted.
  reachedAfterGet = true;
  engine.PushNumber(L, value);
  return 1;
}

// The text of its first argument and the type that argument has afterwards.
int StringOf(lua_State* L) {
  TScriptEngine& engine = EngineOf(L);
  const fw::Text text = engine.GetStringArg(L, 1);
  reachedAfterGet = true;
  engine.PushString(L, text);
  // Index 1 counts from the bottom of the frame, so the push above has not moved it. The type is
  // read after the Get on purpose: for a number argument it shows the conversion made in the
  // argument's own slot.
  engine.PushString(L, fw::FromCString(luaL_typename(L, 1)));
  return 2;
}

int Flags(lua_State* L) {
  TScriptEngine& engine = EngineOf(L);
  engine.PushBool(L, 5);
  engine.PushBool(L, 0);
  engine.PushBool(L, -1);
  return 3;
}

int Texts(lua_State* L) {
  TScriptEngine& engine = EngineOf(L);
  // The s suffix keeps all seven code units, so the zero reaches PushString inside the text
  // instead of ending the literal on the way.
  engine.PushString(L, u"a\u0142b\0cut"s);  // U+0142 has the low byte 0x42, 'B'
  engine.PushString(L, u"");
  return 2;
}

// Reads its three arguments and pushes through a stopped engine, then
// returns what it read and how many values the stopped engine pushed.
int ThroughStopped(lua_State* L) {
  const double number = stoppedEngine->GetNumberArg(L, 1);
  const int32_t integer = stoppedEngine->GetIntArg(L, 2);
  const fw::Text text = stoppedEngine->GetStringArg(L, 3);
  // Taken after the reads and before the pushes, so the difference below counts just what the
  // three Push calls added.
  const int top = lua_gettop(L);
  stoppedEngine->PushNumber(L, 1);
  stoppedEngine->PushString(L, u"x");
  stoppedEngine->PushBool(L, 1);
  const int pushed = lua_gettop(L) - top;
  // The results have to go through the running engine, since the stopped one would push none of
  // them.
  TScriptEngine& engine = EngineOf(L);
  engine.PushNumber(L, number);
  engine.PushNumber(L, integer);
  engine.PushString(L, text);
  engine.PushNumber(L, pushed);
  return 4;
}

int One(lua_State* L) {
  EngineOf(L).PushNumber(L, 1);
  return 1;
}

// Differs from One only in its value, which lets a test tell which of two registrations is in
// force.
int Two(lua_State* L) {
  EngineOf(L).PushNumber(L, 2);
  return 1;
}

// Whether ScriptEngineOf found an engine for the state it was called with.
int Who(lua_State* L) {
  stateSeen = L;
  TScriptEngine* engine = ScriptEngineOf(L);
  // A null engine is still pushed as a light userdata, not as nil, so the tests compare the
  // pointer itself.
  lua_pushlightuserdata(L, engine);
  return 1;
}

int TakeAlert(lua_State* L) {
  alerted = EngineOf(L).GetStringArg(L, 1);
  return 0;
}

// The global as Lua's tostring gives it. Stack: 0.
std::string Global(lua_State* L, const char* name) {
  // Going through tostring gives text for nil and booleans too, where lua_tostring would return
  // null. A global that does not exist therefore reads as "nil".
  lua_getglobal(L, "tostring");
  lua_getglobal(L, name);
  lua_call(L, 1, 1);
  // Copied before the pop, because Lua keeps the characters valid only while the string is on the
  // stack or otherwise referenced.
  std::string text = lua_tostring(L, -1);
  lua_pop(L, 1);
  return text;
}

// Adds a second, stopped engine beside the one from EngineTest, for host functions that work
// through an engine other than their own.
class HostTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    reachedAfterGet = false;
    stateSeen = nullptr;
    alerted.clear();
    stopped = std::make_shared<TestEngine>();
    stopped->Stop();
    stoppedEngine = stopped.get();
  }

  std::shared_ptr<TestEngine> stopped;
};

TEST_F(HostTest, TwoResultsReachAScriptInOrder) {
  engine->RegisterFunction(Pair, u"pair");
  // Registration must leave the stack as opening the libraries left it.
  EXPECT_TRUE(StackIs(L(), AfterLibraries()));
  ASSERT_EQ(engine->LoadScript(u"a, b = pair()"), 1);
  ASSERT_EQ(engine->Run(), 1) << fw::ToUtf8(engine->ErrorText());
  EXPECT_EQ(Global(L(), "a"), "1.5");
  EXPECT_EQ(Global(L(), "b"), "two");
  EXPECT_TRUE(StackIs(L(), AfterLibraries()));
}

TEST_F(HostTest, TwoResultsThroughCallFunction) {
  engine->RegisterFunction(Pair, u"pair");
  ASSERT_EQ(engine->CallFunction(u"pair", 2), 1) << fw::ToUtf8(engine->ErrorText());
  // Of the two results the engine takes the one on top, which is the last one returned; the first
  // stays on the stack for the caller.
  EXPECT_EQ(engine->ResultType(), RESULT_STRING);
  EXPECT_EQ(engine->ResultString(), u"two");
  ASSERT_TRUE(StackIs(L(), AfterLibraries({LUA_TNUMBER})));  // the first result, not taken
  EXPECT_EQ(lua_tonumber(L(), -1), 1.5);
}

// asString selects whether text or number is queued as the argument; the other field is then a
// placeholder and is not read.
struct IntCase {
  const char* name;
  bool asString;
  double number;
  const char16_t* text;
  double expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// bytes of the struct.
void PrintTo(const IntCase& c, std::ostream* out) { *out << c.name; }

class GetIntArgTest : public HostTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(GetIntArgTest, TruncatesTowardZeroAndGivesTheLowestOutsideTheRange) {
  engine->RegisterFunction(IntOf, u"intof");
  if (GetParam().asString) {
    engine->AddStringArg(GetParam().text);
  } else {
    engine->AddNumberArg(GetParam().number);
  }
  ASSERT_EQ(engine->CallFunction(u"intof", 1), 1) << fw::ToUtf8(engine->ErrorText());
  EXPECT_EQ(engine->ResultType(), RESULT_NUMBER);
  // Exact comparison is sound here, since a double represents every 32-bit integer without
  // rounding.
  EXPECT_EQ(engine->ResultNumber(), GetParam().expected);
}

// The lowest 32-bit integer, which is both a valid result and the answer for values out of range.
constexpr double kLowest = -2147483648.0;

// The edges are judged after truncation: 2147483647.9 becomes 2147483647 and fits, while
// 2147483648.0 does not and gives kLowest. -2147483648.9 truncates to -2147483648, which is in
// range and happens to equal kLowest.
INSTANTIATE_TEST_SUITE_P(
    Values, GetIntArgTest,
    ::testing::Values(IntCase{"Positive", false, 2.9, nullptr, 2}, IntCase{"Negative", false, -2.9, nullptr, -2},
                      IntCase{"String", true, 0, u"7", 7}, IntCase{"LargeNumber", false, 1e10, nullptr, kLowest},
                      IntCase{"LargeNegative", false, -1e10, nullptr, kLowest},
                      IntCase{"NaN", false, std::numeric_limits<double>::quiet_NaN(), nullptr, kLowest},
                      IntCase{"Infinity", false, std::numeric_limits<double>::infinity(), nullptr, kLowest},
                      IntCase{"Highest", false, 2147483647.9, nullptr, 2147483647.0},
                      IntCase{"LowestTruncated", false, -2147483648.9, nullptr, kLowest},
                      IntCase{"JustAboveTheRange", false, 2147483648.0, nullptr, kLowest}),
    kCaseName);

TEST_F(HostTest, GetStringArgTurnsANumberIntoAStringInItsPlace) {
  engine->RegisterFunction(StringOf, u"str");
  // The doubled backslash passes the escape on to Lua, which reads \0 as a zero byte because no
  // digit follows; the argument is five bytes long.
  ASSERT_EQ(engine->LoadScript(u"s, t = str(3)\nz = str('ab\\0cd')"), 1);
  ASSERT_EQ(engine->Run(), 1) << fw::ToUtf8(engine->ErrorText());
  EXPECT_EQ(Global(L(), "s"), "3");
  EXPECT_EQ(Global(L(), "t"), "string");
  EXPECT_EQ(Global(L(), "z"), "ab");  // cut at the zero byte
}

// A wrong or missing argument raises the argument error: the host function
// does not go on and the engine's call fails with code 1.
struct ArgumentErrorCase {
  const char* name;
  const char16_t* script;
  // Only the end is compared, since Lua puts the chunk's name and the line in front of the
  // message.
  const char16_t* messageEnd;
};

void PrintTo(const ArgumentErrorCase& c, std::ostream* out) { *out << c.name; }

class ArgumentErrorTest : public HostTest, public ::testing::WithParamInterface<ArgumentErrorCase> {};

TEST_P(ArgumentErrorTest, LeavesTheHostFunctionAndFailsTheRun) {
  engine->RegisterFunction(StringOf, u"str");
  engine->RegisterFunction(NumberOf, u"num");
  ASSERT_EQ(engine->LoadScript(GetParam().script), 1);
  EXPECT_EQ(engine->Run(), 0);
  EXPECT_FALSE(reachedAfterGet);
  EXPECT_EQ(engine->ErrorCode(), 1);
  const fw::Text text = engine->ErrorText();
  const fw::Text end = GetParam().messageEnd;
  // The size check must come first: the sizes are unsigned, and the subtraction would wrap for a
  // text shorter than the expected end.
  EXPECT_TRUE(text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
      << fw::ToUtf8(text);
  // A failed run empties the stack completely, including what opening the libraries had left
  // there.
  EXPECT_TRUE(StackIs(L(), {}));
}

// No case passes a number to str, because a number is accepted as a string; likewise num rejects
// 'abc' for not being numeric, not for being a string.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentErrorTest,
    ::testing::Values(
        ArgumentErrorCase{"Boolean", u"str(true)", u"bad argument #1 to 'str' (string expected, got boolean)"},
        ArgumentErrorCase{"Table", u"str({})", u"bad argument #1 to 'str' (string expected, got table)"},
        ArgumentErrorCase{"Missing", u"str()", u"bad argument #1 to 'str' (string expected, got no value)"},
        ArgumentErrorCase{"NotANumber", u"num('abc')", u"bad argument #1 to 'num' (number expected, got string)"}),
    kCaseName);

TEST_F(HostTest, ArgumentErrorFailsCallFunction) {
  engine->RegisterFunction(StringOf, u"str");
  EXPECT_EQ(engine->CallFunction(u"str", 1), 0);
  EXPECT_FALSE(reachedAfterGet);
  EXPECT_EQ(engine->ErrorCode(), 1);
  // Called from C, the function has no name Lua could report, so just the middle of the message is
  // looked for.
  EXPECT_NE(engine->ErrorText().find(u"string expected, got no value"), fw::Text::npos);
  EXPECT_TRUE(StackIs(L(), {}));
}

TEST_F(HostTest, PushedValuesKeepTheirKindAndTextsEndAtAZeroCodeUnit) {
  engine->RegisterFunction(Flags, u"flags");
  engine->RegisterFunction(Texts, u"texts");
  ASSERT_TRUE(RunLua(L(), "a, b, c = flags()\nkinds = type(a) .. type(b)\ns, e = texts()"));
  EXPECT_EQ(Global(L(), "a"), "true");
  EXPECT_EQ(Global(L(), "b"), "false");
  EXPECT_EQ(Global(L(), "c"), "true");
  // The type names show that real booleans arrive, not the numbers 5 and 0.
  EXPECT_EQ(Global(L(), "kinds"), "booleanboolean");
  EXPECT_EQ(Global(L(), "s"), "aBb");
  EXPECT_EQ(Global(L(), "e"), "");
}

// The Push operations follow the engine's flag, not the state given; the Get
// operations read through any engine.
TEST_F(HostTest, StoppedEnginePushesNothingButStillReads) {
  engine->RegisterFunction(ThroughStopped, u"through");
  // 42 is passed as a number and read as text; -7.8 is read as an integer and truncates to -7.
  ASSERT_TRUE(RunLua(L(), "n, i, s, pushed = through(2.5, -7.8, 42)"));
  EXPECT_EQ(Global(L(), "n"), "2.5");
  EXPECT_EQ(Global(L(), "i"), "-7");
  EXPECT_EQ(Global(L(), "s"), "42");
  EXPECT_EQ(Global(L(), "pushed"), "0");
}

TEST_F(HostTest, RegistrationOnAStoppedEngineDoesNothing) {
  engine->errorText = u"earlier";
  engine->errorCode = 3;
  engine->Stop();
  engine->RegisterFunction(One, u"one");
  // Checked before Start, so that the record shows the effect of the registration alone.
  EXPECT_EQ(engine->ErrorText(), u"earlier");
  EXPECT_EQ(engine->ErrorCode(), 3);
  engine->Start();
  // The refused registration is not kept for later either: the restarted engine does not know the
  // name.
  EXPECT_EQ(Global(L(), "one"), "nil");
}

TEST_F(HostTest, RegistrationReplacesAGlobalOfTheSameName) {
  ASSERT_TRUE(RunLua(L(), "f = 'a script value'"));
  engine->RegisterFunction(One, u"f");
  engine->RegisterFunction(Two, u"f");
  engine->RegisterFunction(One, u"print");  // a library's global
  // f was a string, then One, then Two; the result 2 shows that the last registration wins.
  ASSERT_EQ(engine->CallFunction(u"f", 1), 1);
  EXPECT_EQ(engine->ResultNumber(), 2);
  ASSERT_EQ(engine->CallFunction(u"print", 1), 1);
  EXPECT_EQ(engine->ResultNumber(), 1);
  EXPECT_TRUE(StackIs(L(), AfterLibraries()));
}

TEST_F(HostTest, NameEndsAtAZeroCodeUnit) {
  // With the s suffix the name is five code units long, so it is the registration that ends it at
  // "ab".
  engine->RegisterFunction(Two, u"ab\0cd"s);
  ASSERT_EQ(engine->CallFunction(u"ab", 1), 1) << fw::ToUtf8(engine->ErrorText());
  EXPECT_EQ(engine->ResultNumber(), 2);
}

TEST_F(HostTest, RegistrationIsGoneAfterStopAndStart) {
  engine->RegisterFunction(One, u"one");
  engine->Stop();
  engine->Start();
  // Loading succeeds because a global is looked up when the chunk runs, not when it is compiled.
  ASSERT_EQ(engine->LoadScript(u"one()"), 1);
  EXPECT_EQ(engine->Run(), 0);
  EXPECT_EQ(engine->ErrorCode(), 1);
  EXPECT_NE(engine->ErrorText().find(u"attempt to call global 'one' (a nil value)"), fw::Text::npos)
      << fw::ToUtf8(engine->ErrorText());
}

// An error while registering (here a metamethod of the globals table) is
// recorded instead of ending the process.
TEST_F(HostTest, RegistrationErrorIsRecorded) {
  // __newindex is consulted only for keys the table lacks, so "one" must not exist yet. Level 0
  // keeps the position out of the message, which allows the exact comparison below.
  ASSERT_TRUE(RunLua(L(), "setmetatable(_G, {__newindex = function() error('no new globals', 0) end})"));
  engine->RegisterFunction(One, u"one");
  EXPECT_EQ(engine->ErrorCode(), 1);
  EXPECT_EQ(engine->ErrorText(), u"no new globals");
  EXPECT_TRUE(StackIs(L(), {}));
  lua_pushstring(L(), "one");
  // The raw read replaces the key with the value the table itself holds, bypassing metamethods, so
  // one pop clears it.
  lua_rawget(L(), LUA_GLOBALSINDEX);
  EXPECT_TRUE(lua_isnil(L(), -1));
  lua_pop(L(), 1);
}

// Values left behind that fill the stack are emptied out of the way.
TEST_F(HostTest, RegistrationOnAFullStackEmptiesItAndGoesOn) {
  while (lua_checkstack(L(), 1)) lua_pushnil(L());
  // The loop has ended because Lua refuses even one more slot, so the registration starts with no
  // room for its own values.
  engine->RegisterFunction(One, u"one");
  EXPECT_EQ(engine->ErrorText(), u"");
  EXPECT_TRUE(StackIs(L(), {}));
  ASSERT_EQ(engine->CallFunction(u"one", 1), 1);
  EXPECT_EQ(engine->ResultNumber(), 1);
}

// A coroutine runs on a state of its own; the engine is found all the same.
TEST_F(HostTest, EngineIsFoundFromACoroutine) {
  engine->RegisterFunction(Who, u"who");
  ASSERT_TRUE(RunLua(L(), "direct = who()\n"
                          "local co = coroutine.create(function() return who() end)\n"
                          "local ok\n"
                          "ok, fromCoroutine = coroutine.resume(co)"));
  // The direct call comes first in the script, so this is the state recorded by the call inside
  // the coroutine.
  EXPECT_NE(stateSeen, L());
  lua_getglobal(L(), "direct");
  lua_getglobal(L(), "fromCoroutine");
  EXPECT_EQ(lua_touserdata(L(), -2), engine.get());
  EXPECT_EQ(lua_touserdata(L(), -1), engine.get());
  lua_pop(L(), 2);

  // A separate interpreter state, not a coroutine of the engine's, so it shares no registry with
  // it.
  lua_State* other = lua_open();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(ScriptEngineOf(other), nullptr);  // nothing registered there
  lua_close(other);
}

TEST_F(HostTest, HostFunctionCanTakeTheAlert) {
  engine->RegisterFunction(TakeAlert, u"_ALERT");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(engine->RunFile(u"/nonexistent/script.lua"), 0);
  // The message goes to the registered _ALERT instead of stderr.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(engine->ErrorCode(), 2);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(alerted.rfind(u"cannot read /nonexistent/script.lua", 0), 0u) << fw::ToUtf8(alerted);
}

}  // namespace
