/*
 * Builds signals out of parts: linear ramps played in a cycle, sums and products of child
 * generators, and children played in turn. Read fills the public lists, Init derives the
 * per-sample state from them and the rate, and Next advances that state by one sample, so Init has
 * to run again after the lists change. Children get the parent's rate and no reference.
 */
#include "acquisition/device/generators_composite.h"

#include <json/value.h>

#include <algorithm>

#include "acquisition/device/generator_members.h"
#include "core/sampling_tables.h"

using generator_members::read;

// --- steps -----------------------------------------------------------------------------------

void GeneratorSteps::Init(double sampleRate, Generator*) {
    counts.clear();
    active = false;
    for (const Step& step : steps) {
        // A negative length gives no samples, like 0 (a count below 0 would never run out).
        counts.push_back(std::max(0, r6600::round_half_away(step.length * sampleRate)));
        if (counts.back() > 0)
            active = true;
    }
    // Begin loops until it meets a step with samples, so it may run only when one exists;
    // otherwise it would circle forever.
    if (active) {
        current = 0.0;
        index = 0;
        Begin();
    } else {
        current = steps.empty() ? 0.0 : steps.back().endValue;
    }
}

void GeneratorSteps::MoveToNextStep() {
    if (++index == steps.size())
        index = 0;
}

void GeneratorSteps::Begin() {
    // Ends when it reaches the step of more than 0 samples that makes the generator active.
    while (counts[index] == 0) {
        // A step without samples is a jump: the next ramp starts from its end value.
        current = steps[index].endValue;
        MoveToNextStep();
    }
    remaining = counts[index];
    target = steps[index].endValue;
    // The divisor is not zero, as the loop above stops only at a nonzero count. From 0 to 10 in 3
    // samples gives 3.333.
    increment = (target - current) / remaining;
}

double GeneratorSteps::Next() {
    if (!active)
        return current;
    if (remaining == 0) {
        MoveToNextStep();
        // Takes the exact target in place of the summed increments, so rounding errors do not
        // build up over the cycles. The sample returned here counts towards the new step but does
        // not move current, so 2 samples from 10 to 0 give 10, 10.
        current = target;
        Begin();
        --remaining;
        return current;
    }
    const double v = current;
    --remaining;
    current += increment;
    return v;
}

void GeneratorSteps::Write(Json::Value& out) const {
    out["type"] = "steps";
    Json::Value list(Json::arrayValue);
    for (const Step& step : steps) {
        Json::Value item(Json::objectValue);
        item["length"] = step.length;
        item["end value"] = step.endValue;
        list.append(std::move(item));
    }
    out["steps"] = std::move(list);
}

void GeneratorSteps::Read(const Json::Value& in) {
    if (!in.isObject() || !in["steps"].isArray())
        return;
    steps.clear();
    for (const Json::Value& item : in["steps"]) {
        Step step;
        read(item, "length", step.length);
        read(item, "end value", step.endValue);
        steps.push_back(step);
    }
}

// --- sum and mul -----------------------------------------------------------------------------

void GeneratorOperator::Init(double sampleRate, Generator*) {
    for (const std::shared_ptr<Generator>& child : children)
        child->Init(sampleRate, nullptr);
}

void GeneratorOperator::Write(Json::Value& out) const {
    out["type"] = TypeName();
    generator_members::write_children(out, children);
}

void GeneratorOperator::Read(const Json::Value& in) {
    generator_members::read_children(in, children);
}

double GeneratorSum::Next() {
    double v = 0.0;
    for (const std::shared_ptr<Generator>& child : children)
        v += child->Next();
    return v;
}

double GeneratorMul::Next() {
    if (children.empty())
        return 0.0;
    double v = 1.0;
    // No early end at a product of 0: every child must advance by one sample to stay in step with
    // the others.
    for (const std::shared_ptr<Generator>& child : children)
        v *= child->Next();
    return v;
}

// --- cascade ---------------------------------------------------------------------------------

void GeneratorCascade::Init(double sampleRate, Generator*) {
    for (const std::shared_ptr<Generator>& child : children)
        child->Init(sampleRate, nullptr);
    // Countdown indexes lengths by child, so each child needs an entry. Surplus entries are kept.
    while (lengths.size() < children.size())
        lengths.push_back(1);
    rate = sampleRate;
    index = 0;
    countdown = lengths.empty() ? 0 : Countdown(0);
}

int64_t GeneratorCascade::Countdown(std::size_t child) const {
    return r6600::round_half_away(lengths[child] * rate);
}

double GeneratorCascade::Next() {
    if (children.empty())
        return 0.0;
    if (--countdown < 0) {
        if (++index >= children.size())
            index = 0;
        countdown = Countdown(index);
    }
    return children[index]->Next();
}

void GeneratorCascade::Write(Json::Value& out) const {
    out["type"] = "cascade";
    generator_members::write_children(out, children);
    Json::Value list(Json::arrayValue);
    for (int32_t length : lengths)
        list.append(length);
    out["lengths"] = std::move(list);
}

void GeneratorCascade::Read(const Json::Value& in) {
    generator_members::read_children(in, children);
    // The children may already be replaced at this point; without an array the old lengths stay
    // and pair with them by index.
    if (!in.isObject() || !in["lengths"].isArray())
        return;
    lengths.clear();
    // An entry that is not an integer counts as the default of 1 second.
    for (const Json::Value& item : in["lengths"])
        lengths.push_back(item.isInt() ? item.asInt() : 1);
}
