#pragma once
// Whether the maker's own coefficient-based alarm limits ("vorla") apply to a measurement
// definition: an overall value with detection RMS, scaled 0-P or scaled P-P that measures
// either velocity with a lower frequency of at most 10 Hz and a range of exactly 1000 Hz,
// or acceleration with a lower frequency of at least 500 Hz and a range of at least
// 16000 Hz.

namespace r6600 {

class DataCellTypeParam;

bool SuitsVorlaLimits(const DataCellTypeParam& definition);

}  // namespace r6600
