#pragma once
// ScreenModulRecorder: the recorder module (module id of "recorder"). It records the raw
// signals of the measuring channels into records: folders of "KT7recorder" in the data
// directory, each read and written by ProjectRecorder. The screen shows the records as a
// checkable list (control id 2), opens one, edits its recording settings, records into it
// with a live view, previews everything recorded and saves a selected stretch as a new
// record. The list's F5 menu (new, copy settings, rename, delete, clear, notices, disc copy,
// CSV and WAV export, WAV export settings, constant speed) is in recorder_record_list.cpp.
//
// States: list (no record open) -> record open (with its preview when it has frames) ->
// recording (engine, live view, timer 2) -> record open with preview. ESC or F9 with a
// record open returns to the list; F9 on the list leaves the module.
//
// Recording is done by the engine with one measurement of data type 25 whose buffer writes
// into the open record (DataBufferRecord::externalRecorder); the module only prepares it,
// starts and stops the engine and shows progress. The live view exists only between the
// start of a recording and the next preview; the two are never shown together.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/records/record_player.h"
#include "shell/screen_modul.h"
#include "storage/data_buffer_ptr.h"
#include "storage/project_recorder.h"

class CGraphRecActual;
class LayerWndRecPreviewAll;
namespace r6600 {
class DataBufferRecord;
}

class ScreenModulRecorder : public ScreenModul {
  public:
    static constexpr int kRecordListId = 2;

    // Commands of the record list's F5 menu.
    static constexpr int kCmdNew = 1;
    static constexpr int kCmdCopy = 5;
    static constexpr int kCmdRename = 6;
    static constexpr int kCmdDelete = 7;
    static constexpr int kCmdClear = 8;
    static constexpr int kCmdNotices = 10;
    static constexpr int kCmdExport = 11;
    static constexpr int kCmdExportToWav = 16;
    static constexpr int kCmdWavSettings = 19;
    static constexpr int kCmdExportToCsv = 20;
    static constexpr int kCmdChangeSpeed = 52;

    // Name-entry limit in UTF-16 units.
    static constexpr int kNameLimit = 100;

    // Remembers the record the instrument plays (if any) and closes the replayed sources
    // (records, WAV), so that recording uses the measuring channels.
    ScreenModulRecorder();
    ~ScreenModulRecorder() override;

    // --- Screen operations ---
    void OnInit() override;
    // Ends every state; reopens the remembered record source unless the program ends.
    void Deactivate(bool final) override;
    std::wstring GetTitle() override;
    bool IsBusy() override { return engine != nullptr; }
    bool CanChooseSignalSource() override { return false; }
    void FillKeys(ScreenKeys& keys) override;
    RecordPreviewKeys* GetLayerWindow() override { return nullptr; }
    void UpdateInfoLine() override;
    void FillF5Menu(MyListBox& list) override;
    void OnF5MenuItem(int index, int id, const std::wstring& text) override;
    bool OnF7Key() override;
    bool OnExitKey() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnMainListRight() override;
    bool OnOtherKey(uint32_t code) override;
    void OnMainListEvent(int code, int controlId, int rowId, int index,
                         const std::wstring& text) override;
    // Redraws the live view and the preview in the new language.
    void OnLanguageChanged() override;

    // --- Run ---
    void StopMeasurement() override;
    void MeasurementStopped() override;

    // --- Records ---
    bool OpenRecord(const std::wstring& name);
    void FillRecordList();
    void ReturnToRecordList();
    void CloseRecord();
    void ShowRecordPreview();
    void ShowPreviewOrSettings();
    void EditRecordSettings();
    void StartRecording();
    void SaveSelectionAs();
    // The status-bar text of a recording: "%02d:%02d:%02d" of the recorded time, with the
    // requested length in parentheses when it is above 0, and " Waiting for trigger".
    static std::wstring RecordedTimeText(int64_t recordedTicks, int64_t lengthTicks,
                                         bool waitingForTrigger);

    // --- Record list (recorder_record_list.cpp) ---
    bool IsRecordListShown() const;
    void GetMarkedRecordNames(std::vector<std::wstring>& names) const;
    bool HasRecords() const;
    bool CanEditSelectedRecord() const;
    bool AnyMarkedRecordHasData() const;
    void NewRecord();
    void CopyRecordSettings();
    void RenameRecord();
    void DeleteMarkedRecords();
    void ClearMarkedRecords();
    void EditRecordNotices();
    void CopyMarkedRecordsToDisc();
    void ExportMarkedRecordsToCsv();
    void ExportMarkedRecordsToWav();
    void EditWavExportSettings();
    void ChangeRecordSpeed();

    // --- State ---
    r6600::ProjectRecorder record;
    r6600::DataBufferPtr liveBuffer;
    records::RecordPlayer previewPlayer;
    std::unique_ptr<CGraphRecActual> liveView;
    std::unique_ptr<LayerWndRecPreviewAll> preview;
    std::wstring savedSourceName;
    std::wstring recorderDirectory;  // "KT7recorder" of the data directory
    std::wstring recordName;         // the open record's name, for its properties

  protected:
    void OnTimer(uint32_t id) override;

  private:
    r6600::DataBufferRecord* LiveRecord() const;
    void ClosePreview();
    void CloseLiveView();
    bool FailRecording(const std::vector<std::wstring>& errors);

    // The preview's operations bound to soft keys (the key's repeat count passed on).
    void PreviewLonger();
    void PreviewShorter();
    void PreviewZoomInX();
    void PreviewZoomOutX();
    void PreviewZoomInY();
    void PreviewZoomOutY();
    void PreviewMoveUp();
    void PreviewMoveDown();
    void PreviewMoveLeft();
    void PreviewMoveRight();
    void PreviewLeft();
    void PreviewRight();
    void PreviewUp();
    void PreviewDown();

    FtionVoid<ScreenModulRecorder> longerAction{this, &ScreenModulRecorder::PreviewLonger, true};
    FtionVoid<ScreenModulRecorder> shorterAction{this, &ScreenModulRecorder::PreviewShorter, true};
    FtionVoid<ScreenModulRecorder> zoomInXAction{this, &ScreenModulRecorder::PreviewZoomInX};
    FtionVoid<ScreenModulRecorder> zoomOutXAction{this, &ScreenModulRecorder::PreviewZoomOutX};
    FtionVoid<ScreenModulRecorder> zoomInYAction{this, &ScreenModulRecorder::PreviewZoomInY};
    FtionVoid<ScreenModulRecorder> zoomOutYAction{this, &ScreenModulRecorder::PreviewZoomOutY};
    FtionVoid<ScreenModulRecorder> moveUpAction{this, &ScreenModulRecorder::PreviewMoveUp};
    FtionVoid<ScreenModulRecorder> moveDownAction{this, &ScreenModulRecorder::PreviewMoveDown};
    FtionVoid<ScreenModulRecorder> moveLeftAction{this, &ScreenModulRecorder::PreviewMoveLeft};
    FtionVoid<ScreenModulRecorder> moveRightAction{this, &ScreenModulRecorder::PreviewMoveRight};
    FtionVoid<ScreenModulRecorder> leftAction2{this, &ScreenModulRecorder::PreviewLeft, true};
    FtionVoid<ScreenModulRecorder> rightAction2{this, &ScreenModulRecorder::PreviewRight, true};
    FtionVoid<ScreenModulRecorder> upAction2{this, &ScreenModulRecorder::PreviewUp, true};
    FtionVoid<ScreenModulRecorder> downAction2{this, &ScreenModulRecorder::PreviewDown, true};
};

// Registers the recorder's screen in the module table.
void register_recorder_module();
