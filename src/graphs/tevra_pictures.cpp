/*
 * Loads a fixed set of bitmaps on first use and recolours them to the current signal colour. Get
 * and SetColor both trigger Load, which reads the files once and applies the drawing style's
 * colour; later colour changes recolour the bitmaps already in memory.
 */
#include "graphs/tevra_pictures.h"

#include "system/app_paths.h"
#include "widgets/drawing_style.h"
#include "widgets/mem_bitmap.h"

TevraPictures::TevraPictures(std::filesystem::path folder) : folder_(std::move(folder)) {}

TevraPictures::~TevraPictures() = default;

const std::array<const wchar_t*, TevraPictures::kCount>& TevraPictures::FileNames() {
    // The position of a name is the Picture value that Get looks up, so the order must match that
    // enumeration.
    static const std::array<const wchar_t*, kCount> names = {
        L"motor.bmp",     L"bearing.bmp",      L"iso.bmp",  L"unbalance.bmp",
        L"looseness.bmp", L"misalignment.bmp", L"other.bmp"};
    return names;
}

const widgets::MemBitmap* TevraPictures::Get(Picture which) {
    if (!loaded_)
        Load();
    if (which < 0 || which >= kCount)
        return nullptr;
    return pictures_[size_t(which)].get();
}

void TevraPictures::Load() {
    const std::filesystem::path folder =
        folder_.empty() ? std::filesystem::path(app_paths().tevra_pictures_dir) : folder_;
    for (int i = 0; i < kCount; ++i) {
        auto picture = std::make_unique<widgets::MemBitmap>();
        // A picture that fails to load or is empty leaves its slot null; Get then returns null,
        // and no later call tries again.
        if (!folder.empty() && picture->LoadBmp(folder / FileNames()[size_t(i)]) &&
            !picture->IsEmpty())
            pictures_[size_t(i)] = std::move(picture);
    }
    loaded_ = true;
    tint_ = drawing_style().Markers.signal[0].colour.ToColorRef();
    Tint();
}

void TevraPictures::SetColor(gfx::ColorRef colour) {
    // Loading comes first because Load sets tint_ itself and would otherwise overwrite the
    // requested colour.
    if (!loaded_)
        Load();
    if (colour == tint_)
        return;
    tint_ = colour;
    Tint();
}

void TevraPictures::Tint() {
    for (const auto& p : pictures_)
        if (p != nullptr)
            p->Recolour(0, tint_);
}

TevraPictures& tevra_pictures() {
    // One shared set, so SetColor on it changes the pictures for every user.
    static TevraPictures pictures;
    return pictures;
}
