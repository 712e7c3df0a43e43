#include "platform/DesktopDocumentOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool DesktopDocumentOpener::open(const QString &target)
{
    // A one-letter scheme would be a drive letter on other systems; treat it as a path.
    const QUrl address(target, QUrl::StrictMode);
    if (address.isValid() && address.scheme().size() > 1)
        return QDesktopServices::openUrl(address);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()));
}
