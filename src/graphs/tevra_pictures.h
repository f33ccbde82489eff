#pragma once
// TevraPictures: the fault-source expert's seven pictures (motor, bearing, iso, unbalance,
// looseness, misalignment, other), loaded from the "tevra" picture folder on the first
// request and tinted in one colour. Black is transparent when they are drawn, so every other
// pixel becomes the tint colour: one-colour silhouettes. A file that is missing or not an
// uncompressed 24-bit BMP leaves its picture null (elements then draw no icon).
//
// One instance serves the whole program (tevra_pictures()); tests make their own over a
// folder. UI thread only.

#include <array>
#include <filesystem>
#include <memory>

#include "platform/gfx/colour.h"

namespace widgets {
class MemBitmap;
}

class TevraPictures {
  public:
    enum Picture { kMotor, kBearing, kIso, kUnbalance, kLooseness, kMisalignment, kOther };
    static constexpr int kCount = 7;

    // Over the program's "tevra" folder (app_paths()) when the folder is empty.
    explicit TevraPictures(std::filesystem::path folder = {});
    ~TevraPictures();
    TevraPictures(const TevraPictures&) = delete;
    TevraPictures& operator=(const TevraPictures&) = delete;

    // Each loads all seven on the first call of any of them; null for a picture that did
    // not load.
    const widgets::MemBitmap* Motor() { return Get(kMotor); }
    const widgets::MemBitmap* Bearing() { return Get(kBearing); }
    const widgets::MemBitmap* Iso() { return Get(kIso); }
    const widgets::MemBitmap* Unbalance() { return Get(kUnbalance); }
    const widgets::MemBitmap* Looseness() { return Get(kLooseness); }
    const widgets::MemBitmap* Misalignment() { return Get(kMisalignment); }
    const widgets::MemBitmap* Other() { return Get(kOther); }
    const widgets::MemBitmap* Get(Picture which);

    // Tints all pictures again when the colour differs from the tint colour.
    void SetColor(gfx::ColorRef colour);
    gfx::ColorRef TintColour() const { return tint_; }
    bool IsLoaded() const { return loaded_; }

    // The file names, in the order of Picture.
    static const std::array<const wchar_t*, kCount>& FileNames();

  private:
    void Load();
    void Tint();

    std::filesystem::path folder_;
    bool loaded_ = false;
    std::array<std::unique_ptr<widgets::MemBitmap>, kCount> pictures_;
    gfx::ColorRef tint_ = 0;
};

// The program's set.
TevraPictures& tevra_pictures();
