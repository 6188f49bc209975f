// What a script that only waits costs: processor share and lateness of
// TheZelmor's Wait against a plain sleep of the same length, and against
// waiting in one-millisecond sleeps with the last 10 ms spun, measured in the
// same run under a running application.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "thezelmor/core/Helpers.h"
#include "thezelmor/core/Script.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr uint32_t WAIT_MS = 20;

double CpuSeconds() {
  timespec T;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

// Runs Wait once per iteration and reports the share of one core used and
// how late each wait ended, in milliseconds.
template <typename TWait>
void Measure(benchmark::State& State, TWait Wait) {
  double Late = 0;
  const double Cpu0 = CpuSeconds();
  const auto Wall0 = Steady::now();
  for (auto _ : State) {
    const auto Start = Steady::now();
    Wait();
    Late += std::chrono::duration<double, std::milli>(Steady::now() - Start).count() - WAIT_MS;
  }
  const double Wall = std::chrono::duration<double>(Steady::now() - Wall0).count();
  State.counters["core_share_pct"] = 100 * (CpuSeconds() - Cpu0) / Wall;
  State.counters["late_ms"] = Late / double(State.iterations());
}

void BM_PlainSleep(benchmark::State& State) {
  Measure(State, [] { platform::Clock().Sleep(WAIT_MS); });
}

void BM_ScriptWait(benchmark::State& State) {
  platform::TRandom Generator;
  thezelmor::TFakeThread Script{thezelmor::TSettingsValues{}, platform::Clock(), Generator};
  Measure(State, [&] { Script.Wait(WAIT_MS); });
}

// Pumping and sleeping 1 ms at a time and spinning through the last 10 ms.
void BM_SleepStepsThenSpin(benchmark::State& State) {
  Measure(State, [] {
    platform::TClock& Clock = platform::Clock();
    const uint32_t Deadline = Clock.TickCount() + WAIT_MS;
    for (uint32_t Now = Clock.TickCount(); thezelmor::TickBefore(Now, Deadline);
         Now = Clock.TickCount())
      if (Deadline - Now > 10) {
        thezelmor::ProcessMessages();
        platform::Sleep(1);
      }
  });
}

BENCHMARK(BM_PlainSleep)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ScriptWait)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SleepStepsThenSpin)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  platform::TApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
