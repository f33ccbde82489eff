#pragma once
// FileSourceFactory: the program's source factory (instrument/source_factory.h). It makes
// the instrument's record players and WAV readers from this library: a record player
// opened on directory/fileName (building the preview when the mode is not 0), and a WAV
// reader of a file in the program's WAV directory. A name that is not one plain name
// component is refused by both, since it comes from the settings or the command line.
//
// install_file_source_factory registers one factory for the life of the program; the
// program's start calls it before any module opens a record.
//
// Threads: as the source factory (the user-interface thread).

#include <memory>
#include <string>

#include "instrument/source_factory.h"

namespace records {

class FileSourceFactory : public ::SourceFactory {
  public:
    // Null when the record cannot be opened or its frames cannot be decoded.
    std::unique_ptr<::RecordPlayer> OpenRecord(const std::wstring& directory,
                                               const std::wstring& fileName, int32_t mode) override;
    // Null for a name that is not one plain name component or a file the WAV reader
    // refuses (it logs why).
    std::unique_ptr<::WavFileReader> OpenWav(const std::wstring& fileName,
                                             const std::wstring& name) override;
};

void install_file_source_factory();

}  // namespace records
