/*
 * Reads pictures from memory or files, writes PNG files and draws SVG pictures. Bitmaps pass
 * through a gdk-pixbuf loader, which checks their size before decoding, and are then converted to
 * premultiplied images. PNG output goes to a temporary file that replaces the target only once it
 * is complete. VectorPicture keeps a parsed librsvg handle with its size and renders it anew on
 * each Draw. Failures come back as an empty image or false, with the reason in the optional error
 * string.
 */
#include "platform/gfx/picture.h"

#include <cairo.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/file_replace.h"
#include "platform/gfx/draw_context.h"
#include "platform/last_error.h"

namespace gfx {

namespace {

// Larger files are not pictures the program reads.
constexpr std::uintmax_t kMaxPictureFileBytes = 256u * 1024 * 1024;

// Fills `bytes` with the file's content, or puts the reason, path included, into `why`. The size
// is checked before any memory is set aside for it.
bool read_file(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& why) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        why = "cannot read " + path.string() + ": " + ec.message();
        return false;
    }
    if (size > kMaxPictureFileBytes) {
        why = "file too large: " + path.string();
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open " + path.string();
        return false;
    }
    bytes.resize(size_t(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // The file may have shrunk since its size was taken, so the buffer is cut to what was really
    // read.
    bytes.resize(size_t(in.gcount()));
    return true;
}

struct SizeCheck {
    bool too_large = false;
    int width = 0, height = 0;
};

// Runs inside the loader's write or close call, as soon as the header gives the size. `data` is
// the SizeCheck on decode_picture's stack.
void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* check = static_cast<SizeCheck*>(data);
    check->width = width;
    check->height = height;
    // The product is taken in 64 bits, as two sides of 65536 would already overflow an int.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        int64_t(width) * height > kMaxPicturePixels) {
        check->too_large = true;
        // Decode into one pixel instead, so nothing large is allocated; the result is
        // thrown away.
        gdk_pixbuf_loader_set_size(loader, 1, 1);
    }
}

// A premultiplied ARGB32 image of a pixbuf (RGB or RGBA, 8 bits).
Image image_of(const GdkPixbuf* pb) {
    const int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
    const int channels = gdk_pixbuf_get_n_channels(pb);
    const bool alpha = gdk_pixbuf_get_has_alpha(pb);
    if (gdk_pixbuf_get_bits_per_sample(pb) != 8 || channels < 3)
        return Image();
    Image img(w, h, PixelFormat::Argb32);
    if (img.IsEmpty())
        return img;
    const int stride = gdk_pixbuf_get_rowstride(pb);
    const guint8* pixels = gdk_pixbuf_read_pixels(pb);
    for (int y = 0; y < h; ++y) {
        const guint8* s = pixels + size_t(y) * stride;
        uint32_t* o = img.Row(y);
        for (int x = 0; x < w; ++x, s += channels) {
            const uint32_t a = alpha ? s[3] : 255;
            // Multiplies by alpha with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            // At alpha 255 the channel is unchanged.
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            o[x] = (a << 24) | (pre(s[0]) << 16) | (pre(s[1]) << 8) | pre(s[2]);
        }
    }
    img.MarkDirty();
    return img;
}

}  // namespace

Image decode_picture(std::span<const uint8_t> bytes, std::string* error) {
    std::string why;
    Image result;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    SizeCheck check;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(on_size_prepared), &check);
    GError* err = nullptr;
    bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &err);
    // After a failed write `err` is already set, and GLib does not allow a second error to be
    // stored over it, hence the null pointer.
    if (!gdk_pixbuf_loader_close(loader, ok ? &err : nullptr))
        ok = false;
    if (!ok) {
        why = err ? err->message : "not a picture";
    } else if (check.too_large) {
        // This has to be tested before the pixbuf is fetched, or the one-pixel substitute would
        // pass for the picture.
        why = "picture too large (" + std::to_string(check.width) + " x " +
              std::to_string(check.height) + ")";
    } else if (GdkPixbuf* pb = gdk_pixbuf_loader_get_pixbuf(loader)) {
        // A GIF's first frame is the loader's static picture.
        result = image_of(pb);
        if (result.IsEmpty())
            why = "unsupported pixel layout";
    } else {
        why = "not a picture";
    }
    if (err)
        g_error_free(err);
    // The pixbuf belongs to the loader, so the loader is released only after image_of has copied
    // the pixels.
    g_object_unref(loader);
    if (error)
        *error = why;
    return result;
}

Image load_picture(const std::filesystem::path& path, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!read_file(path, bytes, why)) {
        if (error)
            *error = why;
        return Image();
    }
    Image img = decode_picture(bytes, &why);
    // decode_picture knows no file name, so the path is added here. On success `error` is left
    // untouched.
    if (img.IsEmpty() && error)
        *error = path.string() + ": " + why;
    return img;
}

// --- PNG ---

namespace {

// Cairo's stream callback. write() may take only part of the data, so the loop goes on with the
// rest: of 8192 bytes with 4096 taken, 4096 remain. A call interrupted by a signal is repeated.
cairo_status_t write_fd(void* closure, const unsigned char* data, unsigned int length) {
    const int fd = *static_cast<int*>(closure);
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        data += n;
        length -= unsigned(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool save_png(const Image& image, const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (image.IsEmpty())
        return fail("empty picture");
    cairo_surface_flush(image.CairoSurface());
    // The temporary lies beside the target, and so in the same directory, which lets a rename
    // replace the target in one step.
    std::string tmp = path.string() + ".XXXXXX";
    // mkstemp writes the chosen name into tmp itself, so later uses of tmp name the real file. It
    // creates the file for the owner alone, hence the wider mode set below.
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return fail("cannot create " + tmp + ": " + std::strerror(errno));
    int closure = fd;
    cairo_status_t st = cairo_surface_write_to_png_stream(image.CairoSurface(), write_fd, &closure);
    bool ok = st == CAIRO_STATUS_SUCCESS;
    std::string why =
        ok ? "" : std::string("cannot write ") + tmp + ": " + cairo_status_to_string(st);
    ::fchmod(fd, 0644);
    // close() comes first in the condition so that it runs even after a failed write. It can
    // report a late write error, but an earlier reason is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = "cannot close " + tmp + ": " + std::strerror(errno);
    }
    if (ok) {
        const platform::Replaced replaced = platform::replace_file(tmp, path.string());
        ok = replaced == platform::Replaced::Done;
        if (!ok) {
            why = replaced == platform::Replaced::NotRenamed
                      ? "cannot rename " + tmp + " to " + path.string()
                      : "cannot sync " + tmp;
            why += std::string(": ") + std::strerror(platform::last_error().errno_value);
        }
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(why);
    }
    return true;
}

// --- SVG ---

struct VectorPicture::Impl {
    RsvgHandle* handle = nullptr;
    double width = 0, height = 0;
    ~Impl() {
        if (handle)
            g_object_unref(handle);
    }
};

// Defined here, where Impl is complete, because destroying impl_ needs the full type.
VectorPicture::VectorPicture() = default;
VectorPicture::~VectorPicture() = default;
VectorPicture::VectorPicture(VectorPicture&&) noexcept = default;
VectorPicture& VectorPicture::operator=(VectorPicture&&) noexcept = default;

bool VectorPicture::Load(const std::filesystem::path& path, std::string* error) {
    // The previous picture is dropped first, so a failed load leaves the object empty.
    impl_.reset();
    std::vector<uint8_t> bytes;
    std::string why;
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = path.string() + ": " + reason;
        return false;
    };
    if (!read_file(path, bytes, why))
        return fail(why);
    // Only SVG is a vector picture here; other formats (metafiles) take the failure path.
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                                std::min<size_t>(bytes.size(), 4096));
    // Only the first 4096 bytes are searched, so a file whose svg tag starts later is refused.
    if (head.find("<svg") == std::string_view::npos)
        return fail("not an SVG picture");
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &err);
    if (!h) {
        std::string reason = err ? err->message : "unreadable SVG";
        if (err)
            g_error_free(err);
        return fail(reason);
    }
    // Set before the size is asked for, since it decides how physical units become pixels: one
    // inch is 96.
    rsvg_handle_set_dpi(h, 96.0);
    auto impl = std::make_unique<Impl>();
    // From here Impl owns the handle, so the early return below releases it too.
    impl->handle = h;
    gdouble w = 0, hgt = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt)) {
        // Without a size of its own the picture is drawn through its view box.
        RsvgRectangle ink{}, logical{};
        if (rsvg_handle_get_geometry_for_layer(h, nullptr, nullptr, &ink, &logical, nullptr)) {
            w = logical.width;
            hgt = logical.height;
        }
    }
    // The negated tests also catch NaN. Draw divides by both values, so neither may be zero.
    if (!(w > 0) || !(hgt > 0))
        return fail("SVG without a size");
    impl->width = w;
    impl->height = hgt;
    impl_ = std::move(impl);
    return true;
}

Size VectorPicture::NaturalSize() const {
    if (!impl_)
        return {};
    // Rounds to the nearest pixel: 24.6 becomes 25.
    return {int(impl_->width + 0.5), int(impl_->height + 0.5)};
}

void VectorPicture::Draw(DrawContext& dc, const Rect& r0, bool mirrored) const {
    if (!impl_)
        return;
    const Rect r = r0.Normalized();
    if (r.IsEmpty())
        return;
    cairo_t* c = dc.Cairo();
    if (!c)
        return;
    cairo_save(c);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
    // The clip keeps artwork that reaches beyond the picture's box inside the rectangle.
    cairo_rectangle(c, r.left, r.top, r.Width(), r.Height());
    cairo_clip(c);
    if (mirrored) {
        // The origin moves to the right edge and x runs leftwards. For a rectangle from 10 to 110
        // and a picture 50 wide, x = 0 lands on 110 and x = 50 on 110 - 50 * 2 = 10.
        cairo_translate(c, r.right, r.top);
        cairo_scale(c, -1.0, 1.0);
    } else {
        cairo_translate(c, r.left, r.top);
    }
    // Stretched: the picture's own box is scaled to the rectangle in each direction.
    cairo_scale(c, r.Width() / impl_->width, r.Height() / impl_->height);
    const RsvgRectangle viewport{0, 0, impl_->width, impl_->height};
    rsvg_handle_render_document(impl_->handle, c, &viewport, nullptr);
    cairo_restore(c);
}

}  // namespace gfx
