#pragma once
// BandStageList: the high-pass or the low-pass band stages (BandStage) of one channel chain
// or envelope chain, shared by every request that needs them. A high-pass is identified by
// its source stage, its corner and its integration, a low-pass by its source and its corner;
// keys compare exactly. A stage is created only when no equal one exists; one whose set-up
// declines (no corner, or a corner the rate already holds) is not kept, and the request
// passes the signal on unfiltered at that step. A coefficient file that cannot be read
// throws out of Get (BandStage) and keeps nothing.
//
// Stages work on the main or the envelope part of their source by its envelope field.
// Threads: the measurement-loop thread of the device that owns the chain.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/band_stage.h"

// The integration gains of the recording (single and double), which scale an integrating
// high-pass's output.
struct IntegrationGains {
    double single_gain = 1.0;
    double double_gain = 1.0;
};

class BandStageList {
  public:
    enum class Kind { HighPass, LowPass };

    explicit BandStageList(Kind kind) : kind_(kind) {}
    BandStageList(const BandStageList&) = delete;
    BandStageList& operator=(const BandStageList&) = delete;

    // The stage with this key, else a new one (set up and appended; the gains are those of
    // an integrating high-pass). Null when a new stage declines its set-up; throws on a
    // coefficient file error. A low-pass ignores integration and gains.
    const FilterStageInfo* Get(const FilterStageInfo& source, float corner, int32_t integration,
                               const IntegrationGains& gains);
    // Every stage in creation order.
    void ProcessAll();
    // The largest 3 / corner over the stages (corners of 0 skipped), 0 without one: the
    // seconds a high-pass needs to settle.
    float SettlingTime() const;
    void Clear() { stages_.clear(); }
    std::size_t Size() const { return stages_.size(); }

  private:
    struct Key {
        const FilterStageInfo* source = nullptr;
        float corner = 0.0f;
        int32_t integration = 0;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        std::unique_ptr<BandStage> stage;
    };

    Kind kind_;
    std::vector<Entry> stages_;
};
