/*
 * Holds vector pictures and plays them into rectangles. A holder is either empty or drawable, and
 * the list takes one in only after its load succeeded, so an index counts the loaded pictures, not
 * the files asked for.
 */
#include "graphs/metafile_holder.h"

#include <utility>

bool MetaFileHolder::Load(const std::filesystem::path& path) {
    Release();
    // Loading into a local leaves picture_ empty when the file fails.
    gfx::VectorPicture picture;
    // The artwork ships as ".svg" under the ".emf" names it is asked for.
    std::filesystem::path file = path;
    if (file.extension() == ".emf")
        file.replace_extension(".svg");
    if (!picture.Load(file))
        return false;
    picture_ = std::move(picture);
    return true;
}

int MetaFileHolder::Play(gfx::DrawContext& dc, const gfx::Rect& rect) const {
    if (picture_.IsEmpty())
        return 0;
    picture_.Draw(dc, rect);
    return 1;
}

void MetaFileList::Add(const std::filesystem::path& path) {
    MetaFileHolder holder;
    if (holder.Load(path))
        items_.push_back(std::move(holder));
}

void MetaFileList::Play(gfx::DrawContext& dc, const gfx::Rect& rect, int32_t index) const {
    if (items_.empty())
        return;
    const size_t i =
        static_cast<uint32_t>(index) < items_.size() ? static_cast<uint32_t>(index) : 0;
    items_[i].Play(dc, rect);
}
