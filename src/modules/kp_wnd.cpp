/*
 * Shows one calibration record as numbers, a text line and three graphs over buffers the window
 * owns. The constructor prepares the unit and the buffers, so both exist when OnCreate builds the
 * children on them. OnSize turns the client size into a layout and moves the children, while
 * ShowResults only changes what they show. The view setting in config_ picks the main field, and
 * the layout, the fonts and the text line follow that one choice.
 */
#include "modules/kp_wnd.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "core/app_constants.h"
#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "core/filetime.h"
#include "core/text_utils.h"
#include "engine/remote/calib_stats.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_orda.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_time.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"

namespace {

constexpr int32_t kTimeId = 1;
constexpr int32_t kSpectrumId = 2;
constexpr int32_t kOrdersId = 3;
// The value part of every field is as wide as this many zeros and a point.
constexpr int32_t kValueDigits = 12;
// Used twice: as the text line's font in OnCreate and for its height in ComputeLayout. Both must
// name the same font or the text no longer fits its rectangle.
constexpr int kTextLineFont = 2;

struct FieldText {
    const wchar_t* label;
    bool outputUnit;  // else the fixed unit below
    const wchar_t* unit;
};

// The order is a contract: ShowResults fills fields by index, and MainField counts on 3 to 5 being
// the frequency group and 6 to 8 the RMS group, each as median, deviation, percent.
constexpr FieldText kFields[KpWnd::kFieldCount] = {
    {L"n:", false, L""},     {L"thd:", false, r6600::kPercentSign}, {L"f:", false, L"Hz"},
    {L"dvt:", false, L"Hz"}, {L"dvt:", false, r6600::kPercentSign}, {L"RMS:", true, L""},
    {L"dvt:", true, L""},    {L"dvt:", false, r6600::kPercentSign},
};

const gfx::FontPtr& program_font(int n) {
    return FontTableNormal().At(n);
}

// Six decimals are fixed, so a field of kValueDigits places has six left before the point:
// 999999.999999 just fills it, and a minus sign needs room too.
std::wstring six(double value) {
    return fmt::sprintf(L"%.6f", value);
}

// The median, the deviation from it and that in percent; "-" for no deviation.
void fill_statistics(const std::vector<double>& series, LabeledValueDisplay& median,
                     LabeledValueDisplay& deviation, LabeledValueDisplay& percent) {
    // The deviation is taken from the unrounded median, not from the text shown. With a deviation
    // of exactly 0 the percentage is not computed at all.
    const double m = SeriesMedian(series);
    const double d = MaxAbsDeviation(m, series);
    median.SetValue(six(m));
    deviation.SetValue(d == 0.0 ? L"-" : six(d));
    percent.SetValue(d == 0.0 ? L"-" : six(DeviationPercent(m, d)));
}

// Both callers in ShowResults hold the buffer's lock and have written the samples before they
// append the record. length is the count of valid values, not of bytes.
void append_record(r6600::DataBuffer& buffer, int32_t length) {
    r6600::DataRecordHeader header;
    header.SetItemId(buffer.GetItemId());
    // Read once, so that the record time and the start time are identical.
    const r6600::FILETIME now = r6600::local_time_now();
    header.SetRecordTime(now);
    header.SetStartTime(now);
    header.SetDataLength(length);
    header.SetAverages(1);
    buffer.AppendRecord(header, true, true);
}

}  // namespace

// The limit counts bytes, not characters: "µm" takes three bytes in UTF-8, so a limit of 2 keeps
// "µ" and a limit of 1 keeps nothing.
std::string utf8_cut(const std::wstring& text, std::size_t bytes) {
    std::string out = r6600::to_utf8(text);
    r6600::cut_text(out, bytes, true);
    return out;
}

KpWnd::KpWnd(const KpConfig& config) : config_(config) {
    // Zero-filled first, so a shorter unit text is followed by zeros. The cut to bytes.size()
    // keeps the copy below inside the array.
    std::array<char, r6600::Unit::kUserTextBytes> bytes{};
    const std::string text = utf8_cut(config.output.unit, bytes.size());
    std::copy(text.begin(), text.end(), bytes.begin());
    // 65001 is the code page number of UTF-8 and must match the encoding utf8_cut produced.
    unit_ = r6600::Unit::FromFields(r6600::Unit::kSerializedSize, r6600::kUnitTypeUser,
                                    r6600::kNoPrefix, bytes, 65001);
    const KpBoard& board = config.meas.board;

    r6600::DataCellTypeParam time;
    time.type = r6600::DataTypeTime;
    time.LoadDefaultSettings();
    // If the settings are not of the expected type the pointer is null and the defaults stay; the
    // buffer is still made below.
    if (auto* s = time.GetSettings<r6600::TimeSettings>()) {
        s->channel = board.channel;
        s->fs = static_cast<float>(board.fsc);
        s->numSamples = static_cast<int32_t>(config.meas.proc.measLen);
        s->unit = unit_;
    }
    r6600::DataCellTypeParam spectrum;
    spectrum.type = r6600::DataTypeSpec;
    spectrum.LoadDefaultSettings();
    if (auto* s = spectrum.GetSettings<r6600::SpectrumSettings>()) {
        s->channel = board.channel;
        // The frequency range follows from the sampling rate: a rate of 25600 gives a range of
        // 10000.
        s->range = static_cast<float>(board.fsc / 2.56);
        s->unit = unit_;
        spectrumLines_ = s->lines;
    }
    r6600::DataCellTypeParam orders;
    orders.type = r6600::DataTypeOrders;
    orders.LoadDefaultSettings();
    if (auto* s = orders.GetSettings<r6600::OrdersSettings>()) {
        s->channel = board.channel;
        s->unit = unit_;
    }
    time_.Reset(time, kTimeId);
    spectrum_.Reset(spectrum, kSpectrumId);
    orders_.Reset(orders, kOrdersId);
}

KpWnd::~KpWnd() {
    // The graphs read the buffers: they go first.
    timeGraph_.DestroyWindow();
    spectrumGraph_.DestroyWindow();
    ordersGraph_.DestroyWindow();
}

bool KpWnd::Create(ui::Window* parent, const gfx::Rect& rect, int controlId) {
    return ui::Window::Create(L"KpWnd", L"", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPCHILDREN,
                              rect, parent, controlId);
}

// The children are created without a useful position; OnSize places them later. The first failure
// returns -1, which reports that the window could not be built.
int KpWnd::OnCreate() {
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldText& f = kFields[i];
        if (!fields_[static_cast<size_t>(i)].Create(this, f.label,
                                                    f.outputUnit ? unit_.GetText() : f.unit))
            return -1;
    }
    textLine_.font = program_font(kTextLineFont);
    if (!textLine_.CreateChild(this, gfx::Rect(), -1))
        return -1;
    if (!timeGraph_.Attach(this, time_.Get()) || !spectrumGraph_.Attach(this, spectrum_.Get()) ||
        !ordersGraph_.Attach(this, orders_.Get()))
        return -1;
    return 0;
}

bool KpWnd::OnEraseBkgnd(gfx::DrawContext& dc) {
    dc.FillSolidRect(GetClientRect(), drawing_style().Colors[0]);
    return true;
}

// Changes no window, so it can be called for any size. Fonts are chosen first, because every
// position below is a sum of the text sizes measured in them.
KpWnd::Layout KpWnd::ComputeLayout(int w, int h) const {
    Layout layout;
    const int mainIndex = MainField() - 1;

    // The seven small fields: the largest of fonts 4 .. 0 in which three columns fit.
    int L = 0, U = 0, V = 0, R = 0;
    layout.smallFont = 0;
    gfx::DrawContext dc;  // measures in the font selected into it
    for (int n = 4; n >= 0; --n) {
        dc.SelectFont(program_font(n));
        // Reset for each font, otherwise the widths of a larger font that failed would carry over.
        // The main field is left out because it is measured in its own font.
        L = U = 0;
        for (int i = 0; i < kFieldCount; ++i) {
            if (i == mainIndex)
                continue;
            const LabeledValueDisplay& f = fields_[static_cast<size_t>(i)];
            L = std::max(L, f.MeasureLabel(dc).cx);
            U = std::max(U, f.MeasureUnit(dc).cx);
        }
        const gfx::Size value = LabeledValueDisplay::MeasureValueSample(dc, kValueDigits);
        V = value.cx;
        R = value.cy;
        // The 44 pixels cover the two gaps of 20 between the columns and 4 to spare. With w = 800
        // a column may be 252 wide, as 3 * 252 = 756.
        if (3 * (L + V + U) <= w - 44 && R <= h / 8) {
            layout.smallFont = n;
            break;
        }
        if (n == 0) {
            // None fits: font 0 with its sizes (already measured).
            layout.smallFont = 0;
        }
    }

    // The main field: the largest of fonts 29 .. 0 in which its line fits.
    const LabeledValueDisplay& mainField = fields_[static_cast<size_t>(mainIndex)];
    // Declared outside the loop because the placement needs them. If no font fits, they hold the
    // sizes of font 0, the last one tried, and mainFont stays 0.
    int mainL = 0, mainV = 0, mainU = 0, M = 0;
    layout.mainFont = 0;
    for (int n = 29; n >= 0; --n) {
        dc.SelectFont(program_font(n));
        const gfx::Size label = mainField.MeasureLabel(dc);
        mainL = label.cx;
        mainV = LabeledValueDisplay::MeasureValueSample(dc, kValueDigits).cx;
        mainU = mainField.MeasureUnit(dc).cx;
        M = label.cy;
        if (mainL + mainV + mainU <= w - 40 && M <= h / 6) {
            layout.mainFont = n;
            break;
        }
    }

    const int C = L + V + U;
    // Centres the three columns with their gaps. For w = 800 and C = 252 they start at 2, 274 and
    // 546, and the last ends at 798.
    const int x0 = w / 2 - (3 * C + 40) / 2;
    const int column[3] = {x0, x0 + C + 20, x0 + 2 * C + 40};
    // Takes the 1-based field number. Every column uses the same L, V and U, so labels, values and
    // units line up from row to row.
    auto place = [&](int field, int col, int top, int bottom) {
        FieldPlace& p = layout.fields[static_cast<size_t>(field - 1)];
        p.x0 = column[col];
        p.x1 = p.x0 + L;
        p.x2 = p.x1 + V;
        p.x3 = p.x2 + U;
        p.top = top;
        p.bottom = bottom;
    };
    // Rows are 2 pixels apart. With R = 20 and M = 60 they run 2 to 22, 24 to 44, 46 to 106 for
    // the main field and 108 to 128.
    place(1, 0, 2, R + 2);
    place(2, 1, 2, R + 2);
    // First field of the group that is not the main one. Its three fields fill the second row; the
    // main group's two deviations go below the main field, in columns 1 and 2.
    const int other = config_.kt7.view == 1 ? 6 : 3;
    for (int k = 0; k < 3; ++k)
        place(other + k, k, R + 4, 2 * R + 4);
    FieldPlace& m = layout.fields[static_cast<size_t>(mainIndex)];
    m.x0 = w / 2 - (mainL + mainV + mainU) / 2;
    m.x1 = m.x0 + mainL;
    m.x2 = m.x1 + mainV;
    m.x3 = m.x2 + mainU;
    m.top = 2 * R + 6;
    m.bottom = 2 * R + 6 + M;
    const int rowBottom = 3 * R + M + 8;
    place(MainField() + 1, 1, 2 * R + M + 8, rowBottom);
    place(MainField() + 2, 2, 2 * R + M + 8, rowBottom);

    const int textTop = rowBottom + 1;
    layout.text = gfx::Rect(10, textTop, 10 + (w - 12),
                            textTop + 2 * font_height(program_font(kTextLineFont)));
    const int T = layout.text.bottom + 1;
    // The division drops a remainder, which the last graph takes up by ending at h - 1. With h =
    // 600 and T = 200, K is 133 and the graphs span 201 to 333, 334 to 466 and 467 to 599.
    const int K = (h - T) / 3;
    layout.time = gfx::Rect(1, T + 1, w - 2, T + K);
    layout.spectrum = gfx::Rect(1, T + K + 1, w - 2, T + 2 * K);
    layout.orders = gfx::Rect(1, T + 2 * K + 1, w - 2, h - 1);
    return layout;
}

void KpWnd::OnSize(int cx, int cy) {
    // ComputeLayout needs both sizes above 0; at an empty size the children keep their last
    // places.
    if (cx == 0 || cy == 0)
        return;
    const Layout layout = ComputeLayout(cx, cy);
    const int mainIndex = MainField() - 1;
    for (int i = 0; i < kFieldCount; ++i) {
        LabeledValueDisplay& f = fields_[static_cast<size_t>(i)];
        f.SetFont(program_font(i == mainIndex ? layout.mainFont : layout.smallFont));
        const FieldPlace& p = layout.fields[static_cast<size_t>(i)];
        f.Move(p.x0, p.x1, p.x2, p.x3, p.top, p.bottom);
    }
    textLine_.MoveWindow(layout.text, false);
    timeGraph_.ShowAt(layout.time, 0);
    spectrumGraph_.ShowAt(layout.spectrum, 1);
    ordersGraph_.ShowAt(layout.orders, 2);
    Invalidate();
}

void KpWnd::ShowResults(const KpResults& results) {
    const std::vector<double>& values = results.series[0];
    const std::vector<double>& frequencies = results.series[1];
    r6600::DataBuffer* buffers[] = {time_.Get(), spectrum_.Get(), orders_.Get()};
    // The first series alone decides whether there is a result. Further down, each graph's series
    // is tested on its own, so one graph can be empty beside filled ones.
    if (values.empty()) {
        for (LabeledValueDisplay& f : fields_)
            f.SetValue(L"");
        for (r6600::DataBuffer* b : buffers) {
            r6600::BufferLock guard(*b);
            b->ResetData();
        }
    } else {
        fields_[0].SetValue(fmt::sprintf(L"%d", static_cast<int>(values.size())));
        fields_[1].SetValue(L"-");
        fill_statistics(frequencies, fields_[2], fields_[3], fields_[4]);
        fill_statistics(values, fields_[5], fields_[6], fields_[7]);

        const std::vector<double>& view = results.series[2];
        {
            auto& time = static_cast<r6600::DataBufferTime&>(*time_.Get());
            // The lock lasts to the end of this block. The blocks below do the same, so one buffer
            // is locked at a time and none by this method when the graphs are refreshed.
            r6600::BufferLock guard(time);
            if (!view.empty()) {
                timeSamples_ = static_cast<int32_t>(view.size());
                // The buffer must get its new length before the copy, which writes view.size()
                // samples and as many flags into it.
                time.SetLength(timeSamples_);
                std::copy(view.begin(), view.end(), time.samples.begin());
                std::fill_n(time.flags.begin(), view.size(), uint8_t{0});
                r6600::waveform_range(view.data(), timeSamples_, time.minimum, time.maximum);
                append_record(time, timeSamples_);
            } else {
                time.ResetData();
            }
        }
        const std::vector<double>& lines = results.series[3];
        {
            auto& spectrum = static_cast<r6600::DataBufferSpec&>(*spectrum_.Get());
            r6600::BufferLock guard(spectrum);
            if (!lines.empty()) {
                spectrumLines_ = static_cast<int32_t>(lines.size());
                spectrum.SetLength(spectrumLines_);
                std::copy(lines.begin(), lines.end(), spectrum.amplitude.begin());
                append_record(spectrum, spectrumLines_);
            } else {
                spectrum.ResetData();
            }
        }
        const std::vector<double>& orders = results.series[4];
        {
            auto& buffer = static_cast<r6600::DataBufferOrda&>(*orders_.Get());
            r6600::BufferLock guard(buffer);
            if (!orders.empty()) {
                // The orders buffer has a fixed size, so surplus orders are dropped. Clearing it
                // first keeps values of an earlier, longer record from showing behind a shorter
                // one.
                const std::size_t n = std::min(orders.size(), buffer.amplitude.size());
                buffer.amplitude.fill(0.0);
                std::copy_n(orders.begin(), n, buffer.amplitude.begin());
                // Only the n orders that were kept count for the scale, not the dropped ones.
                buffer.scaleMaximum = *std::max_element(orders.begin(), orders.begin() + n);
                append_record(buffer, static_cast<int32_t>(n));
            } else {
                buffer.ResetData();
            }
        }
    }
    timeGraph_.Refresh();
    spectrumGraph_.Refresh();
    ordersGraph_.Refresh();

    const std::vector<double>& listed = config_.kt7.view == 1 ? frequencies : values;
    std::wstring line;
    // Starts at the last kTextLineValues entries: 25 values start at index 15, 4 values at 0.
    // Taking the minimum first keeps the unsigned subtraction from wrapping.
    for (std::size_t i = listed.size() - std::min<std::size_t>(listed.size(), kTextLineValues);
         i < listed.size(); ++i)
        line += fmt::sprintf(L"%.6f; ", listed[i]);
    textLine_.SetText(line);
}
