#pragma once
// DeviceLock: what the analyser project holder needs of a running measurement engine to switch
// continuous saving from one period to the next: the locks of all its acquisition devices, so
// that no device writes a result while the data files are being swapped. The measurement
// engine implements it (its device lock order applies); tests pass a fake.
//
// Threads: called on the user-interface thread; UnlockDevices follows every LockDevices.

namespace r6600 {

class DeviceLock {
  public:
    virtual ~DeviceLock() = default;
    virtual void LockDevices() = 0;
    virtual void UnlockDevices() = 0;
};

}  // namespace r6600
