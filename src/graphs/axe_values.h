#pragma once
// The ticks of an axis: values placed so that their labels never overlap.
//
// An axis (Axe) owns one AxeValues and asks it to regenerate its list for the view range and
// pixel span whenever these changed (IsCached is the key). A generator measures the label
// size, derives how many labels could fit ("88888" wide on horizontal axes, 3/2 of a line
// on vertical ones: the pitch), picks a round step for that many, lays the labels out in
// two passes (values upwards from the first tick, then downwards) and, when a label does not
// fit, tries again with fewer. Labels that stick out at an end of the axis are handed to
// that end and shown there, moved inside, when they fit. Six generators exist: linear (with
// the label styles of the axis's tick kind), logarithmic, order index, elapsed time, date and
// time, and an external strategy (AxeValuesCreator).
//
// Pixels: the axis runs from its first pixel (the minimum) to its last (the maximum). It is
// horizontal when the first pixel is the smaller; vertical axes run from a larger y at the
// minimum to a smaller y at the maximum. A label's box starts at its tick's pixel minus half
// its size (integer division): its width on horizontal axes, the text height on vertical
// ones. Labels keep 5 pixels apart on horizontal axes, none on vertical ones. Every tick
// whose pixel lies outside the span is removed at the end.
//
// A range or span a generator cannot use gives an empty list; nothing reports an error.
// Generators measure through the LabelMeasure they are given (in its selected font) and keep
// no reference to it. UI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/filetime.h"
#include "graphs/label_measure.h"

class Axe;
class Transform;

// One tick.
struct AxeValue {
    std::wstring text;
    // Start of the label along the axis: the x of the text's left end on horizontal axes,
    // the y of its top on vertical ones.
    int32_t labelPos = 0;
    int32_t pixel = 0;   // of the tick
    bool major = false;  // the value 0, and the revolution marks
};

// A tick strategy of its own (the degrees of a revolution, the density bands), owned by the
// AxeValues it is given to.
class AxeValuesCreator {
  public:
    virtual ~AxeValuesCreator() = default;
    // The tick list for the axis's view min..max.
    virtual std::vector<AxeValue> Create(LabelMeasure& dc, const Axe& axis, double min,
                                         double max) = 0;
    // Between the axis's values and the creator's terms (for the cursor read-outs).
    virtual double ToAxisValue(double x) = 0;
    virtual double FromAxisValue(double x) = 0;
};

class AxeValues {
  public:
    // Generator kinds.
    static constexpr int32_t kCreator = 0;
    static constexpr int32_t kLinear = 1;
    static constexpr int32_t kLog = 2;
    static constexpr int32_t kOrderIndex = 3;
    static constexpr int32_t kElapsedTime = 4;
    static constexpr int32_t kDateTime = 5;

    AxeValues();
    ~AxeValues();
    AxeValues(const AxeValues&) = delete;
    AxeValues& operator=(const AxeValues&) = delete;

    // Takes the creator (may be null) and deletes the previous one.
    void SetCreator(std::unique_ptr<AxeValuesCreator> creator);
    AxeValuesCreator* GetCreator() const { return creator_.get(); }
    // Forced end labels that stick out at the high end are pushed back inside (initially on).
    void SetKeepInside(bool on) { keepInside_ = on; }
    // A linear generation that ends with fewer than 4 ticks shows minimum, zero and maximum
    // instead (initially off).
    void SetFallback(bool on) { fallback_ = on; }

    // Drops the list and the cache key.
    void Invalidate();
    // True when the list was generated for exactly these pixels, range and kind.
    bool IsCached(int32_t first, int32_t last, double min, double max, int32_t kind) const;
    const std::vector<AxeValue>& GetTicks() const { return ticks_; }
    int32_t GetKind() const { return kind_; }
    // The base time of the last date-time generation.
    r6600::FILETIME GetBaseTime() const { return baseTime_; }

    // Label styles of the linear generator: 0 plain, 1 degree steps (10, 45, 90, 180),
    // 2 as 0, 3 values up to 1, 4 whole tens (dB).
    void GenerateLinear(LabelMeasure& dc, int32_t first, int32_t last, double min, double max,
                        int32_t style);
    // Decades: 1, 2, 5 per decade when there is room, else every decade, every second ...
    // The pixel of a value is the axis pixel transform's (not owned, used only during the
    // call).
    void GenerateLog(LabelMeasure& dc, int32_t first, int32_t last, double min, double max,
                     const Transform* axisPixelTransform);
    // "1", "2" ... at the whole values up to max, and "1/2" at 0.5 when min is 0.
    void GenerateOrderIndex(LabelMeasure& dc, int32_t first, int32_t last, double min, double max);
    // Values in seconds, labelled as durations.
    void GenerateElapsedTime(LabelMeasure& dc, int32_t first, int32_t last, double min, double max);
    // Values in seconds after baseTime, labelled as times of day, dates, months or years by
    // the step; vertical axes carry date and time at both ends.
    void GenerateDateTime(LabelMeasure& dc, int32_t first, int32_t last, double min, double max,
                          r6600::FILETIME baseTime);
    // The creator's list; false without a creator.
    bool GenerateByCreator(LabelMeasure& dc, const Axe& axis, double min, double max);

    // The creator's conversions; x unchanged without a creator, INVALID_VALUE for
    // INVALID_VALUE.
    double ToAxisValue(double x) const;
    double FromAxisValue(double x) const;

  private:
    struct EndLabel {
        std::wstring text;
        int32_t pixel = 0;
        bool major = false;
    };

    // Stores the kind and the cache key, measures the pitch; false (the list empty) for an
    // empty pixel span or a range that is reversed or not a number.
    bool Prepare(int32_t kind, LabelMeasure& dc, int32_t first, int32_t last, double min,
                 double max);
    void Reset();
    int32_t LabelSize(const std::wstring& text);
    // Forced labels are moved into the interval instead of being handed to an end; an exempt
    // one keeps its box where it is at the low end and skips the overlap test.
    bool PlaceLabel(bool forced, bool exempt = false);
    // The labels handed to the ends, and on vertical axes min and max when none was.
    void PlaceEndLabels(bool with_high_end);
    void SetNumberFormat(double min, double max, double step);
    std::wstring LabelText(double x) const;
    int32_t PixelOf(double v) const;
    void AddCentred(const std::wstring& text, int32_t pixel, bool major);
    void RemoveOutside();
    bool HandToEnd(EndLabel& end);
    // The upward pass from the first tick (0, or the first multiple of the step at or above
    // min), then the downward pass; false at the first label that does not fit.
    template <class TextOf>
    bool PlaceTickPasses(double step, double top, TextOf text_of);
    // Tries as many labels as fit, then fewer: for n labels the step is step_of(range / n),
    // laid out by attempt(step), until one layout fits. Without one the list is empty.
    template <class StepOf, class Attempt>
    void TryFewerLabels(StepOf step_of, Attempt attempt);

    std::unique_ptr<AxeValuesCreator> creator_;
    bool keepInside_ = true;
    bool fallback_ = false;
    std::vector<AxeValue> ticks_;
    int32_t kind_ = kCreator;
    int32_t first_ = 0;
    int32_t last_ = 0;
    double min_;
    double max_ = 0.0;
    r6600::FILETIME baseTime_ = 0;
    int32_t gap_ = 0;
    AxeValue current_;
    LabelMeasure* dc_ = nullptr;  // during a generation only; not owned
    bool horizontal_ = true;
    EndLabel lowEnd_;
    EndLabel highEnd_;
    // The largest end of the labels placed so far and the smallest start (the interval ends,
    // widened by the gap, while none is placed).
    int32_t placedEnd_ = 0;
    int32_t placedStart_ = 0;
    bool passUp_ = true;
    int32_t textHeight_ = 0;
    int32_t width88888_ = 0;
    int32_t pitch_ = 1;
    bool generalFormat_ = true;
    bool exponentFormat_ = false;
    int32_t decimals_ = 0;
    double exponentScale_ = 1.0;
    std::wstring exponentText_;
};
