"""Reads a long-term averaging backup (".bck") field by field and prints it as lines of
numbers; doubles are printed as the decimal form of their 64-bit patterns. Exits with an
error when a chunk's size does not match its fields or bytes are left over."""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise SystemExit('cut at %d' % self.pos)
        values = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return values

    def chunk(self, expected=None):
        start = self.pos
        (size,) = self.take('<i')
        if expected is not None and size != expected:
            raise SystemExit('chunk at %d: size %d, expected %d' % (start, size, expected))
        return start + size

    def end(self, end):
        if self.pos != end:
            raise SystemExit('chunk ends at %d, fields at %d' % (end, self.pos))


def bits(value):
    return struct.unpack('<Q', struct.pack('<d', value))[0]


def block(r):
    end = r.chunk(57)
    completed, begin, stop, cnt, avg, mn, mx, samples, semaphore = r.take('<BQQidddii')
    r.end(end)
    return '%d %d %d %d %d %d %d %d' % (completed, begin, stop, cnt, bits(avg), bits(mn),
                                        bits(mx), samples)


def main():
    data = open(sys.argv[1], 'rb').read()
    r = Reader(data)
    outer = r.chunk()
    if outer != len(data):
        raise SystemExit('outer size %d, file %d' % (outer, len(data)))
    average_end = r.chunk(354)
    (used,) = r.take('<B')
    print('used %d' % used)
    for i in range(4):
        print('block %d %s' % (i, block(r)))
    r.pos = average_end
    live_end = r.chunk(54)
    begin, stop, count, total, mn, mx, completed, started, samples = r.take('<QQIdddBBI')
    r.end(live_end)
    print('live %d %d %d %d %d %d %d %d %d' % (begin, stop, count, bits(total), bits(mn),
                                              bits(mx), completed, started, samples))
    (intervals,) = r.take('<i')
    print('intervals %d' % intervals)
    for i in range(intervals):
        start = r.pos
        (size,) = r.take('<i')
        begin, stop, n = r.take('<QQi')
        if size != 25 + 57 * n:
            raise SystemExit('interval %d: size %d for %d records' % (i, size, n))
        records = [block(r) for _ in range(n)]
        (full,) = r.take('<B')
        r.end(start + size)
        print('interval %d %d %d %d %d' % (i, begin, stop, n, full))
        for record in records:
            print('record %s' % record)
    r.end(outer)


main()
