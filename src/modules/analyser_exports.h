#pragma once
// AnalyserExports: the analyser screen's exports to the instrument disc. The selected graph
// goes out as CSV, UFF or WAV, every flagged graph of the page as a folder of CSV files, and
// the record folders of a record measurement to the recorder module or to the disc (several
// folders are listed first in the screen's second list, id 8 or 9, for the user to check).
// It also tells the measurement menu which exports the selected graph and the page allow.
//
// Ownership: the screen owns this object, its project holder and its graph page; this
// object keeps references to them (the page may come and go: it is read each time) and
// keeps no state of its own between calls.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGraphWnd;
class Screen;
struct AnalyserMenuState;
namespace r6600 {
class AnalyserProjectHolder;
}

class AnalyserExports {
  public:
    // Record lists of the record exports: to the recorder module, to the instrument disc.
    static constexpr int kRecordListRecorderId = 8;
    static constexpr int kRecordListDiscId = 9;
    enum class RecordTarget : uint8_t { Recorder, Disc };

    // The export commands of the measurement menu.
    static constexpr int32_t kCmdExportUff = 7;
    static constexpr int32_t kCmdExportWav = 8;
    static constexpr int32_t kCmdExportCsv = 9;
    static constexpr int32_t kCmdExportCsvAll = 10;
    static constexpr int32_t kCmdExportToRecords = 14;
    static constexpr int32_t kCmdExportRecordsToDisc = 15;

    // screen: shows the record lists; project, page: the screen's (not owned).
    AnalyserExports(Screen& screen, r6600::AnalyserProjectHolder& project,
                    const std::unique_ptr<CGraphWnd>& page)
        : screen_(screen), project_(project), page_(page) {}

    // The selected graph (or every graph with data) written to the disc's "csv", "uff" or
    // "wav" folder under a name the user confirms.
    void ExportGraphCsv();
    void ExportAllGraphsCsv();
    void ExportGraphUff();
    void ExportGraphWav();
    // The record folders of the shown record measurement: one goes straight to the export,
    // several are listed (list 8 or 9) for the user to check.
    void ShowRecordList(RecordTarget target);
    void ExportCheckedRecords(RecordTarget target);
    void ExportRecords(RecordTarget target, const std::vector<std::wstring>& records);
    // ENTER (code 1: the checked records exported) and ESC (code 2) of a record list; false
    // for another list.
    bool OnRecordListEvent(int code, int controlId);
    // The notes of the set's current reading as one UTF-8 line; empty in the trend view,
    // without a set or without a valid reading time.
    std::string GetRecordNotes();

    static bool HasExportMenuOperation(int32_t id);
    void RunExportMenuItem(int32_t id);
    // The export capabilities of the selected graph and of the page.
    void FillExportMenuState(AnalyserMenuState& state);

  private:
    Screen& screen_;                          // not owned
    r6600::AnalyserProjectHolder& project_;   // not owned
    const std::unique_ptr<CGraphWnd>& page_;  // the screen's page member
};
