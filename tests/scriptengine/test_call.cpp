// Queued arguments, calls of global script functions and the kept result.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/scriptengine/engine_fixture.h"

namespace {

using CallTest = EngineTest;

// Describes its arguments, e.g. "number:1.5,string:hi,boolean:true".
const char* const kDescribe =
    "function describe(...)\n"
    "  local out = {}\n"
    "  for i = 1, select('#', ...) do\n"
    "    local v = select(i, ...)\n"
    "    out[#out + 1] = type(v) .. ':' .. tostring(v)\n"
    "  end\n"
    "  return table.concat(out, ',')\n"
    "end\n"
    "function count(...) return select('#', ...) end";

struct ResultCase {
  const char* name;
  const char* body;  // of the function called
  int nresults;
  int32_t type;      // resultType afterwards
  double number;     // resultNumber afterwards
  int32_t flag;      // resultBool afterwards
  fw::Text text;     // resultString afterwards
  std::vector<int> left;  // types left above the seven library tables
};

class ResultTest : public EngineTest, public ::testing::WithParamInterface<ResultCase> {};

// Fields not of the kind taken keep what they held before the call.
TEST_P(ResultTest, TopValueTakenByItsKind) {
  const ResultCase& c = GetParam();
  ASSERT_TRUE(RunLua(L(), std::string("function f() ") + c.body + " end"));
  engine->resultNumber = -1.0;
  engine->resultBool = 1;
  engine->resultString = u"before";

  EXPECT_EQ(engine->CallFunction(u"f", c.nresults), 1);

  EXPECT_EQ(engine->ResultType(), c.type);
  EXPECT_EQ(engine->ResultNumber(), c.number);
  EXPECT_EQ(engine->ResultBool(), c.flag);
  EXPECT_EQ(engine->ResultString(), c.text);
  EXPECT_TRUE(StackIs(L(), AfterLibraries(c.left)));
  EXPECT_EQ(engine->ErrorCode(), 0);
  EXPECT_EQ(engine->ErrorText(), u"");
}

INSTANTIATE_TEST_SUITE_P(
    Call, ResultTest,
    ::testing::Values(
        ResultCase{"Number", "return 7", 1, RESULT_NUMBER, 7.0, 1, u"before", {}},
        ResultCase{"DigitString", "return '42'", 1, RESULT_NUMBER, 42.0, 1, u"before", {}},
        ResultCase{"LetterString", "return 'abc'", 1, RESULT_STRING, -1.0, 1, u"abc", {}},
        ResultCase{"StringWithZeroByte", "return 'ab\\0cd'", 1, RESULT_STRING, -1.0, 1, u"ab", {}},
        ResultCase{"HighBytes", "return '\\233t\\233'", 1, RESULT_STRING, -1.0, 1, u"\u00e9t\u00e9", {}},
        ResultCase{"True", "return true", 1, RESULT_BOOL, -1.0, 1, u"before", {}},
        ResultCase{"False", "return false", 1, RESULT_BOOL, -1.0, 0, u"before", {}},
        ResultCase{"Nil", "return nil", 1, RESULT_NONE, -1.0, 1, u"before", {LUA_TNIL}},
        ResultCase{"Table", "return {}", 1, RESULT_NONE, -1.0, 1, u"before", {LUA_TTABLE}},
        ResultCase{"Function", "return print", 1, RESULT_NONE, -1.0, 1, u"before", {LUA_TFUNCTION}},
        ResultCase{"NothingForOne", "", 1, RESULT_NONE, -1.0, 1, u"before", {LUA_TNIL}},
        ResultCase{"NoneWanted", "return 7", 0, RESULT_NONE, -1.0, 1, u"before", {}},
        ResultCase{"TwoOfTwo", "return 1, 2", 2, RESULT_NUMBER, 2.0, 1, u"before", {LUA_TNUMBER}},
        ResultCase{"OneOfTwo", "return 1", 2, RESULT_NONE, -1.0, 1, u"before", {LUA_TNUMBER, LUA_TNIL}},
        ResultCase{"SurplusDropped", "return 'x', 2", 1, RESULT_STRING, -1.0, 1, u"x", {}},
        ResultCase{"AllOfTwo", "return 1, 'x'", LUA_MULTRET, RESULT_STRING, -1.0, 1, u"x", {LUA_TNUMBER}},
        // Nothing returned: the math table left by Start is on top.
        ResultCase{"AllOfNothing", "", LUA_MULTRET, RESULT_NONE, -1.0, 1, u"before", {}}),
    kCaseName);

TEST_F(CallTest, AllOfNothingExaminesWhatLiesBelow) {
  ASSERT_TRUE(RunLua(L(), "function f() end"));
  lua_pushnumber(L(), 9);
  EXPECT_EQ(engine->CallFunction(u"f", LUA_MULTRET), 1);
  EXPECT_EQ(engine->ResultType(), RESULT_NUMBER);
  EXPECT_EQ(engine->ResultNumber(), 9.0);
  EXPECT_TRUE(StackIs(L(), AfterLibraries()));

  // With nothing below, nothing is written.
  engine->Reset();
  EXPECT_EQ(engine->CallFunction(u"missing", 0), 0);  // empties the stack
  EXPECT_EQ(engine->CallFunction(u"f", LUA_MULTRET), 1);
  EXPECT_EQ(engine->ResultType(), RESULT_NONE);
  EXPECT_TRUE(StackIs(L(), {}));
}

TEST_F(CallTest, EachKindKeepsItsLastValue) {
  ASSERT_TRUE(RunLua(L(), "function seven() return 7 end function word() return 'word' end"));
  ASSERT_EQ(engine->CallFunction(u"seven", 1), 1);
  ASSERT_EQ(engine->CallFunction(u"word", 1), 1);
  EXPECT_EQ(engine->ResultType(), RESULT_STRING);
  EXPECT_EQ(engine->ResultString(), u"word");
  EXPECT_EQ(engine->ResultNumber(), 7.0);

  engine->Reset();
  EXPECT_EQ(engine->ResultType(), RESULT_NONE);
  EXPECT_EQ(engine->ResultString(), u"");
  EXPECT_EQ(engine->ResultNumber(), 0.0);
  EXPECT_EQ(engine->ResultBool(), 0);
  EXPECT_TRUE(StackIs(L(), AfterLibraries()));
}

TEST_F(CallTest, AddOperationsMakeRecordsWithDefaults) {
  engine->AddNumberArg(2.5);
  engine->AddStringArg(u"text");
  engine->AddBoolArg(5);
  ASSERT_EQ(engine->args->Count(), 3u);
  std::vector<std::shared_ptr<TScriptArg>> records(engine->args->begin(), engine->args->end());
  EXPECT_EQ(records[0]->kind, RESULT_NUMBER);
  EXPECT_EQ(records[0]->number, 2.5);
  EXPECT_EQ(records[0]->text, u"");
  EXPECT_EQ(records[0]->flag, 0);
  EXPECT_EQ(records[1]->kind, RESULT_STRING);
  EXPECT_EQ(records[1]->number, 0.0);
  EXPECT_EQ(records[1]->text, u"text");
  EXPECT_EQ(records[1]->flag, 0);
  EXPECT_EQ(records[2]->kind, RESULT_BOOL);
  EXPECT_EQ(records[2]->number, 0.0);
  EXPECT_EQ(records[2]->text, u"");
  EXPECT_EQ(records[2]->flag, 5);  // stored unchanged
}

struct ArgsCase {
  const char* name;
  std::vector<fw::Text> strings;  // queued after a number and two booleans
  fw::Text seen;
};

class ArgsTest : public EngineTest, public ::testing::WithParamInterface<ArgsCase> {};

TEST_P(ArgsTest, ArgumentsArriveInOrder) {
  ASSERT_TRUE(RunLua(L(), kDescribe));
  engine->AddNumberArg(1.5);
  engine->AddBoolArg(5);
  engine->AddBoolArg(0);
  for (const fw::Text& text : GetParam().strings) engine->AddStringArg(text);
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  EXPECT_EQ(engine->ResultString(), u"number:1.5,boolean:true,boolean:false" + GetParam().seen);
  EXPECT_TRUE(StackIs(L(), AfterLibraries()));
}

INSTANTIATE_TEST_SUITE_P(
    Call, ArgsTest,
    ::testing::Values(ArgsCase{"NoString", {}, u""},
                      ArgsCase{"Plain", {u"hi", u""}, u",string:hi,string:"},
                      ArgsCase{"HighBytes", {u"\u00e9"}, u",string:\u00e9"},
                      ArgsCase{"AboveByteGoesAsLowByte", {u"\u0141b"}, u",string:Ab"},
                      ArgsCase{"ZeroCodeUnitEndsText", {fw::Text(u"x\0y", 3), u"z\u0100z"}, u",string:x,string:z"}),
    kCaseName);

TEST_F(CallTest, ArgumentsStayQueuedUntilReset) {
  ASSERT_TRUE(RunLua(L(), kDescribe));
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  EXPECT_EQ(engine->ResultString(), u"");  // no arguments queued, none passed

  engine->AddNumberArg(1);
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  EXPECT_EQ(engine->ResultString(), u"number:1");
  engine->AddStringArg(u"more");
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  EXPECT_EQ(engine->ResultString(), u"number:1,string:more");

  engine->Reset();
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  EXPECT_EQ(engine->ResultString(), u"");
  // The name goes up to its first zero code unit as well.
  ASSERT_EQ(engine->CallFunction(fw::Text(u"count\0junk", 10), 1), 1);
  EXPECT_EQ(engine->ResultNumber(), 0.0);
  EXPECT_TRUE(StackIs(L(), AfterLibraries()));
}

struct FailureCase {
  const char* name;
  const char* setup;
  const char* function;
  fw::Text message;
};

class CallFailureTest : public EngineTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CallFailureTest, RecordsInterpreterErrorAndEmptiesStack) {
  const FailureCase& c = GetParam();
  ASSERT_TRUE(RunLua(L(), c.setup));
  engine->AddNumberArg(1);
  engine->resultType = RESULT_BOOL;
  EXPECT_EQ(engine->CallFunction(fw::FromCString(c.function), 1), 0);
  EXPECT_EQ(engine->ErrorCode(), LUA_ERRRUN);
  EXPECT_EQ(engine->ErrorText(), c.message);
  EXPECT_TRUE(StackIs(L(), {}));
  EXPECT_EQ(engine->args->Count(), 1u);
  EXPECT_EQ(engine->ResultType(), RESULT_BOOL);
}

INSTANTIATE_TEST_SUITE_P(
    Call, CallFailureTest,
    ::testing::Values(
        FailureCase{"NoGlobal", "", "missing", u"attempt to call a nil value"},
        FailureCase{"GlobalHoldsNumber", "number = 3", "number", u"attempt to call a number value"},
        FailureCase{"ErrorWithZeroByte", "function f() error('cut\\0here', 0) end", "f", u"cut"},
        FailureCase{"TableAsError", "function f() error({}) end", "f", u""},
        // A metamethod of the globals table that raises: caught, the process lives.
        FailureCase{"RaisingGlobalsMetamethod",
                    "setmetatable(_G, {__index = function(t, k) error('no global ' .. k, 0) end})", "missing",
                    u"no global missing"}),
    kCaseName);

// A call repeated under the same name finds its function the quick way; what
// changed between the calls must be seen all the same.
TEST_F(CallTest, RepeatedCallsSeeWhatChangedInBetween) {
  ASSERT_TRUE(RunLua(L(), "function f(a) return a + 1 end"));
  engine->AddNumberArg(1);
  ASSERT_EQ(engine->CallFunction(u"f", 1), 1);
  ASSERT_EQ(engine->CallFunction(u"f", 1), 1);
  EXPECT_EQ(engine->ResultNumber(), 2.0);

  // The global now holds another function.
  ASSERT_TRUE(RunLua(L(), "function f(a) return a * 10 end"));
  ASSERT_EQ(engine->CallFunction(u"f", 1), 1);
  EXPECT_EQ(engine->ResultNumber(), 10.0);

  // A name that shares the start of the last one is another name.
  ASSERT_TRUE(RunLua(L(), "function ff(a) return -a end"));
  ASSERT_EQ(engine->CallFunction(u"ff", 1), 1);
  EXPECT_EQ(engine->ResultNumber(), -1.0);
  ASSERT_EQ(engine->CallFunction(fw::Text(u"f\0f", 3), 1), 1);  // "f", as the interpreter takes it
  EXPECT_EQ(engine->ResultNumber(), 10.0);

  // The global is gone.
  ASSERT_TRUE(RunLua(L(), "f = nil"));
  EXPECT_EQ(engine->CallFunction(u"f", 1), 0);
  EXPECT_EQ(engine->ErrorText(), u"attempt to call a nil value");
  EXPECT_TRUE(StackIs(L(), {}));
}

TEST_F(CallTest, MetamethodSetAfterARepeatedCallTakesPart) {
  ASSERT_TRUE(RunLua(L(), "function f() return 1 end"));
  ASSERT_EQ(engine->CallFunction(u"f", 1), 1);
  ASSERT_EQ(engine->CallFunction(u"f", 1), 1);
  // From now on only the interpreter's own lookup finds the right value: a
  // raising metamethod is caught, and one that answers is taken.
  ASSERT_TRUE(RunLua(L(), "rawset(_G, 'f', nil) "
                          "setmetatable(_G, {__index = function(t, k) error('no global ' .. k, 0) end})"));
  EXPECT_EQ(engine->CallFunction(u"f", 1), 0);
  EXPECT_EQ(engine->ErrorCode(), LUA_ERRRUN);
  EXPECT_EQ(engine->ErrorText(), u"no global f");
  ASSERT_TRUE(RunLua(L(), "setmetatable(_G, {__index = function(t, k) return function() return 'meta' end end})"));
  ASSERT_EQ(engine->CallFunction(u"f", 1), 1);
  EXPECT_EQ(engine->ResultString(), u"meta");
}

TEST_F(CallTest, StringArgumentsAfterARepeatedCall) {
  ASSERT_TRUE(RunLua(L(), kDescribe));
  engine->AddNumberArg(2);
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  engine->AddStringArg(u"x");
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  EXPECT_EQ(engine->ResultString(), u"number:2,string:x");
}

TEST_F(CallTest, SuccessKeepsTheLastError) {
  ASSERT_TRUE(RunLua(L(), "function f() return 1 end"));
  ASSERT_EQ(engine->CallFunction(u"missing", 0), 0);
  ASSERT_EQ(engine->CallFunction(u"f", 1), 1);
  EXPECT_EQ(engine->ErrorCode(), LUA_ERRRUN);
  EXPECT_EQ(engine->ErrorText(), u"attempt to call a nil value");
}

TEST_F(CallTest, NotStartedTouchesNothingAndQueuedArgumentsWaitForStart) {
  engine->AddNumberArg(4);
  engine->resultType = RESULT_STRING;
  engine->resultString = u"kept";
  engine->errorText = u"earlier";
  engine->errorCode = 3;
  engine->Stop();

  EXPECT_EQ(engine->CallFunction(u"describe", 1), 0);
  EXPECT_EQ(engine->ErrorText(), u"ScriptEngine: Engine is not started");
  EXPECT_EQ(engine->ErrorCode(), 0);
  EXPECT_EQ(engine->args->Count(), 1u);
  EXPECT_EQ(engine->ResultType(), RESULT_STRING);
  EXPECT_EQ(engine->ResultString(), u"kept");

  engine->Start();
  ASSERT_TRUE(RunLua(L(), kDescribe));
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  EXPECT_EQ(engine->ResultString(), u"number:4");
}

TEST_F(CallTest, ResetAndAddWorkWhileStopped) {
  engine->Stop();
  engine->AddBoolArg(1);
  engine->resultType = RESULT_NUMBER;
  engine->resultNumber = 3.0;
  engine->Reset();
  EXPECT_EQ(engine->args->Count(), 0u);
  EXPECT_EQ(engine->ResultType(), RESULT_NONE);
  EXPECT_EQ(engine->ResultNumber(), 0.0);
}

TEST_F(CallTest, TwoEnginesKeepSeparateArgumentsAndStates) {
  auto other = std::make_shared<TestEngine>();
  ASSERT_TRUE(RunLua(L(), kDescribe));
  ASSERT_TRUE(RunLua(other->luaState, "function describe(...) return 'other' end"));
  other->AddNumberArg(1);
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  EXPECT_EQ(engine->ResultString(), u"");
  ASSERT_EQ(other->CallFunction(u"describe", 1), 1);
  EXPECT_EQ(other->ResultString(), u"other");
  other->Stop();
}

// Whatever earlier calls left on the stack and however many arguments are
// queued, a call either gets its room or is refused before it pushes.
TEST_F(CallTest, ManyArgumentsGetTheirRoom) {
  ASSERT_TRUE(RunLua(L(), kDescribe));
  // Around the room that a call has without asking, and far beyond it.
  for (int arguments : {18, 19, 20, 500}) {
    SCOPED_TRACE(arguments);
    engine->Reset();
    for (int i = 0; i < arguments; ++i) engine->AddNumberArg(i);
    ASSERT_EQ(engine->CallFunction(u"count", 1), 1);
    EXPECT_EQ(engine->ResultNumber(), arguments);
    EXPECT_TRUE(StackIs(L(), AfterLibraries()));
  }
}

TEST_F(CallTest, ManyResultsGetTheirRoom) {
  ASSERT_TRUE(RunLua(L(), kDescribe));
  ASSERT_EQ(engine->CallFunction(u"count", 30), 1);
  // The one result, then 29 nils filling up to 30; the nil on top is no kind.
  std::vector<int> left(30, LUA_TNIL);
  left[0] = LUA_TNUMBER;
  EXPECT_TRUE(StackIs(L(), AfterLibraries(left)));
  EXPECT_EQ(engine->ResultType(), RESULT_NONE);
}

// Values that earlier calls left are emptied out of the way once they fill
// the stack, and calls go on.
TEST_F(CallTest, ValuesLeftBehindAreEmptiedWhenTheyFillTheStack) {
  ASSERT_TRUE(RunLua(L(), "function two() return 1, nil end function many() return unpack({}, 1, 7990) end"));
  for (int call = 0; call < 10000; ++call) {
    ASSERT_EQ(engine->CallFunction(u"two", 2), 1) << "call " << call << ": " << fw::ToUtf8(engine->ErrorText());
    ASSERT_LE(lua_gettop(L()), LUAI_MAXCSTACK);
  }
  // One call that leaves nearly all that a frame may hold, then another.
  engine->Reset();
  ASSERT_EQ(engine->CallFunction(u"many", LUA_MULTRET), 1) << fw::ToUtf8(engine->ErrorText());
  engine->AddStringArg(u"after");
  ASSERT_TRUE(RunLua(L(), kDescribe));
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1) << fw::ToUtf8(engine->ErrorText());
  EXPECT_EQ(engine->ResultString(), u"string:after");
  EXPECT_EQ(engine->ErrorText(), u"");
}

struct RefusalCase {
  const char* name;
  int arguments;
  int nresults;
  fw::Text message;
};

class RefusalTest : public EngineTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, RefusedBeforeAnythingIsPushed) {
  const RefusalCase& c = GetParam();
  ASSERT_TRUE(RunLua(L(), kDescribe));
  for (int i = 0; i < c.arguments; ++i) engine->AddNumberArg(i);
  EXPECT_EQ(engine->CallFunction(u"count", c.nresults), 0);
  EXPECT_EQ(engine->ErrorText(), c.message);
  EXPECT_EQ(engine->ErrorCode(), 0);
  EXPECT_TRUE(StackIs(L(), AfterLibraries()));
  EXPECT_EQ(engine->args->Count(), static_cast<size_t>(c.arguments));
}

INSTANTIATE_TEST_SUITE_P(
    Call, RefusalTest,
    ::testing::Values(RefusalCase{"TooManyArguments", 10000, 1, u"ScriptEngine: Not enough stack space"},
                      RefusalCase{"TooManyResults", 0, 1000000, u"ScriptEngine: Not enough stack space"},
                      RefusalCase{"NegativeResults", 0, -2, u"ScriptEngine: Invalid number of results"}),
    kCaseName);

TEST_F(CallTest, MemoryRunningOutWhilePushingIsRecorded) {
  ASSERT_TRUE(RunLua(L(), kDescribe));
  ASSERT_EQ(engine->CallFunction(u"count", 1), 1);
  engine->AddStringArg(u"a string the state has never held");
  fw::RefuseLuaAllocationsAfter(0);
  EXPECT_EQ(engine->CallFunction(u"count", 1), 0);
  fw::AllowLuaAllocations();
  EXPECT_EQ(engine->ErrorCode(), LUA_ERRMEM);
  EXPECT_EQ(engine->ErrorText(), u"not enough memory");
  EXPECT_TRUE(StackIs(L(), {}));
  // The state goes on working.
  ASSERT_EQ(engine->CallFunction(u"describe", 1), 1);
  EXPECT_EQ(engine->ResultString(), u"string:a string the state has never held");
}

}  // namespace

// What one call gave: its result, the kept result, the error record and the
// stack left behind.
struct CallOutcome {
  int32_t returned;
  int32_t type;
  double number;
  int32_t flag;
  fw::Text text;
  fw::Text errorText;
  int32_t errorCode;
  std::vector<int> stack;

  bool operator==(const CallOutcome&) const = default;
};

void PrintTo(const CallOutcome& o, std::ostream* out) {
  *out << "returned " << o.returned << ", type " << o.type << ", number " << o.number << ", flag " << o.flag
       << ", text \"" << fw::ToUtf8(o.text) << "\", error \"" << fw::ToUtf8(o.errorText) << "\" (" << o.errorCode
       << "), stack of " << o.stack.size();
}

struct PathCase {
  const char* name;
  const char* body;  // of f, called with the number 1 and true
  int nresults;
};

class CallPathTest : public EngineTest, public ::testing::WithParamInterface<PathCase> {
 protected:
  // Calls f with the case's body on a fresh engine. A warm engine has just
  // called f under that name, so that the call is a repeated one.
  CallOutcome CallOnFreshEngine(bool warm) {
    auto fresh = std::make_shared<TestEngine>();
    lua_State* L = fresh->luaState;
    if (warm) {
      EXPECT_TRUE(RunLua(L, "function f() end"));
      EXPECT_EQ(fresh->CallFunction(u"f", 0), 1);
    }
    EXPECT_TRUE(RunLua(L, std::string("function f(...) ") + GetParam().body + " end"));
    fresh->AddNumberArg(1);
    fresh->AddBoolArg(1);
    CallOutcome outcome{fresh->CallFunction(u"f", GetParam().nresults),
                        fresh->ResultType(),
                        fresh->ResultNumber(),
                        fresh->ResultBool(),
                        fresh->ResultString(),
                        fresh->ErrorText(),
                        fresh->ErrorCode(),
                        {}};
    for (int index = 1; index <= lua_gettop(L); ++index) outcome.stack.push_back(lua_type(L, index));
    fresh->Stop();
    return outcome;
  }
};

// A repeated call may find its function a quicker way; the function must
// not be able to tell, nor the caller.
TEST_P(CallPathTest, RepeatedCallBehavesAsAFirstOne) { EXPECT_EQ(CallOnFreshEngine(false), CallOnFreshEngine(true)); }

INSTANTIATE_TEST_SUITE_P(
    Call, CallPathTest,
    ::testing::Values(PathCase{"Arguments", "return select('#', ...), ...", LUA_MULTRET},
                      PathCase{"NothingForAll", "", LUA_MULTRET},
                      PathCase{"RuntimeError", "error('failed')", 1},
                      PathCase{"ErrorBlamingTheCaller", "error('failed', 2)", 1},
                      // The function's caller, as the script sees it.
                      PathCase{"CallerEnvironment", "return type(getfenv(2))", 1},
                      // How deep calls may nest below the function.
                      PathCase{"NestingDepth",
                               "local depth = 0 "
                               "local function down() depth = depth + 1 pcall(down) end "
                               "down() return depth",
                               1}),
    kCaseName);
