#pragma once

#include <QString>

// The application's name, its message texts and the two message boxes every part uses.

QString AppName();

// A modal message box with the text, the caption AppName(), an OK button and no icon.
void ShowInfo(const QString &text);

// A modal message box with the text, the caption AppName(), Yes and No and no icon.
// Returns true only when Yes was pressed.
bool AskYesNo(const QString &text);

// The texts below in the user's language (they are English in the source).
QString MsgText(const char *text);

namespace Msg {
inline constexpr char QuitQuestion[] = QT_TRANSLATE_NOOP("Msg", "Are you sure you want to quit?");
inline constexpr char DeleteQuestion[] =
    QT_TRANSLATE_NOOP("Msg", "Are you sure you want to delete the item?");
inline constexpr char CaptionCreate[] = QT_TRANSLATE_NOOP("Msg", "Create");
inline constexpr char CaptionModify[] = QT_TRANSLATE_NOOP("Msg", "Modify");
inline constexpr char CaptionRemind[] = QT_TRANSLATE_NOOP("Msg", "Remind");
inline constexpr char TitleBlank[] = QT_TRANSLATE_NOOP("Msg", "Title can not be blank");
inline constexpr char ReminderInPast[] =
    QT_TRANSLATE_NOOP("Msg", "Reminder time must be in the future");
inline constexpr char SomethingToDo[] = QT_TRANSLATE_NOOP("Msg", "You have some thing to do!");
inline constexpr char TemplateMissing[] =
    QT_TRANSLATE_NOOP("Msg", "Templet for export can not be found! Please reinstall Karvel.");
} // namespace Msg
