/*
 * Searches a directory for a picture by base name, loads it into one of two slots and draws it.
 * The index stored by find_picture_file steers what follows: Load uses it to choose between the
 * vector and the raster loader and to switch the colour key on. Load empties both slots first and
 * fills at most one, so the drawing methods test the vector slot and then fall back to the bitmap.
 * Width, Height and DrawAt look at the bitmap alone.
 */
#include "system/gui/picture_holder.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "core/filesystem.h"
#include "core/paths.h"
#include "platform/path_codec.h"
#include "system/dir_enumerator.h"
#include "core/log_sink.h"
#include "system/text_helpers.h"

namespace {

// The position in this array is the index kept in PictureFile, and Load tests it by number: 0
// turns the colour key on and 1 selects the vector loader. Reordering the list means changing
// those tests, and a new extension needs a larger kNone.
constexpr std::array<std::wstring_view, PictureFile::kNone> kExtensions = {
    L".bmp", L".emf", L".png", L".jpg", L".jpeg", L".gif"};

// Folds one character at a time, so names of different length are unequal at once; that check also
// keeps b[i] in range.
bool equal_no_case(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (utils::fold_case(a[i]) != utils::fold_case(b[i]))
            return false;
    }
    return true;
}

bool native_path(const std::wstring& path, std::filesystem::path& out) {
    std::string bytes;
    if (!platform::path_to_native(path, bytes))
        return false;
    out = std::filesystem::path(bytes);
    return true;
}

// A copy of the picture in which the opaque pixels of the key colour are fully
// transparent (premultiplied: all zero).
gfx::Image keyed_copy(const gfx::Image& src, gfx::Colour key) {
    gfx::Image out(src.Width(), src.Height(), gfx::PixelFormat::Argb32);
    if (out.IsEmpty())
        return out;
    const uint32_t key_pixel = key.Pixel();
    const bool argb = src.Format() == gfx::PixelFormat::Argb32;
    for (int y = 0; y < src.Height(); ++y) {
        const uint32_t* s = src.Row(y);
        uint32_t* d = out.Row(y);
        for (int x = 0; x < src.Width(); ++x) {
            // Without an alpha channel the top byte is forced to opaque before the 32-bit
            // comparison: 0x00FF00FF is compared as 0xFFFF00FF. A half-transparent pixel of an
            // Argb32 source keeps its own alpha and so does not match an opaque key.
            const uint32_t p = argb ? s[x] : (s[x] | 0xFF000000u);
            d[x] = p == key_pixel ? 0u : p;
        }
    }
    out.MarkDirty();
    return out;
}

}  // namespace

bool find_picture_file(PictureFile& file, const std::wstring& directory, const std::wstring& base) {
    bool listed = false;
    std::vector<std::wstring> names;  // the directory's entries, case-insensitive order
    for (size_t i = 0; i < kExtensions.size(); ++i) {
        const std::wstring name = base + std::wstring(kExtensions[i]);
        const std::wstring path = r6600::path_join(directory, name);
        if (r6600::path_exists(path)) {
            file.index = int(i);
            file.path = path;
            return true;
        }
        // The directory is listed once at most, after the first exact name has missed, and the
        // list then serves the remaining extensions. For "Logo.PNG" the exact ".bmp" test fails,
        // the list is read, and the match comes at index 2.
        if (!listed) {
            listed = true;
            for (DirEnumerator e(directory.empty() ? std::wstring(L".") : directory, L"*");
                 e.IsValid(); e.Next())
                names.push_back(e.Name());
        }
        for (const std::wstring& entry : names) {
            if (equal_no_case(entry, name)) {
                file.index = int(i);
                // Stores the entry's own spelling, not the requested one, because a case-sensitive
                // file system opens the file by that spelling alone.
                file.path = r6600::path_join(directory, entry);
                return true;
            }
        }
    }
    file.index = PictureFile::kNone;
    file.path.clear();
    return false;
}

bool PictureHolder::Load(const PictureFile& file) {
    Clear();
    if (file.index < 0 || file.index >= PictureFile::kNone || file.path.empty())
        return false;
    // Set before loading; if the load fails, the Clear below resets it, so an empty holder has no
    // colour key.
    colourKey_ = file.index == 0;
    std::filesystem::path native;
    bool loaded = false;
    if (native_path(file.path, native)) {
        if (file.index == 1) {
            loaded = vector_.Load(native);
        } else {
            bitmap_ = gfx::load_picture(native);
            loaded = !bitmap_.IsEmpty();
        }
    }
    if (!loaded) {
        utils::log_format(L"Error loading picture %s", file.path);
        Clear();
    }
    return loaded;
}

void PictureHolder::Clear() {
    vector_ = gfx::VectorPicture();
    bitmap_ = gfx::Image();
    colourKey_ = false;
}

void PictureHolder::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, gfx::ColorRef key) const {
    if (!vector_.IsEmpty()) {
        vector_.Draw(dc, rect);
        return;
    }
    if (bitmap_.IsEmpty())
        return;
    if (colourKey_) {
        // The key arrives with the draw call, so the copy is made anew here and bitmap_ keeps its
        // original pixels for a later draw with another key.
        const gfx::Image keyed = keyed_copy(bitmap_, gfx::Colour::FromColorRef(key));
        dc.AlphaBlend(rect, keyed, keyed.Bounds());
    } else {
        dc.AlphaBlend(rect, bitmap_, bitmap_.Bounds());
    }
}

void PictureHolder::DrawStretched(gfx::DrawContext& dc, const gfx::Rect& rect) const {
    if (!vector_.IsEmpty()) {
        vector_.Draw(dc, rect);
    } else if (!bitmap_.IsEmpty()) {
        dc.AlphaBlend(rect, bitmap_, bitmap_.Bounds());
    }
}

void PictureHolder::DrawAt(gfx::DrawContext& dc, int x, int y) const {
    if (bitmap_.IsEmpty())
        return;
    dc.AlphaBlend(gfx::Rect::FromSize({x, y}, bitmap_.GetSize()), bitmap_, bitmap_.Bounds());
}

int PictureHolder::Width() const {
    return bitmap_.IsEmpty() ? -1 : bitmap_.Width();
}

int PictureHolder::Height() const {
    return bitmap_.IsEmpty() ? -1 : bitmap_.Height();
}
