#pragma once
// The start of a python3 client of the command port on 127.0.0.1:51800, for the tests of the
// built programs: connect_local(port, timeout) connects to a loopback port, frame(payload,
// declared) makes one framed request ("VORLA_SOCKET", the payload's length or the declared
// one, the payload's CRC-32, the payload), exact(s, n) receives n bytes, and ask(code, data)
// sends one request on a connection of its own and returns the reply's payload after checking
// its frame. A test appends what it does.

namespace test {

inline constexpr const char* kCmdPortClientPy = R"PY(
import socket, struct, sys, time, zlib
def connect_local(port, timeout=None):
    # The unit's ports lie in the range a connection's own port is picked from: asked again
    # and again while nobody listens, a port can give a connection to the socket itself
    # (TCP's simultaneous open), which would answer with the request and hold the port from
    # its server. It is dropped at once and counts as refused.
    s = socket.create_connection(('127.0.0.1', port), timeout=timeout)
    if s.getsockname() == s.getpeername():
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
        s.close()
        raise ConnectionRefusedError('connected to itself')
    return s
def frame(payload, declared=None):
    n = len(payload) if declared is None else declared
    return b'VORLA_SOCKET' + struct.pack('<II', n, zlib.crc32(payload)) + payload
def exact(s, n):
    d = b''
    while len(d) < n:
        c = s.recv(n - len(d))
        if not c:
            raise EOFError
        d += c
    return d
def ask(code, data):
    s = connect_local(51800, 10)
    s.sendall(frame(struct.pack('<i', code) + data))
    h = exact(s, 20)
    n, crc = struct.unpack_from('<II', h, 12)
    body = exact(s, n)
    s.close()
    if h[:12] != b'VORLA_SOCKET' or crc != zlib.crc32(body):
        raise ValueError('bad frame')
    return body
)PY";

}  // namespace test
