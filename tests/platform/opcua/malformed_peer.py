"""Sends malformed UA-TCP input to an OPC UA server, one case per connection, all cases at
once, and prints one JSON line: per case the error code of the ERR message received (or null)
and whether the server closed the connection.  Usage: malformed_peer.py <port>"""
import json
import socket
import struct
import sys
import threading

PORT = int(sys.argv[1])
NONE = b"http://opcfoundation.org/UA/SecurityPolicy#None"


def string(b):
    return struct.pack("<i", -1) if b is None else struct.pack("<i", len(b)) + b


def node4(ident):
    return struct.pack("<BBH", 1, 0, ident)


def request_header():
    return b"\x00\x00" + struct.pack("<qIIiI", 0, 1, 0, -1, 0) + b"\x00\x00\x00"


def hello():
    body = struct.pack("<IIIII", 0, 65536, 65536, 0, 0) + string(b"opc.tcp://127.0.0.1")
    return b"HELF" + struct.pack("<I", 8 + len(body)) + body


def open_channel():
    body = (struct.pack("<I", 0) + string(NONE) + string(None) + string(None) + struct.pack("<II", 1, 1)
            + node4(446) + request_header() + struct.pack("<III", 0, 0, 1) + string(b"")
            + struct.pack("<I", 600000))
    return b"OPNF" + struct.pack("<I", 8 + len(body)) + body


def read_message(sock):
    header = b""
    while len(header) < 8:
        part = sock.recv(8 - len(header))
        if not part:
            return None
        header += part
    size = struct.unpack("<I", header[4:8])[0]
    body = b""
    while len(body) < size - 8:
        part = sock.recv(size - 8 - len(body))
        if not part:
            return None
        body += part
    return header + body


def channel_of(opn):
    at = 12
    length = struct.unpack("<i", opn[at:at + 4])[0]
    at += 4 + max(length, 0) + 4 + 4 + 4 + 4 + 4 + 24 + 4
    channel, token = struct.unpack("<II", opn[at:at + 8])
    return channel, token


def message(channel, token, seq, body, chunk=b"F"):
    return b"MSG" + chunk + struct.pack("<IIIII", 24 + len(body), channel, token, seq, 7) + body


def create_session(urls_length):
    return (node4(461) + request_header() + string(None) + string(None) + b"\x00"
            + struct.pack("<I", 1) + string(None) + string(None) + struct.pack("<i", urls_length))


def opened(sock):
    sock.sendall(hello())
    read_message(sock)
    sock.sendall(open_channel())
    return channel_of(read_message(sock))


def case_bytes_before_hello(sock):
    sock.sendall(b"GET / HTTP/1.1\r\n\r\n")


def case_unknown_type(sock):
    sock.sendall(b"XYZF" + struct.pack("<I", 8))


def case_huge_size(sock):
    sock.sendall(b"HELF" + struct.pack("<I", 1 << 31) + b"\x00" * 32)


def case_unknown_channel(sock):
    sock.sendall(hello())
    read_message(sock)
    sock.sendall(message(12345, 1, 1, node4(631) + request_header()))


def case_array_minus_two(sock):
    channel, token = opened(sock)
    sock.sendall(message(channel, token, 2, create_session(-2)))


def case_array_huge(sock):
    channel, token = opened(sock)
    sock.sendall(message(channel, token, 2, create_session(2**31 - 1)))


def case_300_chunks(sock):
    channel, token = opened(sock)
    for i in range(300):
        try:
            sock.sendall(message(channel, token, 2 + i, b"\x00" * 16, b"C"))
        except OSError:
            break


def case_silence(sock):
    pass


CASES = {name[5:]: f for name, f in globals().items() if name.startswith("case_")}
results = {}


def run(name, body):
    sock = socket.create_connection(("127.0.0.1", PORT))
    sock.settimeout(20)
    error, closed = None, False
    try:
        body(sock)
        while True:
            m = read_message(sock)
            if m is None:
                closed = True
                break
            if m[:3] == b"ERR":
                error = struct.unpack("<I", m[8:12])[0]
    except (socket.timeout, OSError):
        closed = error is not None
    finally:
        sock.close()
    results[name] = {"error": error, "closed": closed}


threads = [threading.Thread(target=run, args=(n, f)) for n, f in CASES.items()]
for t in threads:
    t.start()
for t in threads:
    t.join()
print("RESULT " + json.dumps(results), flush=True)
