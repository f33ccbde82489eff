/*
 * Keeps filter stages under their keys, so that equal requests get the same stage, and runs them
 * together once per block.
 */
#include "dsp/band_stage_list.h"

#include <algorithm>

const FilterStageInfo* BandStageList::Get(const FilterStageInfo& source, float corner,
                                          int32_t integration, const IntegrationGains& gains) {
    // Integration is set to 0 for a low-pass, so requests differing only there share a stage. The
    // gains are not in the key: a stage found again keeps those of its first request.
    const Key key{&source, corner, kind_ == Kind::HighPass ? integration : 0};
    for (const Entry& entry : stages_)
        if (entry.key == key)
            return entry.stage.get();
    auto stage = std::make_unique<BandStage>();
    const bool built = kind_ == Kind::HighPass
                           ? stage->SetupHighPass(source, corner, integration, gains.single_gain,
                                                  gains.double_gain)
                           : stage->SetupLowPass(source, corner);
    if (!built)
        return nullptr;
    // Entries hold the stage by pointer, so addresses handed out earlier survive growth of the
    // vector until Clear.
    stages_.push_back({key, std::move(stage)});
    return stages_.back().stage.get();
}

void BandStageList::ProcessAll() {
    for (const Entry& entry : stages_)
        entry.stage->Process();
}

float BandStageList::SettlingTime() const {
    float seconds = 0.0f;
    // Corners of 0.5 and 10 give 6 s and 0.3 s, so 6 s is returned. An integrating high-pass may
    // have corner 0, which would divide to infinity.
    for (const Entry& entry : stages_)
        if (entry.key.corner != 0.0f)
            seconds = std::max(seconds, 3.0f / entry.key.corner);
    return seconds;
}
