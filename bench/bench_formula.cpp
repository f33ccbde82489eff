// One formula of x over a million values: through the expression tree, the stack program,
// the compiled form, and the same formula written as a C++ lambda (the upper bound).
// Reported per second as values ("items"). Then the cost of refusing texts that are too
// complex to parse.

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "calculator/formula/exception.h"
#include "calculator/formula/expression_parser.h"

namespace {

// 40 nodes: 15 operators, 1 negation, 8 functions, 6 constants, 10 variables.
const char kFormula[] =
    "sin(x)*exp(-x) + sqrt(x*x+1) - log(x+2)/(1+square(x)) + atan(x)*cos(2*x) - 3*cube(x) + "
    "x/4";

double formula(double x) {
    return std::sin(x) * std::exp(-x) + std::sqrt(x * x + 1) - std::log(x + 2) / (1 + x * x) +
           std::atan(x) * std::cos(2 * x) - 3 * (x * (x * x)) + x / 4;
}

constexpr std::size_t kValues = 1000000;

const std::vector<double>& inputs() {
    static const std::vector<double> values = [] {
        std::vector<double> v(kValues);
        for (std::size_t i = 0; i < kValues; ++i)
            v[i] = -1.5 + 3.0 * static_cast<double>(i) / kValues;
        return v;
    }();
    return values;
}

void run(benchmark::State& state, const std::function<double(double)>& evaluate) {
    const std::vector<double>& x = inputs();
    for (auto _ : state) {
        double sum = 0;
        for (double value : x)
            sum += evaluate(value);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}

void BM_Tree(benchmark::State& state) {
    const auto expression = Formula::ExpressionParser().parse(kFormula);
    Formula::VariableMap variables = {{"x", 0}};
    double& x = variables["x"];
    run(state, [&](double value) {
        x = value;
        return expression.evaluate(variables);
    });
}

void BM_StackProgram(benchmark::State& state) {
    const auto program = Formula::ExpressionParser().parse(kFormula).buildStackProgram();
    Formula::VariableMap variables = {{"x", 0}};
    double& x = variables["x"];
    run(state, [&](double value) {
        x = value;
        return program.evaluate(variables);
    });
}

void BM_CompiledForm(benchmark::State& state) {
    auto form = Formula::ExpressionParser().parse(kFormula).buildCompiledForm();
    double& x = form.getVariableReference("x");
    run(state, [&](double value) {
        x = value;
        return form.evaluate();
    });
}

void BM_Lambda(benchmark::State& state) {
    run(state, [](double value) { return formula(value); });
}

// What refusing the texts that would exhaust the stack or the memory costs: 100,000 "(", and
// 40 definitions each used twice (a tree of 2^41 leaves if built).
void refuse(benchmark::State& state, const std::string& text) {
    const Formula::ExpressionParser parser;
    for (auto _ : state) {
        try {
            parser.parse(text);
            state.SkipWithError("not refused");
        } catch (const Formula::ExceptionCritical&) {
        }
    }
}

void BM_RefuseDeepNesting(benchmark::State& state) {
    refuse(state, std::string(100000, '('));
}

void BM_RefuseChainedDefinitions(benchmark::State& state) {
    std::string text = "d0*d0";
    for (int i = 0; i < 40; ++i)
        text +=
            "; d" + std::to_string(i) + "=d" + std::to_string(i + 1) + "*d" + std::to_string(i + 1);
    refuse(state, text);
}

BENCHMARK(BM_Tree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StackProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompiledForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lambda)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseDeepNesting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseChainedDefinitions)->Unit(benchmark::kMillisecond);

}  // namespace
