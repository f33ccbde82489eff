#pragma once
// CompiledForm: an optimized expression compiled into steps over a workspace of doubles,
// one slot per distinct subtree, for evaluating one formula at many points. The caller
// writes the variables' values straight into their slots (getVariableReference) and then
// evaluates; structurally equal subtrees (x*y and y*x among them) are computed once. The
// value is the optimized tree's, to the bit.
//
// A step evaluates one operation into its target slot. The arithmetic operators and the
// common functions are computed inline from their argument slots; any other operation is
// called: when its argument slots follow one another it gets the first of them and reads on
// from there, otherwise the argument values are copied into a scratch array first.
// Variables own a slot but no step; a constant's step writes its slot once, when the form
// is built or copied.
//
// The workspace never grows after building, so a reference from getVariableReference stays
// valid as long as the form; a copy has a workspace of its own (take its references anew).
// Not shared between threads.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calculator/formula/operation.h"

namespace Formula {

class ParsedExpression;

class CompiledForm {
  public:
    CompiledForm() = default;
    // Optimizes the expression (ParsedExpression::optimize) and compiles the result; throws
    // Exception "Illegal call to an initialized ParsedExpression" for an uninitialized one.
    explicit CompiledForm(const ParsedExpression& expression);
    CompiledForm(const CompiledForm& other);
    CompiledForm& operator=(const CompiledForm& other);
    CompiledForm(CompiledForm&&) noexcept = default;
    CompiledForm& operator=(CompiledForm&&) noexcept = default;
    ~CompiledForm() = default;

    // The variable's slot; Exception "getVariableReference: Unknown variable '<name>'" for a
    // name the expression does not hold.
    double& getVariableReference(const std::string& name);
    const std::set<std::string>& getVariableNames() const { return variableNames_; }

    // The value of the last slot after every step (0 for an empty form).
    double evaluate();

    // What the steps are, for inspection: per step its argument slots, its target slot and
    // its operation.
    std::size_t getStepCount() const { return operation_.size(); }
    const std::vector<int32_t>& getArguments(std::size_t step) const { return arguments_[step]; }
    const Operation& getOperation(std::size_t step) const { return *operation_[step]; }
    std::size_t getWorkspaceSize() const { return workspace_.size(); }

  private:
    class Compiler;

    // How evaluate computes a step: the common operations inline, exactly as their
    // evaluate functions do (the same expressions and library functions, so the same bits),
    // any other through its Operation.
    enum class Code : uint8_t {
        Call,
        Add,
        Subtract,
        Multiply,
        Divide,
        Negate,
        Sqrt,
        Exp,
        Log,
        Sin,
        Cos,
        Tan,
        Atan,
        Square,
        Cube,
        Reciprocal,
        Abs,
        Min,
        Max,
        AddConstant,
        MultiplyConstant,
    };
    // One step as evaluate runs it: pointers into this form's workspace and scratch, set by
    // bindSteps after building and after copying (a move keeps the buffers). Constants are
    // no steps here: bindSteps writes their values into their slots once.
    struct BoundStep {
        Code code;
        double* target;
        const double* a;  // the first argument's slot; for Call the first slot or the scratch
        const double* b;  // the second argument's slot
        double value;     // the value an operation carries
        const Operation* operation;
        const int32_t* scattered;  // Call: the argument slots to copy into the scratch first
        std::size_t scatteredCount;
    };
    // The inline form of an operation Id; Call for those evaluated through their Operation.
    static Code CodeOf(int id);
    void bindSteps();

    std::vector<std::vector<int32_t>> arguments_;
    std::vector<int32_t> target_;
    std::vector<std::unique_ptr<Operation>> operation_;  // owned, one per step
    std::map<std::string, int32_t> variableIndices_;
    std::set<std::string> variableNames_;
    std::vector<double> workspace_;
    std::vector<double> argumentValues_;  // scratch for steps with scattered arguments
    VariableMap noVariables_;             // stays empty
    std::vector<BoundStep> steps_;
};

}  // namespace Formula
