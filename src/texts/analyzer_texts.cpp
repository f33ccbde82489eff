#include "texts/analyzer_texts.h"

namespace texts {

AnalyzerSection::AnalyzerSection() : TextSection(L"Analyzer") {
    R6600_TEXTS_ANALYZER(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

AnalyzerSection& Analyzer() {
    static AnalyzerSection section;
    return section;
}

AnalyzerExportSection::AnalyzerExportSection() : TextSection(L"AnalyzerExport") {
    R6600_TEXTS_ANALYZER_EXPORT(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

AnalyzerExportSection& AnalyzerExport() {
    static AnalyzerExportSection section;
    return section;
}

}  // namespace texts
