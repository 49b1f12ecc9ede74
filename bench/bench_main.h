#pragma once

// Shared main of the benchmark programs that build widgets: offscreen unless the environment names
// a platform, one QApplication for the run, then what `prepare` sets up, then the benchmarks.

#include "cores/services/run_scope.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

namespace qzx::bench {

inline int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (prepare) prepare();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  qzx::RunScope::end();  // what the benchmarks made ends while the application stands
  return 0;
}

}  // namespace qzx::bench
