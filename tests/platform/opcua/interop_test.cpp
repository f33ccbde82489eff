// The server against an independent client (node-opcua-client): discovery, attributes,
// sessions with logins, writes with the after-write hook, large browses and reads.

#include <gtest/gtest.h>

#include <crypt.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/opcua/peer_process.h"
#include "platform/opcua/served_space.h"
#include "support/test_support.h"

namespace {

using test::ServedSpace;
namespace ua = platform::ua;

#define SKIP_WITHOUT_PEER()                               \
    do {                                                  \
        const std::string why = test::peer_unavailable(); \
        if (!why.empty())                                 \
            GTEST_SKIP() << why;                          \
    } while (0)

// A SHA-512 crypt hash of the password (as `openssl passwd -6` makes).
std::string sha512_hash(const std::string& password) {
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    const char* hash = ::crypt_r(password.c_str(), "$6$saltsaltsalt$", &data);
    return hash != nullptr ? hash : "";
}

Json::Value options(std::initializer_list<std::pair<const char*, Json::Value>> items) {
    Json::Value out(Json::objectValue);
    for (const auto& [key, value] : items)
        out[key] = value;
    return out;
}

std::vector<int> ints(const Json::Value& array) {
    std::vector<int> out;
    for (const Json::Value& v : array)
        out.push_back(v.asInt());
    return out;
}

TEST(OpcUaPeer, EndpointsOfferNoneWithUserNameOnlyWhileALoginExists) {
    SKIP_WITHOUT_PEER();
    for (const bool withLogin : {false, true}) {
        opcua::ServerConfig config;
        if (withLogin)
            config.logins.push_back({"op", sha512_hash("secret")});
        ServedSpace space(std::move(config));
        ASSERT_EQ(space.startup_, 0u);
        const Json::Value r = test::run_peer(space.Url(), "endpoints");
        ASSERT_TRUE(r.isMember("endpoints")) << r.toStyledString();
        ASSERT_EQ(r["endpoints"].size(), 1u);
        const Json::Value& e = r["endpoints"][0];
        EXPECT_EQ(e["mode"].asInt(), 1);
        EXPECT_EQ(e["policy"].asString(), "http://opcfoundation.org/UA/SecurityPolicy#None");
        EXPECT_EQ(e["url"].asString(), space.Url());
        const std::vector<int> tokens = withLogin ? std::vector<int>{0, 1} : std::vector<int>{0};
        EXPECT_EQ(ints(e["tokens"]), tokens);
        ASSERT_EQ(r["servers"].size(), 1u);
        EXPECT_EQ(r["servers"][0]["name"].asString(), "Server Application");
        EXPECT_EQ(r["servers"][0]["uri"].asString(), "urn:");
    }
}

TEST(OpcUaPeer, ReadsServerObjectAndTheAttributesOfOurNodes) {
    SKIP_WITHOUT_PEER();
    opcua::ServerConfig config;
    config.buildInfo.manufacturerName = "Vorla";
    ServedSpace space(std::move(config));
    const Json::Value r = test::run_peer(
        space.Url(), "basics", options({{"variable", "ns=1;s=v_double"}, {"folder", "ns=1;s=F"}}));
    ASSERT_TRUE(r.isMember("attrs")) << r.toStyledString();
    ASSERT_EQ(r["namespaces"].size(), 2u);
    EXPECT_EQ(r["namespaces"][0].asString(), "http://opcfoundation.org/UA/");
    EXPECT_EQ(r["namespaces"][1].asString(), "urn:");
    EXPECT_EQ(r["state"].asInt(), 0);
    EXPECT_EQ(r["manufacturer"].asString(), "Vorla");
    EXPECT_EQ(r["serverStatus"]["state"].asInt(), 0);
    EXPECT_EQ(r["serverStatus"]["manufacturer"].asString(), "Vorla");
    const Json::Value& a = r["attrs"];
    EXPECT_EQ(a["dataType"].asString(), "ns=0;i=11");
    EXPECT_EQ(a["valueRank"].asInt(), -2);
    EXPECT_EQ(a["accessLevel"].asInt(), 1);
    EXPECT_EQ(a["userAccessLevel"].asInt(), 1);
    EXPECT_EQ(a["displayName"]["locale"].asString(), "en_US");
    EXPECT_EQ(a["browseName"]["ns"].asInt(), 1);
    EXPECT_EQ(a["nodeClass"].asInt(), 2);
    EXPECT_EQ(r["folderDisplayName"]["locale"].asString(), "en-US");
    EXPECT_EQ(r["unknown"].asUInt(), 0x80340000u);
    // Every attribute of a variable reads Good.
    for (const Json::Value& status : r["allAttributes"])
        EXPECT_EQ(status.asUInt(), 0u);
}

TEST(OpcUaPeer, SessionsCheckUserNamesAgainstTheLoginsAndNeverLogThePassword) {
    SKIP_WITHOUT_PEER();
    const std::string hash = sha512_hash("s3cret-pw");
    struct Case {
        const char* name;
        bool logins;
        Json::Value user;
        uint32_t status;
    };
    Json::Value op = options({{"name", "op"}, {"password", "s3cret-pw"}});
    Json::Value wrong = options({{"name", "op"}, {"password", "wrong-pw"}});
    const Case cases[] = {
        {"anonymous", true, Json::Value(), 0},
        {"right password", true, op, 0},
        {"wrong password", true, wrong, 0x801F0000u},
        {"no logins", false, op, 0x80210000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opcua::ServerConfig config;
        if (c.logins)
            config.logins.push_back({"op", hash});
        ServedSpace space(std::move(config));
        Json::Value o(Json::objectValue);
        if (!c.user.isNull())
            o["user"] = c.user;
        const Json::Value r = test::run_peer(space.Url(), "session", o);
        if (c.status == 0) {
            EXPECT_EQ(r["status"].asUInt(), 0u) << r.toStyledString();
        } else {
            EXPECT_NE(r["status"].asLargestInt(), 0) << r.toStyledString();
        }
        if (c.status == 0x801F0000u) {
            EXPECT_EQ(r["status"].asUInt(), c.status) << r.toStyledString();
        }
        for (const std::string& line : space.Log()) {
            EXPECT_EQ(line.find("s3cret-pw"), std::string::npos) << line;
            EXPECT_EQ(line.find("wrong-pw"), std::string::npos) << line;
            EXPECT_EQ(line.find(hash), std::string::npos) << line;
        }
    }
}

TEST(OpcUaPeer, WritesCheckTypeAndAccessAndTheHookMayUndoThem) {
    SKIP_WITHOUT_PEER();
    ServedSpace space;
    std::vector<std::string> hooked;
    space.With([&](opcua::Server& s) {
        s.SetAfterWriteHook([&](const ua::NodeId& id, void*, const ua::DataValue&) {
            hooked.push_back(id.text);
            return id.text == "v_rw" ? ua::kBadCommunicationError : ua::kGood;
        });
        return 0;
    });
    Json::Value writes(Json::arrayValue);
    auto add = [&](const char* node, const char* type, double value) {
        writes.append(options({{"node", node}, {"type", type}, {"value", value}}));
    };
    add("ns=1;s=v_float", "Float", 7.5);
    add("ns=1;s=v_float", "Double", 8.5);
    add("ns=1;s=v_double", "Double", 9.5);
    add("ns=1;s=v_rw", "Double", 4.0);
    const Json::Value r = test::run_peer(space.Url(), "write", options({{"writes", writes}}));
    ASSERT_EQ(r["writes"].size(), 4u) << r.toStyledString();
    EXPECT_EQ(r["writes"][0]["status"].asUInt(), 0u);
    EXPECT_EQ(r["writes"][0]["after"].asDouble(), 7.5);
    EXPECT_EQ(r["writes"][1]["status"].asUInt(), 0x80740000u);
    EXPECT_EQ(r["writes"][1]["after"].asDouble(), 7.5);
    EXPECT_EQ(r["writes"][2]["status"].asUInt(), 0x803B0000u);
    EXPECT_EQ(r["writes"][2]["after"].asDouble(), 1.25);
    EXPECT_EQ(r["writes"][3]["status"].asUInt(), 0x80050000u);
    EXPECT_EQ(r["writes"][3]["after"].asDouble(), 3.0);
    EXPECT_EQ(hooked, (std::vector<std::string>{"v_float", "v_rw"}));
}

TEST(OpcUaPeer, BrowsesReadsAndTranslatesTenThousandVariables) {
    SKIP_WITHOUT_PEER();
    ServedSpace space;
    space.With([](opcua::Server& s) {
        for (int i = 0; i < 10000; ++i) {
            ua::VariableAttributes a;
            const std::string name = "v" + std::to_string(i);
            a.displayName = {"en_US", name};
            a.dataType = ua::NodeId::Numeric(0, ua::kDoubleType);
            a.value = i * 0.5;
            s.AddVariableNode(ua::NodeId::String(1, name), ServedSpace::Folder(),
                              ua::NodeId::Numeric(0, ua::kOrganizes), {1, name},
                              ua::NodeId::Numeric(0, ua::kBaseDataVariableType), a, nullptr);
        }
        return 0;
    });
    const Json::Value r =
        test::run_peer(space.Url(), "scale",
                       options({{"folder", "ns=1;s=F"}, {"perNode", 1000}, {"readCount", 5000}}));
    ASSERT_TRUE(r.isMember("distinct")) << r.toStyledString();
    EXPECT_TRUE(r["hadPoint"].asBool());
    EXPECT_EQ(r["firstCount"].asInt(), 1000);
    // The folder holds the 10,000 and the six of the fixture.
    EXPECT_EQ(r["distinct"].asInt(), 10006);
    EXPECT_EQ(r["releasedStatus"].asUInt(), 0x804A0000u);
    EXPECT_EQ(r["readGood"].asInt(), 5000);
    EXPECT_TRUE(r["readMatches"].asBool()) << r["readValues"].toStyledString();
    EXPECT_EQ(r["path"]["status"].asUInt(), 0u);
    EXPECT_EQ(r["path"]["target"].asString(), "ns=1;s=v17");
}

TEST(OpcUaPeer, ShortChannelLifetimeIsRenewedThroughALongReadRun) {
    SKIP_WITHOUT_PEER();
    ServedSpace space;
    const Json::Value r =
        test::run_peer(space.Url(), "readloop", options({{"ms", 10000}, {"lifetime", 2000}}));
    ASSERT_TRUE(r.isMember("good")) << r.toStyledString();
    EXPECT_EQ(r["bad"].asInt(), 0);
    EXPECT_GT(r["good"].asInt(), 50);
}

}  // namespace

namespace {

// FILETIME of a Unix time in milliseconds.
uint64_t filetime_of_ms(int64_t ms) {
    return 116444736000000000ull + static_cast<uint64_t>(ms) * 10000;
}

TEST(OpcUaPeer, SubscriptionNotifiesChangesOnlyAndKeepsAlive) {
    SKIP_WITHOUT_PEER();
    opcua::ServerConfig config;
    config.minPublishingIntervalMs = 100;
    config.minSamplingIntervalMs = 100;
    ServedSpace space(std::move(config));
    test::PeerProcess peer(space.Url(), "subscribe",
                           options({{"node", "ns=1;s=v_rw"}, {"publishing", 20}, {"sampling", 0}}));
    const Json::Value ready = peer.JsonLine("READY ");
    ASSERT_TRUE(ready.isMember("subscriptionId")) << ready.toStyledString();
    EXPECT_EQ(ready["revisedPublishing"].asDouble(), 100.0);
    EXPECT_EQ(ready["revisedSampling"].asDouble(), 100.0);
    EXPECT_EQ(ready["itemStatus"].asUInt(), 0u);

    auto write = [&](double value, uint32_t status, uint64_t source) {
        space.With([&](opcua::Server& s) {
            ua::DataValue v;
            v.value = value;
            v.status = status;
            v.sourceTimestamp = source;
            v.serverTimestamp = filetime_of_ms(1700000000000);
            return s.WriteValue(ServedSpace::Var("v_rw"), v);
        });
    };
    auto phase = [&](const std::string& name, int ms, const std::function<void()>& during = {}) {
        peer.Send(name + " " + std::to_string(ms));
        if (during) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (std::chrono::steady_clock::now() < end) {
                during();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        EXPECT_EQ(peer.LineStarting("PHASE "), name);
    };
    const uint64_t source = filetime_of_ms(1600000000123);
    phase("initial", 500);
    write(42.0, 0, source);
    phase("write", 500);
    phase("same", 1500, [&] { write(42.0, 0, source); });
    write(42.0, 0x40000000u, source);
    phase("status", 500);
    peer.Send("done");
    const Json::Value r = peer.JsonLine("RESULT ");
    ASSERT_TRUE(r.isMember("phases")) << r.toStyledString();

    auto notes = [&](const char* name) {
        std::vector<Json::Value> out;
        for (const Json::Value& e : r["phases"][name])
            for (const Json::Value& n : e["notes"])
                out.push_back(n);
        return out;
    };
    const auto initial = notes("initial");
    ASSERT_EQ(initial.size(), 1u);
    EXPECT_EQ(initial[0]["value"].asDouble(), 3.0);
    const auto written = notes("write");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]["value"].asDouble(), 42.0);
    EXPECT_EQ(written[0]["source"].asInt64(), 1600000000123);
    EXPECT_EQ(written[0]["server"].asInt64(), 1700000000000);
    // Rewriting the same value and status sends nothing but keep-alives.
    EXPECT_TRUE(notes("same").empty());
    int keepAlives = 0;
    for (const Json::Value& e : r["phases"]["same"])
        keepAlives += e["keepAlive"].asBool() ? 1 : 0;
    EXPECT_GE(keepAlives, 1);
    const auto status = notes("status");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0]["status"].asUInt(), 0x40000000u);
    EXPECT_EQ(r["republishAcked"].asUInt(), 0x807B0000u);
}

TEST(OpcUaPeer, TransferFollowsTheHook) {
    SKIP_WITHOUT_PEER();
    const std::string hash = sha512_hash("pw-op");
    Json::Value op = options({{"name", "op"}, {"password", "pw-op"}});
    struct Case {
        const char* name;
        Json::Value from;
        bool allowed;  // what the hook says before the identities are compared
        uint32_t result;
    };
    const Case cases[] = {
        {"anonymous to anonymous", Json::Value(), true, 0},
        {"op to anonymous", op, true, 0x801F0000u},
        {"refused by the hook", Json::Value(), false, 0x801F0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opcua::ServerConfig config;
        config.logins.push_back({"op", hash});
        const bool allowed = c.allowed;
        config.transferHook = [allowed](const opcua::SessionIdentity& from,
                                        const opcua::SessionIdentity& to) {
            return allowed && opcua::same_identity(from, to);
        };
        ServedSpace space(std::move(config));
        Json::Value o(Json::objectValue);
        if (!c.from.isNull())
            o["from"] = c.from;
        const Json::Value r = test::run_peer(space.Url(), "transfer", o);
        ASSERT_TRUE(r.isMember("result")) << r.toStyledString();
        EXPECT_EQ(r["service"].asUInt(), 0u);
        EXPECT_EQ(r["result"].asUInt(), c.result);
    }
}

}  // namespace

namespace {

TEST(OpcUaPeer, MalformedInputClosesOnlyItsConnection) {
    SKIP_WITHOUT_PEER();
    ServedSpace space;
    // A well-behaved session reads every 100 ms the whole time.
    test::PeerProcess reader(space.Url(), "readloop",
                             options({{"ms", 13000}, {"lifetime", 600000}}));
    const std::string script =
        std::string(R6600_SOURCE_DIR) + "/tests/platform/opcua/malformed_peer.py";
    const std::string command =
        std::string(R6600_TEST_PYTHON) + " " + script + " " +
        std::to_string(space.With([](opcua::Server& s) { return s.Port(); }));
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    ::pclose(pipe);
    const auto at = output.find("RESULT ");
    ASSERT_NE(at, std::string::npos) << output;
    Json::Value r;
    std::istringstream in(output.substr(at + 7));
    Json::CharReaderBuilder builder;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(builder, in, &r, &errors)) << output;

    struct Case {
        const char* name;
        uint32_t error;
    };
    const Case cases[] = {
        {"bytes_before_hello", 0x807E0000u}, {"unknown_type", 0x807E0000u},
        {"huge_size", 0x80800000u},          {"unknown_channel", 0x807F0000u},
        {"array_minus_two", 0x80070000u},    {"array_huge", 0x80080000u},
        {"300_chunks", 0x80800000u},         {"silence", 0x800A0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(r.isMember(c.name)) << output;
        EXPECT_EQ(r[c.name]["error"].asUInt(), c.error);
        EXPECT_TRUE(r[c.name]["closed"].asBool());
    }
    const Json::Value served = reader.JsonLine("RESULT ");
    ASSERT_TRUE(served.isMember("good")) << served.toStyledString();
    EXPECT_EQ(served["bad"].asInt(), 0);
    EXPECT_GT(served["good"].asInt(), 60);
}

}  // namespace

namespace {

// Runs a command, returns its standard output.
std::string output_of(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        out += buffer;
    ::pclose(pipe);
    return out;
}

TEST(OpcUaPeer, CaptureDecodesWithoutMalformedPacketsOrErrors) {
    SKIP_WITHOUT_PEER();
    if (::access("/usr/bin/tshark", X_OK) != 0)
        GTEST_SKIP() << "tshark is not installed";
    if (::geteuid() != 0)
        GTEST_SKIP() << "a loopback capture needs root (the test command runs as root)";
    ServedSpace space;
    space.With([](opcua::Server& s) {
        for (int i = 0; i < 10000; ++i) {
            ua::VariableAttributes a;
            const std::string name = "v" + std::to_string(i);
            a.dataType = ua::NodeId::Numeric(0, ua::kDoubleType);
            a.value = i * 0.5;
            s.AddVariableNode(ua::NodeId::String(1, name), ServedSpace::Folder(),
                              ua::NodeId::Numeric(0, ua::kOrganizes), {1, name},
                              ua::NodeId::Numeric(0, ua::kBaseDataVariableType), a, nullptr);
        }
        return 0;
    });
    const std::string port = std::to_string(space.With([](opcua::Server& s) { return s.Port(); }));
    test::TempDir dir;
    const std::string capture = (dir / "run.pcapng").string();
    const pid_t tshark = ::fork();
    if (tshark == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        const std::string filter = "tcp port " + port;
        ::execl("/usr/bin/tshark", "tshark", "-i", "lo", "-f", filter.c_str(), "-w",
                capture.c_str(), "-q", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(tshark, 0);
    // The capture has begun once its file exists.
    for (int i = 0; i < 100 && !std::filesystem::exists(capture); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Json::Value scale =
        test::run_peer(space.Url(), "scale",
                       options({{"folder", "ns=1;s=F"}, {"perNode", 1000}, {"readCount", 5000}}));
    const Json::Value loop =
        test::run_peer(space.Url(), "readloop", options({{"ms", 10000}, {"lifetime", 2000}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(tshark, SIGINT);
    int status = 0;
    ::waitpid(tshark, &status, 0);
    EXPECT_EQ(scale["readGood"].asInt(), 5000);
    EXPECT_EQ(loop["bad"].asInt(), 0);

    const std::string read = "/usr/bin/tshark -r " + capture + " -d tcp.port==" + port + ",opcua ";
    const std::string opcua = output_of(read + "-Y opcua 2>/dev/null | wc -l");
    EXPECT_GT(std::stoi(opcua), 100) << "the dissector saw too little";
    const std::string bad =
        output_of(read + "-Y '_ws.malformed || _ws.expert.severity >= 8388608' "
                         "-T fields -e frame.number 2>&1 | grep -v 'Running as user'");
    // Frame numbers of bad packets, or the error of a filter tshark did not take.
    EXPECT_EQ(bad, "");
}

}  // namespace
