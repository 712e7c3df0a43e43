#include "DocumentOpener.h"

DocumentOpener::~DocumentOpener() = default;
