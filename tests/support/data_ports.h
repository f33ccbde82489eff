// Whether the engine's two data ports are free on loopback, for tests that start an engine
// which serves them (it waits for them for as long as they are taken).
#pragma once

#include <cstdint>

#include "platform/tcp_stream.h"

namespace test {

inline bool data_ports_free() {
    for (uint16_t port : {51801, 51803}) {
        platform::TcpListener probe;
        if (!probe.Listen("127.0.0.1", port))
            return false;
    }
    return true;
}

}  // namespace test
