/*
 * Keeps each word in a function-local static together with its own mutex; the public functions
 * reach it through Get and Set, which lock for a single load or store.
 */
#include "processors/online_words.h"

#include <mutex>

namespace {

struct GuardedWord {
    std::mutex lock;
    uint32_t value = 0;

    uint32_t Get() {
        std::lock_guard<std::mutex> hold(lock);
        return value;
    }
    void Set(uint32_t word) {
        std::lock_guard<std::mutex> hold(lock);
        value = word;
    }
};

// Built at the first call, so even a caller running during static initialization finds a
// constructed mutex.
GuardedWord& control_button() {
    static GuardedWord word;
    return word;
}

GuardedWord& all_readings() {
    static GuardedWord word;
    return word;
}

}  // namespace

uint32_t control_button_word() {
    return control_button().Get();
}

void set_control_button_word(uint32_t word) {
    control_button().Set(word);
}

uint32_t all_readings_word() {
    return all_readings().Get();
}

void set_all_readings_word(uint32_t word) {
    all_readings().Set(word);
}
