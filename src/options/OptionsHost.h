#pragma once

#include <QString>

// The main window's settings as the options dialog sees them.
struct ReminderOptions {
    bool FlashTitle = true;
    bool PopupWindow = true;
    bool PlaySound = true;
    QString SoundFile;
};

class OptionsHost {
public:
    virtual ~OptionsHost() = default;

    virtual ReminderOptions reminderOptions() const = 0;
    virtual void setReminderOptions(const ReminderOptions &options) = 0;
    virtual bool alwaysOnTop() const = 0;
    virtual void SetAlwaysOnTop(bool on) = 0;
    virtual bool keepBar() const = 0;
    virtual void setKeepBar(bool keep) = 0;
    virtual bool rolledUp() const = 0;
    virtual void SetRolledUp(bool rolled) = 0;
    // Writes the settings file; throws Failure when it cannot.
    virtual void SaveSettings() = 0;
};
