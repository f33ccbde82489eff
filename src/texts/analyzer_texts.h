#pragma once
// Analyser list titles, graph page captions and the copiers' error messages.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Analyzer": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_ANALYZER(TEXT, LOCAL) \
    TEXT(Actual, L"Actual", L"Actual", nullptr) \
    TEXT(TrendHistory, L"TrendHistory", L"Trend/History", nullptr) \
    TEXT(RouteList, L"RouteList", L"Route List", nullptr) \
    TEXT(MachineList, L"MachineList", L"Machine List", nullptr) \
    TEXT(PointList, L"PointList", L"Point List", nullptr) \
    TEXT(MeasList, L"MeasList", L"Meas List", nullptr) \
    TEXT(Level1List, L"Level1List", L"L1 List", nullptr) \
    TEXT(SetList, L"SetList", L"Set List", nullptr) \
    TEXT(TrendList, L"TrendList", L"Trend List", nullptr) \
    TEXT(Graph, L"Graph", L"Graph", nullptr) \
    TEXT(NoMeasurement, L"NoMeasurement", L"No Measurements", nullptr) \
    TEXT(Maximalized, L"Maximalized", L"maximalized", nullptr) \
    TEXT(RecordList, L"RecordList", L"Record List", nullptr)
// clang-format on

// Section "Analyzer": List titles, views and graph page captions of the analyser.
class AnalyzerSection : public TextSection {
  public:
    AnalyzerSection();

    R6600_TEXTS_ANALYZER(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
AnalyzerSection& Analyzer();

// Entries of "AnalyzerExport": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_ANALYZER_EXPORT(TEXT, LOCAL) \
    TEXT(CannotOpen, L"CannotOpen", L"Cannot open %s", L"%s will be replaced with name of project") \
    TEXT(CannotExport, L"CannotExport", L"Cannot export %s", L"%s will be replaced with name of project") \
    TEXT(ProjectIsStructured, L"ProjectIsStructured", L"Project is structured", nullptr) \
    TEXT(CannotSave, L"CannotSave", L"Cannot save %s", L"%s will be replaced with name of project")
// clang-format on

// Section "AnalyzerExport": Error messages of the copiers that write measured data into a project.
class AnalyzerExportSection : public TextSection {
  public:
    AnalyzerExportSection();

    R6600_TEXTS_ANALYZER_EXPORT(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
AnalyzerExportSection& AnalyzerExport();

}  // namespace texts
