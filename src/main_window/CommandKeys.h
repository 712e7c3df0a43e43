#pragma once

#include <QKeySequence>
#include <QList>

// The keys of the main window's commands. The buttons take them (see PictureButton::setKeys)
// and the context menus show them beside their items.
namespace CommandKeys {
inline const QList<QKeySequence> New = {QKeySequence(Qt::Key_Insert),
                                        QKeySequence(Qt::CTRL | Qt::Key_N)};
// Return and the keypad's Enter are one key to the user.
inline const QList<QKeySequence> Modify = {QKeySequence(Qt::Key_Return),
                                           QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_F2)};
inline const QList<QKeySequence> Detail = {QKeySequence(Qt::Key_Return),
                                           QKeySequence(Qt::Key_Enter)};
inline const QList<QKeySequence> Done = {QKeySequence(Qt::CTRL | Qt::Key_D)};
inline const QList<QKeySequence> Delete = {QKeySequence(Qt::Key_Delete)};
inline const QList<QKeySequence> Restore = {QKeySequence(Qt::CTRL | Qt::Key_R)};
inline const QList<QKeySequence> Export = {QKeySequence(Qt::CTRL | Qt::Key_E)};
// The keyboard's context menu, for the selected task of the page shown.
inline const QList<QKeySequence> Menu = {QKeySequence(Qt::Key_Menu),
                                         QKeySequence(Qt::SHIFT | Qt::Key_F10)};
inline const QList<QKeySequence> Quit = {QKeySequence(Qt::CTRL | Qt::Key_Q)};
} // namespace CommandKeys
