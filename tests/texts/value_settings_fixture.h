#pragma once
// The shared fixture of the text tests. ValueSettingsTest keeps the instrument-wide settings
// the value texts read and puts them back afterwards, so that a test can set fields
// directly; texts a test translates (Translate) go back to their English form the same way,
// also when the test stops early. Definitions with their default settings for the texts of
// a data cell.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/port_settings.h"
#include "params/data_cell_type_param.h"

class ValueSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedGlobals_ = instrument_globals();
        savedGraph_ = default_graph_record();
        savedMultiplexer_ = multiplexer_settings();
        savedModules_ = instrument().moduleCount;
        savedGroup_ = instrument().groupSize;
        savedMilliamps_ = instrument().dcInputInMilliamps;
        // One module, Hz, the default precisions.
        instrument_globals() = InstrumentGlobals();
        SetModules(1, 1);
    }
    void TearDown() override {
        RestoreTexts();
        instrument_globals() = savedGlobals_;
        default_graph_record() = savedGraph_;
        multiplexer_settings() = savedMultiplexer_;
        instrument().moduleCount = savedModules_;
        instrument().groupSize = savedGroup_;
        instrument().dcInputInMilliamps = savedMilliamps_;
    }

    // The module counts as the board discovery leaves them (no module records needed).
    static void SetModules(uint32_t modules, uint32_t perGroup) {
        instrument().moduleCount = modules;
        instrument().groupSize = perGroup;
    }
    static InstrumentGlobals& globals() { return instrument_globals(); }

    // Gives a text of a text section another form, as a loaded language would; TearDown
    // restores it.
    void Translate(std::wstring& text, std::wstring translation) {
        translated_.emplace_back(&text, text);
        text = std::move(translation);
    }
    // Every translated text back in its English form, latest first (a text translated twice
    // gets its first form back).
    void RestoreTexts() {
        for (auto it = translated_.rbegin(); it != translated_.rend(); ++it)
            *it->first = it->second;
        translated_.clear();
    }

  private:
    InstrumentGlobals savedGlobals_;
    DefaultGraphRecord savedGraph_;
    MultiplexerSettings savedMultiplexer_;
    uint32_t savedModules_ = 0;
    uint32_t savedGroup_ = 0;
    bool savedMilliamps_ = false;
    std::vector<std::pair<std::wstring*, std::wstring>> translated_;  // text, English form
};

// A definition of the type with its default settings.
inline r6600::DataCellTypeParam cell_of(int32_t type) {
    r6600::DataCellTypeParam cell;
    cell.type = static_cast<r6600::DataType>(type);
    cell.LoadDefaultSettings();
    return cell;
}

// A wrapper (34 or 35) around a definition of the inner type with its default settings.
inline r6600::DataCellTypeParam wrapper_of(int32_t wrapper, int32_t inner) {
    r6600::DataCellTypeParam cell;
    cell.type = static_cast<r6600::DataType>(wrapper);
    cell.innerType = static_cast<r6600::DataType>(inner);
    cell.LoadDefaultSettings();
    cell.LoadWrapperDefaults();
    return cell;
}
