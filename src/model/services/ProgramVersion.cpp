/*
 * Reads the version numbers from the K7_VERSION text. Missing parts stay 0 and a part that is no
 * number reads as 0, so "2.5" gives 2.5.0.0.
 */
#include "model/services/ProgramVersion.h"

#include <QStringList>

std::array<int, 4> GetProgramVersion()
{
    std::array<int, 4> numbers{0, 0, 0, 0};
    const QStringList parts = QStringLiteral(K7_VERSION).split(QLatin1Char('.'));
    for (int i = 0; i < int(numbers.size()) && i < int(parts.size()); ++i)
        numbers[size_t(i)] = parts.at(i).toInt();
    return numbers;
}

QString GetProgramVersionText()
{
    const std::array<int, 4> v = GetProgramVersion();
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}
