#pragma once

// The program: single instance, the four windows, the event loop. Returns the exit code.
int RunKarvel(int argc, char **argv);

// The name of the lock that keeps a second copy from starting.
inline constexpr char InstanceLockName[] = "Karvel by Oren Talvi";
