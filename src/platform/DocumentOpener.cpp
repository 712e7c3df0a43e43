/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "platform/DocumentOpener.h"

DocumentOpener::~DocumentOpener() = default;
