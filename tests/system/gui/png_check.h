#pragma once
// An independent reader of the PNG files the tests write: Debian's python3 with zlib and
// struct only (all five row filters), queried through a small command language.
//
// Queries, one per argument, each answered on one output line:
//   info            "width height bit_depth colour_type"
//   px:x,y          "r,g,b" of the pixel (alpha dropped)
//   count:r,g,b     how many pixels have exactly that colour
//   nonwhite        how many pixels are not (255, 255, 255)
//   same:other.png  "same" when both pictures have equal size and RGB pixels, else the
//                   first differing pixel

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace test {

inline const char* kPngScript = R"PY(
import struct, sys, zlib

def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos, idat, head = 8, b'', None
    while pos < len(data):
        n, = struct.unpack('>I', data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            head = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    w, h, depth, ctype = head[0], head[1], head[2], head[3]
    assert depth == 8 and ctype in (2, 6), 'unexpected format'
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev, i = [], bytearray(stride), 0
    for y in range(h):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pr) & 255
        rows.append(line)
        prev = line
    return w, h, depth, ctype, bpp, rows

def rgb(img, x, y):
    w, h, depth, ctype, bpp, rows = img
    r = rows[y]
    return tuple(r[x * bpp:x * bpp + 3])

img = read_png(sys.argv[1])
w, h = img[0], img[1]
for q in sys.argv[2:]:
    if q == 'info':
        print(w, h, img[2], img[3])
    elif q.startswith('px:'):
        x, y = map(int, q[3:].split(','))
        print('%d,%d,%d' % rgb(img, x, y))
    elif q.startswith('count:'):
        want = tuple(map(int, q[6:].split(',')))
        print(sum(1 for y in range(h) for x in range(w) if rgb(img, x, y) == want))
    elif q == 'nonwhite':
        print(sum(1 for y in range(h) for x in range(w) if rgb(img, x, y) != (255, 255, 255)))
    elif q.startswith('same:'):
        other = read_png(q[5:])
        if (other[0], other[1]) != (w, h):
            print('size %dx%d' % (other[0], other[1]))
            continue
        diff = next(((x, y) for y in range(h) for x in range(w)
                     if rgb(img, x, y) != rgb(other, x, y)), None)
        print('same' if diff is None else 'differs at %d,%d' % diff)
)PY";

// Runs the queries on the PNG file; one answer per query, or a single line starting with
// "error" when python failed.
inline std::vector<std::string> png_query(const std::filesystem::path& png,
                                          const std::vector<std::string>& queries) {
    std::string arguments = test::quoted(png);
    for (const std::string& q : queries)
        arguments += " " + test::quoted(q);
    const CommandOutput run = run_python_script(kPngScript, arguments + " 2>&1");
    std::vector<std::string> lines;
    if (!run.started)
        return {"error: python3 could not be run"};
    const std::string& all = run.output;
    size_t begin = 0;
    while (begin < all.size()) {
        size_t end = all.find('\n', begin);
        if (end == std::string::npos)
            end = all.size();
        lines.push_back(all.substr(begin, end - begin));
        begin = end + 1;
    }
    if (run.status != 0)
        lines.insert(lines.begin(), "error: python exit " + std::to_string(run.status));
    return lines;
}

// "r,g,b" into numbers.
struct Rgb {
    int r = -1, g = -1, b = -1;
};
inline Rgb parse_rgb(const std::string& text) {
    Rgb c;
    if (std::sscanf(text.c_str(), "%d,%d,%d", &c.r, &c.g, &c.b) != 3)
        return Rgb{};
    return c;
}

}  // namespace test
