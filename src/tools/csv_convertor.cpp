/*
 * Exports measurement buffers to semicolon-separated text files in a background run. Run takes the
 * queued items in order, and ExportItem writes either the current record or the whole history of
 * each. A history becomes one trend table, one file per record, or one shared file to which each
 * record adds rows. OpenFile starts a file with the byte order mark and sets onlyMark_; the table
 * writers use that flag to put the header lines only once into a shared file. The table writers
 * expect the buffer to be locked by their caller, and write errors surface through CheckStream as
 * exceptions that end the run.
 */
#include "tools/csv_convertor.h"

#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <memory>
#include <sstream>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument_globals.h"
#include "core/data_type_codes.h"
#include "core/definitions.h"
#include "core/paths.h"
#include "core/signal_group.h"
#include "core/stream_file.h"
#include "core/stream_mem.h"
#include "core/text_utils.h"
#include "graphs/axe_notes.h"
#include "params/data_cell_type_param.h"
#include "platform/clock.h"
#include "storage/data_buffer.h"
#include "system/file_operations.h"
#include "system/program_log.h"
#include "system/stream_writers.h"
#include "system/utils_error.h"
#include "texts/channel_texts.h"
#include "texts/datetime_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"
#include "texts/number_texts.h"
#include "value_display/value_axis_desc.h"

namespace {

constexpr uint32_t kReportStyle = 32;
// The UTF-8 byte order mark. The array also holds a terminating zero, which is why OpenFile writes
// exactly 3 bytes.
constexpr char kMark[] = "\xEF\xBB\xBF";

bool is_frequency_response(const r6600::DataBuffer& buffer) {
    return buffer.GetItemTypeParam().type == r6600::DataTypeFresp;
}

// One array per record (time, spectrum, orbit, octave, ...), the frequency responses and
// the buffers with a text form of their own among them.
bool has_record_data(const r6600::DataBuffer& buffer) {
    return buffer.HasValueArray() || is_frequency_response(buffer) || buffer.HasTextExport();
}

// One set of values per record, kept as trend rows.
bool has_trend_data(const r6600::DataBuffer& buffer) {
    // Excluding record data keeps the two kinds apart, so WriteHistory has exactly one way to
    // write a given buffer.
    return buffer.IsValueType() && !has_record_data(buffer);
}

// The value columns of a buffer: one description per value index that has values (derived
// values, converted to the view's units when asked). For the current record, or with
// trendRows for the rows of the history store.
std::vector<std::unique_ptr<ValueAxisDesc>> value_columns(const r6600::DataBuffer& buffer,
                                                          bool trendRows, bool viewUnits) {
    std::vector<std::unique_ptr<ValueAxisDesc>> columns;
    // For the current record the count is the smaller of the array count and the number of value
    // kinds, so that neither list is exceeded.
    const int32_t count =
        trendRows ? buffer.GetTrendSeriesCount(false)
                  : std::min<int32_t>(buffer.GetArrayCount(),
                                      static_cast<int32_t>(buffer.GetValueKinds().size()));
    for (int32_t i = 0; i < count; ++i) {
        auto desc = std::make_unique<ValueAxisDesc>(buffer, i, true, viewUnits);
        // Skipping shifts later columns, so for a current record the position in the result is not
        // the value index. Trend columns are never skipped, and WriteTrend relies on position k
        // being series k.
        if (!trendRows && desc->GetValues() == nullptr)
            continue;
        columns.push_back(std::move(desc));
    }
    return columns;
}

std::string flag_text(uint8_t flag) {
    return flag != 0 ? "1;" : "0;";
}

// One field and its separator. A text holding the separator, a quote or a line end is
// quoted as CSV readers expect (inner quotes doubled), so that it stays one field; every
// other text is written as it is.
std::string field(const std::string& text) {
    // For example a;b becomes "a;b"; with the quotes, while 12.5 becomes 12.5; without them.
    return r6600::csv_quoted(text, ";\"\r\n") + ";";
}

std::string title(const std::wstring& name, const std::wstring& unit) {
    std::ostringstream t;
    utils::write_name_with_unit(t, name, unit);
    return field(t.str());
}

// "%g" as a stream writes a double by default.
std::string plain_number(double value) {
    char text[64];
    // Six significant digits: 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string host_name() {
    // The array starts as zeros and the call below is given one byte less than its size, so the
    // name stays terminated even when a long one is cut.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

std::wstring extension() {
    return instrument_globals().csvExtension;
}

}  // namespace

std::string csv_value_text(double value) {
    // Above the float range is no measured value: "-", also where the number formatter would
    // still write an exponent.
    if (value >= static_cast<double>(FLT_MAX) || value <= -static_cast<double>(FLT_MAX) ||
        r6600::is_invalid(value))
        return "-";
    return r6600::to_utf8(format_number_text(value, 6, false, true, true, false));
}

std::string csv_time_text(r6600::FILETIME time) {
    std::ostringstream t;
    utils::write_file_time(t, time);
    return t.str();
}

CsvConvertor::CsvConvertor(bool currentData, std::string note)
    : currentData_(currentData), note_(std::move(note)) {}

// The members are destroyed right after this body, so the worker must have ended before it
// returns.
CsvConvertor::~CsvConvertor() {
    // Run uses the items and the stream.
    StopAndWait();
}

// Says whether an export would have anything to write, judged under the buffer's lock. A buffer
// with trend data only can be exported as history but not as current data. The answer holds just
// for the moment of the call, so Run asks again before each item.
bool CsvConvertor::CanExport(r6600::DataBuffer* buffer, bool currentData) {
    if (buffer == nullptr)
        return false;
    r6600::BufferLock lock(*buffer);
    if (currentData)
        return has_record_data(*buffer) && buffer->IsDataValid();
    if (has_trend_data(*buffer))
        return buffer->GetHistoryRowCount() > 0;
    return has_record_data(*buffer) && buffer->GetRecordCount() > 0;
}

// Accepts every item, null buffers and empty paths included; Run passes over those.
bool CsvConvertor::AddItem(r6600::DataBuffer* buffer, const std::wstring& path) {
    items_.emplace_back(buffer, path);
    return true;
}

void CsvConvertor::CheckStream() {
    // Stream errors persist until cleared, so one check after a whole table also catches a failure
    // in its first line. The stream does not tell the cause, hence the fixed EIO.
    if (!file_.good())
        throw utils::UtilsErrorWinError(
            fmt::sprintf(L"%s (%s)", fs_error_text(r6600::Write), filePath_),
            fmt::sprintf(L"Error while writing file %s", filePath_), static_cast<uint32_t>(EIO));
}

void CsvConvertor::OpenFile(const std::wstring& path) {
    if (file_.is_open())
        file_.close();
    // Error flags left by an earlier file would make the check below fail for this one.
    file_.clear();
    filePath_ = path + L"." + extension();
    std::string name;
    if (r6600::native_path(filePath_.c_str(), name))
        file_.open(name, std::ios::binary | std::ios::trunc);
    // If the path could not be converted, nothing was opened and this write fails, so the single
    // check below covers that case as well as a failed open.
    file_.write(kMark, 3);
    // True as long as the file holds nothing but the mark. The writers test it to decide whether a
    // header is still due.
    onlyMark_ = true;
    if (!file_.good()) {
        // Taken first, since building the messages could change errno.
        const int error = errno;
        throw utils::UtilsErrorWinError(
            fmt::sprintf(L"Error while opening file %s", filePath_),
            fmt::sprintf(L"%s (%s)", fs_error_text(r6600::FileDescriptor), filePath_),
            static_cast<uint32_t>(error));
    }
}

// Writes one line of labelled fields, such as u:host;ch:1,2;n:1024; and so on. Length, step, unit,
// sensors and note are left out when absent, so a field is identified by its label and not by its
// position. Channels and speed are written in any case, the speed as "-" when it is invalid or has
// no unit.
void CsvConvertor::WriteHeaderLine(r6600::DataBuffer& buffer) {
    const r6600::DataCellTypeParam& p = buffer.GetTypeParam();
    const r6600::DataRecordHeader& h = buffer.GetHeader();
    std::string line = field("u:" + host_name());
    std::string channels;
    // The second channel is only looked up when there is a first, so the list never starts with a
    // comma.
    if (const uint8_t* first = p.GetFirstChannelPtr(); first != nullptr) {
        channels = r6600::to_utf8(format_input_number(first, p.type, 1));
        if (const uint8_t* second = p.GetSecondChannelPtr(); second != nullptr)
            channels += "," + r6600::to_utf8(format_input_number(second, p.type, 1));
    }
    line += field("ch:" + channels);
    if (h.GetDataLength() > 0)
        line += field("n:" + std::to_string(h.GetDataLength()));
    if (const double step = p.GetAbscissaStep(); step > 0)
        line += field("d:" + plain_number(step));
    if (const r6600::Unit* unit = p.GetUnitPtr(); unit != nullptr && !unit->IsEmpty())
        line += field("eu:" + r6600::to_utf8(unit->GetText()));
    line += field("t:" + csv_time_text(h.GetRecordTime()));
    const double speed = h.GetSpeed();
    if (r6600::is_invalid(speed) || h.GetSpeedUnit() == 0)
        line += "s:-;";
    else
        line += field("s:" + plain_number(speed));
    std::string sensors;
    // AC sensors come before DC ones in a single comma-separated list.
    for (const auto& s : buffer.GetSensors().ac)
        sensors += (sensors.empty() ? "" : ", ") + s.GetText();
    for (const auto& s : buffer.GetSensors().dc)
        sensors += (sensors.empty() ? "" : ", ") + s.GetText();
    if (!sensors.empty())
        line += field("sensor: " + sensors);
    if (!note_.empty())
        line += field("note: " + note_);
    file_ << line << "\r\n";
    onlyMark_ = false;
}

// Frequency responses take their columns from signal groups instead of value arrays. The full
// table has one line per abscissa point; the other form has one line per group, so that the
// records of a history can follow each other in one file.
void CsvConvertor::WriteFrequencyResponse(r6600::DataBuffer& buffer, bool fullTable) {
    const bool viewUnits = instrument_globals().csvInViewUnit;
    std::vector<r6600::SignalGroup*> groups =
        viewUnits ? buffer.GetViewGroups() : buffer.GetSignalGroups();
    // A buffer without view groups falls back to its own signal groups.
    if (groups.empty())
        groups = buffer.GetSignalGroups();
    // Holds the addresses of the groups' sample vectors, not copies. Entry k belongs to groups[k],
    // which both table forms depend on.
    std::vector<const std::vector<double>*> values;
    for (r6600::SignalGroup* g : groups)
        values.push_back(&g->RefreshAndGetSamples(0));
    // Returns before anything is written, so onlyMark_ stays set and a later record in the same
    // file still gets the header.
    if (groups.empty())
        return;
    const r6600::SignalAbscissaPtr& x = groups.front()->GetAbscissa();
    // Without an abscissa the points are simply numbered 0, 1, 2 and so on, under an empty title.
    const double x0 = x != nullptr ? x->x0 : 0.0;
    const double dx = x != nullptr ? x->dx : 1.0;
    const std::string xTitle =
        x != nullptr ? title(x->name, x->unit.GetText()) : std::string(";");
    // The first group sets the number of points for all: shorter groups are filled up with "-",
    // and longer ones are cut.
    const size_t lines = values.front()->size();
    auto group_title = [](r6600::SignalGroup* g) {
        const r6600::SignalUnitPtr& u = g->GetUnit();
        return title(g->Name(), u != nullptr ? u->GetUnit().GetText() : std::wstring());
    };
    auto at = [](const std::vector<double>* v, size_t i) {
        return field(i < v->size() ? csv_value_text((*v)[i]) : std::string("-"));
    };
    if (fullTable) {
        WriteHeaderLine(buffer);
        file_ << xTitle;
        for (r6600::SignalGroup* g : groups)
            file_ << group_title(g);
        file_ << "\r\n";
        for (size_t i = 0; i < lines; ++i) {
            // Each position is computed from the index, so rounding errors do not add up: x0 = 10,
            // dx = 0.5 and i = 3 give 11.5.
            file_ << field(r6600::to_utf8(format_fixed4(x0 + static_cast<double>(i) * dx)));
            for (const auto* v : values)
                file_ << at(v, i);
            file_ << "\r\n";
        }
        return;
    }
    // Header and axis are written for the first record only; the following records add just their
    // value lines below.
    if (onlyMark_) {
        WriteHeaderLine(buffer);
        file_ << "date / time;" << xTitle;
        for (size_t i = 0; i < lines; ++i)
            file_ << field(r6600::to_utf8(format_fixed4(x0 + static_cast<double>(i) * dx)));
        file_ << "\r\n";
    }
    for (size_t k = 0; k < groups.size(); ++k) {
        // The record time stands in the first line of a record. Its other lines start with an
        // empty field, which keeps the columns aligned.
        file_ << (k == 0 ? field(csv_time_text(buffer.GetHeader().GetRecordTime())) : ";");
        file_ << group_title(groups[k]);
        for (size_t i = 0; i < lines; ++i)
            file_ << at(values[k], i);
        file_ << "\r\n";
    }
}

// Tries the buffer's own text form first, then frequency responses, then value arrays. The first
// ignores fullTable, since the buffer alone decides the layout of its text.
void CsvConvertor::WriteTable(r6600::DataBuffer& buffer, bool fullTable) {
    if (buffer.HasTextExport()) {
        std::vector<uint8_t> bytes;
        r6600::StreamMem stream;
        stream.AttachVector(&bytes);
        buffer.ExportText(stream);
        stream.Detach();
        file_.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()));
        // An empty export leaves the flag as it was; any byte written clears it.
        onlyMark_ = onlyMark_ && bytes.empty();
        return;
    }
    if (is_frequency_response(buffer)) {
        WriteFrequencyResponse(buffer, fullTable);
        return;
    }
    const std::unique_ptr<AxeNotes> axis = CreateAxeNotes(buffer);
    const auto columns = value_columns(buffer, false, instrument_globals().csvInViewUnit);
    const uint8_t* tacho = buffer.GetFlagArray();
    // The value arrays hold the record's data length; the axis may describe more rows.
    const int32_t length = std::max(buffer.GetHeader().GetDataLength(), 0);
    // The valid axis indices within the data length. All lines below use this one list, so axis,
    // values and flags stay aligned even where the axis has gaps.
    std::vector<uint32_t> shown;
    for (uint32_t i = 0; i < axis->GetCount(); ++i)
        if (axis->IsValidIndex(i) && static_cast<int32_t>(i) < length)
            shown.push_back(i);
    const std::string axisTitle = title(axis->GetName(), axis->GetUnitText());
    auto column_title = [](const ValueAxisDesc& c) {
        return title(c.GetName(), c.GetUnitText());
    };
    auto value = [](const ValueAxisDesc& c, uint32_t i) {
        return field(csv_value_text(c.ValueAt(static_cast<int32_t>(i))));
    };
    if (fullTable) {
        WriteHeaderLine(buffer);
        file_ << axisTitle;
        for (const auto& c : columns)
            file_ << column_title(*c);
        if (tacho != nullptr)
            file_ << "tacho;";
        file_ << "\r\n";
        // Here i is the original array index, not the line number: with index 1 invalid, the
        // second line shows element 2 of each array.
        for (uint32_t i : shown) {
            file_ << field(r6600::to_utf8(axis->TextAt(i)));
            for (const auto& c : columns)
                file_ << value(*c, i);
            if (tacho != nullptr)
                file_ << flag_text(tacho[i]);
            file_ << "\r\n";
        }
        return;
    }
    // Same layout as for frequency responses: the axis runs across the file once, and each record
    // then adds one line per value column.
    if (onlyMark_) {
        WriteHeaderLine(buffer);
        file_ << "date / time;" << axisTitle;
        for (uint32_t i : shown)
            file_ << field(r6600::to_utf8(axis->TextAt(i)));
        file_ << "\r\n";
    }
    const std::string time = field(csv_time_text(buffer.GetHeader().GetRecordTime()));
    for (size_t k = 0; k < columns.size(); ++k) {
        file_ << (k == 0 ? time : std::string(";")) << column_title(*columns[k]);
        for (uint32_t i : shown)
            file_ << value(*columns[k], i);
        file_ << "\r\n";
    }
    if (tacho != nullptr) {
        // With no value column this is the record's first line, so it has to carry the time
        // itself.
        file_ << (columns.empty() ? time : std::string(";")) << "tacho;";
        for (uint32_t i : shown)
            file_ << flag_text(tacho[i]);
        file_ << "\r\n";
    }
}

void CsvConvertor::WriteTrend(r6600::DataBuffer& buffer, const std::wstring& path) {
    OpenFile(path);
    r6600::BufferLock lock(buffer);
    const auto columns = value_columns(buffer, true, instrument_globals().csvInViewUnit);
    const std::vector<r6600::FILETIME> times = buffer.GetHistoryTimes();
    const int32_t rowCount = buffer.GetHistoryRowCount();
    std::vector<const double*> series;
    // Pairs raw series with column descriptions by position. A null series is kept in the list,
    // and its fields become "-" below.
    for (size_t k = 0; k < columns.size(); ++k)
        series.push_back(buffer.GetTrendColumnId(static_cast<int32_t>(k)));
    file_ << "date / time;";
    for (const auto& c : columns)
        file_ << title(c->GetName(), c->GetUnitText());
    file_ << "\r\n";
    for (int32_t j = 0; j < rowCount; ++j) {
        if (static_cast<size_t>(j) < times.size())
            file_ << field(csv_time_text(times[static_cast<size_t>(j)]));
        // The stored numbers are raw; each column converts its own to the unit named in its title.
        for (size_t k = 0; k < columns.size(); ++k)
            file_ << field(series[k] != nullptr ? csv_value_text(columns[k]->Convert(series[k][j]))
                                                : std::string("-"));
        file_ << "\r\n";
    }
    onlyMark_ = false;
}

void CsvConvertor::WriteHistory(r6600::DataBuffer& buffer, const std::wstring& path) {
    bool trend = false;
    {
        r6600::BufferLock lock(buffer);
        // The lock covers just this test, as WriteTrend takes its own after opening the file.
        trend = has_trend_data(buffer);
    }
    if (trend) {
        WriteTrend(buffer, path);
        return;
    }
    // Buffers with a text form of their own get one file per record whatever the setting, because
    // their text is not made of rows for a shared table.
    const bool perRecord = instrument_globals().csvTrendFiles || buffer.HasTextExport();
    if (perRecord) {
        // Everything in the path goes: it must be one plain name, so that a typed "." or ".."
        // cannot take the folder above with it.
        if (!r6600::is_valid_name(r6600::file_name(path)))
            throw utils::UtilsError(fmt::sprintf(L"Error while deleting path (%s)", path),
                                    std::wstring());
        // Removing the folder first keeps files of an earlier export from mixing with the new
        // ones.
        utils::delete_path(path);
        utils::create_directory(path);
    } else {
        OpenFile(path);
    }
    r6600::OwnedDataBuffer clone;
    int32_t count = 0;
    {
        r6600::BufferLock lock(buffer);
        // Clone and record count are read under one lock so that they match. Stepping through the
        // records then moves the clone's selection, not that of the live buffer, whose lock is
        // free while files are written.
        clone = buffer.Clone();
        count = buffer.GetRecordCount();
    }
    if (clone == nullptr)
        throw utils::UtilsError(L"Data not loaded", std::wstring());
    r6600::BufferLock lock(*clone);
    for (int32_t m = 0; m < count; ++m) {
        if (!clone->SelectRecord(m))
            throw utils::UtilsError(L"Data not loaded", std::wstring());
        if (perRecord) {
            // The folder is the item's path, the file name comes from the record time, and
            // OpenFile adds the extension.
            OpenFile(r6600::path_join(path, format_file_stamp(clone->GetHeader().GetRecordTime())));
            WriteTable(*clone, true);
            file_.close();
        } else {
            WriteTable(*clone, false);
        }
        // In the per-record case this runs after the close, so an error in writing out the last
        // buffered bytes is caught too.
        CheckStream();
    }
}

void CsvConvertor::ExportItem(r6600::DataBuffer& buffer, const std::wstring& path) {
    if (currentData_) {
        OpenFile(path);
        r6600::BufferLock lock(buffer);
        WriteTable(buffer, true);
    } else {
        WriteHistory(buffer, path);
    }
    // Per-record files are already closed here. Otherwise the flush pushes buffered text out
    // before the check, so that a late write error is still reported.
    if (file_.is_open()) {
        file_.flush();
        CheckStream();
        file_.close();
    }
}

void CsvConvertor::Run() {
    failed_ = false;
    SetTotal(static_cast<int64_t>(items_.size()));
    SetPosition(0);
    for (size_t i = 0; i < items_.size(); ++i) {
        auto& [buffer, path] = items_[i];
        // Skipped items do not move the progress. With three items and the second skipped, the
        // position goes from 1 to 3.
        if (path.empty() || !CanExport(buffer, currentData_))
            continue;
        try {
            ExportItem(*buffer, path);
        } catch (const utils::UtilsError& e) {
            // The partly written file is closed before the message is raised. The first failure
            // ends the run: later items are not tried, and files finished earlier stay in place.
            if (file_.is_open())
                file_.close();
            ProgramLog().Log(0, L"Error while exporting csv");
            failed_ = true;
            Ask(texts::Messages().ErrExportCsv, kReportStyle, e.Join(L"\n"));
            break;
        }
        SetPosition(static_cast<int64_t>(i) + 1);
    }
    // Reached after success and failure alike, so the running state always ends half a second
    // after the last work.
    platform::clock().sleep_ms(500);
    ClearRunning();
}
