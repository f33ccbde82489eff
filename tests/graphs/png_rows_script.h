#pragma once
// The start of a python3 check of a drawn PNG (8-bit RGB or RGBA, any filter): it reads the
// file named by the first argument into rows (one bytearray per row), w, h and bpp (bytes
// per pixel). A test appends what it looks for.

namespace test {

inline constexpr const char* kPngRowsScript = R"PY(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, w, h, chunks = 8, 0, 0, b''
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        bpp = {2: 3, 6: 4}[ctype]
    elif kind == b'IDAT':
        chunks += body
    pos += 12 + n
raw = zlib.decompress(chunks)
stride = w * bpp
rows, prev = [], bytearray(stride)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
)PY";

}  // namespace test
