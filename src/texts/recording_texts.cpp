/*
 * Fills four text sections and hands out one shared object of each. A constructor passes the
 * section name to the base class and expands its table macro, the same table that declares the
 * members in the header.
 */
#include "texts/recording_texts.h"

#include "core/param_texts.h"

namespace texts {

RecordDlgSection::RecordDlgSection() : TextSection(L"RecordDlg") {
    R6600_TEXTS_RECORD_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

RecordDlgSection& RecordDlg() {
    // The language runs this initialisation once, even when several threads make the first call
    // together.
    static RecordDlgSection section;
    return section;
}

RecorderSection::RecorderSection() : TextSection(L"Recorder") {
    R6600_TEXTS_RECORDER(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

RecorderSection& Recorder() {
    static RecorderSection section;
    return section;
}

RunupGlobalsSection::RunupGlobalsSection() : TextSection(L"RunupGlobals") {
    R6600_TEXTS_RUNUP_GLOBALS(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

RunupGlobalsSection& RunupGlobals() {
    static RunupGlobalsSection section;
    return section;
}

RunupGlobalsTimeUnitsSection::RunupGlobalsTimeUnitsSection()
    : TextSection(L"RunupGlobalsTimeUnits") {
    R6600_TEXTS_RUNUP_GLOBALS_TIME_UNITS(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

RunupGlobalsTimeUnitsSection& RunupGlobalsTimeUnits() {
    static RunupGlobalsTimeUnitsSection section;
    return section;
}

}  // namespace texts
