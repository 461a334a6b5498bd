// TruPulse sentences arrive over a radio link from whatever device answers to the
// rangefinder's name: any bytes at all. Reading one must never crash, and whatever it
// accepts must be a finite distance from a horizontal-vector sentence whose checksum,
// when present, is right.
#include "TruPulseSentence.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void require(bool condition)
{
    if (!condition)
        abort();
}

quint8 exclusiveOr(const QByteArray& bytes)
{
    quint8 sum = 0;
    for (const char byte : bytes)
        sum = quint8(sum ^ quint8(byte));
    return sum;
}

QString hex(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const TruPulseSentence sentence(line);

    if (!sentence.IsValid()) {
        require(sentence.Metres() == 0.0);
        return 0;
    }

    require(line.startsWith(QLatin1String("$PLTIT,HV")));
    require(std::isfinite(sentence.Distance()) && std::isfinite(sentence.Metres()));
    require(sentence.Metres() == TruPulseSentence::ToMetres(sentence.Distance(), sentence.Unit()));
    require(!sentence.Unit().contains(QLatin1Char(',')) && !sentence.Unit().contains(QLatin1Char('*')));

    const int star = line.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        // Accepted with a checksum: it must be the right one.
        const QString sent = line.mid(star + 1);
        bool ok = false;
        require(sent.size() == 2 && sent.toUInt(&ok, 16) == exclusiveOr(line.mid(1, star - 1).toUtf8()) && ok);
        return 0;
    }

    // Accepted without a checksum: the right one keeps the reading, any other loses it.
    const quint8 sum = exclusiveOr(line.mid(1).toUtf8());
    const TruPulseSentence checked(line + QLatin1Char('*') + hex(sum));
    require(checked.IsValid() && checked.Metres() == sentence.Metres());
    const TruPulseSentence damaged(line + QLatin1Char('*') + hex(quint8(sum ^ 0x20)));
    require(!damaged.IsValid());
    return 0;
}
