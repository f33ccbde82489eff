#include "system/socket_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "platform/code_page.h"
#include "platform/last_error.h"
#include "system/utils_error.h"

namespace utils {

void peer_address(int socket, sockaddr& out) {
    socklen_t size = sizeof(sockaddr);
    if (::getpeername(socket, &out, &size) != 0) {
        platform::record_last_error(false);
        throw UtilsErrorWinError::FromLastError(L"Error while getting socket ip address",
                                                L"Error while getting socket ip address");
    }
}

std::wstring peer_ip_text(int socket) {
    const std::wstring unknown = L"???";
    sockaddr address{};
    try {
        peer_address(socket, address);
    } catch (const UtilsError&) {
        return unknown;  // logged when it was built
    }
    if (address.sa_family != AF_INET)
        return unknown;
    sockaddr_in ipv4{};
    std::memcpy(&ipv4, &address, sizeof ipv4);
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof text) == nullptr)
        return unknown;
    return platform::from_utf8(text);
}

}  // namespace utils
