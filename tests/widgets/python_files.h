#pragma once
// Fixture files written by Debian's python3, so that the readers under test meet files
// they did not write themselves: INI texts as UTF-16 with a byte-order mark or as plain
// UTF-8, empty picture stand-ins, and small PNG pictures made with zlib.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace test {

struct PythonFile {
    std::string path;  // relative to the root
    std::string text;  // INI text (Python string literal content), or the PNG rows
    enum Kind { Utf16, Utf8, Empty, Png } kind = Utf16;
};

// Writes the files below root. A PNG's text is its rows separated by "/", each pixel one
// letter of the palette "k" (black), "w" (white), "r" (red), "g" (green), "b" (blue).
inline void write_python_files(const fs::path& root, const std::vector<PythonFile>& files) {
    std::string listing;
    for (const PythonFile& f : files) {
        listing += "    (" + std::to_string(int(f.kind)) + ", r'''" + f.path + "''', '''" + f.text +
                   "'''),\n";
    }
    const std::string script = R"(
import os, struct, sys, zlib
root = sys.argv[1]
files = [
)" + listing + R"(]
palette = {'k': (0, 0, 0), 'w': (255, 255, 255), 'r': (255, 0, 0), 'g': (0, 255, 0),
           'b': (0, 0, 255)}
def png(rows):
    h = len(rows); w = len(rows[0])
    raw = b''.join(b'\x00' + bytes(c for p in row for c in palette[p]) for row in rows)
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
for kind, path, text in files:
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    text = text.replace('\n', '\r\n')
    data = {0: lambda: text.encode('utf-16'), 1: lambda: text.encode('utf-8'),
            2: lambda: b'', 3: lambda: png(text.split('/'))}[kind]()
    open(full, 'wb').write(data)
print('ok')
)";
    ASSERT_EQ(run_python(script, root), "ok");
}

}  // namespace test
