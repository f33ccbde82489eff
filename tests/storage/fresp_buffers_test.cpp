// Frequency-response buffers: the factory's choice between response and power spectrum, the
// payload of "Re", "Im" and "Coh" in the data file, the sizes of the derived groups after a
// load, the view groups, the transform chain and malformed headers.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "buffer_test_util.h"
#include "core/ac_sensor_settings.h"
#include "core/signal_group.h"
#include "core/unit.h"
#include "storage/data_buffer_frf.h"
#include "storage/data_buffer_old.h"
#include "storage/data_buffer_pas.h"
#include "storage/display_unit_options.h"
#include "storage/le_bytes.h"

namespace {

using namespace buffer_test;
using r6600::DataBufferFresp;
using r6600::DataBufferPtr;

// Fills frequency-response buffers with simple number patterns, stores them in a temporary project
// folder and reads them back through a second buffer, so that nothing can come from the writer's
// memory. Other tests stay in memory and follow the samples from real and imaginary part through
// amplitude and phase to the display groups. There the order matters: sensors and definition
// first, then SetupSignals, then SetupDisplayUnits, and the last again after a display setting
// changes. The remaining tests cover the two buffer classes, damaged lengths, the older layout and
// the view state.
DataBufferFresp& fresp(DataBufferPtr& buffer) {
    return as<DataBufferFresp>(buffer);
}

// The result kind must be set before a buffer is created from the definition, because the factory
// picks the class by it.
r6600::DataCellTypeParam fresp_definition(r6600::FrespResult result) {
    r6600::DataCellTypeParam params = definition(r6600::DataTypeFresp);
    params.GetSettings<r6600::FrespSettings>()->frespResult = result;
    return params;
}

// Fills Re = i, Im = -i, Coh = i / n for n lines and appends the record to the data file.
void write_response(DataBufferPtr& buffer, const ProjectFolder& folder, int32_t n) {
    // The three patterns differ in sign and size, so a swapped or shifted array shows up at once
    // when the file is read back.
    DataBufferFresp& f = fresp(buffer);
    double* re = f.ResizeRe(static_cast<size_t>(n));
    double* im = f.ResizeIm(static_cast<size_t>(n));
    double* coh = f.ResizeCoh(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        re[i] = i;
        im[i] = -i;
        // The cast makes this a floating-point division; with integers the quotient would be 0 for
        // each i below n.
        coh[i] = static_cast<double>(i) / n;
    }
    append_record(buffer, folder, array_header(n));
}

TEST(FrespBuffer, FactoryChoosesThePowerSpectrumByTheResultKind) {
    const std::pair<r6600::FrespResult, bool> cases[] = {{r6600::FrespResultH1, false},
                                                         {r6600::FrespResultH2, false},
                                                         {r6600::FrespResultPAS, true}};
    for (const auto& [result, pas] : cases) {
        DataBufferPtr buffer(fresp_definition(result), 1);
        ASSERT_TRUE(buffer);
        // Both casts are checked, so a buffer of neither class, or one that passes as both, fails
        // as well.
        EXPECT_EQ(dynamic_cast<r6600::DataBufferPas*>(buffer.Get()) != nullptr, pas) << result;
        EXPECT_EQ(dynamic_cast<r6600::DataBufferFrf*>(buffer.Get()) != nullptr, !pas) << result;
        EXPECT_TRUE(buffer->UsesSignalGroups());
        // Three doubles per line, 3 * 8 = 24 bytes, whichever class was made: 19224 bytes for 801
        // lines.
        EXPECT_EQ(buffer->GetPayloadSize(801), 24 * 801);
    }
    // Without a definition the response is made.
    EXPECT_NE(dynamic_cast<r6600::DataBufferFrf*>(
                  r6600::DataBuffer::Create(r6600::DataTypeFresp, 0, nullptr).get()),
              nullptr);
}

TEST(FrespBuffer, RecordOf801LinesReadsBackWithSizedGroups) {
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeFresp);
    ASSERT_EQ(buffer->GetTypeParam().GetDataLength(), 801);
    write_response(buffer, folder, 801);

    DataBufferPtr reader = buffer_of(r6600::DataTypeFresp);
    ASSERT_TRUE(reader->OpenDataFile(folder.WideData(), folder.WideRoot()));
    std::vector<uint8_t> block;
    // The raw payload is read before SelectRecord spreads it over the groups, so the layout in the
    // file is checked separately from the loading code.
    ASSERT_TRUE(reader->ReadRecordPayload(0, block));
    ASSERT_EQ(block.size(), 24u * 801);
    // n doubles of Re, then of Im, then of Coh.
    EXPECT_EQ(r6600::load_le<double>(block.data() + 8 * 5), 5.0);
    // The arrays lie one behind the other, not interleaved. Im starts after 801 doubles, so its
    // element 7 is double 808, at byte 6464; Coh starts after 1602.
    EXPECT_EQ(r6600::load_le<double>(block.data() + 8 * (801 + 7)), -7.0);
    EXPECT_EQ(r6600::load_le<double>(block.data() + 8 * (2 * 801 + 400)), 400.0 / 801);

    ASSERT_TRUE(reader->SelectRecord(0));
    DataBufferFresp& f = fresp(reader);
    EXPECT_EQ(reader->GetLength(), 801);
    EXPECT_EQ(f.GetReGroup().GetPacketSamples(0).size(), 801u);
    EXPECT_EQ(f.GetImGroup().GetPacketSamples(0)[800], -800.0);
    EXPECT_EQ(f.GetCohGroup().GetPacketSamples(0).size(), 801u);
    // The input and output spectra and the time signals are not in the payload. SelectRecord still
    // sizes them to match the record, so later code finds arrays of the right length.
    EXPECT_EQ(f.GetAmplInGroup()->GetPacketSamples(0).size(), 801u);
    EXPECT_EQ(f.GetAmplOutGroup()->GetPacketSamples(0).size(), 801u);
    // round_lines(800): 800 lines from a block of 2048 samples.
    EXPECT_EQ(f.GetTimeInGroup()->GetPacketSamples(0).size(), 2048u);
    EXPECT_EQ(f.GetTimeOutGroup()->GetPacketSamples(0).size(), 2048u);
    const std::vector<double*> arrays = reader->GetChannelArrays();
    ASSERT_EQ(arrays.size(), 3u);
    EXPECT_EQ(arrays[0][801 - 1], 800.0);
    // The axes of the definition: the frequency step on the response and the spectra, the
    // sample period in ms on the time signals.
    EXPECT_EQ(f.GetAmplInGroup()->GetAbscissa()->dx, reader->GetTypeParam().GetAbscissaStep());
    EXPECT_EQ(f.GetTimeOutGroup()->GetAbscissa()->name, L"t");
    // The sample period is in seconds and the axis in milliseconds, hence the factor 1000.
    EXPECT_EQ(f.GetTimeOutGroup()->GetAbscissa()->dx,
              1000.0 * reader->GetTypeParam().GetSamplePeriod());
    EXPECT_EQ(f.GetTimeOutGroup()->GetAbscissa()->unit, r6600::kUnitMillisecond);
}

TEST(FrespBuffer, PowerSpectrumHasNoOutputSpectrumOfItsOwn) {
    DataBufferPtr buffer(fresp_definition(r6600::FrespResultPAS), 1);
    DataBufferFresp& f = fresp(buffer);
    // In a power spectrum buffer the output spectrum is the input spectrum group itself, the same
    // object. ResizeAmplOut therefore returns null, and callers must check for that before
    // writing. The name "Aout" belongs to the amplitude group here.
    EXPECT_EQ(f.GetAmplOutGroup(), f.GetAmplInGroup());
    EXPECT_EQ(f.GetAmplInGroup()->GetNameOwner().Name(), L"Ain");
    EXPECT_EQ(f.ResizeAmplOut(10), nullptr);
    EXPECT_EQ(f.GetAmplitudeGroup().GetNameOwner().Name(), L"Aout");
    EXPECT_EQ(f.GetAmplOutDisplay(), f.GetAmplitudeDisplay());

    DataBufferPtr frf(fresp_definition(r6600::FrespResultH1), 1);
    // A response buffer has a separate output spectrum, which can be resized and written.
    EXPECT_EQ(fresp(frf).GetAmplOutGroup()->GetNameOwner().Name(), L"Aout");
    EXPECT_NE(fresp(frf).ResizeAmplOut(10), nullptr);
}

TEST(FrespBuffer, ViewGroupsFollowTheViewMode) {
    for (const r6600::FrespResult result : {r6600::FrespResultH1, r6600::FrespResultPAS}) {
        DataBufferPtr buffer(fresp_definition(result), 1);
        DataBufferFresp& f = fresp(buffer);
        // The view mode is read at each GetViewGroups call, so changing it needs no new setup.
        // Mode 6 gives the two time signals and mode 7 the two spectra; the other modes tried give
        // five groups with the amplitude third and the coherence last.
        buffer->GetDataCell().graphSettings.frespView = 6;
        EXPECT_EQ(buffer->GetViewGroups(),
                  (std::vector<r6600::SignalGroup*>{f.GetTimeInGroup(), f.GetTimeOutGroup()}));
        buffer->GetDataCell().graphSettings.frespView = 7;
        EXPECT_EQ(buffer->GetViewGroups(),
                  (std::vector<r6600::SignalGroup*>{f.GetAmplInDisplay(), f.GetAmplOutDisplay()}));
        for (const int32_t mode : {0, 3, 8}) {
            buffer->GetDataCell().graphSettings.frespView = mode;
            const std::vector<r6600::SignalGroup*> groups = buffer->GetViewGroups();
            ASSERT_EQ(groups.size(), 5u);
            EXPECT_EQ(groups.back(), &f.GetCohGroup());
            EXPECT_EQ(groups[2], f.GetAmplitudeDisplay());
        }
        // The signal groups are the stored ones, so the third is the amplitude group itself and
        // not its display version, which GetViewGroups returns at the same place.
        const std::vector<r6600::SignalGroup*> signals = buffer->GetSignalGroups();
        ASSERT_EQ(signals.size(), 5u);
        EXPECT_EQ(signals[2], &f.GetAmplitudeGroup());
        EXPECT_EQ(buffer->GetMainGroup(), &f.GetAmplitudeGroup());
    }
}

TEST(FrespBuffer, ChainComputesAmplitudePhaseAndDisplay) {
    DataBufferPtr buffer(fresp_definition(r6600::FrespResultH1), 1);
    DataBufferFresp& f = fresp(buffer);
    // A 3-4-5 triangle: the amplitude is sqrt(9 + 16) = 5 and the phase atan(4 / 3), about 53.13
    // degrees.
    f.ResizeRe(2)[0] = 3.0;
    f.ResizeIm(2)[0] = 4.0;
    buffer->SetupSignals(false);
    r6600::DisplayUnitOptions options;
    buffer->SetupDisplayUnits(options);

    EXPECT_NEAR(f.GetAmplitudeDisplay()->RefreshAndGetSamples(0)[0], 5.0, 1e-12);
    EXPECT_NEAR(f.GetPhaseView()->RefreshAndGetSamples(0)[0], 53.13010235415598, 1e-9);
    EXPECT_NEAR(f.GetRealOutput()->RefreshAndGetSamples(0)[0], 3.0, 1e-12);
    EXPECT_NEAR(f.GetImagOutput()->RefreshAndGetSamples(0)[0], 4.0, 1e-12);

    // A dB display of the response.
    buffer->GetDataCell().graphSettings.display = r6600::kScaleDb;
    // The new scale takes effect through another SetupDisplayUnits; SetupSignals need not run
    // again. The expected value is 20 * log10(5), about 13.98 dB.
    buffer->SetupDisplayUnits(options);
    EXPECT_NEAR(f.GetAmplitudeDisplay()->RefreshAndGetSamples(0)[0], 20.0 * std::log10(5.0), 1e-12);
}

TEST(FrespBuffer, ForceAndAccelerationTakeTheCellsResponseFormat) {
    DataBufferPtr buffer(fresp_definition(r6600::FrespResultH1), 1);
    // A cast to a reference throws std::bad_cast if the factory made another class, so the test
    // stops here and does not go on with a bad pointer.
    auto& frf = dynamic_cast<r6600::DataBufferFrf&>(*buffer.Get());
    r6600::AcSensorSettings force, motion;
    force.unit = r6600::kUnitNewton;
    motion.unit = r6600::kUnitGAcceleration;
    // The sensors must be in place before SetupSignals, which derives the units from them. Channel
    // 0 is the input and becomes the denominator, channel 1 the output and numerator: g per
    // newton.
    buffer->SetAcSensor(0, force);
    buffer->SetAcSensor(1, motion);
    buffer->SetupSignals(false);
    EXPECT_EQ(frf.GetReGroup().GetUnit()->GetDenominatorUnit(), r6600::kUnitNewton);
    EXPECT_EQ(frf.GetImGroup().GetUnit()->GetNumeratorUnit(), r6600::kUnitGAcceleration);
    EXPECT_EQ(frf.GetAmplInGroup()->GetUnit()->GetUnit(), r6600::kUnitNewton);

    r6600::DisplayUnitOptions options;
    options.frfUnits = {r6600::kUnitNewton, r6600::kUnitGAcceleration, r6600::kUnitMmPerS,
                        r6600::kUnitMicrometre};
    // Format 4, dynamic mass: force over acceleration, the inverse of the measured response.
    buffer->GetDataCell().graphSettings.frfFormat = 4;
    buffer->SetupDisplayUnits(options);
    const r6600::SignalUnit& view = *frf.GetResponseView().GetOutput().GetUnit();
    // Numerator and denominator have changed places against the measured response, and
    // IsReciprocal reports that the values are inverted along with the unit.
    EXPECT_EQ(view.GetDenominatorUnit(), r6600::kUnitGAcceleration);
    EXPECT_EQ(view.GetNumeratorUnit(), r6600::kUnitNewton);
    EXPECT_TRUE(frf.GetResponseView().IsReciprocal());

    // Volts over volts keep the measured response whatever the format says.
    DataBufferPtr plain(fresp_definition(r6600::FrespResultH1), 1);
    auto& plainFrf = dynamic_cast<r6600::DataBufferFrf&>(*plain.Get());
    r6600::AcSensorSettings volts;
    volts.unit = r6600::kUnitVolt;
    plain->SetAcSensor(0, volts);
    plain->SetAcSensor(1, volts);
    plain->SetupSignals(false);
    // The same format 4 as above, so the different outcome is due to the sensor units alone.
    plain->GetDataCell().graphSettings.frfFormat = 4;
    plain->SetupDisplayUnits(options);
    EXPECT_EQ(plainFrf.GetResponseView().GetOutput().GetUnit()->GetNumeratorUnit(),
              r6600::kUnitVolt);
    EXPECT_FALSE(plainFrf.GetResponseView().IsReciprocal());
}

TEST(FrespBuffer, HeaderLengthThatDoesNotFitThePayloadIsRefused) {
    // The record has 10 lines, 240 bytes. A length of 11 would need 264, just too many. With 1 <<
    // 30 the product 24 * n is a multiple of 2 to the power 32 and becomes 0 in 32-bit arithmetic,
    // so the size check has to be done in a wider type.
    for (const int32_t n : {-1, 11, 1 << 30}) {
        ProjectFolder folder;
        DataBufferPtr buffer = buffer_of(r6600::DataTypeFresp);
        write_response(buffer, folder, 10);
        std::vector<uint8_t> bytes = file_bytes(folder.DataFile(1));
        // The file holds a single record that starts at byte 0, so the header offset can be used
        // directly as the file offset.
        r6600::store_le<int32_t>(bytes.data() + r6600::DataRecordHeader::kOffsetDataLength, n);
        put_file(folder.DataFile(1), bytes);

        DataBufferPtr reader = buffer_of(r6600::DataTypeFresp);
        ASSERT_TRUE(reader->OpenDataFile(folder.WideData(), folder.WideRoot()));
        // Opening still lists the record, because its payload length is intact. The refusal comes
        // when it is selected, and the Re group then stays empty instead of being partly filled.
        ASSERT_EQ(reader->GetRecordCount(), 1);
        EXPECT_FALSE(reader->SelectRecord(0)) << n;
        EXPECT_TRUE(fresp(reader).GetReGroup().GetPacketSamples(0).empty()) << n;
    }
}

TEST(FrespBuffer, OlderLayoutCopiesTriplesAndZerosForAMissingGroup) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeFresp);
    DataBufferFresp& f = fresp(buffer);
    r6600::DataRecordHeader h = header(1, kT0);
    h.SetDataLength(2);
    ASSERT_TRUE(buffer->AppendRecord(h, true, true));
    auto old = r6600::DataBufferOld::Create(r6600::DataTypeFresp, 0);
    ASSERT_NE(old, nullptr);
    // Coh is empty: the whole copy is zeros.
    f.ResizeRe(2)[1] = 7.0;
    f.ResizeIm(2)[1] = 8.0;
    ASSERT_TRUE(buffer->ExportToOld(*old));
    EXPECT_EQ(old->GetCount(), 2);
    EXPECT_EQ(r6600::load_le<double>(old->Data() + 24), 0.0);

    f.ResizeCoh(2)[1] = 0.5;
    // Exporting again into the same object replaces the earlier zeros.
    ASSERT_TRUE(buffer->ExportToOld(*old));
    EXPECT_EQ(r6600::load_le<double>(old->Data() + 24), 7.0);
    EXPECT_EQ(r6600::load_le<double>(old->Data() + 32), 8.0);
    EXPECT_EQ(r6600::load_le<double>(old->Data() + 40), 0.5);

    DataBufferPtr other = buffer_of(r6600::DataTypeFresp);
    ASSERT_TRUE(other->ImportFromOld(*old));
    EXPECT_EQ(other->GetLength(), 2);
    EXPECT_EQ(fresp(other).GetCohGroup().GetPacketSamples(0), (std::vector<double>{0.0, 0.5}));
    // A layout of another size is refused.
    auto wrong = r6600::DataBufferOld::Create(r6600::DataTypeWideband, 0);
    EXPECT_FALSE(buffer->ExportToOld(*wrong));
}

TEST(FrespBuffer, CopyViewStateTakesBothWindows) {
    DataBufferPtr a = buffer_of(r6600::DataTypeFresp);
    DataBufferPtr b = buffer_of(r6600::DataTypeFresp);
    a->GetView().first = 10;
    // One value is set in each of the two windows, so copying just one of them would fail. The
    // cursor of -1 checked next is the state of a new buffer.
    fresp(a).GetSecondView().last = 99;
    EXPECT_EQ(fresp(b).GetSecondView().cursor, -1);
    b->CopyViewState(a.Get());
    EXPECT_EQ(b->GetView().first, 10);
    EXPECT_EQ(fresp(b).GetSecondView().last, 99);
}

}  // namespace
