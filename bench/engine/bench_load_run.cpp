// The cost of LoadScript and Run on a large generated script (about 1 MB),
// beside luaL_loadbuffer and lua_pcall called directly with the same buffer
// and chunk name, in the same run. The two ways take turns; each prints its
// median time, then the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "scriptengine/script_engine.h"

namespace {

constexpr size_t kScriptBytes = 1 << 20;
constexpr int kRounds = 15;

// Assignments, function definitions and string joins, line after line.
std::string GenerateScript() {
  std::string script = "local t = {}\n";
  for (int line = 0; script.size() < kScriptBytes; ++line) {
    const std::string n = std::to_string(line);
    switch (line % 3) {
      case 0:
        script += "t[" + n + "] = " + n + " * 3 + 7\n";
        break;
      case 1:
        script += "function f" + n + "(a, b) return a * b + " + n + " end\n";
        break;
      default:
        script += "s" + n + " = \"text " + n + "\" .. \"more\"\n";
        break;
    }
  }
  return script;
}

// The engine's state, reached by a type of its own.
class BenchEngine : public TScriptEngine {
 public:
  lua_State* State() const { return luaState; }
};

void Fail(const char* what, lua_State* L) {
  std::fprintf(stderr, "%s failed: %s\n", what, lua_tostring(L, -1));
  std::exit(1);
}

double Milliseconds(std::chrono::steady_clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  InitScriptEngine();
  const std::string bytes = GenerateScript();
  const fw::Text script = fw::FromBytes(bytes);

  auto engine = std::make_shared<BenchEngine>();
  lua_State* direct = lua_open();
  if (direct == nullptr || engine->IsStarted() == 0) {
    std::fprintf(stderr, "cannot open a state\n");
    return 1;
  }
  luaopen_base(direct);
  luaopen_table(direct);
  luaopen_io(direct);
  luaopen_string(direct);
  luaopen_math(direct);

  std::vector<double> directTimes;
  std::vector<double> engineTimes;
  for (int round = 0; round < kRounds; ++round) {
    lua_gc(direct, LUA_GCCOLLECT, 0);
    auto start = std::chrono::steady_clock::now();
    if (luaL_loadbuffer(direct, bytes.data(), bytes.size(), bytes.c_str()) != 0) Fail("luaL_loadbuffer", direct);
    if (lua_pcall(direct, 0, 0, 0) != 0) Fail("lua_pcall", direct);
    directTimes.push_back(Milliseconds(std::chrono::steady_clock::now() - start));

    lua_gc(engine->State(), LUA_GCCOLLECT, 0);
    start = std::chrono::steady_clock::now();
    if (engine->LoadScript(script) != 1 || engine->Run() != 1) {
      std::fprintf(stderr, "engine failed: %s\n", fw::ToBytes(engine->ErrorText()).c_str());
      return 1;
    }
    engineTimes.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }

  const double directMs = Median(directTimes);
  const double engineMs = Median(engineTimes);
  std::printf("script: %zu bytes, %d rounds, median times\n", bytes.size(), kRounds);
  std::printf("direct luaL_loadbuffer + lua_pcall: %8.2f ms\n", directMs);
  std::printf("engine LoadScript + Run:            %8.2f ms\n", engineMs);
  std::printf("ratio: engine / direct = %.2f\n", engineMs / directMs);

  engine->Stop();
  lua_close(direct);
  return 0;
}
