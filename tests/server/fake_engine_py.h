#pragma once
// A python3 stand-in for the measurement engine's data server: two listeners on ephemeral
// loopback ports, answering each 32-byte request as its configuration says, logging what
// it sees ("connect P", "req P command argument speed", "close P"; P 0 for the queue port,
// 1 for the actual port).
//
// Configuration: JSON, per command code (as text) the answer's fields: "status", "value1",
// "value2" (default: the block's size and zlib CRC-32), "block" (size of a block of known
// bytes), "crc_delta", "bad_sign", "bad_xor", "cut" (send that many block bytes, then close),
// "reset" (close with a reset after the answer), "silent" (no answer), "hex" (the block's
// bytes in hexadecimal), "hexfile" (a file holding them, read anew for every request, so a
// test can change the answer while the engine runs), "number" (bytes 27-30). An object value maps the request's
// argument (as text) to the value, the default for another argument; a list value gives the
// successive requests' values (per argument), the last one repeating.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace test {

inline const char* const kFakeEngineScript = R"PY(
import json, socket, struct, sys, threading, time, zlib
cfg = json.loads(open(sys.argv[1]).read())
logpath, readypath = sys.argv[2], sys.argv[3]
lock = threading.Lock()
counters = {}
def log(line):
    with lock:
        with open(logpath, 'a') as f:
            f.write(line + '\n')
def take(cmd, key, default, arg):
    s = cfg.get(str(cmd), {})
    v = s.get(key, default)
    if isinstance(v, dict):
        v = v.get(str(arg), default)
    if isinstance(v, list):
        with lock:
            n = counters.get((cmd, key, arg), 0)
            counters[(cmd, key, arg)] = n + 1
        v = v[min(n, len(v) - 1)]
    return v
def answer(cmd, status, v1, v2, bad_sign, bad_xor, number):
    b = bytearray(32)
    b[0:5] = b'VORLX' if bad_sign else b'VORLA'
    b[5] = cmd
    b[18] = status
    struct.pack_into('<III', b, 19, v1 & 0xFFFFFFFF, v2 & 0xFFFFFFFF, number & 0xFFFFFFFF)
    x = 0
    for c in b[:31]:
        x ^= c
    b[31] = x ^ (1 if bad_xor else 0)
    return bytes(b)
def recv_exact(c, n):
    data = b''
    while len(data) < n:
        part = c.recv(n - len(data))
        if not part:
            return None
        data += part
    return data
def serve(lst, idx):
    while True:
        c, _ = lst.accept()
        log('connect %d' % idx)
        while True:
            try:
                req = recv_exact(c, 32)
            except OSError:
                req = None
            if req is None:
                log('close %d' % idx)
                c.close()
                break
            cmd = req[5]
            arg = struct.unpack_from('<I', req, 6)[0]
            spd = struct.unpack_from('<f', req, 10)[0]
            x = 0
            for ch in req[:31]:
                x ^= ch
            ok = 1 if (req[:5] == b'VORLA' and x == req[31] and not any(req[14:31])) else 0
            log('req %d %d %d %g %d' % (idx, cmd, arg, spd, ok))
            if take(cmd, 'silent', False, arg):
                continue
            hexv = take(cmd, 'hex', None, arg)
            hexfile = take(cmd, 'hexfile', None, arg)
            if hexfile is not None:
                hexv = open(hexfile).read().strip()
            if hexv is not None:
                block = bytes.fromhex(hexv)
            else:
                n = take(cmd, 'block', 0, arg)
                block = bytes((i * 13 + 7) & 0xFF for i in range(n))
            v1 = take(cmd, 'value1', len(block), arg)
            v2 = take(cmd, 'value2', zlib.crc32(block) + take(cmd, 'crc_delta', 0, arg), arg)
            c.sendall(answer(cmd, take(cmd, 'status', 0, arg), v1, v2, take(cmd, 'bad_sign', False, arg),
                             take(cmd, 'bad_xor', False, arg), take(cmd, 'number', 0, arg)))
            cut = take(cmd, 'cut', None, arg)
            if cut is not None:
                c.sendall(block[:cut])
                c.close()
                log('cut %d' % idx)
                break
            c.sendall(block)
            if take(cmd, 'reset', False, arg):
                c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
                c.close()
                log('reset %d' % idx)
                break
ports = []
for idx in range(2):
    lst = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    lst.bind(('127.0.0.1', 0))
    lst.listen(4)
    ports.append(lst.getsockname()[1])
    threading.Thread(target=serve, args=(lst, idx), daemon=True).start()
with open(readypath + '.tmp', 'w') as f:
    f.write('%d %d\n' % (ports[0], ports[1]))
import os
os.rename(readypath + '.tmp', readypath)
while True:
    time.sleep(1)
)PY";

class PyFakeEngine {
  public:
    explicit PyFakeEngine(const std::string& config) {
        write_bytes(dir_ / "config.json", config);
        write_bytes(dir_ / "fake.py", kFakeEngineScript);
        const std::string python = R6600_TEST_PYTHON;
        std::vector<std::string> args{python, (dir_ / "fake.py").string(),
                                      (dir_ / "config.json").string(), (dir_ / "log.txt").string(),
                                      (dir_ / "ready.txt").string()};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, python.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        for (int i = 0; i < 1000 && pid_ > 0; ++i) {
            std::ifstream ready(dir_ / "ready.txt");
            if (ready >> queuePort >> actualPort)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~PyFakeEngine() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    PyFakeEngine(const PyFakeEngine&) = delete;
    PyFakeEngine& operator=(const PyFakeEngine&) = delete;

    bool Ready() const { return queuePort != 0 && actualPort != 0; }
    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_ / "log.txt");
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : Log())
            n += l == line ? 1 : 0;
        return n;
    }
    // Waits (real time, at most timeoutMs) until the line has been logged `times` times.
    bool WaitFor(const std::string& line, int times = 1, int timeoutMs = 5000) const {
        for (int i = 0; i < timeoutMs / 10; ++i) {
            if (Count(line) >= times)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    int queuePort = 0;
    int actualPort = 0;

  private:
    TempDir dir_;
    pid_t pid_ = -1;
};

}  // namespace test
