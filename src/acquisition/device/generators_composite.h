#pragma once
// The composite generators (generator.h): steps, sums, products and cascades of children.

#include <cstdint>
#include <memory>
#include <vector>

#include "acquisition/device/generator.h"

// "steps": a cycle of linear ramps, each "length" seconds long towards its "end value",
// from 0. A step boundary repeats the value reached there (steps of 3 samples to 10 and 2
// samples to 0 run 0, 0, 3.333..., 10, 10 once the cycle repeats). Without any step of at
// least one sample the value stays at the last step's "end value" (0 without steps).
class GeneratorSteps : public Generator {
  public:
    struct Step {
        double length = 0.0;  // seconds
        double endValue = 0.0;
    };

    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;

    std::vector<Step> steps;

  private:
    void Begin();
    void MoveToNextStep();

    std::vector<int32_t> counts;  // samples per step
    bool active = false;
    std::size_t index = 0;
    int32_t remaining = 0;
    double current = 0.0;
    double target = 0.0;
    double increment = 0.0;
};

// The children of "sum" and "mul" ("generators"), initialised with the parent's rate.
class GeneratorOperator : public Generator {
  public:
    void Init(double sampleRate, Generator* reference) override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;
    // The "type" that Write writes.
    virtual const char* TypeName() const = 0;

    std::vector<std::shared_ptr<Generator>> children;
};

// "sum": the sum of the children's samples (0 without children).
class GeneratorSum : public GeneratorOperator {
  public:
    double Next() override;
    const char* TypeName() const override { return "sum"; }
};

// "mul": the product of the children's samples (0 without children).
class GeneratorMul : public GeneratorOperator {
  public:
    double Next() override;
    const char* TypeName() const override { return "mul"; }
};

// "cascade": the children play in turn, child k for "lengths"[k] whole seconds (1 where
// "lengths" has no entry); only the playing child advances. A switch sets the countdown
// without counting that sample, so with "lengths" [2] at 1000 Hz the first child plays
// 2000 samples, then the second 1001 and the first 2001 in turn.
class GeneratorCascade : public Generator {
  public:
    void Init(double sampleRate, Generator* reference) override;
    double Next() override;
    void Write(Json::Value& out) const override;
    void Read(const Json::Value& in) override;

    std::vector<std::shared_ptr<Generator>> children;
    std::vector<int32_t> lengths;  // seconds

  private:
    int64_t Countdown(std::size_t child) const;

    double rate = 0.0;
    std::size_t index = 0;
    int64_t countdown = 0;  // wide enough to count below a saturated length
};
