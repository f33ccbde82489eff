/*
 * Lays out a result strip with one of two spectra above it and switches between them. The spectra
 * are sub-buffers of the one buffer and each is attached to its own graph at creation. The view
 * methods copy their frequency limits under the buffer lock, set up the phase spectrum where it is
 * used, make the graph visible and then set its abscissa window.
 */
#include "modules/wnd_mca.h"

#include <algorithm>

#include "graphs/axe.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_mca.h"
#include "storage/marks.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {

// Both spectra draw their amplitudes in dB over the given range.
void use_db_scale(r6600::DataBuffer* spectrum, double rangeDb) {
    // Null is accepted because OnCreate passes both sub-buffers on without a check.
    if (spectrum == nullptr)
        return;
    r6600::BufferLock guard(*spectrum);
    r6600::DataCellGraphSettings& s = spectrum->GetDataCell().graphSettings;
    s.axeY = Axe::kDb;
    s.rangeDb = rangeDb;
}

}  // namespace

bool WndMca::Create(ui::Window* parent, const gfx::Rect& rect, int controlId) {
    return CreateChild(parent, rect, controlId);
}

int WndMca::OnCreate() {
    strip_.SetFramed(false);
    r6600::DataBuffer* overall = buffer_.GetOverallBuffer();
    r6600::DataBuffer* phase = buffer_.GetPhaseBuffer(0);
    use_db_scale(overall, kRotorRangeDb);
    use_db_scale(phase, kRotorRangeDb);
    if (!strip_.Attach(this, &buffer_))
        return -1;
    // A missing spectrum is no error and leaves its graph without a buffer; only a failed attach
    // ends the creation.
    if (phase != nullptr && !phase_.Attach(this, phase))
        return -1;
    if (overall != nullptr && !rotor_.Attach(this, overall))
        return -1;
    phase_.Hide(0);
    shown_ = &rotor_;
    eccentricity_ = false;
    return 0;
}

void WndMca::OnSizeChanged(int width, int height) {
    // The strip has priority but never exceeds the panel: at a height of 100, a preferred 150
    // gives 100 and leaves the spectrum no height.
    const int stripHeight = std::clamp(int(strip_.PreferredHeight()), 0, height);
    strip_.ShowAt(gfx::Rect(0, height - stripHeight, width, height), 1);
    spectrumRect_ = gfx::Rect(0, 0, width, height - stripHeight);
    // Only the visible spectrum is placed; ShowSpectrum gives the other one spectrumRect_ when it
    // switches.
    if (shown_->GetBuffer() != nullptr)
        shown_->ShowAt(spectrumRect_, 0);
    Redraw();
}

void WndMca::DrawBuffer(gfx::DrawContext* dc) {
    if (dc == nullptr)
        return;
    if (const gfx::BrushPtr& brush = drawing_style().Brushes[style::MainBackgroundBrush])
        dc->FillRect(GetClientRect(), *brush);
}

bool WndMca::HasRotorBars() const {
    r6600::BufferLock guard(buffer_);
    const auto* s = buffer_.GetItemTypeParam().GetSettings<r6600::McsaSettings>();
    // The word is read as signed, so 0xFFFF counts as -1 and gives no rotor bars.
    return s != nullptr && int16_t(s->word2) > 0;
}

void WndMca::ShowSpectrum(CGraphSpectrum& graph) {
    // Without a buffer the previous graph stays, and shown_ with it, so the panel never switches
    // to an empty graph.
    if (shown_ == &graph || graph.GetBuffer() == nullptr)
        return;
    shown_->Hide(0);
    shown_ = &graph;
    graph.ShowAt(spectrumRect_, 0);
}

void WndMca::SetPhaseDisplay(double rangeDb, bool rotorBarMarks, bool harmonicMarks) {
    r6600::DataBuffer* phase = buffer_.GetPhaseBuffer(0);
    if (phase == nullptr)
        return;
    use_db_scale(phase, rangeDb);
    {
        r6600::BufferLock guard(*phase);
        auto& marks = phase->GetMarks();
        marks[r6600::DataBufferMca::kMarksRotorBar].visible = rotorBarMarks ? 1 : 0;
        marks[r6600::DataBufferMca::kMarksHarmonics].visible = harmonicMarks ? 1 : 0;
    }
    // The phase spectrum may already be shown for the other view.
    if (phase_.IsShown())
        phase_.Refresh();
}

void WndMca::ShowRotorView() {
    double from = 0.0;
    double to = 0.0;
    {
        r6600::BufferLock guard(buffer_);
        from = buffer_.frequencies.overallViewFrom;
        to = buffer_.frequencies.overallViewTo;
    }
    // eccentricity_ keeps its value here; the view queries test shown_ first.
    ShowSpectrum(rotor_);
    rotor_.SetXWindowByValues(from, to);
}

void WndMca::ShowEccentricityView() {
    if (!HasRotorBars())
        return;
    double from = 0.0;
    double to = 0.0;
    {
        r6600::BufferLock guard(buffer_);
        from = buffer_.frequencies.rotorBarViewFrom;
        to = buffer_.frequencies.rotorBarViewTo;
    }
    eccentricity_ = true;
    SetPhaseDisplay(kEccentricityRangeDb, true, false);
    // If phase_ is already shown this returns at once, and the refresh inside SetPhaseDisplay has
    // brought the new range and marks to the screen.
    ShowSpectrum(phase_);
    phase_.SetXWindowByValues(from, to);
}

void WndMca::ShowPowerQualityView() {
    double to = 0.0;
    {
        r6600::BufferLock guard(buffer_);
        to = buffer_.frequencies.harmonicsViewEnd;
    }
    eccentricity_ = false;
    SetPhaseDisplay(kRotorRangeDb, false, true);
    ShowSpectrum(phase_);
    phase_.SetXWindowByValues(0.0, to);
}

void WndMca::ToggleCursor() {
    const bool on = !rotor_.IsCursorShown();
    rotor_.SetCursorShown(on);
    phase_.SetCursorShown(on);
    Refresh();
}

void WndMca::Refresh() {
    for (CGraph* g : {static_cast<CGraph*>(&strip_), static_cast<CGraph*>(&rotor_),
                      static_cast<CGraph*>(&phase_)})
        if (g->GetBuffer() != nullptr)
            g->Refresh();
    Redraw();
}

void WndMca::Poll() {
    strip_.PollBuffer();
    rotor_.PollBuffer();
    phase_.PollBuffer();
}
