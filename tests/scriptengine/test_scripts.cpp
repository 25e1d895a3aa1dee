// LoadScript, Run and RunFile, with lua_dofile underneath: the stack, the
// error record and where a script file's failure message goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/scriptengine/engine_fixture.h"

namespace {

using namespace std::string_literals;

constexpr char16_t kNotStarted[] = u"ScriptEngine: Engine is not started";
constexpr char16_t kNoText[] = u"ScriptEngine: No script text to execute";
constexpr char16_t kNotOnStack[] = u"ScriptEngine: The loaded script is no longer on the stack";

// The global name as a string, or "(not a string)". Stack: 0.
std::string GlobalString(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  const char* value = lua_tostring(L, -1);
  std::string text = value != nullptr ? value : "(not a string)";
  lua_pop(L, 1);
  return text;
}

class ScriptsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_FALSE(folder.empty());
  }

  // Writes a script file into the test's folder and gives its path.
  fw::Text WriteFile(const std::string& name, const std::string& content) {
    return fw::FromBytes(scratch.Write(name, content));
  }

  // Runs a file with the standard error stream captured into stderrText.
  int32_t RunFileCapturingStderr(const fw::Text& path) {
    ::testing::internal::CaptureStderr();
    const int32_t result = engine->RunFile(path);
    stderrText = ::testing::internal::GetCapturedStderr();
    return result;
  }

  ScratchFolder scratch;
  const std::filesystem::path& folder = scratch.Path();
  std::string stderrText;
};

// The not-started rule: no interpreter call, the record replaced, and a
// LoadScript on a stopped engine forgets the text loaded before.
TEST_F(ScriptsTest, StoppedEngineRefusesEveryOperation) {
  const std::vector<std::function<int32_t()>> operations = {
      [&] { return engine->LoadScript(u"x = 1"); },
      [&] { return engine->Run(); },
      [&] { return engine->RunFile(u"/nonexistent.lua"); },
  };
  for (size_t i = 0; i < operations.size(); ++i) {
    engine->Start();
    ASSERT_EQ(engine->LoadScript(u"x = 1"), 1);
    engine->errorText = u"earlier";
    engine->errorCode = 3;
    engine->Stop();
    EXPECT_EQ(operations[i](), 0) << "operation " << i;
    EXPECT_EQ(engine->ErrorText(), kNotStarted) << "operation " << i;
    EXPECT_EQ(engine->ErrorCode(), 0) << "operation " << i;
    EXPECT_EQ(engine->scriptText, i == 0 ? u"" : u"x = 1") << "operation " << i;
  }
}

TEST_F(ScriptsTest, LoadThenRunRunsTheChunkOnceAndDropsItsResults) {
  ASSERT_EQ(engine->LoadScript(u"count = (count or 0) + 1\nreturn 'dropped', 2"), 1);
  EXPECT_EQ(engine->scriptText, u"count = (count or 0) + 1\nreturn 'dropped', 2");
  EXPECT_TRUE(StackIs(L(), AfterLibraries({LUA_TFUNCTION})));
  EXPECT_EQ(GlobalString(L(), "count"), "(not a string)");  // compiled, not run

  ASSERT_EQ(engine->Run(), 1);
  EXPECT_TRUE(StackIs(L(), AfterLibraries()));
  EXPECT_EQ(GlobalString(L(), "count"), "1");
  EXPECT_EQ(engine->scriptText, u"count = (count or 0) + 1\nreturn 'dropped', 2");
  EXPECT_EQ(engine->ErrorText(), u"");
  EXPECT_EQ(engine->ErrorCode(), 0);
}

TEST_F(ScriptsTest, EmptyTextCompilesButLeavesNothingToRun) {
  ASSERT_EQ(engine->LoadScript(u""), 1);
  EXPECT_EQ(engine->scriptText, u"");
  EXPECT_EQ(engine->Run(), 0);
  EXPECT_EQ(engine->ErrorText(), kNoText);
  EXPECT_EQ(engine->ErrorCode(), 0);
  EXPECT_TRUE(StackIs(L(), AfterLibraries({LUA_TFUNCTION})));  // the empty chunk stays
}

TEST_F(ScriptsTest, RunBeforeAnyLoadHasNoText) {
  EXPECT_EQ(engine->Run(), 0);
  EXPECT_EQ(engine->ErrorText(), kNoText);
  EXPECT_EQ(engine->ErrorCode(), 0);
  EXPECT_TRUE(StackIs(L(), AfterLibraries()));
}

struct SyntaxCase {
  const char16_t* script;
  const char16_t* messageStart;  // the interpreter names the chunk after the text
};

void PrintTo(const SyntaxCase& c, std::ostream* out) { *out << fw::ToUtf8(c.script); }

class SyntaxErrorTest : public ScriptsTest, public ::testing::WithParamInterface<SyntaxCase> {};

TEST_P(SyntaxErrorTest, FailsWithCode3AndTheChunkNamedByTheText) {
  ASSERT_EQ(engine->LoadScript(u"ok = 1"), 1);
  EXPECT_EQ(engine->LoadScript(GetParam().script), 0);
  EXPECT_EQ(engine->ErrorCode(), 3);
  EXPECT_EQ(engine->ErrorText().rfind(GetParam().messageStart, 0), 0u)
      << fw::ToUtf8(engine->ErrorText());
  EXPECT_EQ(engine->scriptText, u"");
  EXPECT_TRUE(StackIs(L(), {}));

  EXPECT_EQ(engine->Run(), 0);
  EXPECT_EQ(engine->ErrorText(), kNoText);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SyntaxErrorTest,
    ::testing::Values(SyntaxCase{u"x = = 1", u"[string \"x = = 1\"]:1:"},
                      SyntaxCase{u"local a = 1\nx = = 2", u"[string \"local a = 1...\"]:2:"},
                      SyntaxCase{u"if x then", u"[string \"if x then\"]:1:"}));

// The size counts a zero code unit, so the whole text is compiled; the chunk
// name, a C string, ends there.
TEST_F(ScriptsTest, ZeroCodeUnitReachesTheBufferButEndsTheChunkName) {
  const fw::Text script = u"x = 1 --\0zz\nerror('after the zero')"s;
  ASSERT_EQ(engine->LoadScript(script), 1);
  EXPECT_EQ(engine->scriptText, script);
  EXPECT_EQ(engine->Run(), 0);
  EXPECT_EQ(engine->ErrorCode(), 1);
  EXPECT_EQ(engine->ErrorText(), u"[string \"x = 1 --\"]:2: after the zero");
}

TEST_F(ScriptsTest, RuntimeErrorFailsWithCode1AndKeepsTheText) {
  ASSERT_EQ(engine->LoadScript(u"error('boom')"), 1);
  EXPECT_EQ(engine->Run(), 0);
  EXPECT_EQ(engine->ErrorCode(), 1);
  EXPECT_EQ(engine->ErrorText(), u"[string \"error('boom')\"]:1: boom");
  EXPECT_EQ(engine->scriptText, u"error('boom')");
  EXPECT_TRUE(StackIs(L(), {}));
}

TEST_F(ScriptsTest, ErrorWithATableGivesAnEmptyText) {
  ASSERT_EQ(engine->LoadScript(u"error({})"), 1);
  EXPECT_EQ(engine->Run(), 0);
  EXPECT_EQ(engine->ErrorCode(), 1);
  EXPECT_EQ(engine->ErrorText(), u"");
}

TEST_F(ScriptsTest, SecondLoadRunsAndTheFirstChunkStaysBeneath) {
  ASSERT_EQ(engine->LoadScript(u"which = 'first'"), 1);
  ASSERT_EQ(engine->LoadScript(u"which = 'second'"), 1);
  ASSERT_EQ(engine->Run(), 1);
  EXPECT_EQ(GlobalString(L(), "which"), "second");
  EXPECT_TRUE(StackIs(L(), AfterLibraries({LUA_TFUNCTION})));
  // The first chunk is no longer the one loaded last.
  EXPECT_EQ(engine->Run(), 0);
  EXPECT_EQ(engine->ErrorText(), kNotOnStack);
  EXPECT_EQ(GlobalString(L(), "which"), "second");
}

// A Run whose chunk is not on top calls nothing, touches the stack not and
// records its own error; one whose chunk is on top again runs it.
struct OnTopCase {
  const char* name;
  std::function<void(TestEngine&)> between;  // after LoadScript, before Run
  bool runs;
  const char* ranAfter;  // the global the chunk counts its runs in
};

void PrintTo(const OnTopCase& c, std::ostream* out) { *out << c.name; }

class ChunkOnTopTest : public ScriptsTest, public ::testing::WithParamInterface<OnTopCase> {};

TEST_P(ChunkOnTopTest, RunCallsOnlyTheLoadedChunk) {
  ASSERT_EQ(engine->LoadScript(u"ran = (ran or 0) + 1"), 1);
  GetParam().between(*engine);
  const int top = lua_gettop(L());
  const int32_t result = engine->Run();
  if (GetParam().runs) {
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lua_gettop(L()), top - 1);
  } else {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(engine->ErrorText(), kNotOnStack);
    EXPECT_EQ(engine->ErrorCode(), 0);
    EXPECT_EQ(lua_gettop(L()), top);
  }
  EXPECT_EQ(GlobalString(L(), "ran"), GetParam().ranAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkOnTopTest,
    ::testing::Values(
        OnTopCase{"SecondRun", [](TestEngine& e) { ASSERT_EQ(e.Run(), 1); }, false, "1"},
        OnTopCase{"Restart", [](TestEngine& e) { e.Start(); }, false, "(not a string)"},
        OnTopCase{"StopAndStart", [](TestEngine& e) { e.Stop(); e.Start(); }, false, "(not a string)"},
        OnTopCase{"ValueAbove", [](TestEngine& e) { lua_pushnumber(e.luaState, 1); }, false,
                  "(not a string)"},
        OnTopCase{"FunctionAbove", [](TestEngine& e) { lua_getglobal(e.luaState, "print"); }, false,
                  "(not a string)"},
        OnTopCase{"ChunkPopped", [](TestEngine& e) { lua_pop(e.luaState, 1); }, false, "(not a string)"},
        OnTopCase{"EmptyStack", [](TestEngine& e) { lua_settop(e.luaState, 0); }, false, "(not a string)"},
        OnTopCase{"FailedCallEmptiedTheStack", [](TestEngine& e) { ASSERT_EQ(e.CallFunction(u"none", 0), 0); },
                  false, "(not a string)"},
        OnTopCase{"ValueAboveRemovedAgain",
                  [](TestEngine& e) {
                    lua_pushnumber(e.luaState, 1);
                    lua_pop(e.luaState, 1);
                  },
                  true, "1"}),
    kCaseName);

TEST_F(ScriptsTest, FileReturningValuesLeavesThemOnTheStack) {
  const fw::Text path = WriteFile("values.lua", "ran = 'yes'\nreturn 1, 'two', true\n");
  EXPECT_EQ(RunFileCapturingStderr(path), 1);
  EXPECT_EQ(stderrText, "");
  EXPECT_EQ(GlobalString(L(), "ran"), "yes");
  ASSERT_TRUE(StackIs(L(), AfterLibraries({LUA_TNUMBER, LUA_TSTRING, LUA_TBOOLEAN})));
  EXPECT_EQ(lua_tonumber(L(), -3), 1);
  EXPECT_STREQ(lua_tostring(L(), -2), "two");
}

// Writer for lua_dump into a string.
int AppendChunk(lua_State*, const void* bytes, size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
  return 0;
}

TEST_F(ScriptsTest, PrecompiledFileRuns) {
  std::string compiled;
  const std::string source = "return 'precompiled'";
  ASSERT_EQ(luaL_loadbuffer(L(), source.data(), source.size(), "=dump"), 0);
  ASSERT_EQ(lua_dump(L(), AppendChunk, &compiled), 0);
  lua_pop(L(), 1);
  const fw::Text path = WriteFile("compiled.luac", compiled);

  EXPECT_EQ(RunFileCapturingStderr(path), 1);
  ASSERT_TRUE(StackIs(L(), AfterLibraries({LUA_TSTRING})));
  EXPECT_STREQ(lua_tostring(L(), -1), "precompiled");
}

// The path goes to the C library as it is: a relative one is found from the
// current directory.
TEST_F(ScriptsTest, RelativePathIsTakenFromTheCurrentDirectory) {
  WriteFile("relative.lua", "return 'found'");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const int32_t result = RunFileCapturingStderr(u"relative.lua");
  std::filesystem::current_path(before);
  EXPECT_EQ(result, 1) << stderrText;
  EXPECT_STREQ(lua_tostring(L(), -1), "found");
}

// Every failure of a file, in 5.0's numbering; its message goes to the
// standard error stream, the record gets only the status.
struct FileFailure {
  const char* name;
  const char* file;     // in the folder; "" for the folder itself
  const char* content;  // written into the file; null for none
  int32_t code;
  const char* before;  // the message line: before, the path if named, after
  bool namesPath;
  const char* after;
};

void PrintTo(const FileFailure& c, std::ostream* out) { *out << c.name; }

class FileFailureTest : public ScriptsTest, public ::testing::WithParamInterface<FileFailure> {};

TEST_P(FileFailureTest, MessageGoesToStderrAndTheCodeIsRecorded) {
  const FileFailure& failure = GetParam();
  const fw::Text path = failure.content != nullptr ? WriteFile(failure.file, failure.content)
                                                   : fw::FromBytes((folder / failure.file).string());

  EXPECT_EQ(RunFileCapturingStderr(path), 0);
  EXPECT_EQ(engine->ErrorCode(), failure.code);
  EXPECT_EQ(engine->ErrorText(), u"");  // the math table was on top
  EXPECT_TRUE(StackIs(L(), {}));
  const std::string line =
      std::string(failure.before) + (failure.namesPath ? fw::ToBytes(path) : "") + failure.after + "\n";
  EXPECT_EQ(stderrText, line);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileFailureTest,
    ::testing::Values(
        FileFailure{"Missing", "missing.lua", nullptr, 2, "cannot read ", true, ": No such file or directory"},
        FileFailure{"Directory", "", nullptr, 2, "cannot read ", true, ": Is a directory"},
        FileFailure{"DoesNotCompile", "syntax.lua", "x = = 1\n", 3, "", true,
                    ":1: unexpected symbol near '='"},
        FileFailure{"Raises", "raises.lua", "local a = 1\nerror('boom')\n", 1, "", true, ":2: boom"},
        FileFailure{"RaisesATable", "table.lua", "error({})\n", 1, "(error object is not a string)", false,
                    ""}),
    kCaseName);

// With the message gone, the record takes what lies on top by SetError's
// rule: here a string that an earlier file left.
TEST_F(ScriptsTest, FailedFileRecordsWhatLiesOnTop) {
  ASSERT_EQ(engine->RunFile(WriteFile("left.lua", "return 'left behind'")), 1);
  EXPECT_EQ(RunFileCapturingStderr(WriteFile("bad.lua", "error('boom')")), 0);
  EXPECT_EQ(engine->ErrorCode(), 1);
  EXPECT_EQ(engine->ErrorText(), u"left behind");
  EXPECT_TRUE(StackIs(L(), {}));
}

TEST_F(ScriptsTest, AlertFunctionTakesTheMessage) {
  ASSERT_TRUE(RunLua(L(), "_ALERT = function(message) alerted = message end"));
  const fw::Text path = WriteFile("raises.lua", "error('boom')");
  EXPECT_EQ(RunFileCapturingStderr(path), 0);
  EXPECT_EQ(stderrText, "");
  EXPECT_EQ(GlobalString(L(), "alerted"), fw::ToBytes(path) + ":1: boom");
  EXPECT_EQ(engine->ErrorCode(), 1);
}

TEST_F(ScriptsTest, AlertThatIsNoFunctionLeavesTheMessageToStderr) {
  ASSERT_TRUE(RunLua(L(), "_ALERT = 'not a function'"));
  EXPECT_EQ(RunFileCapturingStderr(WriteFile("raises.lua", "error('boom')")), 0);
  EXPECT_NE(stderrText.find(":1: boom\n"), std::string::npos) << stderrText;
}

// A raising _ALERT must not end the process: both messages go to stderr and
// the file's own status is recorded.
TEST_F(ScriptsTest, RaisingAlertWritesBothMessagesAndKeepsTheStatus) {
  ASSERT_TRUE(RunLua(L(), "_ALERT = function(message) error('alert broke', 0) end"));
  const std::string missing = (folder / "missing.lua").string();
  EXPECT_EQ(RunFileCapturingStderr(fw::FromBytes(missing)), 0);
  EXPECT_EQ(engine->ErrorCode(), 2);
  EXPECT_EQ(stderrText, "cannot read " + missing + ": No such file or directory\nalert broke\n");
  EXPECT_TRUE(StackIs(L(), {}));

  // A lookup of _ALERT that raises is caught the same way.
  ASSERT_TRUE(RunLua(L(), "_ALERT = nil setmetatable(_G, {__index = function() error('no globals', 0) end})"));
  EXPECT_EQ(RunFileCapturingStderr(WriteFile("raises.lua", "error('boom', 0)")), 0);
  EXPECT_EQ(engine->ErrorCode(), 1);
  EXPECT_EQ(stderrText, "boom\nno globals\n");
}

// Values left behind that fill the stack are emptied out of the way, as
// SetError empties the stack, and the operation goes on; Run keeps its chunk.
TEST_F(ScriptsTest, FullStackIsEmptiedAndTheOperationGoesOn) {
  const fw::Text path = WriteFile("ok.lua", "ran = (ran or 0) + 1");
  struct Operation {
    const char* name;
    std::function<int32_t()> run;
    std::vector<int> left;
  };
  const std::vector<Operation> operations = {
      {"LoadScript", [&] { return engine->LoadScript(u"ran = (ran or 0) + 1"); }, {LUA_TFUNCTION}},
      {"RunFile", [&] { return engine->RunFile(path); }, {}},
      {"Run", [&] { return engine->Run(); }, {}},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    ASSERT_EQ(engine->LoadScript(u"ran = (ran or 0) + 1"), 1);
    lua_State* state = L();
    const int chunk = lua_gettop(state);
    while (lua_checkstack(state, 2)) lua_pushnil(state);
    lua_pushvalue(state, chunk);  // the chunk back on top, for Run
    EXPECT_EQ(operation.run(), 1) << fw::ToUtf8(engine->ErrorText());
    EXPECT_TRUE(StackIs(state, operation.left));
    lua_settop(state, 0);
  }
  EXPECT_EQ(GlobalString(L(), "ran"), "2");
  EXPECT_EQ(engine->ErrorText(), u"");
}

// Memory running out while compiling is reported with code 4, not a crash.
TEST_F(ScriptsTest, MemoryRunningOutWhileLoading) {
  std::string script;
  for (int i = 0; i < 2000; ++i) script += "x" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  fw::RefuseLuaAllocationsAfter(10);
  const int32_t result = engine->LoadScript(fw::FromBytes(script));
  fw::AllowLuaAllocations();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(engine->ErrorCode(), 4);
  EXPECT_EQ(engine->ErrorText(), u"not enough memory");
  EXPECT_EQ(engine->Run(), 0);
  EXPECT_EQ(engine->ErrorText(), kNoText);
}

}  // namespace
