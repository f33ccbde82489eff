/*
 * Serves a record held in public fields: a test fills in sensor records, channel flags and
 * positions, hands the object on as a RecordPlayer and afterwards looks at what was written back.
 * The getters answer straight from the fields, the setters store into them, and the reading
 * operations refuse, so no frame ever arrives. Close reports to a list the test owns, which lets a
 * test see the closing even when the player itself is gone.
 */
#pragma once
// A record player for tests: a record with its sensor records, channel lists and format,
// as a player of the device library would read it from a record file, that never replays.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "instrument/record_player_port.h"
#include "storage/recording_format.h"

namespace test {

class FakeRecordPlayer : public RecordPlayer {
  public:
    FakeRecordPlayer(std::wstring directory, std::wstring fileName, int64_t frames,
                     int32_t module, std::vector<std::wstring>* closed)
        : directory_(std::move(directory)),
          fileName_(std::move(fileName)),
          frames_(frames),
          module_(module),
          closed_(closed) {}

    // Adds the file name at each call, so a player closed twice is listed twice; a null list turns
    // the reporting off. The list is borrowed and must outlive the last Close.
    void Close() override {
        if (closed_ != nullptr)
            closed_->push_back(fileName_);
    }
    int64_t GetFrameCount() const override { return frames_; }
    int32_t GetModuleNumber() const override { return module_; }
    std::wstring GetDirectory() const override { return directory_; }
    std::wstring GetFileName() const override { return fileName_; }
    // Channels are 0 to 3, and a higher number gets null. The pointer leads into this object, so a
    // change made through it shows in ac at once.
    r6600::AcSensorSettings* GetInputRecord(uint32_t c) override {
        return c < 4 ? &ac[c] : nullptr;
    }
    r6600::DcSensorSettings* GetDcRecord(uint32_t c) override { return c < 4 ? &dc[c] : nullptr; }
    r6600::TachoSensorSettings* GetTachoRecord() override { return &tacho; }
    void SetInputRecord(uint32_t c, const r6600::AcSensorSettings& r) override { ac[c] = r; }
    void SetDcRecord(uint32_t c, const r6600::DcSensorSettings& r) override { dc[c] = r; }
    void SetTachoRecord(const r6600::TachoSensorSettings& r) override { tacho = r; }
    bool IsChannelEnabled(uint32_t c) const override { return c < 4 && enabled[c] != 0; }
    bool IsChannelUsed(uint32_t c) const override { return c < 4 && enabled[c] != 0; }
    int64_t GetReadPosition() const override { return readPosition; }
    int64_t GetStartPosition() const override { return startPosition; }
    bool IsAtOpenedPosition() const override { return atOpenedPosition; }
    bool IsFinished() const override { return finished; }
    void SetPosition(int64_t value) override { position = value; }
    // The instrument never replays: the record source's operations do nothing here.
    const r6600::RecordingFormat& GetFormat() const override { return format; }
    bool IsHeaderInFront() const override { return false; }
    r6600::FILETIME GetPositionTime() const override { return 0; }
    int32_t GetTimeZoneBias() const override { return 0; }
    bool StartReading(int64_t) override { return false; }
    bool ReadFrame(uint8_t*, int32_t) override { return false; }
    bool Rewind() override { return false; }
    void AdvanceFrame() override {}
    void StopReading() override {}

    r6600::RecordingFormat format;
    std::array<r6600::AcSensorSettings, 4> ac;
    std::array<r6600::DcSensorSettings, 4> dc;
    r6600::TachoSensorSettings tacho;
    // Channels 0 and 2 are on at first, so a test meets both kinds without setting anything.
    std::array<uint8_t, 4> enabled{1, 0, 1, 0};
    int64_t readPosition = 0;
    int64_t startPosition = 0;
    bool atOpenedPosition = true;
    bool finished = false;
    // Stays -1 until SetPosition is called; readPosition does not follow it.
    int64_t position = -1;

  private:
    std::wstring directory_;
    std::wstring fileName_;
    int64_t frames_;
    int32_t module_;
    std::vector<std::wstring>* closed_;
};

}  // namespace test
