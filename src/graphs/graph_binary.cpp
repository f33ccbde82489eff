/*
 * Shows a binary buffer's state byte as text. PullNewData refreshes only the speed and status
 * texts; the value itself is formatted anew in each DrawPlot.
 */
#include "graphs/graph_binary.h"

#include "params/data_cell_type_param.h"
#include "storage/data_buffer_binary.h"
#include "value_display/transform.h"

CGraphBinary::CGraphBinary() {
    heightClass = 0;
}

void CGraphBinary::PullNewData() {
    if (buffer != nullptr && buffer->IsDataValid()) {
        BuildSpeedText();
        BuildStatusMessage();
    } else {
        speedText.clear();
        statusMessage.clear();
    }
}

void CGraphBinary::FormatBinaryState() {
    // The cast gives null for a null buffer or another buffer type, and the value then shows as
    // state 0.
    const auto* b = dynamic_cast<const r6600::DataBufferBinary*>(buffer);
    FormatBinaryValue(b != nullptr ? b->state : 0);
}

void CGraphBinary::DrawPlot(gfx::DrawContext& dc) {
    FormatBinaryState();
    const bool canAverage = buffer != nullptr && buffer->GetTypeParam().CanAverage();
    frameArea.DrawValuePanelPlain(dc, valueText, statisticsTable, INVALID_VALUE, INVALID_VALUE,
                                  false, canAverage);
    DrawStatusMessageAt(dc, frameArea);
}
