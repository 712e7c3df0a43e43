#pragma once

#include <QObject>

// Comma text and the 255-byte cut of task texts.
class CommaTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodeAndDecode_roundTrip_data();
    void encodeAndDecode_roundTrip();
    void decode_data();
    void decode();
    void cutComment_decodesToRestLessLastCharacter();
    void toAnsi_cutsAt255BytesBetweenCharacters_data();
    void toAnsi_cutsAt255BytesBetweenCharacters();
};
