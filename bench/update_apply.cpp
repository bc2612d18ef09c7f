// An update of 1,000 small files by the update helper against a plain copy of the same files on the same disk. The
// "ratio" counter is the update's time divided by the copy's (the copy makes each file, writes it and closes it).
// PUGIL_BENCH_DIR chooses the disk (default: the temporary folder).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "launcher_kit/update_job.h"
#include "lumo_updater/update_helper.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 1000;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot write " + file.string());
  }
  ::close(fd);
}

struct Workspace {
  fs::path root;
  std::vector<std::string> files;
  uint64_t seconds_of_copies = 0;

  Workspace() {
    root = bench_support::MakeBenchFolder();
    for (int i = 0; i < kFiles; ++i) {
      const std::string relative = "data/" + std::to_string(i % 20) + "/file" + std::to_string(i) + ".bin";
      files.push_back(relative);
      Write(root / "staging" / relative, std::string(500 + (i * 37) % 3000, 'n'));
    }
    Install();
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // The installation as it was before the update, and an empty backup folder.
  void Install() {
    fs::remove_all(root / "install");
    fs::remove_all(root / "backup");
    fs::create_directories(root / "backup");
    Write(root / "install" / "pugil_hd_port", "old");
    for (size_t i = 0; i < files.size(); ++i) {
      Write(root / "install" / files[i], std::string(400 + (i * 53) % 3000, 'o'));
    }
  }
  lumo::update::UpdateJob Job() const {
    return {0, root / "install", root / "staging", root / "backup", root / "manifest.txt",
            root / "install" / "pugil_hd_port", root / "helper.log", {}};
  }
};

Workspace& Shared() {
  static Workspace workspace;
  return workspace;
}

// Copies every staged file into a new folder: a new file made, written and closed for each.
double PlainCopySeconds(Workspace& w) {
  fs::remove_all(w.root / "copy");
  const auto start = std::chrono::steady_clock::now();
  std::vector<char> block(65536);
  for (const std::string& relative : w.files) {
    const fs::path target = w.root / "copy" / relative;
    fs::create_directories(target.parent_path());
    const int in = ::open((w.root / "staging" / relative).c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    for (ssize_t n; (n = ::read(in, block.data(), block.size())) > 0;) {
      if (::write(out, block.data(), static_cast<size_t>(n)) != n) throw std::runtime_error("copy failed");
    }
    ::close(in);
    ::close(out);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_UpdateOfSmallFiles(benchmark::State& state) {
  Workspace& w = Shared();
  const lumo::update::UpdateJob job = w.Job();
  const lumo::updater::LogLine quiet = [](const std::string&) {};
  double update_seconds = 0;
  double copy_seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.Install();
    copy_seconds += PlainCopySeconds(w);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!lumo::updater::ApplyStagedFiles(job, w.files, quiet, error)) state.SkipWithError(error.c_str());
    update_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ratio"] = copy_seconds > 0 ? update_seconds / copy_seconds : 0;
  state.counters["files"] = kFiles;
}
BENCHMARK(BM_UpdateOfSmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
