#pragma once
// RecordStatusSummary: the status words of several measurement records summed up as one
// line of text (balancing screens).
//
// Add ORs each record's status word (the bits of the record status word) into the
// summary and notes the record's channel (0-based) when its status had an ICP fault (any
// of bits 2, 3, 5) or an overload (any of bits 0, 1, 4). Text names the most important
// condition of the combined status. One thread at a time.

#include <cstdint>
#include <string>
#include <vector>

class RecordStatusSummary {
  public:
    void Add(uint32_t status, uint8_t channel);

    // The text of the first condition that holds, in this order: bit 15 stream error,
    // bit 16 end of record, ICP fault ("ICP error" and the 1-based channels joined by
    // ", "), overload (the same), bit 7 low speed, bit 8 high speed, bit 14 unstable line
    // frequency, bit 9 unstable amplitude, bit 10 unstable phase, bit 11 unstable speed,
    // bit 12 line-frequency error; empty when none holds. Texts of the section "Error".
    std::wstring Text() const;

    uint32_t Status() const { return status_; }

  private:
    uint32_t status_ = 0;
    std::vector<uint8_t> icp_channels_;
    std::vector<uint8_t> overload_channels_;
};
