#pragma once
// The writer of a data record's head: the 131-byte header followed by the measurement's
// type parameters and the sensor records of its first two channels. The measurement
// buffer writes the first record after each opening of a data file through it, so that
// the file carries the definition the records were measured with; later records are the
// bare header and the payload, which the caller writes after the head.
//
// Data file: records one after another from offset 0, no file header. A record is the
// header, a DataCellTypeParam chunk when byte 29 is set, the sensor chunk of channel 1
// when byte 30 is set and of channel 2 when byte 31 is set (DC records for the effective
// types 15 and 16, AC records otherwise), then bytes 57-60 of payload. Little-endian.
// Any thread that owns the stream.

#include <cstdint>

#include "core/data_record_header.h"
#include "storage/record_sensors.h"

namespace r6600 {

class DataCellTypeParam;
class Stream;

// Writes the head at the stream's position and returns its size (131 plus the chunks),
// or 0 at the first failed write (what was written stays; the caller cuts the file back).
// Fills header byte 24 (averages saturated at 255) and the flag bytes 29-31: the type
// parameters always follow; channel records for the channels the type stores, none for
// speed (6) and binary input (18), and none when a type stores more than two (motor
// current). A sensor list shorter than a channel it must write is extended with zero-
// filled records first.
int32_t write_record_head(Stream& stream, DataRecordHeader& header, const DataCellTypeParam& params,
                          RecordSensors& sensors);

// Whether the measurement's records carry DC sensor records (effective type 15 or 16).
bool record_uses_dc_sensors(const DataCellTypeParam& params);

}  // namespace r6600
