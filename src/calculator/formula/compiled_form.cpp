/*
 * Turns an optimized expression tree into a flat list of steps and runs it. The compiler walks the
 * tree children first and appends to three parallel lists (argument slots, target slot,
 * operation), so each step comes after those it reads from and the root owns the last slot.
 * bindSteps then resolves slot numbers to raw pointers, so it must run after the workspace and the
 * scratch array have reached their final size, and again in a copy. evaluate walks the bound steps
 * over whatever values the variables' slots hold.
 */
#include "calculator/formula/compiled_form.h"

#include <cmath>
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
        // Looked up before the children are visited, so a hit skips the whole subtree. In
        // (x*y)+(y*x), x takes slot 0, y slot 1 and x*y slot 2; y*x is found as slot 2, and the
        // sum gets the children {2, 2} and slot 3.
        if (const int32_t* slot = shareable ? find(node) : nullptr)
            return *slot;
        std::vector<int32_t> children;
        children.reserve(node.getChildren().size());
        for (const ExprNode& child : node.getChildren())
            children.push_back(compile(child));
        // Taken only after the children, whose compiling appends slots of its own; the push_back
        // below then creates exactly this index.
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
    // Holds a slot number and not a pointer, because workspace_ may reallocate while it grows. The
    // constructor keeps the tree alive in a local until compiling is done.
    struct Temporary {
        const ExprNode* node;  // not owned: a node of the tree being compiled
        int32_t slot;
    };

    // Several entries can sit under one hash: the constants 0 and -0 hash alike but fail the
    // SignedZeros test, so each keeps its own slot. Null means that the node must be compiled.
    const int32_t* find(const ExprNode& node) const {
        const auto range = temporaries_.equal_range(node.structureHash());
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.node->equals(node, ExprNode::Values::SignedZeros))
                return &it->second.slot;
        }
        return nullptr;
    }

    void addStep(const ExprNode& node, const std::vector<int32_t>& children, int32_t slot) {
        // The length of the stored list tells bindSteps how to read it: one entry means read on
        // from that slot, more entries name each slot. Children {4, 5} are stored as {4}, but {5,
        // 4} and {2, 2} in full. No children gives {0}, a slot that exists once steps are bound.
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

// An inline code returned here needs its own case in evaluate: bindSteps fills the scattered list
// only for Call, so the default branch would read on from the first slot even where the arguments
// lie apart.
CompiledForm::Code CompiledForm::CodeOf(int id) {
    using C = Code;
    switch (id) {
        case Add::Id:
            return C::Add;
        case Subtract::Id:
            return C::Subtract;
        case Multiply::Id:
            return C::Multiply;
        case Divide::Id:
            return C::Divide;
        case Negate::Id:
            return C::Negate;
        case Sqrt::Id:
            return C::Sqrt;
        case Exp::Id:
            return C::Exp;
        case Log::Id:
        case Ln::Id:
            return C::Log;
        case Sin::Id:
            return C::Sin;
        case Cos::Id:
            return C::Cos;
        case Tan::Id:
            return C::Tan;
        case Atan::Id:
            return C::Atan;
        case Square::Id:
            return C::Square;
        case Cube::Id:
            return C::Cube;
        case Reciprocal::Id:
            return C::Reciprocal;
        case Abs::Id:
            return C::Abs;
        case Min::Id:
            return C::Min;
        case Max::Id:
            return C::Max;
        case AddConstant::Id:
            return C::AddConstant;
        case MultiplyConstant::Id:
            return C::MultiplyConstant;
        default:
            return C::Call;
    }
}

void CompiledForm::bindSteps() {
    steps_.clear();
    steps_.reserve(operation_.size());
    for (std::size_t step = 0; step < operation_.size(); ++step) {
        const Operation& operation = *operation_[step];
        double* target = workspace_.data() + target_[step];
        // No other step targets this slot, so the value stays. steps_ can thus be shorter than
        // operation_, and a form of one constant has no bound step at all.
        if (operation.getOperationId() == Constant::Id) {
            *target = operation.evaluate(workspace_.data(), noVariables_);
            continue;
        }
        const std::vector<int32_t>& arguments = arguments_[step];
        const bool direct = arguments.size() == 1;
        BoundStep bound{};
        bound.code = CodeOf(operation.getOperationId());
        bound.target = target;
        bound.value = operation.getCarriedValue().value_or(0.0);
        bound.operation = &operation;
        if (bound.code == Code::Call) {
            bound.a = direct ? workspace_.data() + arguments[0] : argumentValues_.data();
            bound.scattered = direct ? nullptr : arguments.data();
            bound.scatteredCount = direct ? 0 : arguments.size();
        } else {
            // The arguments' own slots: consecutive ones from the first, else the list.
            const int32_t first = arguments[0];
            // For a binary operation {4} gives the slots 4 and 5, and {7, 3} gives 7 and 3. With
            // one argument b is set equal to a, and the unary cases of evaluate do not read it.
            const int32_t second = direct ? first + 1 : arguments.size() > 1 ? arguments[1] : first;
            bound.a = workspace_.data() + first;
            bound.b = operation.getArgumentCount() > 1 ? workspace_.data() + second : bound.a;
        }
        steps_.push_back(bound);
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
    // The pointers in other.steps_ lead into the other form's buffers and operations, so the steps
    // are built anew. The copied workspace brings along the variables' current values.
    bindSteps();
}

CompiledForm& CompiledForm::operator=(const CompiledForm& other) {
    // The copy is finished before it is moved in, so a throw while copying leaves this form as it
    // was. References into the old workspace end here.
    if (this != &other)
        *this = CompiledForm(other);
    return *this;
}

double& CompiledForm::getVariableReference(const std::string& name) {
    // Uses find because operator[] would add an unknown name with slot 0, which belongs to some
    // other subtree.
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
        // Read before the switch for every code, even Call, which does not use it, so step.a must
        // point at a real double. The {0} from addStep ensures this for operations without
        // arguments.
        const double a = *step.a;
        double r;
        switch (step.code) {
            case Code::Add:
                r = a + *step.b;
                break;
            case Code::Subtract:
                r = a - *step.b;
                break;
            case Code::Multiply:
                r = a * *step.b;
                break;
            case Code::Divide:
                r = a / *step.b;
                break;
            case Code::Negate:
                r = -a;
                break;
            case Code::Sqrt:
                r = std::sqrt(a);
                break;
            case Code::Exp:
                r = std::exp(a);
                break;
            case Code::Log:
                r = std::log(a);
                break;
            case Code::Sin:
                r = std::sin(a);
                break;
            case Code::Cos:
                r = std::cos(a);
                break;
            case Code::Tan:
                r = std::tan(a);
                break;
            case Code::Atan:
                r = std::atan(a);
                break;
            case Code::Square:
                r = a * a;
                break;
            case Code::Cube:
                r = a * (a * a);
                break;
            case Code::Reciprocal:
                r = 1.0 / a;
                break;
            case Code::Abs:
                r = std::fabs(a);
                break;
            case Code::Min:
                // A comparison with NaN is false, so a wins: min(NaN, 1) is NaN but min(1, NaN) is
                // 1. Max behaves alike; std::fmin would give 1 both times.
                r = a > *step.b ? *step.b : a;
                break;
            case Code::Max:
                r = *step.b > a ? *step.b : a;
                break;
            case Code::AddConstant:
                r = step.value + a;
                break;
            case Code::MultiplyConstant:
                r = step.value * a;
                break;
            case Code::Call:
            default:
                // The count is 0 for a direct step, which reads the workspace itself. The scratch
                // is shared by all steps, so it is refilled right before each scattered call.
                for (std::size_t i = 0; i < step.scatteredCount; ++i)
                    scratch[i] = workspace[step.scattered[i]];
                r = step.operation->evaluate(step.a, noVariables_);
                break;
        }
        *step.target = r;
    }
    return workspace_.back();
}

}  // namespace Formula
