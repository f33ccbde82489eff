/*
 * Chooses the capture back end: one mutex guards the installed factory, and an empty factory means
 * ALSA.
 */
#include "platform/audio_capture/capture_device.h"

#include <mutex>
#include <utility>

#include "platform/audio_capture/alsa_capture.h"

namespace audio_capture {

namespace {

std::mutex factory_lock;
CaptureFactory& installed_factory() {
    static CaptureFactory factory;
    return factory;
}

}  // namespace

CaptureFactory set_capture_factory(CaptureFactory factory) {
    std::lock_guard<std::mutex> guard(factory_lock);
    return std::exchange(installed_factory(), std::move(factory));
}

std::unique_ptr<CaptureDevice> make_capture_device() {
    CaptureFactory factory;
    {
        // The factory is copied under the lock and called after it is released, so creating a
        // device does not block set_capture_factory.
        std::lock_guard<std::mutex> guard(factory_lock);
        factory = installed_factory();
    }
    if (factory)
        return factory();
    return std::make_unique<AlsaCapture>();
}

}  // namespace audio_capture
