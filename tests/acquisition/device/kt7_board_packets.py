# The measuring board's side of the hardware source's tests, made with struct only, so that
# the packets and frames do not come from the code under test.
#
#   setup B3,B4,B7 ...   one line per case: the 62-byte set-up command (code 0x05, length
#                        61) with those bytes 3, 4 and 7, in hex
#   frames OUT N FACTOR SENSITIVITY
#                        writes N board frames of one AC channel (1024 groups of 8 samples,
#                        header last, counters from 250 on) to OUT, and channel 0 as the
#                        decoder must give it (code x 6900 / 2^22 x factor / sensitivity,
#                        little-endian doubles) to OUT.expected
import math
import struct
import sys


def xor(data):
    x = 0
    for b in data:
        x ^= b
    return x


def setup(cases):
    for case in cases:
        b3, b4, b7 = (int(v, 16) for v in case.split(","))
        head = struct.pack("<BBBBBBBBB", 0x05, 0xFF, 61, b3, b4, 0, 0, b7, 0)
        body = head + bytes(61 - len(head))
        packet = body + bytes([xor(body)])
        print(packet.hex())


def code_at(t):
    # A sine near full scale with a small ramp, so that every byte of a code varies.
    return int(round(6000000 * math.sin(2 * math.pi * t / 331.0))) + (t % 97) - 48


def frames(out, n, factor, sensitivity):
    groups = 1024
    data = bytearray()
    expected = bytearray()
    step = 6900.0 / 4194304.0
    # The decoder multiplies by a float factor widened to double.
    factor = struct.unpack("<f", struct.pack("<f", factor))[0]
    sensitivity = struct.unpack("<f", struct.pack("<f", sensitivity))[0]
    for f in range(n):
        for g in range(groups):
            for i in range(8):
                t = (f * groups + g) * 8 + i
                c = code_at(t)
                data += struct.pack("<i", c)[:3]
                expected += struct.pack("<d", c * step * factor / sensitivity)
            data.append((f + g) & 0xFF)  # tacho bits
        header = bytearray(b"KT7") + bytes([(250 + f) & 0xFF, 0, 0, 0])
        header += struct.pack(">4h", 1000, 2000, -3000, 4000)
        header.append(xor(header))
        data += header
    with open(out, "wb") as fh:
        fh.write(data)
    with open(out + ".expected", "wb") as fh:
        fh.write(expected)


if sys.argv[1] == "setup":
    setup(sys.argv[2:])
elif sys.argv[1] == "frames":
    frames(sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5]))
