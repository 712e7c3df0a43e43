#include "support/Fakes.h"

void FakeSound::play(const QString &name)
{
    played.append(name);
}

void FakeOpener::open(const QString &target)
{
    opened.append(target);
}
