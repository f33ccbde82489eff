#pragma once
// Axe: the state of one axis of a plot area.
//
// It holds which values the axis shows and how that range is found (range mode: the data's
// automatic extremes, the default range the graph sets from its data, or a fixed range), how
// a raw data value becomes an axis value (the value chain: factor and offset, phase wrap,
// square, spectral scaling; then, on a dB axis, decibels), how an axis value becomes a pixel,
// the zoom and shift of the view inside the full range, the unit texts and the ticks
// (AxeValues).
//
// Values: raw values are data values as a buffer holds them; axis values are what the value
// chain makes of them (in dB on a dB axis). The full range is the source range through the
// value chain, rounded and widened by the axis's rules; the view range lies inside it after
// every zoom and shift. Pixels run from the first pixel (view low) to the last (view high),
// both moved by the pixel offset. Logarithmic axes are linear in log10 of the value, while
// their ranges stay in linear values.
//
// Ownership: the axis owns every transform it builds (one list, cleared on every rebuild).
// The pointers it hands out (pixel transforms, chains) are invalid after any operation that
// rebuilds: graphs fetch them again after configuring. The feedback object is not owned.
//
// Setters compare with the stored value and do nothing when it is equal (SetTickKind and
// SetMaxMargin store unconditionally), so graphs call them on every configuration pass.
// INVALID_VALUE marks a missing value; nothing reports an error. UI thread only; the axis
// takes no lock.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/filetime.h"
#include "core/unit.h"
#include "graphs/axe_values.h"
#include "value_display/transform.h"

namespace gfx {
class DrawContext;
}
namespace r6600 {
class DataCell;
}

class Axe;

// Receives the ranges an axis proposes by dragging and wheel zoom and applies them to every
// axis that moves with it (the kinds are in axe_feedback.h). The linked axes are not owned;
// the graph keeps its axes and its feedback objects alive together.
class AxeFeedbackI {
  public:
    virtual ~AxeFeedbackI() = default;
    virtual void OnNewRange(Axe& axis, double low, double high) = 0;

    // Appends the non-null axes (a0 first) and becomes the feedback of each.
    void AddAxes(Axe* a0, Axe* a1 = nullptr, Axe* a2 = nullptr, Axe* a3 = nullptr,
                 Axe* a4 = nullptr, Axe* a5 = nullptr);
    // Empties the list, then AddAxes.
    void SetAxes(Axe* a0, Axe* a1 = nullptr, Axe* a2 = nullptr, Axe* a3 = nullptr,
                 Axe* a4 = nullptr, Axe* a5 = nullptr);
    const std::vector<Axe*>& LinkedAxes() const { return axes_; }

  protected:
    std::vector<Axe*> axes_;  // not owned
};

class Axe {
  public:
    // Scale kinds.
    static constexpr int32_t kLinear = 0;
    static constexpr int32_t kLogarithmic = 1;
    static constexpr int32_t kDb = 2;
    // Range modes.
    static constexpr int32_t kAutomatic = 0;
    static constexpr int32_t kDefaultRange = 1;
    static constexpr int32_t kFixedRange = 2;

    using Range = std::pair<double, double>;

    // 0 .. 0.9 over the pixels 0 .. 1, linear, fixed range, identity value chain.
    Axe();
    ~Axe();
    Axe(const Axe&) = delete;
    Axe& operator=(const Axe&) = delete;

    // --- Building ---
    void ClearTransforms();
    // Value chain, dB transform, display chain, then the full range.
    void BuildValueTransforms();
    void BuildPixelTransforms(double low, double high);
    // Rebuilds the chains keeping a zoomed view on the same part of the data, then the pixel
    // transforms.
    void Rebuild();
    // Rebuilds with the view reset to the full range.
    void ResetView();

    // --- Setters ---
    void SetRangeMode(int32_t mode);
    // With dbLabels, kind 2 becomes a linear axis over values already in dB (dB labels);
    // the flag is stored even when the kind then compares equal.
    void SetScale(int32_t kind, bool dbLabels);
    void SetRoundRange(bool on);
    void SetRoundFixedMax(bool on);
    void SetSymmetric(bool on);
    void EnableZoom(bool on);
    void SetPhaseWrap(bool on);
    void SetSquared(bool on);
    void SetDbReference(double reference);
    void SetDbSpan(double span);
    void SetFactor(double factor);
    void SetOffset(double offset);
    void SetRangeFactor(double factor);
    void SetPixelRange(int32_t first, int32_t last);
    void SetPixelOffset(int32_t offset);
    void SetTickKind(int32_t kind);
    void SetMaxMargin(double margin) { maxMargin_ = margin; }
    void SetCeiling(double ceiling);
    void SetFeedback(AxeFeedbackI* feedback) { feedback_ = feedback; }
    void ResetAutoRange();

    // Ends at or beyond the largest float are ignored; the top gets the maximum margin; an
    // empty range is widened (to -1 .. 1 at 0, else by 1 % of the value each side).
    void SetFixedRange(double low, double high);
    // dataLow / dataHigh other than INVALID_VALUE replace the automatic extremes; (low, high)
    // becomes the default range, widening the extremes; a relative-dB axis takes high as its
    // 0 dB reference.
    void SetDataRange(double low, double high, double dataLow, double dataHigh);
    // Band, line and index axes: first .. last + 1 (or first + 1 .. last when reversed),
    // fixed, linear, pixel offset 1.
    void SetIndexRange(int32_t first, int32_t last);
    // The view moved into the full range keeping its span, then clipped to it.
    void SetView(double low, double high);
    // A view of fraction x the full span around the centre.
    void SetViewAround(double centre, double fraction);
    // Brings a raw value into view, centring the view on it when it lies outside.
    void ShowValue(double raw);

    // --- Zoom and shift (the view inside the full range) ---
    void SaveViewRange() { dragOrigin_ = view_; }
    // Proposes the remembered view moved by the values between the two pixels.
    void DragTo(int32_t startPixel, int32_t currentPixel);
    // Proposes the range that keeps the value under the pixel there, zoomed by the factor.
    void ZoomAtPixel(int32_t pixel, double factor);
    // Zoom enabled and both full-range ends map to pixels (false for an end that is NaN).
    bool CanZoom() const;
    bool ZoomIn();
    bool ZoomInAt(double raw);
    void ZoomOut();
    void ZoomOutAt(double raw);
    void ShiftDown();
    void ShiftUp();

    // --- Ticks ---
    void UpdateTicks(LabelMeasure& dc);
    void UpdateTicks(gfx::DrawContext& dc);
    void UpdateDateTimeTicks(LabelMeasure& dc, r6600::FILETIME base);
    void UpdateElapsedTimeTicks(LabelMeasure& dc);

    // --- Set-ups from a data cell's definition and graph settings ---
    // Spectrum amplitude axes: display unit, detection, spectral scaling (power and density
    // modes), dB or linear scale, texts; then the fixed range 0 .. the fixed maximum.
    void SetupAmplitudeAxis(const r6600::DataCell& cell);
    // The second amplitude axis of a spectrum (real and imaginary parts): -M .. M.
    void SetupSymmetricAxis(const r6600::DataCell& cell);
    // Orders trends: display unit and detection, linear.
    void SetupOrderAxis(const r6600::DataCell& cell);

    // --- Queries ---
    // The source range of the range mode (the automatic extremes fall back to the default
    // range while none are known).
    Range GetSourceRange() const;
    // The 0 dB reference in axis values: the value chain of the reference, divided by the
    // spectral factor unless the axis is relative-dB.
    double GetDbReference() const;
    // Display unit text, " / " and the reference with 3 significant digits.
    std::wstring GetReferenceText() const;
    // A shown value back to the raw coordinate (an index for an x axis): the display chain
    // inverted; INVALID_VALUE and any value of an axis without a chain come back unchanged.
    // The result may be non-finite (a logarithm's inverse of a huge value, a square root of
    // a negative one): callers that need an index check it.
    double Inverse(double value) const;

    Range GetView() const { return view_; }
    Range GetFullRange() const { return full_; }
    Range GetFixedRange() const { return fixed_; }
    Range GetDefaultRange() const { return default_; }
    // The drawable width of one band: the pixel distance from value 0 to value 1 through the
    // data pixel transform, minus 1.
    double StepWidth() const;
    int32_t GetFirstPixel() const { return firstPixel_; }
    int32_t GetLastPixel() const { return lastPixel_; }
    int32_t GetPixelOffset() const { return pixelOffset_; }
    int32_t GetScaleKind() const { return scaleKind_; }
    int32_t GetRangeMode() const { return rangeMode_; }
    bool IsSquared() const { return squared_; }
    bool IsZoomEnabled() const { return zoomEnabled_; }
    double GetFactor() const { return factor_; }
    double GetOffset() const { return offset_; }
    double GetSpectralFactor() const { return spectralFactor_; }
    double GetDensityDivisor() const { return densityDivisor_; }
    int32_t GetConversionOrder() const { return conversionOrder_; }
    const r6600::Unit& GetDisplayUnit() const { return displayUnit_; }
    const std::wstring& GetDataUnitText() const { return dataUnitText_; }
    const std::wstring& GetDisplayUnitText() const { return displayUnitText_; }
    const std::wstring& GetTitle() const { return title_; }
    // Raw value to linear axis value; raw to axis value (with dB); axis value to pixel; raw
    // value to pixel. Valid until the next rebuild.
    const Transform* GetValueChain() const { return valueChain_; }
    const Transform* GetDisplayChain() const { return displayChain_; }
    const TransformLin3* GetAxisPixelTransform() const { return axisPixel_; }
    const TransformLin3* GetDataPixelTransform() const { return dataPixel_; }
    AxeValues& GetValues() { return values_; }
    const AxeValues& GetValues() const { return values_; }

  private:
    // What a set-up from a data cell decides (the phase wrap is off in all of them).
    struct Configuration {
        bool relativeDb;
        r6600::Unit dataUnit;
        r6600::Unit displayUnit;
        int32_t scaleKind;
        int32_t rangeMode;
        bool squared;
        double factor;
        double offset;
        int32_t order;
        double dbReference;
        double dbSpan;
        double spectralFactor;
        double densityDivisor;
    };
    // Stores the configuration; a change of anything but the spectral scaling resets the
    // view, a change of the spectral scaling alone rebuilds keeping it.
    void Configure(const Configuration& c);

    template <class T, class... Args>
    T* Own(Args&&... args);
    void AdjustRange(double& low, double& high) const;
    // The view fitted into the full range keeping its span.
    Range FitView(double low, double high) const;
    // The view of a zoom about the anchor with the half span, fitted; unchanged when it
    // would be the whole full range.
    void ZoomAbout(double anchor, double half_span);
    // The fixed point of ZoomIn and ZoomOut: an end of the view that is also an end of the
    // full range at 0 (on logarithmic and dB axes the low end), else the centre.
    double ZoomAnchor() const;
    bool IsLogLike() const { return scaleKind_ != kLinear; }

    double ceiling_ = INVALID_VALUE;
    AxeFeedbackI* feedback_ = nullptr;  // not owned
    int32_t scaleKind_ = kLinear;
    int32_t rangeMode_ = kFixedRange;
    int32_t tickKind_ = 0;
    bool roundRange_ = true;
    bool roundFixedMax_ = false;
    bool symmetric_ = true;
    bool zoomEnabled_ = true;
    bool phaseWrap_ = false;
    bool squared_ = false;
    bool relativeDb_ = false;
    bool dbLabels_ = false;
    double factor_ = 1.0;
    double offset_ = 0.0;
    int32_t conversionOrder_ = 0;
    double rangeFactor_ = 1.0;
    double dbReference_ = 1.0;
    double dbSpan_ = 0.0;
    double spectralFactor_ = 1.0;
    double densityDivisor_ = 1.0;
    int32_t pixelOffset_ = 0;
    int32_t firstPixel_ = 0;
    int32_t lastPixel_ = 1;
    Range default_{0.0, 0.9};
    Range auto_{INVALID_VALUE, -INVALID_VALUE};
    Range fixed_{0.0, 0.9};
    Range view_{0.0, 0.9};
    Range full_{0.0, 0.9};
    Range dragOrigin_{0.0, 0.9};
    double maxMargin_ = 0.0;
    const Transform* valueChain_ = nullptr;
    const Transform* dbTransform_ = nullptr;
    const Transform* displayChain_ = nullptr;
    const TransformLin3* axisPixel_ = nullptr;
    const TransformLin3* dataPixel_ = nullptr;
    std::vector<std::unique_ptr<Transform>> owned_;
    r6600::Unit dataUnit_;
    r6600::Unit displayUnit_;
    std::wstring dataUnitText_;
    std::wstring displayUnitText_;
    std::wstring title_;
    AxeValues values_;
};

// A raw value through the axis into what it shows (its display chain; unchanged without one).
double axis_display_value(const Axe& axis, double raw);
