/*
 * Brings the two mark arrays of a block to the delay and rate of each filter stage. At set-up,
 * GetConnector chains an optional delay line and an optional decimator per side and returns the
 * addresses of the last buffers in the chain. In each cycle Update refills those same buffers in
 * place, so readers keep their pointers and see the new marks. The side A and side B lists grow
 * together, which lets one index serve both.
 */
#include "dsp/trigger_mark_registry.h"

#include <algorithm>
#include <cstring>

#include "dsp/filter_stage_info.h"

// The buffer is sized from the clamped members, which are declared, and so initialised, before it.
// Its zeros stand for the marks before the first block.
TriggerDelayLine::TriggerDelayLine(const uint8_t* source, int32_t length, int32_t delay)
    : delay_(std::max(delay, 0)),
      length_(std::max(length, 0)),
      source_(source),
      buffer_(static_cast<std::size_t>(length_) + static_cast<std::size_t>(delay_), 0) {}

// Must run once per block, as each call shifts the history by a whole block. With length 4 and
// delay 2, bytes 4 and 5 move to the front and the four new marks fill bytes 2 to 5; readers take
// the first 4 bytes, two old marks and two new ones.
void TriggerDelayLine::Update() {
    if (length_ == 0 || source_ == nullptr)
        return;
    // The last `delay` bytes are the marks still to come out; the regions overlap when the
    // delay is longer than the block.
    std::memmove(buffer_.data(), buffer_.data() + length_, static_cast<std::size_t>(delay_));
    // Has to follow the move, which still needs the tail that this copy overwrites.
    std::memcpy(buffer_.data() + delay_, source_, static_cast<std::size_t>(length_));
}

TriggerMarkDecimator::TriggerMarkDecimator(const uint8_t* source, int32_t source_length,
                                           int32_t length)
    : source_length_(std::max(source_length, 0)),
      source_(source),
      length_(std::max(length, 0)),
      output_(static_cast<std::size_t>(length_), 0),
      factor_(length_ > 0 ? source_length_ / length_ : 0) {}

void TriggerMarkDecimator::Update() {
    if (source_ == nullptr)
        return;
    // Marks are rare: the entries start at 0 and only the source's marks are visited, in
    // ascending order, so each entry takes the first mark of its group. The source is
    // scanned eight bytes at a time for them.
    std::fill(output_.begin(), output_.end(), uint8_t{0});
    // Bounds the scan to whole groups: 10 samples into 3 entries give factor 3 and 9 covered
    // samples. Index 9 would otherwise map to entry 3, past the end of the output.
    const std::size_t covered =
        static_cast<std::size_t>(length_) * static_cast<std::size_t>(std::max(factor_, 0));
    const auto take = [this](std::size_t i) {
        const uint8_t mark = source_[i];
        uint8_t& entry = output_[i / static_cast<std::size_t>(factor_)];
        if (mark != 0 && entry == 0)
            entry = mark;
    };
    std::size_t i = 0;
    for (; i + 8 <= covered; i += 8) {
        uint64_t word = 0;
        // Copying the bytes avoids an unaligned read, and their order does not matter for a test
        // against zero.
        std::memcpy(&word, source_ + i, sizeof word);
        if (word == 0)
            continue;
        for (std::size_t k = i; k < i + 8; ++k)
            take(k);
    }
    for (; i < covered; ++i)
        take(i);
}

// Connectors handed out earlier point into the buffers freed here, so every tap needs a new
// connector after this call.
void TriggerMarkRegistry::Setup(const uint8_t* marks_a, const uint8_t* marks_b,
                                int32_t block_length) {
    delay_lines_a_.clear();
    delay_lines_b_.clear();
    decimators_a_.clear();
    decimators_b_.clear();
    connectors_.clear();
    marks_a_ = marks_a;
    marks_b_ = marks_b;
    block_length_ = std::max(block_length, 0);
    max_delay_ = 0;
}

std::shared_ptr<const TriggerConnector> TriggerMarkRegistry::GetConnector(
    const FilterStageInfo& stage) {
    const int32_t delay = stage.delay;
    const int32_t down = stage.down;
    // Raised before the rate is checked, so a stage that ends up with no connector still counts.
    max_delay_ = std::max(max_delay_, delay);
    const uint8_t* a = marks_a_;
    const uint8_t* b = marks_b_;
    if (delay > 0) {
        auto line = std::find_if(delay_lines_a_.begin(), delay_lines_a_.end(),
                                 [delay](const auto& l) { return l->Delay() == delay; });
        // When nothing was found this is the old size, which is the position the new pair takes
        // below.
        std::size_t index = static_cast<std::size_t>(line - delay_lines_a_.begin());
        if (line == delay_lines_a_.end()) {
            delay_lines_a_.push_back(std::make_unique<TriggerDelayLine>(a, block_length_, delay));
            delay_lines_b_.push_back(std::make_unique<TriggerDelayLine>(b, block_length_, delay));
        }
        // These addresses survive later growth of the lists: the vectors hold pointers to the
        // lines, and a line never resizes its buffer.
        a = delay_lines_a_[index]->Output();
        b = delay_lines_b_[index]->Output();
    }
    if (down <= 1)
        return AddConnector(a, b, stage.length);

    // A block of 4096 with down 8 gives 512 entries; down 5000 gives 0 and no connector.
    const int32_t m = block_length_ / down;
    if (m <= 0)
        return nullptr;
    // The source is part of the key because stages of equal rate but different delay read
    // different lines. Comparing side A is enough, since side B was made from the same pair.
    auto found = std::find_if(decimators_a_.begin(), decimators_a_.end(), [m, a](const auto& d) {
        return d->Length() == m && d->Source() == a;
    });
    std::size_t index = static_cast<std::size_t>(found - decimators_a_.begin());
    if (found == decimators_a_.end()) {
        decimators_a_.push_back(std::make_unique<TriggerMarkDecimator>(a, block_length_, m));
        decimators_b_.push_back(std::make_unique<TriggerMarkDecimator>(b, block_length_, m));
    }
    return AddConnector(decimators_a_[index]->Output(), decimators_b_[index]->Output(), m);
}

void TriggerMarkRegistry::Update() {
    for (std::size_t i = 0; i < delay_lines_a_.size(); ++i) {
        delay_lines_a_[i]->Update();
        delay_lines_b_[i]->Update();
    }
    for (std::size_t i = 0; i < decimators_a_.size(); ++i) {
        decimators_a_[i]->Update();
        decimators_b_[i]->Update();
    }
}

std::shared_ptr<const TriggerConnector> TriggerMarkRegistry::AddConnector(const uint8_t* marks_a,
                                                                          const uint8_t* marks_b,
                                                                          int32_t length) {
    const TriggerConnector wanted{marks_a, marks_b, length};
    // Stages with the same arrays and length share one object.
    for (const auto& connector : connectors_)
        if (*connector == wanted)
            return connector;
    connectors_.push_back(std::make_shared<const TriggerConnector>(wanted));
    return connectors_.back();
}
