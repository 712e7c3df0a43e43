// The comma text: any bytes decode without harm, and lines survive encoding and decoding.
#include "FuzzSupport.h"

#include "store/CommaText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    const QList<QByteArray> decoded = DecodeCommaText(input);

    // A line never holds a NUL byte (the texts come from the editor and the task file), and
    // any other line list is given back as it went in.
    QList<QByteArray> lines = input.split('\n');
    if (lines.size() == 1 && lines.front().isEmpty())
        lines.clear();
    for (QByteArray &line : lines)
        line.replace('\0', "");
    const QByteArray encoded = EncodeCommaText(lines);
    FUZZ_CHECK(DecodeCommaText(encoded) == lines, "encoded: %s", encoded.constData());

    // Decoding what was decoded and encoded again gives the same lines.
    if (!input.contains('\0')) {
        const QList<QByteArray> again = DecodeCommaText(EncodeCommaText(decoded));
        FUZZ_CHECK(again == decoded, "input: %s", input.constData());
    }
    return 0;
}
