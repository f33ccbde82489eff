/*
 * Stacks a judgement graph, an optional orders band, a spectrum and a diagnosis text, all fed from
 * the holder's buffer. OnCreate attaches the graphs to the buffer and its sub-buffers, and a size
 * change places them and ends in a full refresh. Zoom and diagnosis are derived from the buffer
 * separately, after the graphs have taken their data.
 */
#include "modules/wnd_tevra.h"

#include <algorithm>

#include "core/data_record_header.h"
#include "graphs/tevra_buffer_holder.h"
#include "graphs/tevra_result_view.h"
#include "storage/data_buffer_tevra.h"
#include "widgets/drawing_style.h"

namespace {

// The text line height of the layout, at least one pixel.
int line_height() {
    // The minimum keeps the bands from collapsing when the style gives a height of 0.
    return std::max(1, int(drawing_style().Metrics.normalLineHeight));
}

}  // namespace

bool WndTevra::Create(ui::Window* parent, const gfx::Rect& rect, int controlId) {
    return CreateChild(parent, rect, controlId);
}

int WndTevra::OnCreate() {
    judgement_.SetFramed(false);
    r6600::DataBufferTevra* buffer = holder_.Buffer();
    if (buffer != nullptr) {
        if (!judgement_.Attach(this, buffer))
            return -1;
        // A missing sub-buffer is accepted and its graph stays unattached, which is why later code
        // tests GetBuffer.
        if (r6600::DataBuffer* s = buffer->GetSubBuffer(kSpectrumSub);
            s && !spectrum_.Attach(this, s))
            return -1;
        if (r6600::DataBuffer* o = buffer->GetSubBuffer(kOrdersSub); o && !orders_.Attach(this, o))
            return -1;
    }
    if (!diagnosis_.CreateChild(this, gfx::Rect(0, 0, 0, 0), 0))
        return -1;
    // The panel only shows: keys and pointer stay with the module.
    EnableWindow(false);
    return 0;
}

void WndTevra::OnSizeChanged(int width, int height) {
    const int l = line_height();
    // Three lines at least, or what the judgement's bars need; the orders band holds its
    // header and one line of values.
    const int judgementBottom = 1 + std::max(3 * l, int(judgement_.PreferredHeight()));
    if (judgement_.GetBuffer() != nullptr)
        judgement_.ShowAt(gfx::Rect(1, 1, width - 1, judgementBottom), 0);
    // With a line height of 20 and a judgement bottom of 61, the orders take 63 to 103 and the
    // spectrum starts at 105; without a known speed it starts at 63.
    int top = judgementBottom + 2;
    if (orders_.GetBuffer() != nullptr) {
        if (holder_.speedKnown) {
            orders_.ShowAt(gfx::Rect(1, top, width - 1, top + 2 * l), 1);
            top += 2 * l + 2;
        } else {
            orders_.Hide(1);
        }
    }
    const int textHeight = diagnosis_.GetHeightForLines(4);
    diagnosis_.MoveWindow(gfx::Rect(1, height - textHeight, width - 1, height));
    if (spectrum_.GetBuffer() != nullptr)
        spectrum_.ShowAt(gfx::Rect(1, top, width - 1, height - textHeight - 2), 2);
    Refresh();
}

double WndTevra::ZoomLimit(double speedHz) {
    // The negated comparison also catches NaN, which a plain test for zero or less would let
    // through.
    if (!(speedHz > 0.0))
        return 0.0;
    double upper = 800.0;
    double candidate = 400.0;
    // A speed of 25 Hz needs more than 125 Hz: 400 and 200 pass, 100 does not, so the result is
    // 200. At 100 Hz even 400 is too low and 800 stays. The positive speed guarantees that the
    // halving ends.
    while (candidate > 5.0 * speedHz) {
        upper = candidate;
        candidate /= 2.0;
    }
    return upper;
}

void WndTevra::ZoomSpectrum() {
    r6600::DataBufferTevra* buffer = holder_.Buffer();
    if (buffer == nullptr || spectrum_.GetBuffer() == nullptr)
        return;
    double speed = 0.0;
    {
        r6600::BufferLock guard(*buffer);
        // An incomplete reading leaves the present zoom in place.
        if (!buffer->IsReadingComplete())
            return;
        speed = buffer->GetHeader().GetSpeed();
    }
    const double upper = ZoomLimit(speed);
    if (upper > 0.0)
        spectrum_.SetXWindowByValues(0.0, upper);
}

void WndTevra::ShowDiagnosis() {
    r6600::DataBufferTevra* buffer = holder_.Buffer();
    std::wstring text;
    if (buffer != nullptr) {
        TevraResultView view;
        view.Bind(buffer);
        r6600::BufferLock guard(*buffer);
        text = view.DiagnosisText();
    }
    // Without a buffer the text is empty, which clears the previous diagnosis.
    diagnosis_.SetText(text);
}

void WndTevra::Refresh() {
    for (CGraph* g : {static_cast<CGraph*>(&judgement_), static_cast<CGraph*>(&spectrum_),
                      static_cast<CGraph*>(&orders_)})
        if (g->GetBuffer() != nullptr)
            g->Refresh();
    ZoomSpectrum();
    ShowDiagnosis();
    Redraw();
}

void WndTevra::Poll() {
    r6600::DataBufferTevra* buffer = holder_.Buffer();
    if (buffer == nullptr)
        return;
    // Taken before the graphs poll, so the decision below does not depend on what polling does to
    // the buffer.
    bool fresh = false;
    {
        r6600::BufferLock guard(*buffer);
        fresh = buffer->HasNewData();
    }
    judgement_.PollBuffer();
    orders_.PollBuffer();
    spectrum_.PollBuffer();
    if (fresh) {
        ZoomSpectrum();
        ShowDiagnosis();
    }
}
