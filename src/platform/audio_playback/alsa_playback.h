#pragma once
// The ALSA back end of PlaybackDevice (see playback_device.h for the model).

#include <memory>

#include "platform/audio_playback/playback_device.h"

namespace audio_playback {

std::unique_ptr<PlaybackDevice> make_alsa_playback();

}  // namespace audio_playback
