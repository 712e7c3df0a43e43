/*
 * Declares the slots of the XML task file tests. QTest calls init before and cleanup after every
 * test function, and each _data slot feeds the slot of the same name. m_dir is held through a
 * unique_ptr, so the temporary folder can be created and dropped per test rather than living as
 * long as the test object.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

// The XML task file: reading, writing, saving and every failure the user can be shown.
class TaskFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void missingFile_startsEmptyAndWritesOnFirstSave();
    void handOrderedFile_keepsChildOrderAndDropsIndentation();
    void missingContent_readsEmptyAndIsAddedAtTheEnd();
    void alarmText_data();
    void alarmText();
    void readFailures_data();
    void readFailures();
    void openFailures_data();
    void openFailures();
    void unreadableFile_failsWithSystemReason();
    void blankTextsBetweenItems_areNoItems();
    void controlCharacters_areLeftOut();
    void longTitle_readsAs255BytesAndStaysWholeInFile();
    void findItemIndex_findsFirstAndFollowsChanges();
    void failedWrite_keepsOldFileWhole();
    void missingFolder_failsSave();

private:
    QString writeFixture(const QByteArray &content);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};
