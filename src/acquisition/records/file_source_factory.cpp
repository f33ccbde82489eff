/*
 * Opens record players and WAV readers for the instrument and hands over ownership after a
 * successful open; a refused open destroys the half-made object and gives null.
 */
#include "acquisition/records/file_source_factory.h"

#include "core/paths.h"
#include "acquisition/records/record_player.h"
#include "acquisition/records/wav_file_reader.h"
#include "system/app_paths.h"

namespace records {

std::unique_ptr<::RecordPlayer> FileSourceFactory::OpenRecord(const std::wstring& directory,
                                                              const std::wstring& fileName,
                                                              int32_t mode) {
    // Inside this namespace the name means records::RecordPlayer, which converts to the
    // instrument's ::RecordPlayer on return.
    auto player = std::make_unique<RecordPlayer>();
    if (!player->Open(directory, fileName, mode != 0))
        return nullptr;
    return player;
}

std::unique_ptr<::WavFileReader> FileSourceFactory::OpenWav(const std::wstring& fileName,
                                                            const std::wstring& name) {
    if (!is_plain_name_component(fileName))
        return nullptr;
    auto reader = std::make_unique<WavFileReader>();
    if (!reader->Open(r6600::path_join(wav_dir(), fileName), name))
        return nullptr;
    return reader;
}

void install_file_source_factory() {
    // A function-local static keeps the registered pointer valid after the call returns.
    static FileSourceFactory factory;
    set_source_factory(&factory);
}

}  // namespace records
