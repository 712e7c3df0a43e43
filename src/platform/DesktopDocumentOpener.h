#pragma once

#include "platform/DocumentOpener.h"

// DocumentOpener through QDesktopServices: a text with a URL scheme (https:, mailto:, file:)
// is opened as an address, anything else as a local path. Returns at once, with whether a
// program to open it could be started.
class DesktopDocumentOpener : public DocumentOpener {
public:
    bool open(const QString &target) override;
};
