// The main of a benchmark program that prints its own summary after the measured runs.
#pragma once

#include <benchmark/benchmark.h>

namespace tarvelle {

template <typename Summary>
int RunBenchmarksThenSummarise(int argc, char** argv, Summary printSummary) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}

} // namespace tarvelle
