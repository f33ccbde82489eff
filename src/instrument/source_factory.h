#pragma once
// How the instrument opens record files and WAV files as signal sources. The players live
// with the devices above this library, so the program registers its factory at start;
// without one no record or WAV file can be opened, and a module that should replay a
// record has no player.
//
// Threads: registered at start, before other threads run; used on the user-interface
// thread.

#include <cstdint>
#include <memory>
#include <string>

#include "instrument/record_player_port.h"
#include "instrument/wav_file_reader_port.h"

class SourceFactory {
  public:
    virtual ~SourceFactory() = default;

    // A player of the record fileName in directory, opened with the start mode; null when
    // the record cannot be opened. fileName may come from the settings: the factory
    // refuses a name that is not one plain name component.
    virtual std::unique_ptr<RecordPlayer> OpenRecord(const std::wstring& directory,
                                                     const std::wstring& fileName,
                                                     int32_t mode) = 0;
    // A reader of the file fileName in the program's WAV directory, opened under the given
    // name; null when it cannot be opened. fileName is checked as for OpenRecord.
    virtual std::unique_ptr<WavFileReader> OpenWav(const std::wstring& fileName,
                                                   const std::wstring& name) = 0;
};

// Registers the program's factory (not owned; it must live to the end of the program or
// be removed with null).
void set_source_factory(SourceFactory* factory);
// The registered factory, or null.
SourceFactory* source_factory();
