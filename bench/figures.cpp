#include "bench/figures.h"

#include <cstdio>
#include <vector>

namespace bench {
namespace {

struct Figure {
  std::string name;
  double value;
  std::string unit;
  Goal goal;
};

std::vector<Figure>& figures() {
  static std::vector<Figure> all;
  return all;
}

void print(const Figure& f) {
  if (f.goal.kind == Goal::Kind::JustReport) {
    std::printf("%s %.4g %s - PASS\n", f.name.c_str(), f.value, f.unit.c_str());
    return;
  }
  const bool pass = f.value <= f.goal.limit;
  std::printf("%s %.4g %s <=%g %s\n", f.name.c_str(), f.value, f.unit.c_str(), f.goal.limit,
              pass ? "PASS" : "MISS");
}

}  // namespace

void recordFigure(const std::string& name, double value, const std::string& unit, Goal goal) {
  // A benchmark body runs more than once while its iteration count is found: the last run
  // stands.
  for (Figure& f : figures()) {
    if (f.name == name) {
      f = {name, value, unit, goal};
      return;
    }
  }
  figures().push_back({name, value, unit, goal});
}

void printFigures() {
  for (const Figure& f : figures()) print(f);
}

int runAndReport(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  printFigures();
  return 0;
}

}  // namespace bench
