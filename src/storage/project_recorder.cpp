/*
 * Keeps a recording as a folder with the files header, data, preview and tail, and gives access to
 * them through one object. Open loads the header and tail and sets the open flag, which
 * StartRecording, the Reopen methods and the size queries depend on. StartRecording saves the
 * header and creates the other files, the Write methods append to them, and WriteTail closes both
 * streams, after which ReopenData and ReopenPreview allow reading. Frame and entry positions are
 * computed from the format in the header, so that format must describe the files on disk. The last
 * methods overwrite tacho bits and preview speeds in place.
 */
#include "storage/project_recorder.h"

#include <climits>
#include <cmath>

#include "core/filesystem.h"
#include "core/paths.h"
#include "storage/le_bytes.h"

namespace r6600 {

namespace {

constexpr int64_t kBoardHeaderBytes = 16;

Ret stream_ret(const Stream& stream, Ret fallback) {
    // The stream's own error wins. The fallback covers a failed call that left no error behind, so
    // that it is not reported as NoError.
    return stream.lastError != NoError ? stream.lastError : fallback;
}

bool valid_name(std::wstring_view dir, std::wstring_view name) {
    return !dir.empty() && is_single_name_component(name);
}

}  // namespace

ProjectRecorder::~ProjectRecorder() {
    data_.Close();
    preview_.Close();
}

std::wstring ProjectRecorder::FilePath(const wchar_t* file) const {
    return path_join3(directory, name, file);
}

// Closes the current project first, even if the new one then fails to open. The arguments must not
// be views of this object's own directory and name, because Close clears both.
Ret ProjectRecorder::Open(std::wstring_view dir, std::wstring_view projectName) {
    Close();
    const std::wstring folder = path_join(dir, projectName);
    if (is_file(folder))
        return BadVersionConvertable;
    // Read into a local so that a failed read leaves header_ as it was.
    RecorderHeader header;
    const Ret ret = read_recorder_header(dir, projectName, header);
    if (ret != NoError)
        return ret;
    header_ = header;
    directory.assign(dir);
    name.assign(projectName);
    state |= kOpenFlag;
    // The tail is optional: a missing file leaves the default, and a failed read is reset to it,
    // so half-read values do not remain. Neither makes Open fail.
    tail_ = RecorderTail();
    StreamFile tail;
    const std::wstring tailPath = FilePath(L"tail");
    if (tail.OpenRead(tailPath.c_str()) && !tail_.Read(tail))
        tail_ = RecorderTail();
    return NoError;
}

// Needs only directory and name, not the open flag. Create and CopyHeaderTo rely on this when they
// save through a recorder that was never opened.
Ret ProjectRecorder::SaveHeader() {
    if (directory.empty() || name.empty())
        return FileNotSpecified;
    const Ret dirRet = ensure_dir(GetPath());
    if (dirRet != NoError)
        return dirRet;
    return write_recorder_header(directory, name, header_);
}

// Forgets the location but keeps header_ and tail_, so their last values can still be read
// afterwards.
void ProjectRecorder::Close() {
    data_.Close();
    preview_.Close();
    state &= ~kOpenFlag;
    directory.clear();
    name.clear();
}

Ret ProjectRecorder::Create(std::wstring_view dir, std::wstring_view projectName) {
    if (!valid_name(dir, projectName))
        return InvalidName;
    const std::wstring folder = path_join(dir, projectName);
    if (path_exists(folder))
        return ItemExists;
    const Ret made = create_dirs(folder);
    if (made != NoError)
        return made;
    ProjectRecorder recorder;
    recorder.directory.assign(dir);
    recorder.name.assign(projectName);
    const Ret ret = recorder.SaveHeader();
    // The folder was made a few steps above, so removing it undoes this call's own work and lets a
    // later Create with the same name succeed.
    if (ret != NoError)
        remove_dir(folder, nullptr);
    return ret;
}

// Copies the header alone; the recorded data, preview and tail stay with the source. A source that
// cannot be opened is reported before an existing target.
Ret ProjectRecorder::CopyHeaderTo(std::wstring_view dir, std::wstring_view newName,
                                  std::wstring_view sourceName) {
    if (!valid_name(dir, newName) || !valid_name(dir, sourceName))
        return InvalidName;
    ProjectRecorder source;
    Ret ret = source.Open(dir, sourceName);
    if (ret != NoError)
        return ret;
    if (path_exists(path_join(dir, newName)))
        return ItemExists;
    ProjectRecorder target;
    target.directory.assign(dir);
    target.name.assign(newName);
    target.header_ = source.header_;
    ret = target.SaveHeader();
    source.Close();
    target.Close();
    return ret;
}

Ret ProjectRecorder::Delete(std::wstring_view dir, std::wstring_view projectName) {
    if (!valid_name(dir, projectName))
        return InvalidName;
    const std::wstring folder = path_join(dir, projectName);
    const Ret ret = remove_dir(folder, nullptr);
    // A project name can also belong to a plain file, the case in which Open returns
    // BadVersionConvertable. If that file cannot be removed either, the error from remove_dir is
    // returned.
    if (ret != NoError && is_file(folder) && remove_file(folder, nullptr) == NoError)
        return NoError;
    return ret;
}

Ret ProjectRecorder::ClearData(std::wstring_view dir, std::wstring_view projectName) {
    if (!valid_name(dir, projectName))
        return InvalidName;
    // Everything but the header goes, including notices.txt, so the project can still be opened
    // with its settings.
    return clear_dir_except(path_join(dir, projectName), L"header", nullptr, nullptr);
}

bool ProjectRecorder::HasNotices(std::wstring_view dir, std::wstring_view projectName) {
    return is_file(GetNoticesPath(dir, projectName));
}

std::wstring ProjectRecorder::GetNoticesPath(std::wstring_view dir, std::wstring_view projectName) {
    return path_join3(dir, projectName, L"notices.txt");
}

std::wstring ProjectRecorder::GetNoticesPath(std::wstring_view folder) {
    return path_join(folder, L"notices.txt");
}

// Like the three setters below, changes the header in memory only; SaveHeader or StartRecording
// brings it to disk. Null changes nothing.
bool ProjectRecorder::SetHeader(const RecorderHeader* value) {
    if (value == nullptr)
        return false;
    header_ = *value;
    return true;
}

bool ProjectRecorder::SetSelection(const BoardChannelSelection* value) {
    if (value == nullptr)
        return false;
    header_.selection = *value;
    return true;
}

bool ProjectRecorder::SetTrigger(const RecordTrigger* value) {
    if (value == nullptr)
        return false;
    header_.trigger = *value;
    return true;
}

bool ProjectRecorder::SetFormat(const RecordingFormat* value) {
    if (value == nullptr)
        return false;
    header_.format = *value;
    return true;
}

Ret ProjectRecorder::StartRecording(const RecordingFormat& format, FILETIME start,
                                    int32_t biasMinutes) {
    data_.Close();
    preview_.Close();
    if (!IsOpen())
        return Unknown;
    header_.format = format;
    header_.format.startTime = start;
    header_.format.biasMinutes = biasMinutes;
    // Keeps the trigger as it was at the start, since SetTrigger may change the current one later.
    header_.startedTrigger = header_.trigger;
    // The header goes first, so if it cannot be saved the existing data and preview files are not
    // touched.
    Ret ret = SaveHeader();
    if (ret != NoError)
        return ret;
    const std::wstring dataPath = FilePath(L"data");
    if (!data_.Create(dataPath.c_str()))
        return stream_ret(data_, FileDescriptor);
    const std::wstring previewPath = FilePath(L"preview");
    if (!preview_.Create(previewPath.c_str())) {
        data_.Close();
        return stream_ret(preview_, FileDescriptor);
    }
    // Writes a default tail so that the tail of an earlier recording is not taken for this one. A
    // failure here does not stop the recording, as Open also manages without a tail.
    StreamFile tail;
    const std::wstring tailPath = FilePath(L"tail");
    if (tail.Create(tailPath.c_str()))
        RecorderTail().Write(tail);
    return NoError;
}

Ret ProjectRecorder::StartRecordingNow(const RecordingFormat& format) {
    FILETIME now = 0;
    int32_t bias = 0;
    local_time_now_bias(now, bias);
    return StartRecording(format, now, bias);
}

bool ProjectRecorder::WriteData(const void* bytes, int32_t count) {
    return data_.Write(bytes, count);
}

bool ProjectRecorder::WritePreview(const void* bytes, int32_t count) {
    return preview_.Write(bytes, count);
}

// Ends the recording: both streams are closed before the tail is written. The tail is kept in
// memory even when no project is open and false is returned.
bool ProjectRecorder::WriteTail(const RecorderTail& tail) {
    data_.Close();
    preview_.Close();
    tail_ = tail;
    if (!IsOpen())
        return false;
    StreamFile file;
    const std::wstring path = FilePath(L"tail");
    return file.Create(path.c_str()) && tail_.Write(file);
}

Ret ProjectRecorder::ReopenData() {
    data_.Close();
    if (!IsOpen())
        return Unknown;
    const std::wstring path = FilePath(L"data");
    return data_.OpenRead(path.c_str()) ? NoError : stream_ret(data_, FileDescriptor);
}

Ret ProjectRecorder::ReopenPreview() {
    preview_.Close();
    if (!IsOpen())
        return Unknown;
    const std::wstring path = FilePath(L"preview");
    return preview_.OpenRead(path.c_str()) ? NoError : stream_ret(preview_, FileDescriptor);
}

Ret ProjectRecorder::ReadData(void* buffer, int32_t count) {
    return data_.Read(buffer, count) ? NoError : stream_ret(data_, Read);
}

bool ProjectRecorder::ReadPreview(void* buffer, int32_t count) {
    return preview_.Read(buffer, count);
}

bool ProjectRecorder::SeekFrame(int64_t n) {
    const int64_t frameBytes = header_.format.GetFrameBytes();
    if (n < 0 || !header_.format.HasPlausibleFrame() || frameBytes <= 0)
        return false;
    return data_.Seek(static_cast<uint64_t>(n * frameBytes));
}

bool ProjectRecorder::SeekPreview(int64_t n) {
    if (n < 0)
        return false;
    return preview_.Seek(static_cast<uint64_t>(n * header_.format.GetPreviewBytes()));
}

// Works from the size of the file on disk, not from the stream. The division drops an incomplete
// last frame: 2500 bytes in frames of 1000 give 2.
int64_t ProjectRecorder::GetFrameCount() const {
    const int64_t frameBytes = header_.format.GetFrameBytes();
    if (!IsOpen() || !header_.format.HasPlausibleFrame() || frameBytes <= 0)
        return 0;
    return static_cast<int64_t>(file_size(FilePath(L"data"))) / frameBytes;
}

int64_t ProjectRecorder::GetPreviewCount() const {
    const int64_t entryBytes = header_.format.GetPreviewBytes();
    if (!IsOpen() || entryBytes <= 0)
        return 0;
    return static_cast<int64_t>(file_size(FilePath(L"preview"))) / entryBytes;
}

// Needs the data stream to be open, unlike GetFrameCount. A position inside a frame gives that
// frame, so byte 2500 with frames of 1000 is frame 2, counted from 0.
int64_t ProjectRecorder::GetCurrentFrame() {
    const int64_t frameBytes = header_.format.GetFrameBytes();
    if (!data_.IsOpen() || frameBytes <= 0 || !header_.format.HasPlausibleFrame())
        return 0;
    const int64_t position = data_.Tell();
    return position > 0 ? position / frameBytes : 0;
}

bool ProjectRecorder::GetDataPath(std::wstring& path) const {
    path.clear();
    if (!IsOpen())
        return false;
    path = FilePath(L"data");
    return true;
}

bool ProjectRecorder::GetPreviewPath(std::wstring& path) const {
    path.clear();
    if (!IsOpen())
        return false;
    path = FilePath(L"preview");
    return true;
}

int64_t ProjectRecorder::GetDataSize() const {
    return IsOpen() ? static_cast<int64_t>(file_size(FilePath(L"data"))) : 0;
}

int64_t ProjectRecorder::GetPreviewSize() const {
    return IsOpen() ? static_cast<int64_t>(file_size(FilePath(L"preview"))) : 0;
}

bool ProjectRecorder::HasData(std::wstring_view dir, std::wstring_view projectName) {
    return file_size(path_join3(dir, projectName, L"data")) > 0;
}

// Tests the frame that begins at the current position, so the caller must stand on a frame start.
// Position and lastError are put back before the result is returned.
bool ProjectRecorder::HasLeadingFrameHeader() {
    const int64_t frameBytes = header_.format.GetFrameBytes();
    if (!header_.format.HasPlausibleFrame() || frameBytes < kBoardHeaderBytes ||
        frameBytes > INT32_MAX || !data_.IsOpen())
        return false;
    const int64_t position = data_.Tell();
    if (position < 0)
        return false;
    // Only the frame's first and last 16 bytes decide, so only they are read (a frame may be
    // many megabytes). They go side by side into a frame of two headers' length. Bytes that
    // the file does not hold stay zero, as in a frame read up to the end of the file.
    uint8_t ends[2 * kBoardHeaderBytes] = {};
    const Ret before = data_.lastError;
    const auto read_at = [this](int64_t at, uint8_t* out) {
        if (!data_.Seek(static_cast<uint64_t>(at)))
            return false;
        // A read that runs into the end of the file counts as done; other errors make the test
        // fail.
        return data_.Read(out, static_cast<int32_t>(kBoardHeaderBytes)) || data_.lastError == Eof;
    };
    const bool read = read_at(position, ends) &&
                      read_at(position + frameBytes - kBoardHeaderBytes, ends + kBoardHeaderBytes);
    // An Eof left over from the probe could otherwise end the loop in WriteConstantTacho, which
    // checks lastError.
    data_.lastError = before;
    data_.Seek(static_cast<uint64_t>(position));
    if (!read)
        return false;
    return check_board_frame_header(ends, sizeof ends);
}

// Overwrites the tacho track with evenly spaced pulses. The last byte of each unit holds the tacho
// bits of eight samples, lowest bit first, and blockLength units plus a 16-byte header make up a
// frame. The spacing is a whole number of samples, so actual can differ from the requested
// frequency; it is set before the file is opened and may hold a value even when an error follows.
Ret ProjectRecorder::WriteConstantTacho(double frequency, double& actual) {
    const RecordingFormat& format = header_.format;
    const int32_t rate = format.GetSampleRate();
    if (!std::isfinite(frequency) || !(frequency > 0.0) || rate <= 0)
        return BadArg;
    // At a rate of 1000 and a frequency of 30, 33.3 rounds to 33 samples, actual becomes 30.30,
    // and the step is 4 whole bytes and 1 bit.
    const long samplesPerPulse = std::lround(static_cast<double>(rate) / frequency);
    if (samplesPerPulse < 1)
        return BadArg;
    actual = static_cast<double>(rate) / static_cast<double>(samplesPerPulse);
    const int64_t wholeBytes = samplesPerPulse / 8;
    const int32_t restBits = static_cast<int32_t>(samplesPerPulse % 8);

    if (!format.HasPlausibleFrame())
        return ValidityError;
    const int64_t frameBytes = format.GetFrameBytes();
    const int64_t frames = GetFrameCount();
    const int64_t unitBytes = format.GetUnitBytes();
    const int64_t blockLength = format.blockLength;

    data_.Close();
    const std::wstring path = FilePath(L"data");
    if (!IsOpen() || !data_.OpenReadWrite(path.c_str()))
        return stream_ret(data_, FileDescriptor);
    // Must run before the seek below, while the newly opened stream still stands at the first
    // frame. The result tells whether the 16 header bytes precede or follow the units.
    const int64_t lead = HasLeadingFrameHeader() ? kBoardHeaderBytes : 0;
    const int64_t fileSize = data_.GetSize();
    if (!data_.Seek(static_cast<uint64_t>(unitBytes - 1 + lead)))
        return stream_ret(data_, ValidityError);

    // bit is the place of the next pulse within its byte, value the byte being built, and pending
    // the number of bytes to write before that pulse. With 33 samples per pulse the bytes are 1,
    // 0, 0, 0 and then 2.
    int32_t bit = 0;
    uint8_t value = 0;
    int64_t pending = 0;
    int64_t unit = 0;
    int64_t frame = 0;
    for (;;) {
        // Pulse step: one pulse bit, then the whole tacho bytes until the next pulse.
        if (data_.Tell() >= fileSize || data_.lastError != NoError)
            return ValidityError;
        value = static_cast<uint8_t>(value | (1u << bit));
        bit += restBits;
        pending += wholeBytes;
        // Carries into the next byte. With 4 samples per pulse, bits 0 and 4 are set before
        // anything is pending, so one byte, 0x11, holds both pulses.
        if (bit >= 8) {
            bit -= 8;
            pending += 1;
        }
        // Unit step: write the byte and move on to the next unit's tacho byte.
        while (pending > 0) {
            const int64_t position = data_.Tell();
            if (position >= fileSize)
                return frame == frames ? NoError : ValidityError;
            // Without the lead both layouts look alike: the units come first in each frame,
            // followed by 16 header bytes.
            const int64_t p = position - lead;
            if (p < 0 || p / frameBytes >= frames)
                return Unknown;
            // Only the last byte of a unit may be overwritten. A header format that does not fit
            // the file is caught here before a sample is damaged at this position.
            if ((p % frameBytes) % unitBytes != unitBytes - 1)
                return ValidityError;
            if (!data_.Write(&value, 1))
                return stream_ret(data_, Write);
            // The pulse bits belong to the first pending byte; the others up to the next pulse are
            // zero.
            value = 0;
            ++unit;
            if (unit == blockLength) {
                unit = 0;
                ++frame;
                if (frame > frames)
                    return Unknown;
                // After the last tacho byte a trailing header still leaves 16 bytes to the end of
                // the file, a leading one leaves none.
                if (frame == frames)
                    return data_.Tell() + (kBoardHeaderBytes - lead) == fileSize ? NoError
                                                                                 : ValidityError;
                data_.SeekCur(kBoardHeaderBytes);
            }
            // The write has moved one byte on, so unitBytes - 1 more reach the next tacho byte:
            // with 8-byte units, from 7 to 15.
            data_.SeekCur(unitBytes - 1);
            --pending;
            if (data_.lastError != NoError)
                return data_.lastError;
        }
    }
}

// Puts the speed, as a little-endian float, into the first 4 bytes of each entry from the current
// position on. preview_ must already be open for writing. Entries shorter than 4 bytes have no
// room for it and count as success.
Ret ProjectRecorder::WritePreviewSpeed(float speed, bool checkEnd) {
    const int64_t entryBytes = header_.format.GetPreviewBytes();
    const int64_t size = preview_.GetSize();
    if (entryBytes < 4)
        return NoError;
    uint8_t bytes[4];
    store_le<float>(bytes, speed);
    while (preview_.Tell() < size && preview_.lastError == NoError) {
        if (!preview_.Write(bytes, 4) || !preview_.SeekCur(entryBytes - 4))
            break;
    }
    // A write error or an incomplete last entry leaves the position away from the end, which is
    // how both are noticed.
    if (checkEnd && preview_.Tell() != size)
        return ValidityError;
    return NoError;
}

// The data file decides the result. The preview follows only once the tacho track is written,
// takes the actual rather than the requested frequency, and does not turn success into an error if
// it cannot be opened or filled.
Ret ProjectRecorder::SetConstantSpeed(double frequency, double& actual) {
    const Ret ret = WriteConstantTacho(frequency, actual);
    data_.Close();
    if (ret != NoError)
        return ret;
    if (!header_.format.HasTacho())
        return NoError;
    preview_.Close();
    const std::wstring path = FilePath(L"preview");
    if (!preview_.OpenReadWrite(path.c_str()))
        return NoError;
    WritePreviewSpeed(static_cast<float>(actual), false);
    preview_.Close();
    return NoError;
}

// Changes the preview alone and leaves the tacho bits in the data file as they are. Here, unlike
// in SetConstantSpeed, a preview that cannot be opened or filled to its end is an error.
Ret ProjectRecorder::SetPreviewSpeed(float speed) {
    if (!header_.format.HasTacho())
        return NoError;
    preview_.Close();
    const std::wstring path = FilePath(L"preview");
    if (!IsOpen() || !preview_.OpenReadWrite(path.c_str()))
        return stream_ret(preview_, FileDescriptor);
    const Ret ret = WritePreviewSpeed(speed, true);
    preview_.Close();
    return ret;
}

}  // namespace r6600
