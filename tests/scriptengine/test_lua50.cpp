// Lua 5.0 behaviour that the binding keeps on Lua 5.1: a first line that
// begins with "#" is skipped in text and files, and the base library's
// require with _LOADED, LUA_PATH and _REQUIREDNAME.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/scriptengine/engine_fixture.h"

namespace {

class Lua50Test : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_FALSE(folder.empty());
  }

  std::string Write(const std::string& name, const std::string& content) { return scratch.Write(name, content); }

  // Runs source as a loaded script; gives "" or the error text.
  std::string RunScript(const std::string& source) {
    if (engine->LoadScript(fw::FromBytes(source)) != 1 || engine->Run() != 1) return fw::ToUtf8(engine->ErrorText());
    return "";
  }

  ScratchFolder scratch;
  const std::filesystem::path& folder = scratch.Path();
};

struct HashLineCase {
  const char* name;
  const char* text;
  const char* error;  // "" when it runs
};

class HashLineTest : public Lua50Test, public ::testing::WithParamInterface<HashLineCase> {};

// The same text as script text and as a file: the first line is skipped
// when it begins with "#", and what follows keeps its line numbers.
TEST_P(HashLineTest, FirstLineSkippedInTextAndFiles) {
  const HashLineCase& c = GetParam();
  const std::string text = c.text;
  EXPECT_EQ(RunScript(text), c.error);

  const std::string path = Write("script.lua", text);
  ::testing::internal::CaptureStderr();
  const int32_t result = engine->RunFile(fw::FromBytes(path));
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  if (std::string(c.error).empty()) {
    EXPECT_EQ(result, 1) << stderrText;
  } else {
    EXPECT_EQ(result, 0);
    // The file's message names the file where the text's names the text.
    const std::string error = c.error;
    EXPECT_EQ(stderrText, path + error.substr(error.find("]:") + 1) + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lua50, HashLineTest,
    ::testing::Values(HashLineCase{"Shebang", "#!/usr/bin/env lua\nran = true", ""},
                      HashLineCase{"NoteOnly", "# note", ""},
                      HashLineCase{"RuntimeErrorOnLine2", "# note\nerror('here')",
                                   "[string \"# note...\"]:2: here"},
                      HashLineCase{"SyntaxErrorOnLine3", "# note\nx = 1\nx = = 2",
                                   "[string \"# note...\"]:3: unexpected symbol near '='"},
                      // Only the first line, and only a "#" that begins it.
                      HashLineCase{"SecondLineNotSkipped", "x = 1\n# note",
                                   "[string \"x = 1...\"]:2: unexpected symbol near '#'"},
                      HashLineCase{"IndentedNotSkipped", " # note",
                                   "[string \" # note\"]:1: unexpected symbol near '#'"}),
    kCaseName);

// The value of require, evaluated by the script; the C++ side checks.
class RequireTest : public Lua50Test {
 protected:
  void SetUp() override {
    Lua50Test::SetUp();
    Write("mod.lua",
          "#!/usr/bin/env lua\n"
          "loads = (loads or 0) + 1\n"
          "seen = _REQUIREDNAME\n"
          "return {name = _REQUIREDNAME}\n");
    Write("nothing.lua", "nothingLoaded = true\n");
    Write("pkg/init.lua", "return 'from init'\n");
    Write("bad.lua", "x = = 1\n");
    Write("raises.lua", "error('module broke', 0)\n");
    pathGlobal = "LUA_PATH = '" + (folder / "?.lua").string() + "'\n";
  }

  std::string pathGlobal;
};

TEST_F(RequireTest, LoadsOnceKeepsTheValueAndSetsTheName) {
  EXPECT_EQ(RunScript(pathGlobal +
                      "_REQUIREDNAME = 'outer'\n"
                      "local a = require('mod')\n"
                      "local b = require('mod')\n"
                      "assert(loads == 1, 'loaded ' .. tostring(loads) .. ' times')\n"
                      "assert(a == b and a.name == 'mod' and seen == 'mod')\n"
                      "assert(_LOADED.mod == a)\n"
                      "assert(_REQUIREDNAME == 'outer')\n"
                      // A file that returns nothing gives true.
                      "assert(require('nothing') == true and nothingLoaded and _LOADED.nothing == true)\n"
                      // What _LOADED already holds is returned without a file.
                      "_LOADED.preset = 'held'\n"
                      "assert(require('preset') == 'held')\n"
                      // A false value there is not loaded: the file is.
                      "_LOADED.mod = false\n"
                      "assert(require('mod').name == 'mod' and loads == 2)"),
            "");
}

TEST_F(RequireTest, TriesEachTemplateInTurn) {
  EXPECT_EQ(RunScript("LUA_PATH = '/nonexistent/?.lua;;" + (folder / "?" / "init.lua").string() + ";" +
                      (folder / "?.lua").string() + "'\n"
                      "assert(require('pkg') == 'from init')\n"
                      "assert(require('mod').name == 'mod')"),
            "");
}

TEST_F(RequireTest, RelativeTemplatesAndTheDefaultPathUseTheCurrentDirectory) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  unsetenv("LUA_PATH");
  const std::string viaDefault = RunScript("assert(require('mod').name == 'mod')");
  // The environment variable, when the global is no string.
  setenv("LUA_PATH", "pkg/?.lua;?/init.lua", 1);
  const std::string viaEnvironment = RunScript("LUA_PATH = 42\nassert(require('pkg') == 'from init')");
  unsetenv("LUA_PATH");
  std::filesystem::current_path(before);
  EXPECT_EQ(viaDefault, "");
  EXPECT_EQ(viaEnvironment, "");
}

TEST_F(RequireTest, ErrorMessages) {
  const std::string path = (folder / "?.lua").string();
  // Raised as the library's errors are, at the line that called require.
  const std::string missing = RunScript(pathGlobal + "require('missing')");
  const std::string expected = "\"]:2: could not load package `missing' from path `" + path + "'";
  EXPECT_TRUE(missing.size() > expected.size() && missing.compare(missing.size() - expected.size(), expected.size(), expected) == 0)
      << missing;
  EXPECT_TRUE(RunScript(pathGlobal + "local ok, message = pcall(require, 'bad')\n"
                                     "assert(not ok) error(message, 0)") ==
              "error loading package `bad' (" + (folder / "bad.lua").string() + ":1: unexpected symbol near '=')");
  // A module that raises passes its error on; the name is set back.
  EXPECT_EQ(RunScript(pathGlobal + "_REQUIREDNAME = 'outer' local ok, message = pcall(require, 'raises')\n"
                                   "assert(not ok and message == 'module broke' and _REQUIREDNAME == 'outer')\n"
                                   "assert(_LOADED.raises == nil)"),
            "");
  // Through CallFunction, with the message recorded as it is.
  ASSERT_EQ(RunScript(pathGlobal), "");
  engine->AddStringArg(u"missing");
  EXPECT_EQ(engine->CallFunction(u"require", 1), 0);
  EXPECT_EQ(engine->ErrorCode(), LUA_ERRRUN);
  EXPECT_EQ(engine->ErrorText(), fw::FromBytes("could not load package `missing' from path `" + path + "'"));
}

}  // namespace
