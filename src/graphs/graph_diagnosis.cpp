/*
 * Gates drawing and header texts of the diagnosis graphs on the buffer's reading; a null buffer
 * counts as none, and progressText is emptied but not filled.
 */
#include "graphs/graph_diagnosis.h"

#include "storage/data_buffer.h"

bool CGraphDiagnosis::HasData() {
    return (buffer != nullptr && buffer->IsDataValid()) || !framed;
}

bool CGraphDiagnosis::IsPlotDrawable() {
    return !framed || (buffer != nullptr && CGraph::IsPlotDrawable());
}

void CGraphDiagnosis::PullNewData() {
    if (buffer != nullptr && buffer->IsDataValid()) {
        BuildSpeedText();
        BuildStatusMessage();
    } else {
        progressText.clear();
        speedText.clear();
        statusMessage.clear();
    }
}
