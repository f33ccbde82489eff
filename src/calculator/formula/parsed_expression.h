#pragma once
// ParsedExpression: an expression tree as the parser returns it, with what can be done with
// it: evaluation with named values, simplification (constant folding, then rewriting into
// cheaper operations until nothing changes), symbolic differentiation, renaming of
// variables, text output and the two flat forms for repeated evaluation
// (formula/stack_program.h, formula/compiled_form.h).
//
// A default-constructed expression is uninitialized: every service throws Exception
// "Illegal call to an initialized ParsedExpression" for it. Every service leaves the
// expression as it is and returns new trees. Not shared between threads.

#include <iosfwd>
#include <map>
#include <string>

#include "calculator/formula/compiled_form.h"
#include "calculator/formula/expr_node.h"
#include "calculator/formula/operation.h"
#include "calculator/formula/stack_program.h"

namespace Formula {

class ParsedExpression {
  public:
    ParsedExpression() = default;
    explicit ParsedExpression(ExprNode root);

    const ExprNode& getRoot() const;

    double evaluate() const;
    double evaluate(const VariableMap& variables) const;

    // Folds constants, then simplifies until a pass changes nothing (at most 1000 passes).
    // With a map, its variables become constants first.
    ParsedExpression optimize() const;
    ParsedExpression optimize(const VariableMap& variables) const;

    // The derivative tree by the variable, as the operations give it (not simplified).
    ParsedExpression differentiate(const std::string& variable) const;

    // A copy in which every Variable named by a key of the map carries the mapped name.
    ParsedExpression replaceVariableNames(const std::map<std::string, std::string>& names) const;

    StackProgram buildStackProgram() const;
    CompiledForm buildCompiledForm() const;

    // Node by node, children first; a node whose children all end as Constants (and which
    // is no Variable) becomes a Constant of its value.
    static ExprNode foldConstants(const ExprNode& node);
    // The Variables named in the map become Constants of their values.
    static ExprNode fixVariableValues(const ExprNode& node, const VariableMap& variables);
    // One pass of rewriting: the children first, then the first rule of the node's
    // operation that matches (x*1 is x, x*x is square(x), 2*(3*x) is 6*x, ...).
    static ExprNode simplifyNode(const ExprNode& node);

  private:
    void checkInitialized() const;

    ExprNode root_;
};

// The root's text (formula/expr_node.h); throws for an uninitialized expression.
std::ostream& operator<<(std::ostream& out, const ParsedExpression& expression);

}  // namespace Formula
