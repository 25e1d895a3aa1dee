// The Lua 5.0 interface on Lua 5.1: state opening on the binding's
// allocator, the five libraries and what they leave, 5.0's status codes.
#include <gtest/gtest.h>

#include <string>

#include "framework/lua/lua50.h"
#include "tests/scriptengine/engine_fixture.h"

namespace {

// Gives each test a state of its own with no libraries in it; a test that needs them calls
// OpenLibraries.
class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::InitLuaBinding();
    L = lua_open();
    ASSERT_NE(L, nullptr);
  }
  void TearDown() override {
    // The refusal is not tied to a state, so it is lifted here lest it outlast the test.
    fw::AllowLuaAllocations();
    lua_close(L);
  }
  // The order of the calls decides the stack positions: base leaves coroutine at 1, table follows
  // at 2, io adds os, the metatable and io at 3 to 5, then string and math come last.
  void OpenLibraries() {
    luaopen_base(L);
    luaopen_table(L);
    luaopen_io(L);
    luaopen_string(L);
    luaopen_math(L);
  }

  lua_State* L = nullptr;
};

TEST_F(BindingTest, LibrariesLeaveLua50sSevenValues) {
  OpenLibraries();
  ASSERT_TRUE(StackIs(L, AfterLibraries()));
  // Bottom first: coroutine, table, os, the file handles' metatable, io,
  // string, math.
  const char* globals[] = {"coroutine", "table", "os", nullptr, "io", "string", "math"};
  for (int index = 1; index <= 7; ++index) {
    if (globals[index - 1] == nullptr) {
      // No global names this metatable, so it is fetched from the registry instead.
      luaL_getmetatable(L, LUA_FILEHANDLE);
    } else {
      lua_getglobal(L, globals[index - 1]);
    }
    EXPECT_TRUE(lua_rawequal(L, index, -1)) << "position " << index;
    lua_pop(L, 1);
  }
  luaL_getmetatable(L, LUA_FILEHANDLE);
  lua_getglobal(L, "io");
  lua_getfield(L, -1, "stdout");
  // The pushes above put io at 9 and stdout at 10, so this metatable lands at 11. Position 4 is
  // thus compared with the metatable a real file handle carries, not just with the registry entry.
  lua_getmetatable(L, -1);
  EXPECT_TRUE(lua_rawequal(L, 4, -1)) << "position 4 is not the metatable of io.stdout";
  lua_settop(L, 7);
}

TEST_F(BindingTest, OnlyTheFiveLibrariesAreOpen) {
  OpenLibraries();
  lua_settop(L, 0);
  EXPECT_TRUE(RunLua(L,
                     "assert(type(print) == 'function' and type(coroutine.create) == 'function')\n"
                     "assert(type(table.insert) == 'function' and type(os.time) == 'function')\n"
                     "assert(type(io.write) == 'function' and type(string.format) == 'function')\n"
                     "assert(type(math.floor) == 'function')\n"
                     "assert(debug == nil and package == nil and loadlib == nil)\n"
                     // Lua 5.0's base library has require, with its table of loaded packages.
                     "assert(type(require) == 'function' and type(_LOADED) == 'table' and next(_LOADED) == nil)"));
  EXPECT_TRUE(StackIs(L, {}));
}

struct StatusCase {
  const char* name;
  const char* source;
  int status;
};

// BindingTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StatusTest : public BindingTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTest, CallsReportLua50Status) {
  OpenLibraries();
  lua_settop(L, 0);
  const StatusCase& c = GetParam();
  // A syntax error shows up here, at compile time, and the call is then skipped. Either kind of
  // failure leaves one message on the stack, while success leaves nothing because no results are
  // asked for.
  int status = luaL_loadbuffer(L, c.source, std::string(c.source).size(), c.name);
  if (status == 0) status = lua_pcall(L, 0, 0, 0);
  EXPECT_EQ(status, c.status);
  EXPECT_TRUE(StackIs(L, status == 0 ? std::vector<int>{} : std::vector<int>{LUA_TSTRING}));
}

INSTANTIATE_TEST_SUITE_P(
    Binding, StatusTest,
    ::testing::Values(StatusCase{"ok", "local x = 1", 0}, StatusCase{"run", "error('boom')", LUA_ERRRUN},
                      StatusCase{"syntax", "x = = 1", LUA_ERRSYNTAX}),
    kCaseName);

// Lua 5.1's own header has 2 for LUA_ERRRUN and 6 for LUA_ERRFILE; the other three numbers are the
// same in both.
TEST(BindingCodes, AreLua50sNumbers) {
  EXPECT_EQ(LUA_ERRRUN, 1);
  EXPECT_EQ(LUA_ERRFILE, 2);
  EXPECT_EQ(LUA_ERRSYNTAX, 3);
  EXPECT_EQ(LUA_ERRMEM, 4);
  EXPECT_EQ(LUA_ERRERR, 5);
}

TEST_F(BindingTest, ErrorInErrorHandlerIsLuaErrErr) {
  // The handler raises its argument again, so handling "first" fails in turn. It is pushed before
  // the function because lua_pcall takes the handler by its stack index, here 1.
  lua_pushcfunction(L, [](lua_State* S) { return lua_error(S); });
  const int handler = lua_gettop(L);
  lua_pushcfunction(L, [](lua_State* S) {
    lua_pushstring(S, "first");
    return lua_error(S);
  });
  EXPECT_EQ(lua_pcall(L, 0, 0, handler), LUA_ERRERR);
  lua_settop(L, 0);
}

TEST_F(BindingTest, MissingFileIsLuaErrFile) {
  EXPECT_EQ(luaL_loadfile(L, "/nonexistent/dir/script.lua"), LUA_ERRFILE);
  EXPECT_TRUE(StackIs(L, {LUA_TSTRING}));
  lua_settop(L, 0);
}

TEST_F(BindingTest, RefusingAllocatorGivesNoStateAndLuaErrMem) {
  fw::RefuseLuaAllocationsAfter(0);
  EXPECT_EQ(lua_open(), nullptr);

  // Memory running out inside a protected call is 5.0's LUA_ERRMEM.
  fw::AllowLuaAllocations();
  OpenLibraries();
  lua_settop(L, 0);
  const std::string grow = "local t = {} for i = 1, 1e6 do t[i] = {} end";
  // Compiled before the refusal is set, so that memory runs out inside lua_pcall, where the loop
  // asks for a million tables.
  ASSERT_EQ(luaL_loadbuffer(L, grow.data(), grow.size(), "grow"), 0);
  fw::RefuseLuaAllocationsAfter(100);
  EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRMEM);
  fw::AllowLuaAllocations();
  EXPECT_TRUE(StackIs(L, {LUA_TSTRING}));
  EXPECT_STREQ(lua_tostring(L, -1), "not enough memory");
  lua_settop(L, 0);
}

int Answer(lua_State* L) {
  lua_pushnumber(L, 42);
  return 1;
}

TEST_F(BindingTest, KeptFunctionIsMadeOncePerState) {
  // The key is passed by address, and static storage keeps that address the same for all the calls
  // below.
  static const char key = 0;
  fw::RefuseLuaAllocationsAfter(0);
  EXPECT_EQ(fw::PushKeptFunction(L, &key, Answer), LUA_ERRMEM);
  fw::AllowLuaAllocations();
  EXPECT_TRUE(StackIs(L, {LUA_TSTRING}));
  lua_settop(L, 0);

  // The refused attempt above must not count as kept: this call still has to make the function,
  // and the next one finds it.
  ASSERT_EQ(fw::PushKeptFunction(L, &key, Answer), 0);
  ASSERT_EQ(fw::PushKeptFunction(L, &key, Answer), 0);
  EXPECT_TRUE(StackIs(L, {LUA_TFUNCTION, LUA_TFUNCTION}));
  // In Lua 5.1 each lua_pushcfunction makes a new closure, and two closures are not raw equal, so
  // equality here shows that the second push reused the first.
  EXPECT_TRUE(lua_rawequal(L, 1, 2));
  // Once kept, pushing it needs no memory.
  fw::RefuseLuaAllocationsAfter(0);
  EXPECT_EQ(fw::PushKeptFunction(L, &key, Answer), 0);
  fw::AllowLuaAllocations();
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(L, -1), 42);
  lua_settop(L, 0);
}

TEST_F(BindingTest, OpenStatesAreCounted) {
  // The fixture's own state is already open, so the counts are compared with this starting value
  // rather than with fixed numbers.
  const int before = fw::OpenLuaStates();
  lua_State* other = lua_open();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(fw::OpenLuaStates(), before + 1);
  lua_close(other);
  EXPECT_EQ(fw::OpenLuaStates(), before);
}

}  // namespace
