// What the debug hooks cost a program that runs without a debugger: the same kernels, written
// as the C emitter writes them, with their hooks and registrations called and compiled out.
#include "MorvaneRuntime.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char *kernelFile = "/bench/Kernels.mv";
constexpr long long valueCount = 1024;
long long values[valueCount];

template <bool Hooks>
void statement(int line, int column) {
    if constexpr (Hooks)
        MorvaneRuntime_DebugStatement(kernelFile, line, column);
}

// Integer arithmetic over a checked array.
template <bool Hooks>
long long sumOfSquares(long long count) {
    if constexpr (Hooks) {
        MorvaneRuntime_DebugPushFrame();
        MorvaneRuntime_DebugRegisterInteger("count", &count);
    }
    long long total = 0;
    if constexpr (Hooks)
        MorvaneRuntime_DebugRegisterInteger("total", &total);
    statement<Hooks>(3, 5);
    for (long long i = 0; i < count; i += 1) {
        statement<Hooks>(4, 9);
        values[MorvaneRuntime_CheckArrayIndex(i % valueCount, valueCount, "values", 0, kernelFile,
                                              4, 9)] = i * i;
        statement<Hooks>(5, 9);
        total = total + values[MorvaneRuntime_CheckArrayIndex(i % valueCount, valueCount, "values",
                                                              0, kernelFile, 5, 9)];
    }
    if constexpr (Hooks) {
        MorvaneRuntime_DebugUnregisterVariables(2);
        MorvaneRuntime_DebugPopFrame();
    }
    return total;
}

// Recursive calls: every call pushes a frame and registers its parameter.
template <bool Hooks>
long long fibonacci(long long n) {
    long long result = 0;
    if constexpr (Hooks) {
        MorvaneRuntime_DebugPushFrame();
        MorvaneRuntime_DebugRegisterInteger("n", &n);
    }
    statement<Hooks>(10, 5);
    if (n < 2) {
        statement<Hooks>(11, 9);
        result = n;
    } else {
        statement<Hooks>(13, 9);
        result = fibonacci<Hooks>(n - 1) + fibonacci<Hooks>(n - 2);
    }
    if constexpr (Hooks) {
        MorvaneRuntime_DebugUnregisterVariables(1);
        MorvaneRuntime_DebugPopFrame();
    }
    return result;
}

// Text building through the runtime's string functions.
template <bool Hooks>
long long textLength(long long count) {
    const char *text = "";
    if constexpr (Hooks)
        MorvaneRuntime_DebugRegisterString("text", &text);
    for (long long i = 0; i < count; i += 1) {
        statement<Hooks>(20, 9);
        text = MorvaneRuntime_Concat(MorvaneRuntime_Right(text, 32),
                                     MorvaneRuntime_Str(static_cast<double>(i)));
    }
    statement<Hooks>(22, 5);
    const long long length = MorvaneRuntime_StringLen(text);
    if constexpr (Hooks)
        MorvaneRuntime_DebugUnregisterVariables(1);
    return length;
}

template <bool Hooks>
void BM_SumOfSquares(benchmark::State &state) {
    MorvaneRuntime_Initialize();
    for (auto _ : state)
        benchmark::DoNotOptimize(sumOfSquares<Hooks>(100000));
}

template <bool Hooks>
void BM_Fibonacci(benchmark::State &state) {
    MorvaneRuntime_Initialize();
    for (auto _ : state)
        benchmark::DoNotOptimize(fibonacci<Hooks>(20));
}

template <bool Hooks>
void BM_TextBuilding(benchmark::State &state) {
    MorvaneRuntime_Initialize();
    for (auto _ : state)
        benchmark::DoNotOptimize(textLength<Hooks>(2000));
}

BENCHMARK(BM_SumOfSquares<false>)->Name("SumOfSquares/HooksCompiledOut");
BENCHMARK(BM_SumOfSquares<true>)->Name("SumOfSquares/WithHooks");
BENCHMARK(BM_Fibonacci<false>)->Name("Fibonacci/HooksCompiledOut");
BENCHMARK(BM_Fibonacci<true>)->Name("Fibonacci/WithHooks");
BENCHMARK(BM_TextBuilding<false>)->Name("TextBuilding/HooksCompiledOut");
BENCHMARK(BM_TextBuilding<true>)->Name("TextBuilding/WithHooks");

} // namespace
