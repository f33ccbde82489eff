#pragma once
// What DecimatorStore and InterpolatorStore share: their list of shared rate-changing
// filters, searched by source stage and factor, and processed in creation order.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "dsp/filter_form.h"
#include "dsp/filter_stage_info.h"

// The output of the filter in the list with this source and factor; else a new one (set up
// and appended); null when a new one cannot be set up.
template <typename Filter>
auto* get_or_add_rate_stage(std::vector<std::shared_ptr<Filter>>& list,
                            const FilterStageInfo& source, int32_t factor, FilterForm form) {
    using Stage = std::remove_reference_t<decltype(list.front()->Output())>;
    for (const auto& filter : list)
        if (filter->Source() == &source && filter->Factor() == factor)
            return &filter->Output();
    auto filter = std::make_shared<Filter>(form);
    if (!filter->Setup(source, factor))
        return static_cast<Stage*>(nullptr);
    list.push_back(filter);
    return &list.back()->Output();
}

// Every filter in creation order; false when one of them refused its block.
template <typename Filter>
bool process_rate_stages(const std::vector<std::shared_ptr<Filter>>& list) {
    bool ok = true;
    for (const auto& filter : list)
        ok = filter->Process() && ok;
    return ok;
}
