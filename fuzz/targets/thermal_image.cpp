// The thermal-image file (ThermalImage::ReadFile) read from disc as the program does, then
// the emissivity update of the same file. An image that reads must write the same bytes
// again after it is read back.

#include <vector>

#include "core/stream_mem.h"
#include "core/thermal_image.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

namespace {

constexpr char kFileName[] = "image.thi";

std::vector<uint8_t> bytes_of(ThermalImage image) {
    return written_bytes([&](StreamMem& stream) { return image.Write(stream); });
}

ThermalImage sample(int32_t pixels) {
    ThermalImage image;
    image.header.timeStamp = 133000000000000000;
    image.header.headerValue = 3;
    image.header.pixelCount = pixels;
    for (int32_t i = 0; i < pixels; ++i)
        image.pixels.push_back(290.0f + static_cast<float>(i) / 8);
    image.settings.settingsValues = {1, 2, 3, 4};
    return image;
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("empty", bytes_of(ThermalImage()));
    out.Add("pixels", bytes_of(sample(24)));
    ThermalImage fahrenheit = sample(4);
    fahrenheit.settings.unit = kUnitFahrenheit;
    fahrenheit.settings.emissivity = 0.5f;
    out.Add("fahrenheit", bytes_of(fahrenheit));

    // Hand-made edges: another tag, a file cut inside the pixels, a pixel count beyond what
    // the file holds, a negative count, an outer block without the image.
    out.Add("other-tag", LeBytes().i32(0xA101).i32(109).str());
    std::vector<uint8_t> whole = bytes_of(sample(24));
    out.Add("cut", std::string(whole.begin(), whole.begin() + 140));
    LeBytes counted;
    counted.raw(std::string(whole.begin(), whole.end())).patch_i32(109, 0x10000000);
    out.Add("count-huge", counted.str());
    counted.patch_i32(109, -1);
    out.Add("count-negative", counted.str());
    LeBytes settings_only;
    settings_only.raw(std::string(whole.begin(), whole.begin() + 89)).patch_i32(4, 85);
    out.Add("settings-only", settings_only.str());
}

void Input(Bytes data) {
    const std::wstring path = scratch_file(kFileName, data);
    ThermalImage image;
    if (image.ReadFile(path) == NoError) {
        fuzz_check(image.pixels.size() == static_cast<std::size_t>(image.header.pixelCount),
                   "the pixels read differ from the count read");
        std::vector<uint8_t> first = bytes_of(image);
        StreamMem stream;
        stream.AttachVector(&first);
        ThermalImage reread;
        fuzz_check(reread.Read(stream), "an image written from a read one does not read");
        fuzz_check(bytes_of(reread) == first, "an image written and read back differs");
    }
    image.settings.emissivity = 0.9f;
    (void)image.UpdateEmissivity(path);
}

}  // namespace r6600::fuzz
