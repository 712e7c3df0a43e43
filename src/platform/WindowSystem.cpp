#include "platform/WindowSystem.h"

#include <QGuiApplication>

QByteArray WindowSystem::choosePlatform(const QByteArray &userChoice, bool xDisplay,
                                        bool waylandDisplay)
{
    if (!userChoice.isEmpty())
        return userChoice;
    // Listing both lets Qt fall back when the first cannot connect (an X display that is
    // gone); asking for xcb alone with no X server ends the program.
    if (xDisplay)
        return QByteArrayLiteral("xcb;wayland");
    if (waylandDisplay)
        return QByteArrayLiteral("wayland;xcb");
    return {};
}

bool WindowSystem::displayMissing(const QByteArray &platform, bool xDisplay, bool waylandDisplay)
{
    if (xDisplay || waylandDisplay)
        return false;
    // Qt tries the platforms listed one after the other; each may carry options after ':'.
    for (const QByteArray &entry : platform.split(';')) {
        const qsizetype options = entry.indexOf(':');
        const QByteArray name = (options < 0 ? entry : entry.left(options)).trimmed();
        if (!name.isEmpty() && name != "xcb" && !name.startsWith("wayland"))
            return false;
    }
    return true;
}

void WindowSystem::preferXWayland()
{
    const QByteArray platform =
        choosePlatform(qgetenv("QT_QPA_PLATFORM"), !qEnvironmentVariableIsEmpty("DISPLAY"),
                       !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

bool WindowSystem::canPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
