#pragma once
// A test fixture that keeps the instrument-wide settings the value texts read and puts
// them back afterwards, so that a test can set fields directly.

#include <gtest/gtest.h>

#include "acquisition/instrument.h"
#include "acquisition/instrument_globals.h"
#include "acquisition/port_settings.h"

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

  private:
    InstrumentGlobals savedGlobals_;
    DefaultGraphRecord savedGraph_;
    MultiplexerSettings savedMultiplexer_;
    uint32_t savedModules_ = 0;
    uint32_t savedGroup_ = 0;
    bool savedMilliamps_ = false;
};
