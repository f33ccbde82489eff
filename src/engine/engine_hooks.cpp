#include "engine/engine_hooks.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

struct Creators {
    std::mutex lock;
    TemperatureCreator temperature;
    OnlineLinkCreator online;
    OnlineIoBoardsCreator boards;
};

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

void set_online_io_boards_creator(OnlineIoBoardsCreator creator) {
    std::lock_guard<std::mutex> g(creators().lock);
    creators().boards = std::move(creator);
}

OnlineIoBoards create_online_io_boards() {
    OnlineIoBoardsCreator c;
    {
        std::lock_guard<std::mutex> g(creators().lock);
        c = creators().boards;
    }
    return c ? c() : OnlineIoBoards{};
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
    const std::wstring& queueConfigPath, std::shared_ptr<const ProcessorInitConditions> conditions,
    bool onlineFlag) {
    OnlineLinkCreator c;
    {
        std::lock_guard<std::mutex> g(creators().lock);
        c = creators().online;
    }
    return c ? c(queueConfigPath, std::move(conditions), onlineFlag) : nullptr;
}

}  // namespace engine
