/*
 * Turns one reading of a board's input word into a record for each binary-input buffer concerned.
 * The list creates the processors in Add and passes the word on to them; each picks its own bit,
 * works out whether the reading is blocked, and appends the record under the buffer's lock. The
 * header is kept between readings, because the status of the last record decides the after-blocked
 * byte of the next. Setup comes first, then CreateCell, then the readings.
 */
#include "online/online_binary_processor.h"

#include <complex>
#include <limits>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "online/online_item_settings.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "processors/data_processor.h"
#include "processors/online_words.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_binary.h"
#include "texts/datetime_texts.h"

namespace online {

namespace {

constexpr uint32_t kBlockedBits = 0x40000 | 0x200000;  // bits 18 and 21
constexpr int32_t kSpeedUnitHz = 13;
constexpr int32_t kStatusPrepared = 0x40000;
constexpr int32_t kCodeDefinition = 2;

}  // namespace

// The buffer is taken over only after its parameters pass, so a refused definition leaves a new
// processor without a buffer, and ProcessInput then does nothing.
bool OnlineBinaryDataProcessor::Setup(r6600::DataBuffer* newBuffer, int32_t& code,
                                      std::vector<std::wstring>* errors) {
    if (newBuffer == nullptr)
        return false;
    const r6600::DataCellTypeParam& params = newBuffer->GetItemTypeParam();
    if (!params.Validate(instrument().GetChannelSetup(false), errors)) {
        code = kCodeDefinition;
        return false;
    }
    buffer = newBuffer;
    buffer->Lock();
    buffer->ResetData();
    buffer->Unlock();
    const auto* settings = params.GetSettings<r6600::BinaryInputSettings>();
    const uint32_t input = settings != nullptr ? settings->channel : 0;
    // Channel 5 gives 0x20. The modulo keeps the shift below 32, from where on it would be
    // undefined; a bit of 16 or more is never set in the 16-bit word and reads as 0.
    inputMask = 1u << (input % 32);
    header = r6600::DataRecordHeader();
    header.SetItemId(buffer->GetItemId());
    header.SetSpeed(0.0);
    header.SetSpeedUnit(kSpeedUnitHz);
    header.SetDataLength(1);
    header.SetPayloadLength(1);
    // This is bit 18, one of kBlockedBits, so the first reading is treated as if a blocked one
    // came before it.
    header.SetStatus(kStatusPrepared);
    header.Set<uint8_t>(r6600::DataRecordHeader::kOffsetAfterBlocked, 1);
    code = 0;
    controlButtonMask = online_item_settings(buffer->GetItem()).controlButton;
    lastState = kStateUnknown;
    return true;
}

void OnlineBinaryDataProcessor::CreateCell(::OnlineInterface* online,
                                           const ProcessorInitConditions* naming) {
    lastState = kStateUnknown;
    cell = nullptr;
    // Condition buffers get no cell, so their readings update neither a band nor lastState.
    if (online == nullptr || buffer == nullptr || buffer->HasCondition())
        return;
    buffer->Lock();
    // Makes sure that band 0 exists, as ProcessInput writes it whenever there is a cell.
    std::vector<std::complex<double>> values = buffer->GetBands();
    values.resize(1);
    buffer->SetBands(std::move(values));
    buffer->Unlock();
    std::wstring text;
    if (naming != nullptr) {
        const auto found = naming->itemTexts.find(buffer->GetItemId());
        text = found != naming->itemTexts.end() ? found->second : naming->defaultText;
    }
    cell = online->CreateCell(buffer, this, text);
}

void OnlineBinaryDataProcessor::LogLine(const wchar_t* what, r6600::FILETIME time) {
    if (cell != nullptr)
        cell->Log(fmt::sprintf(L"%s; %s", format_filetime(time), what));
}

void OnlineBinaryDataProcessor::ProcessInput(uint16_t word, r6600::FILETIME time, int32_t bias) {
    if (buffer == nullptr)
        return;
    // Read before SetStatus replaces it below. The byte marks the first unblocked record after a
    // blocked one: open, blocked, blocked, open gives 1, 0, 0, 1, the first 1 coming from the
    // status that Setup left.
    const uint32_t previous = static_cast<uint32_t>(header.GetStatus());
    header.Set<uint8_t>(r6600::DataRecordHeader::kOffsetAfterBlocked,
                        (previous & kBlockedBits) != 0 ? 1 : 0);
    uint32_t status = 0;
    const InstrumentGlobals& globals = instrument_globals();
    const bool flag1 = globals.GetStartConditionFlag();
    const bool flag2 = globals.GetStartConditionFlag2();
    if (buffer->CheckStartCondition(flag1, flag2, status)) {
        LogLine(L"blocked by condition", time);
    } else if (buffer->CheckThresholdIdBlock(flag1, flag2, status)) {
        LogLine(L"blocked by treshold id", time);
    } else if (controlButtonMask != 0) {
        if (!oneReadingButton.load() || (control_button_word() & controlButtonMask) == 0) {
            status |= kStatusControlButton;
            LogLine(L"blocked by control button", time);
        }
    } else {
        LogLine(L"started", time);
    }
    // Cleared after each decision, whichever branch was taken.
    oneReadingButton.store(false);
    const uint8_t state = (word & inputMask) != 0 ? 1 : 0;
    header.SetStatus(static_cast<int32_t>(status));
    header.SetRecordTime(time);
    header.SetStartTime(time);
    header.SetBias(bias);
    if ((status & kBlockedBits) != 0)
        header.Set<uint8_t>(r6600::DataRecordHeader::kOffsetAfterBlocked, 0);
    buffer->Lock();
    // A buffer of another type gets no state, but its record is appended all the same.
    if (auto* binary = dynamic_cast<r6600::DataBufferBinary*>(buffer))
        binary->state = state;
    buffer->AppendRecord(header, true, false);
    if (cell != nullptr)
        buffer->SetBand(0, {state == 1 ? std::numeric_limits<double>::max() : 0.0, 0.0});
    buffer->Unlock();
    if (cell != nullptr) {
        cell->OnReadingFinished();
        lastState = state;
    }
}

bool OnlineBinaryProcessorList::Add(r6600::DataBuffer* buffer, int32_t& code,
                                    std::vector<std::wstring>* errors) {
    if (buffer == nullptr)
        return false;
    auto processor = std::make_unique<OnlineBinaryDataProcessor>();
    if (!processor->Setup(buffer, code, errors))
        return false;
    processors.push_back(std::move(processor));
    return true;
}

void OnlineBinaryProcessorList::CreateCells(::OnlineInterface* online,
                                            const ProcessorInitConditions* naming) {
    for (const auto& processor : processors)
        processor->CreateCell(online, naming);
}

// After the first reading only condition buffers are served, so a plain measurement gets its
// record from the first reading alone. The result counts the skipped processors as well.
int32_t OnlineBinaryProcessorList::ProcessInputs(uint16_t word, bool firstReading,
                                                 r6600::FILETIME time, int32_t bias) {
    for (const auto& processor : processors) {
        r6600::DataBuffer* buffer = processor->GetBuffer();
        if (!firstReading && (buffer == nullptr || !buffer->HasCondition()))
            continue;
        processor->ProcessInput(word, time, bias);
    }
    return static_cast<int32_t>(processors.size());
}

}  // namespace online
