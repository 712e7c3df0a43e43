// The settings file karvel.ini: window place, size and roll state, bar colours and the
// reminder options.
#include "main_window/mainwin.h"

#include "messages/Errors.h"
#include "platform/ProfileFile.h"
#include "store/DateTimeNumber.h"

namespace {

// Section names shared by LoadSettings and SaveSettings; a key is only read back if both functions
// spell its section and key the same way.
const QString Window = QStringLiteral("Window");
const QString Title = QStringLiteral("Title");
const QString Remind = QStringLiteral("Remind");

// An absent key or text that TryParseInt rejects gives def. For example, "abc" under Height yields
// 350 in LoadSettings.
int readInteger(const ProfileFile &ini, const QString &section, const QString &key, int def)
{
    qint32 value = 0;
    return TryParseInt(ini.readString(section, key, QString()), &value) ? value : def;
}

// Only the exact text "T" reads as true. An absent key returns def's own letter, so def holds. Any
// other text, such as "t" or "1", reads as false.
bool readFlag(const ProfileFile &ini, const QString &section, const QString &key, bool def)
{
    return ini.readString(section, key, def ? QStringLiteral("T") : QStringLiteral("F")) ==
           QLatin1String("T");
}

// Writes the same two letters readFlag compares against, so a saved flag reads back unchanged.
QString flag(bool value)
{
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

} // namespace

void TfrmMain::LoadSettings()
{
    const ProfileFile ini(m_services.settingsPath);
    const int left = readInteger(ini, Window, QStringLiteral("Left"), 0);
    const int top = readInteger(ini, Window, QStringLiteral("Top"), 0);
    // Without a saved width the bar shows the ringing text whole.
    const int width = readInteger(ini, Window, QStringLiteral("Width"), defaultWidth());
    const int height = readInteger(ini, Window, QStringLiteral("Height"), 350);
    move(left, top);
    resize(width, height);
    // Kept for SaveSettings, which writes these instead of the live geometry when the platform
    // cannot place windows.
    m_loadedPlace = QPoint(left, top);
    m_userSize = QSize(width, height);
    m_keepBar = readFlag(ini, Remind, QStringLiteral("KeepBar"), true);
    // Only a stored 1 rolls the window up. An absent key, unparsable text or any other number
    // leaves it down.
    SetRolledUp(readInteger(ini, Window, QStringLiteral("State"), 0) == 1);
    SetTitleBackground(readInteger(ini, Title, QStringLiteral("Backgound"), 128));
    SetTitleColor(readInteger(ini, Title, QStringLiteral("Color"), 16777215));
    m_playSound = readFlag(ini, Remind, QStringLiteral("PlaySound"), true);
    m_soundFile = ini.readString(Remind, QStringLiteral("SoundFile"), QStringLiteral("Ding.Wav"));
    m_flashTitle = readFlag(ini, Remind, QStringLiteral("FlashTitle"), true);
    m_popupWindow = readFlag(ini, Remind, QStringLiteral("PopupWindow"), true);
    SetAlwaysOnTop(readFlag(ini, Remind, QStringLiteral("AlwaysOnTop"), true));
}

void TfrmMain::SaveSettings()
{
    ProfileFile ini(m_services.settingsPath);
    QRect place = geometry();
    // The larger of m_restoreHeight and the live height is saved. For example, a restore height of
    // 350 with a live height of 30 stores 350.
    int height = std::max(m_restoreHeight, place.height());
    if (!m_services.canPlaceWindows()) {
        // The place reads as 0,0 and the size may be the compositor's: keep what we know.
        place = QRect(m_loadedPlace, m_userSize);
        height = m_userSize.height();
    }
    ini.writeString(Window, QStringLiteral("Left"), QString::number(place.left()));
    ini.writeString(Window, QStringLiteral("Top"), QString::number(place.top()));
    ini.writeString(Window, QStringLiteral("Width"), QString::number(place.width()));
    ini.writeString(Window, QStringLiteral("Height"), QString::number(height));
    // Written as 1 or 0 to match LoadSettings' test for exactly 1.
    ini.writeString(Window, QStringLiteral("State"), QString::number(m_rolledUp ? 1 : 0));
    ini.writeString(Title, QStringLiteral("Backgound"), QString::number(m_titleBackground));
    ini.writeString(Title, QStringLiteral("Color"), QString::number(m_titleColor));
    ini.writeString(Remind, QStringLiteral("PlaySound"), flag(m_playSound));
    ini.writeString(Remind, QStringLiteral("SoundFile"), m_soundFile);
    ini.writeString(Remind, QStringLiteral("FlashTitle"), flag(m_flashTitle));
    ini.writeString(Remind, QStringLiteral("PopupWindow"), flag(m_popupWindow));
    ini.writeString(Remind, QStringLiteral("KeepBar"), flag(m_keepBar));
    ini.writeString(Remind, QStringLiteral("AlwaysOnTop"), flag(m_alwaysOnTop));
    // Every key is set first, then save runs once as the last step.
    ini.save();
}
