// Takes the instance lock named by its argument, reports the result on stdout, then holds the
// lock until it is killed or its input closes.
#include "platform/InstanceLock.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const auto result = InstanceLock::acquire(QString::fromLocal8Bit(argv[1]));
    std::puts(result == InstanceLock::Result::Acquired         ? "Acquired"
              : result == InstanceLock::Result::AlreadyRunning ? "AlreadyRunning"
              : result == InstanceLock::Result::Refused        ? "Refused"
                                                               : "Unavailable");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
