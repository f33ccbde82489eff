#include "calculator/formula/compiled_form.h"

#include <unordered_map>

#include "calculator/formula/exception.h"
#include "calculator/formula/operations.h"
#include "calculator/formula/parsed_expression.h"

namespace Formula {

// Compiles a tree node by node, children first. A node equal to one compiled before takes
// that node's slot: the earlier nodes are found by their structure hash and confirmed by
// structural equality. Constants of opposite zeros are not shared (they are equal as
// numbers, but 1/0 and 1/-0 are not), so the form computes what the tree computes.
class CompiledForm::Compiler {
  public:
    explicit Compiler(CompiledForm& form) : form_(form) {}

    // The node's slot.
    int32_t compile(const ExprNode& node) {
        // A tree holding a NaN value equals no other: it is neither looked up nor kept.
        const bool shareable = !node.containsNaNValue();
        if (const int32_t* slot = shareable ? find(node) : nullptr)
            return *slot;
        std::vector<int32_t> children;
        children.reserve(node.getChildren().size());
        for (const ExprNode& child : node.getChildren())
            children.push_back(compile(child));
        const auto slot = static_cast<int32_t>(form_.workspace_.size());
        if (node.getOperationId() == Variable::Id) {
            const auto& name = static_cast<const Variable&>(node.getOperation()).getName();
            form_.variableIndices_[name] = slot;
            form_.variableNames_.insert(name);
        } else {
            addStep(node, children, slot);
        }
        if (shareable)
            temporaries_.emplace(node.structureHash(), Temporary{&node, slot});
        form_.workspace_.push_back(0.0);
        return slot;
    }

  private:
    struct Temporary {
        const ExprNode* node;  // not owned: a node of the tree being compiled
        int32_t slot;
    };

    const int32_t* find(const ExprNode& node) const {
        const auto range = temporaries_.equal_range(node.structureHash());
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.node->equals(node, ExprNode::Values::SignedZeros))
                return &it->second.slot;
        }
        return nullptr;
    }

    void addStep(const ExprNode& node, const std::vector<int32_t>& children, int32_t slot) {
        bool consecutive = true;
        for (std::size_t i = 1; i < children.size(); ++i)
            consecutive = consecutive && children[i] == children[i - 1] + 1;
        if (children.empty()) {
            form_.arguments_.push_back({0});
        } else if (consecutive) {
            form_.arguments_.push_back({children.front()});
        } else {
            form_.arguments_.push_back(children);
            if (form_.argumentValues_.size() < children.size())
                form_.argumentValues_.resize(children.size(), 0.0);
        }
        form_.target_.push_back(slot);
        form_.operation_.push_back(node.getOperation().copy());
    }

    CompiledForm& form_;
    std::unordered_multimap<std::size_t, Temporary> temporaries_;
};

CompiledForm::CompiledForm(const ParsedExpression& expression) {
    const ParsedExpression optimized = expression.optimize();
    Compiler(*this).compile(optimized.getRoot());
    bindSteps();
}

void CompiledForm::bindSteps() {
    steps_.clear();
    steps_.reserve(operation_.size());
    for (std::size_t step = 0; step < operation_.size(); ++step) {
        const std::vector<int32_t>& arguments = arguments_[step];
        const bool direct = arguments.size() == 1;
        steps_.push_back({operation_[step].get(),
                          direct ? workspace_.data() + arguments[0] : argumentValues_.data(),
                          workspace_.data() + target_[step], direct ? nullptr : arguments.data(),
                          direct ? 0 : arguments.size()});
    }
}

CompiledForm::CompiledForm(const CompiledForm& other)
    : arguments_(other.arguments_),
      target_(other.target_),
      variableIndices_(other.variableIndices_),
      variableNames_(other.variableNames_),
      workspace_(other.workspace_),
      argumentValues_(other.argumentValues_) {
    operation_.reserve(other.operation_.size());
    for (const auto& operation : other.operation_)
        operation_.push_back(operation->copy());
    bindSteps();
}

CompiledForm& CompiledForm::operator=(const CompiledForm& other) {
    if (this != &other)
        *this = CompiledForm(other);
    return *this;
}

double& CompiledForm::getVariableReference(const std::string& name) {
    const auto found = variableIndices_.find(name);
    if (found == variableIndices_.end())
        throw Exception("getVariableReference: Unknown variable '" + name + "'");
    return workspace_[static_cast<std::size_t>(found->second)];
}

double CompiledForm::evaluate() {
    if (workspace_.empty())
        return 0.0;
    const double* workspace = workspace_.data();
    double* scratch = argumentValues_.data();
    for (const BoundStep& step : steps_) {
        for (std::size_t i = 0; i < step.scatteredCount; ++i)
            scratch[i] = workspace[step.scattered[i]];
        *step.target = step.operation->evaluate(step.arguments, noVariables_);
    }
    return workspace_.back();
}

}  // namespace Formula
