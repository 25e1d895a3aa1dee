// The engine's construction and release, Start and Stop, and the error
// record written by SetError.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/scriptengine/engine_fixture.h"

namespace {

using LifecycleTest = EngineTest;

// The stack check compares types alone. The two lookups then push math and coroutine above slot 7
// and compare by identity, so slot 7 must hold the very table the global math names, and slot 1
// the one coroutine names.
TEST_F(LifecycleTest, NewEngineIsStartedWithSevenTablesMathOnTop) {
  EXPECT_EQ(engine->IsStarted(), 1);
  EXPECT_EQ(engine->ErrorText(), u"");
  EXPECT_EQ(engine->ErrorCode(), 0);
  EXPECT_EQ(engine->ResultType(), RESULT_NONE);
  EXPECT_EQ(engine->ResultNumber(), 0.0);
  EXPECT_EQ(engine->ResultBool(), 0);
  EXPECT_EQ(engine->ResultString(), u"");
  EXPECT_EQ(engine->args->Count(), 0u);
  EXPECT_EQ(engine->scriptText, u"");
  ASSERT_TRUE(StackIs(L(), AfterLibraries()));
  lua_getglobal(L(), "math");
  EXPECT_TRUE(lua_rawequal(L(), 7, -1));
  lua_getglobal(L(), "coroutine");
  EXPECT_TRUE(lua_rawequal(L(), 1, -1));
  lua_settop(L(), 7);
}

// A plain TEST has no fixture to lean on, so it initialises the engine library itself and ends
// with its own Stop, because releasing an engine leaves its state open.
TEST(LifecycleNoState, EngineExistsStoppedWhenNoStateOpens) {
  InitScriptEngine();
  // With no allocation granted, opening the interpreter fails inside the constructor. The refusal
  // has to be lifted before the later Start, which would otherwise fail too.
  fw::RefuseLuaAllocationsAfter(0);
  auto engine = std::make_shared<TestEngine>();
  fw::AllowLuaAllocations();
  EXPECT_EQ(engine->IsStarted(), 0);
  EXPECT_EQ(engine->luaState, nullptr);
  EXPECT_EQ(engine->ErrorText(), u"");
  EXPECT_EQ(engine->ErrorCode(), 0);
  // A later Start, with memory to be had, starts it.
  engine->Start();
  EXPECT_EQ(engine->IsStarted(), 1);
  engine->Stop();
}

TEST_F(LifecycleTest, StopTwiceClosesOnce) {
  // Counts are compared with this starting value and not with fixed numbers, so states held open
  // elsewhere do not matter.
  const int open = fw::OpenLuaStates();
  engine->Stop();
  EXPECT_EQ(fw::OpenLuaStates(), open - 1);
  EXPECT_EQ(engine->IsStarted(), 0);
  EXPECT_EQ(engine->luaState, nullptr);
  // luaState is already null here, so the second call has nothing to close and the count must not
  // fall again.
  engine->Stop();
  EXPECT_EQ(fw::OpenLuaStates(), open - 1);
  EXPECT_EQ(engine->IsStarted(), 0);
}

// Globals live in the Lua state and go with it; the error record, queued arguments and script text
// live in the engine object and survive.
TEST_F(LifecycleTest, StopThenStartGivesFreshStateAndKeepsFields) {
  ASSERT_TRUE(RunLua(L(), "left = 1 function f() return 1 end"));
  EXPECT_EQ(engine->CallFunction(u"missing", 1), 0);  // an error to keep
  const fw::Text message = engine->ErrorText();
  engine->AddNumberArg(3);
  engine->scriptText = u"kept";

  engine->Stop();
  engine->Start();

  EXPECT_EQ(engine->IsStarted(), 1);
  EXPECT_EQ(engine->ErrorText(), message);
  EXPECT_EQ(engine->ErrorCode(), LUA_ERRRUN);
  EXPECT_EQ(engine->args->Count(), 1u);
  EXPECT_EQ(engine->scriptText, u"kept");
  ASSERT_TRUE(StackIs(L(), AfterLibraries()));
  EXPECT_TRUE(RunLua(L(), "assert(left == nil and f == nil)"));
}

TEST_F(LifecycleTest, StartOnStartedEngineClosesOldStateOnce) {
  ASSERT_TRUE(RunLua(L(), "left = 1"));
  lua_pushnumber(L(), 5);  // a value left on the old stack
  // Taken while the old state is open. Start closes one and opens one, so the count ends equal; a
  // leaked old state would give open + 1.
  const int open = fw::OpenLuaStates();
  engine->Start();
  EXPECT_EQ(fw::OpenLuaStates(), open);
  EXPECT_EQ(engine->IsStarted(), 1);
  ASSERT_TRUE(StackIs(L(), AfterLibraries()));
  EXPECT_TRUE(RunLua(L(), "assert(left == nil)"));
}

// The old state is closed even though no new one opens, hence open - 1. The error checked at the
// end is still the one from the failed call, since Start records none of its own.
TEST_F(LifecycleTest, FailedRestartLeavesEngineStoppedRecordingNothing) {
  EXPECT_EQ(engine->CallFunction(u"missing", 0), 0);
  const fw::Text message = engine->ErrorText();
  const int open = fw::OpenLuaStates();
  fw::RefuseLuaAllocationsAfter(0);
  engine->Start();
  fw::AllowLuaAllocations();
  EXPECT_EQ(fw::OpenLuaStates(), open - 1);
  EXPECT_EQ(engine->IsStarted(), 0);
  EXPECT_EQ(engine->luaState, nullptr);
  EXPECT_EQ(engine->ErrorText(), message);
  EXPECT_EQ(engine->ErrorCode(), LUA_ERRRUN);
}

// One stack content and the text that SetError must make of it.
struct SetErrorCase {
  const char* name;
  std::function<void(lua_State*)> push;  // what lies on top when SetError runs
  fw::Text text;
};

class SetErrorTest : public EngineTest, public ::testing::WithParamInterface<SetErrorCase> {};

TEST_P(SetErrorTest, RecordsTopTextAndCodeThenEmptiesStack) {
  // Set beforehand so that the cases expecting an empty text prove that the old text was
  // overwritten, not merely absent.
  engine->errorText = u"earlier";
  GetParam().push(L());
  engine->SetError(LUA_ERRSYNTAX);
  EXPECT_EQ(engine->ErrorText(), GetParam().text);
  EXPECT_EQ(engine->ErrorCode(), LUA_ERRSYNTAX);
  // The whole stack goes, library tables included, not just the value that was read.
  EXPECT_TRUE(StackIs(L(), {}));
}

// Byte 0xE9 becomes the single code unit U+00E9. The second case pushes 8 bytes, yet the text ends
// at the zero, after "cut". A number is converted to text; a table, boolean, nil or empty stack
// gives none.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, SetErrorTest,
    ::testing::Values(
        SetErrorCase{"String", [](lua_State* L) { lua_pushstring(L, "bad \xe9 thing"); }, u"bad \u00e9 thing"},
        SetErrorCase{"ZeroByteEndsText", [](lua_State* L) { lua_pushlstring(L, "cut\0here", 8); }, u"cut"},
        SetErrorCase{"Number", [](lua_State* L) { lua_pushnumber(L, 2.5); }, u"2.5"},
        SetErrorCase{"Table", [](lua_State* L) { lua_newtable(L); }, u""},
        SetErrorCase{"Boolean", [](lua_State* L) { lua_pushboolean(L, 1); }, u""},
        SetErrorCase{"Nil", [](lua_State* L) { lua_pushnil(L); }, u""},
        SetErrorCase{"EmptyStack", [](lua_State* L) { lua_settop(L, 0); }, u""}),
    kCaseName);

// After Stop there is no stack to take a message from, so the text is replaced by an empty one
// while the code is still stored.
TEST_F(EngineTest, SetErrorOnAStoppedEngineKeepsTheCodeAndReadsNoStack) {
  engine->errorText = u"earlier";
  engine->Stop();
  engine->SetError(LUA_ERRRUN);
  EXPECT_EQ(engine->ErrorText(), u"");
  EXPECT_EQ(engine->ErrorCode(), LUA_ERRRUN);
  EXPECT_EQ(engine->IsStarted(), 0);
}

// A derived engine whose SetError the engine's own failures reach.
class RecordingEngine : public TestEngine {
 public:
  // Passes the code on after noting it, so the error record and the emptied stack still come from
  // the base class.
  void SetError(int32_t code) override {
    codes.push_back(code);
    TScriptEngine::SetError(code);
  }
  // In order of arrival: two failed calls must give exactly two entries, so a failure reported
  // twice or past the override would show.
  std::vector<int32_t> codes;
};

TEST(LifecycleOverride, DerivedSetErrorReceivesEngineCalls) {
  InitScriptEngine();
  auto engine = std::make_shared<RecordingEngine>();
  ASSERT_TRUE(RunLua(engine->luaState, "function raise() error({}) end"));
  EXPECT_EQ(engine->CallFunction(u"missing", 0), 0);
  EXPECT_EQ(engine->CallFunction(u"raise", 0), 0);
  EXPECT_EQ(engine->codes, (std::vector<int32_t>{LUA_ERRRUN, LUA_ERRRUN}));
  // A table as the error value records no text.
  EXPECT_EQ(engine->ErrorText(), u"");
  EXPECT_TRUE(StackIs(engine->luaState, {}));
  engine->Stop();
}

TEST(LifecycleRelease, ReleasingAnEngineClosesNoState) {
  InitScriptEngine();
  auto engine = std::make_shared<TestEngine>();
  engine->AddStringArg(u"queued");
  // A weak pointer does not keep the list alive, so its expiry shows that the engine held the last
  // reference.
  std::weak_ptr<fw::TObjectList<TScriptArg>> args = engine->args;
  // Copied out because nothing else can reach the state once the engine is gone.
  lua_State* state = engine->luaState;
  const int open = fw::OpenLuaStates();

  engine.reset();

  EXPECT_TRUE(args.expired());
  EXPECT_EQ(fw::OpenLuaStates(), open);
  // The state is still open and whole; closing it is this test's own doing.
  EXPECT_TRUE(StackIs(state, AfterLibraries()));
  lua_close(state);

  auto stopped = std::make_shared<TestEngine>();
  stopped->Stop();
  // Counted after Stop, so only a close made by the release itself could change it.
  const int stillOpen = fw::OpenLuaStates();
  stopped.reset();
  EXPECT_EQ(fw::OpenLuaStates(), stillOpen);
}

}  // namespace
