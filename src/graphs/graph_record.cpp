/*
 * Shows the running time of a recording as a title, followed by the planned length if there is
 * one, and a waiting text while the trigger is pending. The planned length is formatted once at
 * configuration, the elapsed time at each drawing.
 */
#include "graphs/graph_record.h"

#include "graphs/plot_style.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_record.h"
#include "texts/datetime_texts.h"
#include "texts/status_texts.h"

CGraphRecord::CGraphRecord() {
    heightClass = 0;
}

void CGraphRecord::ConfigureFromMeasurement() {
    CGraph::ConfigureFromMeasurement();
    // Cleared before the null check, so no length of an earlier measurement stays in the title.
    lengthText_.clear();
    if (buffer == nullptr)
        return;
    const auto* recording = buffer->GetTypeParam().GetSettings<r6600::RecordingSettings>();
    const int64_t length = recording != nullptr ? recording->trigger.GetLengthTicks() : 0;
    if (length != 0)
        lengthText_ = format_duration_hms(length);
}

void CGraphRecord::PullNewData() {
    BuildStatusMessage();
}

void CGraphRecord::DrawPlot(gfx::DrawContext& dc) {
    // A buffer of another type, or none, gives a null record: the time then counts as 0 and no
    // waiting text appears.
    const auto* record = dynamic_cast<const r6600::DataBufferRecord*>(buffer);
    const int64_t recorded = record != nullptr ? record->recordState.recordedTime : 0;
    const std::wstring elapsed = format_duration_hms(recorded);
    drawnTitle_ = lengthText_.empty() ? elapsed : elapsed + L" / " + lengthText_;
    frameArea.DrawTitle(dc, drawnTitle_, L"");
    drewWaiting_ = record != nullptr && record->recordState.waitingForTrigger;
    if (drewWaiting_) {
        const gfx::FontPtr old = dc.SelectFont(smallFont ? smallFont : plot::axis_font());
        frameArea.DrawHeaderTextRight(dc, texts::DeviceMsg().WaitingTrig, 0);
        dc.SelectFont(old);
    }
    DrawStatusMessageBelow(dc, frameArea);
}
