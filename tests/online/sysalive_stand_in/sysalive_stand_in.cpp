// A stand-in for the outside alive-check program that the online administration starts: it
// does nothing until it is ended.

#include <unistd.h>

int main() {
    for (;;)
        ::pause();
}
