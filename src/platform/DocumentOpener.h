#pragma once

#include <QString>

// Hands a file path or an address to the desktop's "open" action.
class DocumentOpener {
public:
    virtual ~DocumentOpener();
    // False when no program could be started for it (no browser, no xdg-open).
    virtual bool open(const QString &target) = 0;
};
