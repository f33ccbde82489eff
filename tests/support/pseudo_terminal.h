#pragma once
// A pseudo-terminal pair for tests of serial code: the code under test opens the slave
// as its port, the test plays the device on the master side.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace test {

class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && (grantpt(master_) != 0 || unlockpt(master_) != 0)) {
            ::close(master_);
            master_ = -1;
        }
        if (master_ >= 0) {
            char name[128] = {};
            if (ptsname_r(master_, name, sizeof(name)) == 0)
                slave_ = name;
        }
    }
    ~PseudoTerminal() {
        if (master_ >= 0)
            ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return master_ >= 0 && !slave_.empty(); }
    const std::string& slave() const { return slave_; }
    int master() const { return master_; }

    void Send(const std::string& bytes) const {
        if (::write(master_, bytes.data(), bytes.size()) < 0) {
        }
    }
    // What the port wrote, waiting up to the time for the first byte, then taking what is
    // there until `until` is seen or nothing more comes within 100 ms.
    std::string Receive(int wait_ms = 2000, char until = ';') const {
        std::string got;
        int wait = wait_ms;
        for (;;) {
            pollfd entry{master_, POLLIN, 0};
            if (poll(&entry, 1, wait) <= 0)
                return got;
            char c = 0;
            if (::read(master_, &c, 1) != 1)
                return got;
            got.push_back(c);
            if (c == until)
                return got;
            wait = 100;
        }
    }

  private:
    int master_ = -1;
    std::string slave_;
};

}  // namespace test
