#include "system/thread.h"

bool Thread::Start() {
    return worker_.Start([this] { Run(); });
}

void Thread::Stop() {
    worker_.RequestStop();
    OnStop();
}

void Thread::Join() {
    worker_.StopAndWait(join_timeout_ms_);
}
