/*
 * Holds the installed hook in one atomic pointer, which show_message reads once into a local, so
 * the null test and the call use the same hook.
 */
#include "system/message_box.h"

#include <atomic>

namespace {
std::atomic<MessageBoxHook> g_message_box{nullptr};
}

MessageBoxHook set_message_box(MessageBoxHook hook) {
    return g_message_box.exchange(hook, std::memory_order_acq_rel);
}

int show_message(const std::wstring& text, const std::wstring& caption, int default_answer) {
    MessageBoxHook hook = g_message_box.load(std::memory_order_acquire);
    return hook != nullptr ? hook(text, caption, default_answer) : default_answer;
}
