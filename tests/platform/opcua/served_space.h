/*
 * Gives a test a running OPC UA server that lives exactly as long as one object. The constructor
 * configures the server, fills its address space, starts it and only then launches the iterating
 * thread; the destructor stops that thread before it shuts the server down. The test works on the
 * server through With and AddVariable, which take turns with the thread on one lock. Log text is
 * kept apart under a second lock.
 */
#pragma once
// A server on a free loopback port, iterated by a thread of its own every 2 ms under a lock
// that the test takes too, with a folder "F" and one variable of each scalar type.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/opcua/server.h"

namespace test {

namespace ua = platform::ua;

class ServedSpace {
  public:
    explicit ServedSpace(opcua::ServerConfig config = {}) {
        config.port = 0;
        config.listenAddress = "127.0.0.1";
        // A message logged during Iterate arrives on a thread that already holds lock_. Taking
        // lock_ again here would deadlock, so the log has a mutex of its own.
        config.logSink = [this](int, const std::string& text) {
            std::lock_guard<std::mutex> guard(logLock_);
            log_.push_back(text);
        };
        server_ = std::make_unique<opcua::Server>(std::move(config));
        ua::ObjectAttributes folder;
        folder.displayName = {"en-US", "F"};
        server_->AddObjectNode(Folder(), ua::NodeId::Numeric(0, ua::kObjectsFolder),
                               ua::NodeId::Numeric(0, ua::kOrganizes), {1, "F"},
                               ua::NodeId::Numeric(0, ua::kFolderType), folder, nullptr);
        AddVariable("v_bool", false, 1);
        AddVariable("v_int", int32_t{-5}, 1);
        AddVariable("v_uint", uint32_t{5}, 1);
        AddVariable("v_float", 2.5f, 3);
        AddVariable("v_double", 1.25, 1);
        AddVariable("v_rw", 3.0, 3);
        startup_ = server_->Startup();
        // Started last, so that Iterate does not run before Startup has returned.
        thread_ = std::thread([this] {
            while (run_.load()) {
                {
                    // The inner block ends before the sleep, which leaves the lock free for the
                    // test during the pause.
                    std::lock_guard<std::mutex> guard(lock_);
                    server_->Iterate();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~ServedSpace() {
        run_.store(false);
        // After the join nothing else iterates the server, so Shutdown needs no lock.
        thread_.join();
        server_->Shutdown();
    }

    static ua::NodeId Folder() { return ua::NodeId::String(1, "F"); }
    static ua::NodeId Var(const std::string& name) { return ua::NodeId::String(1, name); }

    ua::StatusCode AddVariable(const std::string& name, ua::Variant value, uint8_t access,
                               const ua::NodeId& parent = Folder()) {
        ua::VariableAttributes a;
        a.displayName = {"en_US", name};
        a.dataType = ua::NodeId::Numeric(0, ua::data_type_of(value));
        a.valueRank = -2;
        a.accessLevel = access;
        a.value = value;
        // The mutex is not recursive: calling this from a body passed to With would deadlock.
        std::lock_guard<std::mutex> guard(lock_);
        return server_->AddVariableNode(
            Var(name), parent, ua::NodeId::Numeric(0, ua::kOrganizes), {1, name},
            ua::NodeId::Numeric(0, ua::kBaseDataVariableType), a, nullptr);
    }

    std::string Url() const { return "opc.tcp://127.0.0.1:" + std::to_string(server_->Port()); }
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> guard(logLock_);
        return log_;
    }

    // The server under the iteration lock.
    template <typename Body>
    auto With(Body body) {
        std::lock_guard<std::mutex> guard(lock_);
        return body(*server_);
    }

    // What Startup returned, for the test to check; the constructor goes on whatever the value.
    ua::StatusCode startup_ = 0;

  private:
    std::unique_ptr<opcua::Server> server_;
    std::mutex lock_;
    std::atomic<bool> run_{true};
    std::thread thread_;
    std::mutex logLock_;
    std::vector<std::string> log_;
};

}  // namespace test
