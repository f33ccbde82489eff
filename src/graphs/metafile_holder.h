#pragma once
// Vector pictures played into any rectangle at any size: one picture (MetaFileHolder) and an
// ordered set played by index (MetaFileList, the frames of an animation).
//
// The pictures are the instrument's scalable artwork. They are read by the drawing layer's
// vector-picture loader, which reads SVG; the program's artwork ships as ".svg" files under
// the base names of its original ".emf" files and is requested by those names. Any other
// file (a real enhanced metafile among them) does not load.
//
// UI thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/picture.h"

class MetaFileHolder {
  public:
    MetaFileHolder() = default;

    // Releases the held picture, then loads the file; false (the holder empty) when it is
    // missing or no vector picture.
    bool Load(const std::filesystem::path& path);
    // Draws the picture stretched into the rectangle; 1 when it drew, 0 without a picture.
    int Play(gfx::DrawContext& dc, const gfx::Rect& rect) const;
    void Release() { picture_ = gfx::VectorPicture(); }
    bool IsEmpty() const { return picture_.IsEmpty(); }

  private:
    gfx::VectorPicture picture_;
};

class MetaFileList {
  public:
    // Loads the file and appends it; a file that does not load is dropped without a word.
    void Add(const std::filesystem::path& path);
    // Plays picture `index`, or picture 0 when the index is not below the count (compared
    // as unsigned, so a negative index also plays picture 0). Nothing for an empty list.
    void Play(gfx::DrawContext& dc, const gfx::Rect& rect, int32_t index) const;
    void Clear() { items_.clear(); }
    size_t Count() const { return items_.size(); }

  private:
    std::vector<MetaFileHolder> items_;
};
