// The demo on the headless desktop against the bytes its work must touch at the least,
// measured in the same run:
//  drag step: one mouse move with the left button held, from the input event on the desktop
//    to the finished composed client area: routing, the handler's drag step, fills and
//    copies into the layers, and the composition of what changed. Peer: a memset of the four
//    foreground layers plus a memcpy of the window's dirty area (the layers' bounds before
//    and after the move).
//  drag step ... presented: the same painted into the desktop's image of the window, which
//    the screen shows, instead of an image nothing shows.
//  idle move: a move with no button held, which redraws the layers all the same. Peer: the
//    drag step.
//  merge: the Merge click from handler entry to merge.bmp written, the desktop's screen read
//    included. Peers: fwrite of the file's bytes, and the same followed by fsync.
//  load: creating the main window from its form description, FormCreate reading both
//    pictures included. Peer: reading the two files' bytes.
// Each "ours" case also reports the allocations it makes per iteration.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "demo/BenchPictures.h"
#include "demo/DemoRigs.h"

namespace {

namespace fs = std::filesystem;

template <class Body>
void Counted(benchmark::State& state, Body body) {
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) body();
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void Moves(benchmark::State& state, const Scenario* scenario, bool dragging, bool presented) {
  MoveRig& rig = MoveRigFor(*scenario);
  rig.KeepPresented(presented);
  Counted(state, [&] { rig.Move(dragging); });
  rig.KeepPresented(true);
}

void LayersAndDirtyArea(benchmark::State& state, const Scenario* scenario) {
  const MoveRig& rig = MoveRigFor(*scenario);
  const std::size_t layerBytes = static_cast<std::size_t>(rig.LayerPixels()) * sizeof(Pixel);
  std::vector<std::unique_ptr<Pixel[]>> layers;
  for (int i = 0; i < 4; ++i) layers.push_back(std::make_unique<Pixel[]>(rig.LayerPixels()));
  const TPoint client = rig.ClientSize();
  const std::vector<Pixel> composed(static_cast<std::size_t>(client.x) * client.y, 0xFF102030u);
  std::vector<Pixel> shown(composed.size());
  for (auto _ : state) {
    for (const auto& layer : layers) std::memset(layer.get(), 0xFF, layerBytes);
    for (const MoveRig::Span& s : rig.DirtySpans()) {
      const std::size_t at = static_cast<std::size_t>(s.y) * client.x + s.left;
      std::memcpy(&shown[at], &composed[at], static_cast<std::size_t>(s.right - s.left) * sizeof(Pixel));
    }
    benchmark::ClobberMemory();
  }
}

void Merge(benchmark::State& state, const Scenario* scenario) {
  DemoHarness& demo = StartedDemoFor(*scenario);
  Counted(state, [&] { demo.Form().Button1Click(&demo.Form()); });
}

std::vector<char> MergeFileBytes(const Scenario& scenario) {
  DemoHarness& demo = StartedDemoFor(scenario);
  demo.Form().Button1Click(&demo.Form());
  std::ifstream in(demo.Folder() / "merge.bmp", std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(benchmark::State& state, const Scenario* scenario, bool sync) {
  const std::vector<char> bytes = MergeFileBytes(*scenario);
  const std::string name = (StartedDemoFor(*scenario).Folder() / "peer.bmp").string();
  for (auto _ : state) {
    FILE* const out = std::fopen(name.c_str(), "wb");
    if (!out) return state.SkipWithError("cannot create peer.bmp");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
                         (!sync || (std::fflush(out) == 0 && ::fsync(fileno(out)) == 0));
    if (std::fclose(out) != 0 || !written) return state.SkipWithError("writing peer.bmp failed");
  }
}

void Load(benchmark::State& state, const Scenario* scenario) {
  DemoHarness& demo = FreshDemoFor(*scenario);
  std::uint64_t during = 0;
  for (auto _ : state) {
    state.PauseTiming();
    demo.NewApplication(std::make_unique<BenchDesktop>());
    const std::uint64_t start = AllocationCount();
    state.ResumeTiming();
    demo.CreateForm();
    state.PauseTiming();
    during += AllocationCount() - start;
    demo.Stop();
    state.ResumeTiming();
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(during), benchmark::Counter::kAvgIterations);
}

// Reads a whole file into fresh memory, as a loader that keeps the bytes would.
std::size_t ReadWhole(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const auto size = static_cast<std::size_t>(::lseek(fd, 0, SEEK_END));
  ::lseek(fd, 0, SEEK_SET);
  const auto bytes = std::make_unique_for_overwrite<char[]>(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, bytes.get() + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  benchmark::DoNotOptimize(bytes.get());
  return done;
}

void ReadFiles(benchmark::State& state, const Scenario* scenario) {
  FreshDemoFor(*scenario);  // the current directory holds the two pictures
  for (auto _ : state) {
    if (ReadWhole("back.bmp") == 0 || ReadWhole("fore.bmp") == 0)
      return state.SkipWithError("cannot read the pictures");
  }
}

void Register(const std::string& name, auto function, auto&&... args) {
  benchmark::RegisterBenchmark(name.c_str(), function, args...)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path samples = QUENMARK_SAMPLES_DIR;
  // Scenarios live as long as main: the benchmarks refer to them.
  static const Scenario scenarios[] = {
      {"360x280+140x110", [=] { return samples / "back.bmp"; }, [=] { return samples / "fore.bmp"; }, true},
      {"4096x4096+1024x1024", [] { return BackgroundFile(4096, 4096); }, [] { return ForegroundFile(1024, 1024); },
       false},
      {"8000x8000+1024x1024", [] { return BackgroundFile(8000, 8000); }, [] { return ForegroundFile(1024, 1024); },
       false},
  };
  for (const Scenario& s : scenarios) {
    const Scenario* const p = &s;
    const std::string back = s.name.substr(0, s.name.find('+'));
    Register("drag step " + s.name + "/ours", Moves, p, true, false);
    Register("drag step " + s.name + "/peer:memset+memcpy", LayersAndDirtyArea, p);
    Register("drag step " + s.name + " presented/ours", Moves, p, true, true);
    Register("drag step " + s.name + " presented/peer:memset+memcpy", LayersAndDirtyArea, p);
    Register("idle move " + s.name + "/ours", Moves, p, false, false);
    Register("idle move " + s.name + "/peer:drag step", Moves, p, true, false);
    Register("merge " + back + "/ours", Merge, p);
    Register("merge " + back + "/peer:fwrite", WriteFile, p, false);
    Register("merge " + back + "/peer:fwrite+fsync", WriteFile, p, true);
    Register("load " + s.name + "/ours", Load, p);
    Register("load " + s.name + "/peer:read", ReadFiles, p);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
