#pragma once
// The scheduling priority of the calling thread, in place of the Windows thread
// priorities. A thread that must give way to the others (a device's measurement loop
// runs "below normal") raises its own nice value; only the calling thread changes.

namespace platform {

// Adds `steps` to the calling thread's nice value (5 stands for "below normal"). False
// when the system refuses (the thread then keeps its priority).
bool lower_current_thread_priority(int steps);

// The calling thread's nice value (0 when it cannot be read).
int current_thread_nice();

}  // namespace platform
