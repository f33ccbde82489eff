// The server against an independent client (node-opcua-client): discovery, attributes,
// sessions with logins, writes with the after-write hook, large browses and reads.

#include <gtest/gtest.h>

#include <crypt.h>

#include <cstring>

#include "platform/opcua/peer_process.h"
#include "platform/opcua/served_space.h"

namespace {

using test::ServedSpace;
namespace ua = platform::ua;

#define SKIP_WITHOUT_PEER()                                  \
    do {                                                     \
        const std::string why = test::peer_unavailable();    \
        if (!why.empty())                                    \
            GTEST_SKIP() << why;                             \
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
    const Json::Value r = test::run_peer(
        space.Url(), "scale",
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
