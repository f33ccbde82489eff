// The abscissa descriptions of exported columns: the rows of spectra, orders and octave
// bands with their names, units and texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphs/axe_notes.h"
#include "graphs/axis_rounding.h"
#include "params/cell_settings.h"
#include "spectrum_graph_fixture.h"
#include "storage/data_buffer_octave.h"
#include "storage/data_buffer_orda.h"
#include "storage/data_buffer_spec.h"
#include "texts/number_texts.h"

namespace {

using SpecBuffer = test::SignalBuffer<r6600::DataBufferSpec>;
using test::define_spectrum;

TEST(ExportAbscissa, RowsOfOrdersSpectraAndThirdOctaves) {
    // Orders up to 5: the half order is row 0 only with the flag.
    for (bool half : {true, false}) {
        // The buffer is created with length 1, yet six rows are expected below: the count follows
        // the highest order in the settings, 0 to 5.
        test::SignalBuffer<r6600::DataBufferOrda> b(9, 1);
        r6600::OrdersParam* orders = b.GetItemTypeParam().GetOrderParamsPtr();
        ASSERT_NE(orders, nullptr);
        // Both settings are written before the notes are created, so that the notes describe this
        // configuration.
        orders->halfOrders = half;
        orders->highestOrder = 5;
        const auto notes = CreateAxeNotes(b);
        ASSERT_NE(dynamic_cast<AxeNotesOrda*>(notes.get()), nullptr);
        EXPECT_EQ(notes->GetCount(), 6u);
        EXPECT_EQ(notes->GetName(), L"n");
        EXPECT_EQ(notes->GetUnitText(), L"");
        // The flag changes only the validity of row 0, not the count. A caller that skips rows
        // must therefore ask IsValidIndex rather than rely on GetCount.
        EXPECT_EQ(notes->IsValidIndex(0), half);
        EXPECT_FALSE(notes->IsValidIndex(6));
        std::vector<std::wstring> texts;
        for (uint32_t i = 0; i < 6; ++i) {
            // Row i has the value i, so row 0 reports 0 although its text is "1/2". Value and text
            // are the same with and without the flag.
            EXPECT_EQ(notes->ValueAt(i), double(i));
            texts.push_back(notes->TextAt(i));
        }
        EXPECT_EQ(texts, (std::vector<std::wstring>{L"1/2", L"1", L"2", L"3", L"4", L"5"}));
    }

    // 400 lines over 1000 Hz: 2.5 Hz a line.
    SpecBuffer spec(4, 400);
    define_spectrum(spec, 400, 1000.0f);
    const auto lines = CreateAxeNotes(spec);
    ASSERT_NE(dynamic_cast<AxeNotesCommon*>(lines.get()), nullptr);
    EXPECT_EQ(lines->GetCount(), 400u);
    EXPECT_EQ(lines->GetName(), L"f");
    EXPECT_EQ(lines->GetUnitText(), L"Hz");
    EXPECT_TRUE(lines->IsValidIndex(399));
    EXPECT_FALSE(lines->IsValidIndex(400));
    // The last row is 399 * 2.5 = 997.5 Hz. The full 1000 Hz would be row 400, which is already
    // invalid.
    EXPECT_EQ(lines->ValueAt(399), 997.5);
    EXPECT_EQ(lines->TextAt(399), L"997.5");
    EXPECT_EQ(lines->TextAt(1), L"2.5");

    // Third octaves over the full range: the nominal values of the octave axis.
    const PreferredNumberRounder before = set_preferred_number_rounder(round_to_preferred_number);
    test::SignalBuffer<r6600::DataBufferOctave> oct(19, 1);
    auto* o = oct.GetItemTypeParam().GetSettings<r6600::OctaveSettings>();
    o->octRange = r6600::OctRangeFull;
    o->octResolution = r6600::OctResolution1_3;
    const auto bands = CreateAxeNotes(oct);
    ASSERT_NE(dynamic_cast<AxeNotesOctave*>(bands.get()), nullptr);
    EXPECT_EQ(bands->GetName(), L"f");
    // The number of bands comes from the range and resolution set above, not from the length 1
    // given to the buffer.
    EXPECT_EQ(bands->GetCount(), uint32_t(oct.GetItemTypeParam().GetDataLength()));
    std::vector<std::wstring> near31;
    for (uint32_t i = 0; i < bands->GetCount(); ++i) {
        const double f = bands->ValueAt(i);
        // The window is wide enough to catch the bands near 31.5, 40 and 50 Hz whether their
        // values are exact or nominal, and it leaves out the neighbours near 25 and 63 Hz.
        if (f > 28.0 && f < 56.0)
            near31.push_back(bands->TextAt(i));
    }
    set_preferred_number_rounder(before);
    EXPECT_EQ(near31, (std::vector<std::wstring>{L"31.5", L"40", L"50"}));
}

}  // namespace
