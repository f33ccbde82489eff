#include "texts/graph_texts.h"

#include "core/param_texts.h"

namespace texts {

GraphSection::GraphSection() : TextSection(L"Graph") {
    R6600_TEXTS_GRAPH(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

GraphSection& Graph() {
    static GraphSection section;
    return section;
}

GraphPropertiesDlgSection::GraphPropertiesDlgSection() : TextSection(L"GraphPropertiesDlg") {
    R6600_TEXTS_GRAPH_PROPERTIES_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

GraphPropertiesDlgSection& GraphPropertiesDlg() {
    static GraphPropertiesDlgSection section;
    return section;
}

}  // namespace texts
