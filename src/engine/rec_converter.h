#pragma once
// RecConverter turns a record of the older single-file form into the record folder that
// the record player reads, in place and safely: the recorder module runs it when it finds
// an older record.
//
// Older record file <directory>/<name>, little-endian: an int32 version (2, 3 or 4), the
// older header (262, 1024 or 2048 bytes counted from byte 0), then frames of the converted
// format's size, each with the 16-byte board header in front of its rows, from byte 183
// (version 2: its header is read over the first frame's bytes, as the recorder always did),
// 1024 or 2048. Fields of the older header:
//   0 int32 version | 4 four AC-enabled bytes | 8 four older AC sensor records of 21 bytes
//   (storage/older_values.h) | 92 four float32 AC factors | 108 tacho-enabled byte |
//   109 float64 tacho value | 117 int32 format word | 121 two float32 extra factors |
//   129 float32 length | 133 int32 start kind | 137 float32 level | 141 trigger channel
//   byte | 142 float32 pretrigger | 146 FILETIME start (versions 3 and 4)
// Version 2 records keep the file's last-write time as their start.
//
// The work happens in "<name>_tmpNN" (the first free number from 01), marked with
// "error.kt7" until it is complete: "header" with the converted format, "data" with the
// frames from the first valid board header on, copied unchanged, and "preview" with one row
// per frame (the speed from the tacho marks, the DC inputs from the header's words, the
// smallest and largest sample of each signal channel). Only then is the older file renamed
// to "<name>_backNN" and the work folder to <name>; the marker goes last, so a folder under
// the record's name without the marker is always complete. When the second rename fails,
// the older file goes back under its name.
//
// Results of Run: 0 on success (also when no frame is found: the record has no data) and
// after a cancel (the work folder is removed); 12 for an empty directory or a name that is
// not one plain component; 14 when the work folder or its marker cannot be created; 22
// when the conversion fails (the older file cannot be read, a version other than 2 to 4, a
// header that cannot be converted, a file of the work folder that cannot be written: the
// work folder stays marked and the older file untouched) or a rename or the marker's
// removal fails. A frame without a valid header ends the data.
//
// A LongProcess: run once on a worker thread; progress in bytes of the older file to the
// listener (not owned), whose cancel flag is read once per frame.

#include <cstdint>
#include <string>

#include "core/long_process.h"
#include "core/ret.h"
#include "core/stream_file.h"
#include "storage/recorder_header.h"

class RecConverter : public r6600::LongProcess {
  public:
    // Bytes of the older header and the offset of the first frame, by version.
    static int32_t OlderHeaderBytes(int32_t version);
    static int32_t OlderFramesStart(int32_t version);
    // The values of an older header (OlderHeaderBytes(version) bytes from byte 0).
    static r6600::OlderRecorderValues ReadOlderHeader(const uint8_t* bytes, int32_t version);

    RecConverter(std::wstring directory, std::wstring name, r6600::ILongProcessListener* listener);

    r6600::Ret Run() override;

  protected:
    // Renames a file or folder; never onto an existing entry. A seam for the tests.
    virtual bool MovePath(const std::wstring& from, const std::wstring& to);

  private:
    enum class Outcome { Done, Cancelled, Failed };

    Outcome Convert(const std::wstring& older, const std::wstring& work);
    // The position of the first valid board header from start on; -1 when there is none.
    int64_t FindFirstFrame(r6600::StreamFile& older, int64_t start, int64_t frameBytes);
    Outcome CopyFrames(r6600::StreamFile& older, const r6600::RecordingFormat& format,
                       const std::wstring& work, int64_t framesStart);
    void AddProgress(int64_t bytes);

    std::wstring directory_;
    std::wstring name_;
};
