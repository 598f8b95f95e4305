// What the debug hooks cost a program that runs without a debugger: the same kernels, written
// as the C emitter writes them, with their hooks compiled to nothing, as the copy of a program
// without debug hooks expands them (the statement location only), and as the copy with debug
// hooks calls them. Built by the host compiler, which inlines the header's checks as a program's
// compile does; BuildPipelineBenchmark and bench/kernel-ratios measure kernels as built programs.
#define MORVANE_RUNTIME_WITHOUT_DEBUG_HOOKS
#include "MorvaneRuntime.h"

#include <benchmark/benchmark.h>

namespace {

enum class Hooks { CompiledOut, PlainCopy, DebugCopy };

constexpr char kernelFile[] = "/bench/Kernels.mv";
constexpr long long valueCount = 1024;
long long values[valueCount];

// The hooks of the copy with debug hooks are the runtime's functions, which the macros of the
// plain copy hide: a parenthesised name calls the function. The plain copy's statement hook keeps
// its location as a constant, so line and column must be constants as in generated code.
template <Hooks H, int Line, int Column>
void statement() {
    if constexpr (H == Hooks::PlainCopy)
        MorvaneRuntime_DebugStatement(kernelFile, Line, Column);
    else if constexpr (H == Hooks::DebugCopy)
        (MorvaneRuntime_DebugStatement)(kernelFile, Line, Column);
}

template <Hooks H>
void pushFrame() {
    if constexpr (H == Hooks::PlainCopy)
        MorvaneRuntime_DebugPushFrame();
    else if constexpr (H == Hooks::DebugCopy)
        (MorvaneRuntime_DebugPushFrame)();
}

template <Hooks H>
void popFrame() {
    if constexpr (H == Hooks::PlainCopy)
        MorvaneRuntime_DebugPopFrame();
    else if constexpr (H == Hooks::DebugCopy)
        (MorvaneRuntime_DebugPopFrame)();
}

template <Hooks H>
void registerInteger(const char *name, const long long *value) {
    if constexpr (H == Hooks::PlainCopy)
        MorvaneRuntime_DebugRegisterInteger(name, value);
    else if constexpr (H == Hooks::DebugCopy)
        (MorvaneRuntime_DebugRegisterInteger)(name, value);
}

template <Hooks H>
void registerString(const char *name, const char *const *value) {
    if constexpr (H == Hooks::PlainCopy)
        MorvaneRuntime_DebugRegisterString(name, value);
    else if constexpr (H == Hooks::DebugCopy)
        (MorvaneRuntime_DebugRegisterString)(name, value);
}

template <Hooks H>
void unregisterVariables(int count) {
    if constexpr (H == Hooks::PlainCopy)
        MorvaneRuntime_DebugUnregisterVariables(count);
    else if constexpr (H == Hooks::DebugCopy)
        (MorvaneRuntime_DebugUnregisterVariables)(count);
}

// Integer arithmetic over a checked array.
template <Hooks H>
long long sumOfSquares(long long count) {
    pushFrame<H>();
    registerInteger<H>("count", &count);
    long long total = 0;
    registerInteger<H>("total", &total);
    statement<H, 3, 5>();
    for (long long i = 0; i < count; i += 1) {
        statement<H, 4, 9>();
        values[MorvaneRuntime_CheckArrayIndex(i % valueCount, valueCount, "values", 0, kernelFile,
                                              4, 9)] = i * i;
        statement<H, 5, 9>();
        total = total + values[MorvaneRuntime_CheckArrayIndex(i % valueCount, valueCount, "values",
                                                              0, kernelFile, 5, 9)];
    }
    unregisterVariables<H>(2);
    popFrame<H>();
    return total;
}

// Recursive calls: every call pushes a frame and registers its parameter.
template <Hooks H>
long long fibonacci(long long n) {
    long long result = 0;
    pushFrame<H>();
    registerInteger<H>("n", &n);
    statement<H, 10, 5>();
    if (n < 2) {
        statement<H, 11, 9>();
        result = n;
    } else {
        statement<H, 13, 9>();
        result = fibonacci<H>(n - 1) + fibonacci<H>(n - 2);
    }
    unregisterVariables<H>(1);
    popFrame<H>();
    return result;
}

// Text building through the runtime's string functions.
template <Hooks H>
long long textLength(long long count) {
    const char *text = "";
    registerString<H>("text", &text);
    for (long long i = 0; i < count; i += 1) {
        statement<H, 20, 9>();
        text = MorvaneRuntime_Concat(MorvaneRuntime_Right(text, 32),
                                     MorvaneRuntime_Str(static_cast<double>(i)));
    }
    statement<H, 22, 5>();
    const long long length = MorvaneRuntime_StringLen(text);
    unregisterVariables<H>(1);
    return length;
}

template <Hooks H>
void BM_SumOfSquares(benchmark::State &state) {
    MorvaneRuntime_Initialize();
    for (auto _ : state)
        benchmark::DoNotOptimize(sumOfSquares<H>(100000));
}

template <Hooks H>
void BM_Fibonacci(benchmark::State &state) {
    MorvaneRuntime_Initialize();
    for (auto _ : state)
        benchmark::DoNotOptimize(fibonacci<H>(20));
}

template <Hooks H>
void BM_TextBuilding(benchmark::State &state) {
    MorvaneRuntime_Initialize();
    for (auto _ : state)
        benchmark::DoNotOptimize(textLength<H>(2000));
}

BENCHMARK(BM_SumOfSquares<Hooks::CompiledOut>)->Name("SumOfSquares/HooksCompiledOut");
BENCHMARK(BM_SumOfSquares<Hooks::PlainCopy>)->Name("SumOfSquares/PlainCopy");
BENCHMARK(BM_SumOfSquares<Hooks::DebugCopy>)->Name("SumOfSquares/DebugCopy");
BENCHMARK(BM_Fibonacci<Hooks::CompiledOut>)->Name("Fibonacci/HooksCompiledOut");
BENCHMARK(BM_Fibonacci<Hooks::PlainCopy>)->Name("Fibonacci/PlainCopy");
BENCHMARK(BM_Fibonacci<Hooks::DebugCopy>)->Name("Fibonacci/DebugCopy");
BENCHMARK(BM_TextBuilding<Hooks::CompiledOut>)->Name("TextBuilding/HooksCompiledOut");
BENCHMARK(BM_TextBuilding<Hooks::PlainCopy>)->Name("TextBuilding/PlainCopy");
BENCHMARK(BM_TextBuilding<Hooks::DebugCopy>)->Name("TextBuilding/DebugCopy");

} // namespace
