#pragma once
// The figures a benchmark program reports against their goals, one line each after Google
// Benchmark's own table:  NAME VALUE UNIT GOAL PASS|MISS

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

struct Goal {
  enum class Kind { AtMost, JustReport } kind = Kind::AtMost;
  double limit = 0.0;
};
inline Goal atMost(double limit) { return {Goal::Kind::AtMost, limit}; }
// A figure worth knowing that has no goal of its own (printed with the goal "-").
inline Goal noGoal() { return {Goal::Kind::JustReport, 0.0}; }

void recordFigure(const std::string& name, double value, const std::string& unit, Goal goal);

// Prints the figures recorded so far, one line each.
void printFigures();

// Runs the registered benchmarks, then prints the figures. Returns the process status: 0,
// whether or not the goals are met.
int runAndReport(int argc, char** argv);

}  // namespace bench
