/*
 * Keeps one process-wide set of creator functions and makes the engine's optional objects through
 * them. The set functions store a creator and the create functions call it, or return an empty
 * result when none is stored, so callers need no separate test for registration.
 */
#include "engine/engine_hooks.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

struct Creators {
    std::mutex lock;
    TemperatureCreator temperature;
    OnlineLinkCreator online;
    OnlineBoardsCreator boards;
};

// The local static is built on first use, so a creator can be registered even during static
// initialisation.
Creators& creators() {
    static Creators c;
    return c;
}

}  // namespace

void set_temperature_creator(TemperatureCreator creator) {
    std::lock_guard<std::mutex> g(creators().lock);
    creators().temperature = std::move(creator);
}

void set_online_link_creator(OnlineLinkCreator creator) {
    std::lock_guard<std::mutex> g(creators().lock);
    creators().online = std::move(creator);
}

void set_online_boards_creator(OnlineBoardsCreator creator) {
    std::lock_guard<std::mutex> g(creators().lock);
    creators().boards = std::move(creator);
}

OnlineBoards create_online_boards() {
    OnlineBoardsCreator c;
    {
        // The creator is copied under the lock and called after its release, so a creator that
        // itself registers a hook does not deadlock on this mutex.
        std::lock_guard<std::mutex> g(creators().lock);
        c = creators().boards;
    }
    // The empty value has no boards and both indices at -1.
    return c ? c() : OnlineBoards{};
}

std::unique_ptr<TemperatureInput> create_temperature_input() {
    TemperatureCreator c;
    {
        std::lock_guard<std::mutex> g(creators().lock);
        c = creators().temperature;
    }
    return c ? c() : nullptr;
}

std::unique_ptr<OnlineLink> create_online_link(
    const std::wstring& queueConfigPath, const std::wstring& projectName,
    std::shared_ptr<const ProcessorInitConditions> conditions, bool onlineFlag) {
    OnlineLinkCreator c;
    {
        std::lock_guard<std::mutex> g(creators().lock);
        c = creators().online;
    }
    return c ? c(queueConfigPath, projectName, std::move(conditions), onlineFlag) : nullptr;
}

}  // namespace engine
