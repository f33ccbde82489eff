#pragma once
// The OPC UA tests' independent client: tests/platform/opcua/peer/client.js under Node.js, started
// with pipes to its standard input and output. A test that needs it skips (with the reason)
// when Node.js or the client's packages are missing, as where npm's registry could not be
// reached by the test command.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <json/json.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace test {

inline std::filesystem::path peer_directory() {
    return std::filesystem::path(R6600_SOURCE_DIR) / "tests" / "platform" / "opcua" / "peer";
}

// Empty when the peer can run, else why not.
inline std::string peer_unavailable() {
    if (::access("/usr/bin/node", X_OK) != 0)
        return "Node.js (/usr/bin/node) is not installed";
    if (!std::filesystem::exists(peer_directory() / "node_modules" / "node-opcua-client"))
        return "node-opcua-client is not installed in tests/platform/opcua/peer (the test command "
               "runs "
               "npm ci there; npm's registry may have been unreachable)";
    return {};
}

class PeerProcess {
  public:
    PeerProcess(const std::string& url, const std::string& scenario, const Json::Value& options) {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        const std::string json = Json::writeString(builder, options);
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        const std::string script = (peer_directory() / "client.js").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            ::execl("/usr/bin/node", "node", script.c_str(), url.c_str(), scenario.c_str(),
                    json.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~PeerProcess() {
        if (toChild_ >= 0)
            ::close(toChild_);
        if (fromChild_ >= 0)
            ::close(fromChild_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    void Send(const std::string& line) {
        const std::string text = line + "\n";
        (void)!::write(toChild_, text.data(), text.size());
    }

    // The next line that starts with the prefix (the prefix cut off); empty on time-out or
    // the end of the output.
    std::string LineStarting(const std::string& prefix, int timeoutMs = 60000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                if (line.rfind(prefix, 0) == 0)
                    return line.substr(prefix.size());
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                return {};
            pollfd p{fromChild_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0)
                return {};
            char chunk[65536];
            const ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // The JSON of a line with the prefix (null when there is none).
    Json::Value JsonLine(const std::string& prefix, int timeoutMs = 60000) {
        const std::string text = LineStarting(prefix, timeoutMs);
        Json::Value out;
        std::istringstream in(text);
        Json::CharReaderBuilder reader;
        std::string errors;
        if (text.empty() || !Json::parseFromStream(reader, in, &out, &errors))
            return Json::Value();
        return out;
    }

  private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
};

// Runs a scenario to its end and returns its result.
inline Json::Value run_peer(const std::string& url, const std::string& scenario,
                            const Json::Value& options = Json::Value(Json::objectValue)) {
    PeerProcess peer(url, scenario, options);
    return peer.JsonLine("RESULT ");
}

}  // namespace test
