#pragma once
// The processor of a binary-input measurement (data type 18) of an online I/O board: each
// reading of the board's 16 input bits becomes a record of the measurement (the state of its
// input, byte 0 of the payload), gated like a measured reading by its condition, its
// threshold id and its control buttons, and handed to its online cell. A condition buffer
// (one that carries condition limits) gets no cell; it is read on every reading so that the
// measurements it gates see its latest state.
//
// The record header, prepared once: the item id at 0, speed 0.0 at 41, 13 at 49 (speed in
// Hz), one value at 53, one data byte at 57, status 0x40000 at 61 and 1 at 81; each reading
// sets both FILETIMEs (local time), the bias at 95 (UTC = local + bias, minutes), the status
// and byte 81 (the previous reading was blocked by a condition).
//
// OnlineBinaryProcessorList holds a board's processors, one per binary-input measurement.
//
// Threads: set up on the engine's set-up thread; ProcessInput on the board's worker thread
// (the buffer's lock around the state, the record and the cell's values);
// OnOneReadingButton on a data server's client thread (an atomic flag).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data_record_header.h"
#include "online/online_binary_inputs.h"
#include "processors/online_cell_port.h"

class OnlineInterface;
struct ProcessorInitConditions;
namespace r6600 {
class DataBuffer;
}

namespace online {

class OnlineBinaryDataProcessor final : public IOnlineCellCmdListener {
  public:
    static constexpr uint8_t kStateUnknown = 2;
    static constexpr uint32_t kStatusControlButton = 0x100000;

    // Checks the definition against the instrument's channels (code 2, false, the texts in
    // errors when it fails; false for a null buffer), then resets the buffer's data and
    // prepares the input mask, the header and the control-button mask (code 0).
    bool Setup(r6600::DataBuffer* buffer, int32_t& code, std::vector<std::wstring>* errors);
    // For a measurement that is no condition: one value pair in the buffer and the cell
    // made with the item's name text from the naming context.
    void CreateCell(::OnlineInterface* online, const ProcessorInitConditions* naming);
    // One reading of the input bits at the local time with the bias.
    void ProcessInput(uint16_t word, r6600::FILETIME time, int32_t bias);
    void OnOneReadingButton() override { oneReadingButton.store(true); }

    r6600::DataBuffer* GetBuffer() const { return buffer; }
    ::OnlineCell* GetCell() const { return cell; }
    uint8_t GetLastState() const { return lastState; }
    uint32_t GetInputMask() const { return inputMask; }
    const r6600::DataRecordHeader& GetHeader() const { return header; }

  private:
    void LogLine(const wchar_t* what, r6600::FILETIME time);

    r6600::DataBuffer* buffer = nullptr;  // not owned
    ::OnlineCell* cell = nullptr;         // not owned; null without a cell
    uint8_t lastState = kStateUnknown;
    uint32_t controlButtonMask = 0;
    std::atomic<bool> oneReadingButton{false};
    uint32_t inputMask = 1;
    r6600::DataRecordHeader header;
};

class OnlineBinaryProcessorList final : public ::OnlineBinaryInputs {
  public:
    // A new processor for the measurement (OnlineBinaryDataProcessor::Setup), appended
    // when it succeeds.
    bool Add(r6600::DataBuffer* buffer, int32_t& code, std::vector<std::wstring>* errors) override;
    void Clear() override { processors.clear(); }
    void CreateCells(::OnlineInterface* online, const ProcessorInitConditions* naming) override;
    // Every processor on the first reading, else only those of condition buffers; the
    // number of processors.
    int32_t ProcessInputs(uint16_t word, bool firstReading, r6600::FILETIME time,
                          int32_t bias) override;

    const std::vector<std::unique_ptr<OnlineBinaryDataProcessor>>& GetProcessors() const {
        return processors;
    }

  private:
    std::vector<std::unique_ptr<OnlineBinaryDataProcessor>> processors;
};

}  // namespace online
