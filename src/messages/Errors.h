#pragma once

#include <QString>

// The application's name, its message texts and the two message boxes every part uses.

QString AppName();

// A modal message box with the text, the caption AppName(), an OK button and no icon.
void ShowInfo(const QString &text);

// A modal message box with the text, the caption AppName(), Yes and No and no icon.
// Returns true only when Yes was pressed.
bool AskYesNo(const QString &text);

namespace Msg {
inline constexpr char QuitQuestion[] = "Are you sure you want to quit?";
inline constexpr char DeleteQuestion[] = "Are you sure you want to delete the item?";
inline constexpr char CaptionCreate[] = "Create";
inline constexpr char CaptionModify[] = "Modify";
inline constexpr char CaptionRemind[] = "Remind";
inline constexpr char TitleBlank[] = "Title can not be blank";
inline constexpr char ReminderInPast[] = "Reminder time must be in the future";
inline constexpr char SomethingToDo[] = "You have some thing to do!";
inline constexpr char TemplateMissing[] =
    "Templet for export can not be found! Please reinstall Karvel.";
} // namespace Msg
