// The cost of calling a small script function through the engine, beside
// the same call made directly against the interpreter's C API in the same
// run. Prints each way's ratio to the direct call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scriptengine/script_engine.h"

namespace {

const char kScript[] = "function add(a, b) return a + b end";

void DefineAdd(lua_State* L) {
  if (luaL_loadbuffer(L, kScript, sizeof kScript - 1, "bench") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
    std::fprintf(stderr, "cannot define the function: %s\n", lua_tostring(L, -1));
    std::abort();
  }
}

void DirectCall(benchmark::State& state) {
  lua_State* L = lua_open();
  luaopen_base(L);
  luaopen_table(L);
  luaopen_io(L);
  luaopen_string(L);
  luaopen_math(L);
  DefineAdd(L);
  double sum = 0;
  for (auto _ : state) {
    lua_getglobal(L, "add");
    lua_pushnumber(L, 1.5);
    lua_pushnumber(L, 2.5);
    if (lua_pcall(L, 2, 1, 0) != 0) state.SkipWithError("call failed");
    sum += lua_tonumber(L, -1);
    lua_pop(L, 1);
  }
  benchmark::DoNotOptimize(sum);
  lua_close(L);
}

// The engine's state, reached by a type of its own.
class BenchEngine : public TScriptEngine {
 public:
  lua_State* State() const { return luaState; }
};

std::shared_ptr<BenchEngine> NewEngine() {
  auto engine = std::make_shared<BenchEngine>();
  DefineAdd(engine->State());
  return engine;
}

void QueuedOnce(benchmark::State& state) {
  auto engine = NewEngine();
  engine->AddNumberArg(1.5);
  engine->AddNumberArg(2.5);
  const fw::Text name = u"add";
  double sum = 0;
  for (auto _ : state) {
    if (engine->CallFunction(name, 1) != 1) state.SkipWithError("call failed");
    sum += engine->ResultNumber();
  }
  benchmark::DoNotOptimize(sum);
  engine->Stop();
}

void QueuedEachTime(benchmark::State& state) {
  auto engine = NewEngine();
  const fw::Text name = u"add";
  double sum = 0;
  for (auto _ : state) {
    engine->Reset();
    engine->AddNumberArg(1.5);
    engine->AddNumberArg(2.5);
    if (engine->CallFunction(name, 1) != 1) state.SkipWithError("call failed");
    sum += engine->ResultNumber();
  }
  benchmark::DoNotOptimize(sum);
  engine->Stop();
}

BENCHMARK(DirectCall);
BENCHMARK(QueuedOnce);
BENCHMARK(QueuedEachTime);

// The console report, with each way's time kept for the ratios: the mean
// when the runs are repeated, otherwise the one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}  // plain text, no colours
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
      if (run.run_type == Run::RT_Iteration || mean) times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  InitScriptEngine();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto direct = reporter.times.find("DirectCall");
  if (direct == reporter.times.end() || direct->second <= 0) return 0;
  for (const char* name : {"QueuedOnce", "QueuedEachTime"}) {
    const auto found = reporter.times.find(name);
    if (found == reporter.times.end()) continue;
    std::printf("ratio: %s / DirectCall = %.2f\n", name, found->second / direct->second);
  }
  return 0;
}
