// Shared by the script engine's tests: a fresh engine per test, with its
// fields in reach, and checks of what lies on an interpreter stack.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/lua/lua50.h"
#include "scriptengine/script_engine.h"

// The engine with its fields open to the tests.
class TestEngine : public TScriptEngine {
 public:
  using TScriptEngine::args;
  using TScriptEngine::errorCode;
  using TScriptEngine::errorText;
  using TScriptEngine::luaState;
  using TScriptEngine::resultBool;
  using TScriptEngine::resultNumber;
  using TScriptEngine::resultString;
  using TScriptEngine::resultType;
  using TScriptEngine::scriptText;
  using TScriptEngine::started;
};

// The stack holds exactly values of these types (LUA_T...), bottom first.
inline ::testing::AssertionResult StackIs(lua_State* L, const std::vector<int>& types) {
  std::string expected;
  for (int type : types) expected += std::string(" ") + lua_typename(L, type);
  std::string actual;
  for (int index = 1; index <= lua_gettop(L); ++index)
    actual += std::string(" ") + luaL_typename(L, index);
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "stack, bottom first:" << (actual.empty() ? " (empty)" : actual)
                                       << "\n  expected:" << (expected.empty() ? " (empty)" : expected);
}

// The seven tables that a successful Start leaves, then the given types.
inline std::vector<int> AfterLibraries(const std::vector<int>& more = {}) {
  std::vector<int> types(7, LUA_TTABLE);
  types.insert(types.end(), more.begin(), more.end());
  return types;
}

// Names each case of a parameterised suite after its name field.
inline constexpr auto kCaseName = [](const auto& testCase) { return std::string(testCase.param.name); };

// Runs Lua source in a state for a test's own setting up. Stack: 0.
inline ::testing::AssertionResult RunLua(lua_State* L, const std::string& source) {
  const int top = lua_gettop(L);
  if (luaL_loadbuffer(L, source.data(), source.size(), "test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
    const char* message = lua_tostring(L, -1);
    std::string text = message != nullptr ? message : "(no message)";
    lua_settop(L, top);
    return ::testing::AssertionFailure() << "Lua failed: " << text;
  }
  return ::testing::AssertionSuccess();
}

// A folder of its own under /tmp for a test's files, removed with all it
// holds when it goes; its path is empty when none could be made.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/scoutmere-engine-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes a file (and the folders on its way) and gives its path.
  std::string Write(const std::string& name, const std::string& content) const {
    const std::filesystem::path path = path_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

 private:
  std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitScriptEngine();
    engine = std::make_shared<TestEngine>();
    ASSERT_EQ(engine->IsStarted(), 1);
  }
  void TearDown() override {
    fw::AllowLuaAllocations();
    engine->Stop();
  }

  lua_State* L() const { return engine->luaState; }

  std::shared_ptr<TestEngine> engine;
};
