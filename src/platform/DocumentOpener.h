#pragma once

#include <QString>

// Hands a file path or an address to the desktop's "open" action; failures are ignored.
class DocumentOpener {
public:
    virtual ~DocumentOpener();
    virtual void open(const QString &target) = 0;
};
