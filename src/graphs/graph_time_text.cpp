/*
 * Builds a graph header's time text in two stages: SetDuration formats the parts that stay fixed
 * for a run, and Update joins them with a new count, so a repeated count costs no formatting.
 */
#include "graphs/graph_time_text.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <cmath>
#include <limits>

#include "core/app_constants.h"
#include "instrument/instrument_globals.h"
#include "texts/number_texts.h"

int32_t GraphTimeText::DigitCount(double seconds) {
    // The negated test also catches NaN, which has no defined cast to an integer. A duration of
    // 12.7 is cut to 12 and gives 2.
    if (!(seconds >= 1.0))
        return 1;
    // Counted by division, not by a logarithm, so that 1000 gives 4 exactly.
    uint64_t n = seconds >= double(std::numeric_limits<uint64_t>::max())
                     ? std::numeric_limits<uint64_t>::max()
                     : uint64_t(seconds);
    int32_t digits = 0;
    while (n > 0) {
        ++digits;
        n /= 10;
    }
    return digits;
}

void GraphTimeText::SetDuration(double seconds) {
    if (!(seconds > 0.0)) {
        total_.clear();
        base_.clear();
        width_ = 0;
    } else {
        total_ = format_number_text(seconds, instrument_globals().precisionParams, true, true,
                                    false, false);
        base_ = fmt::sprintf(r6600::kDurationLabelFormat, total_);
        width_ = DigitCount(seconds);
    }
    Reset();
}

void GraphTimeText::Reset() {
    current_ = base_;
    lastCount_ = -1;
}

bool GraphTimeText::Update(int32_t elapsedSeconds) {
    if (elapsedSeconds == lastCount_)
        return false;
    // Stored before the width test, so without a duration a new count still returns true, with an
    // empty text.
    lastCount_ = elapsedSeconds;
    if (width_ == 0)
        current_.clear();
    else
        current_ = fmt::format(L" T:{:>{}}s/{}s", elapsedSeconds, width_, total_);
    return true;
}
