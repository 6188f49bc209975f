// Reading and saving settings files. Each benchmark measures, in the same
// run, a reference that touches the file's bytes only once (reading them, or
// reading and atomically replacing them), and reports its own time as a
// multiple of that reference in the counter "x_reference": the work should
// stay a small constant times one pass over the file, whatever its shape.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "zelmor/core/Settings.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

// A settings file in a folder of its own, removed at the end.
class TBenchFile {
 public:
  explicit TBenchFile(const std::string& Bytes) {
    std::string Pattern = (fs::temp_directory_path() / "ini-bench-XXXXXX").string();
    if (!mkdtemp(Pattern.data())) std::abort();
    FFolder = Pattern;
    FPath = FFolder + "/zelmor.ini";
    std::ofstream(FPath, std::ios::binary) << Bytes;
  }
  ~TBenchFile() { fs::remove_all(FFolder); }
  const std::string& Path() const { return FPath; }

 private:
  std::string FFolder;
  std::string FPath;
};

std::string LetterFile(int Lines) {
  std::string Bytes = "[Common]\r\nResolution=1\r\n[Trinity]\r\nWritingSpeed=70\r\n";
  for (int I = 0; I < Lines; ++I)
    Bytes += "Line" + std::to_string(I) + "=Wake up, the letter goes on, line " +
             std::to_string(I) + "\r\n";
  return Bytes;
}

std::string LongValueFile() {
  return "[Code]\r\nFallingText=" + std::string(1 << 20, 'Z') + "\r\n[Trinity]\r\nLine0=a\r\n";
}

// The fastest of a few runs of the reference, in seconds.
double ReferenceSeconds(const std::function<void()>& Reference) {
  double Best = 1e9;
  for (int Run = 0; Run < 15; ++Run) {
    const auto Start = TClock::now();
    Reference();
    Best = std::min(Best, std::chrono::duration<double>(TClock::now() - Start).count());
  }
  return Best;
}

void RunAgainstReference(benchmark::State& State, const std::function<void()>& Work,
                         const std::function<void()>& Reference) {
  const double ReferenceTime = ReferenceSeconds(Reference);
  double Best = 1e9;
  for (auto _ : State) {
    const auto Start = TClock::now();
    Work();
    Best = std::min(Best, std::chrono::duration<double>(TClock::now() - Start).count());
  }
  State.counters["x_reference"] = Best / ReferenceTime;
  State.counters["reference_us"] = ReferenceTime * 1e6;
}

void ReadBytesOnce(const std::string& Path) {
  std::string Bytes;
  benchmark::DoNotOptimize(platform::ReadSettingsBytes(Path, Bytes));
  benchmark::DoNotOptimize(Bytes.data());
}

void StartUpRead(benchmark::State& State, const std::string& Bytes) {
  const TBenchFile File(Bytes);
  RunAgainstReference(
      State,
      [&] {
        const zelmor::TZelmorSettings Settings =
            zelmor::ReadSettings(platform::TIniFile(File.Path()));
        benchmark::DoNotOptimize(Settings.Lines.data());
      },
      [&] { ReadBytesOnce(File.Path()); });
}

// Zelmor's start-up read of a letter of 16,000 lines.
void BM_StartUpLetter16000(benchmark::State& State) {
  StartUpRead(State, LetterFile(16000));
  State.SetLabel("ReadSettings; reference: the file's bytes read once");
}

// Zelmor's start-up read of a file holding a value of 1 MB.
void BM_StartUpValue1MB(benchmark::State& State) {
  StartUpRead(State, LongValueFile());
  State.SetLabel("ReadSettings; reference: the file's bytes read once");
}

// The dialog's save of a 16,000-line letter with every line changed: load,
// 16,000 writes, one commit.
void BM_SaveLetter16000(benchmark::State& State) {
  const TBenchFile File(LetterFile(16000));
  int Round = 0;
  RunAgainstReference(
      State,
      [&] {
        platform::TMemIniFile Ini(File.Path());
        const std::string Tag = std::to_string(++Round);
        for (int I = 0; I < 16000; ++I) Ini.WriteString("Trinity", "Line" + std::to_string(I), Tag);
        if (!Ini.UpdateFile()) std::abort();
      },
      [&] {
        std::string Bytes;
        platform::ReadSettingsBytes(File.Path(), Bytes);
        if (!platform::ReplaceFileAtomic(File.Path(), Bytes)) std::abort();
      });
  State.SetLabel("load, 16000 writes, UpdateFile; reference: one read and one atomic replace");
}

BENCHMARK(BM_StartUpLetter16000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartUpValue1MB)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaveLetter16000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
