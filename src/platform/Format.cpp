/*
 * Expands a printf-like pattern in one left-to-right pass, taking arguments strictly in order.
 * Each directive is parsed into a TSpec, Render picks the conversion from its letter, and Pad then
 * applies the width to the finished text. Only the scan in the public function decides which
 * letters are accepted, so the helpers rely on getting a known kind. Surplus arguments are
 * ignored.
 */
#include "platform/Format.h"

#include <QLocale>
#include <vector>

namespace {

struct TSpec {
    bool left = false;
    // -1 means not given: no padding for the width, the conversion's own default for the
    // precision.
    int width = -1;
    int precision = -1;
    QChar kind;
};

QString Pad(const QString &text, const TSpec &spec)
{
    // Width is a minimum: longer text is never cut, and the unset -1 always ends here.
    if (spec.width <= text.size())
        return text;
    const QString fill(spec.width - text.size(), QLatin1Char(' '));
    return spec.left ? text + fill : fill + text;
}

QString FormatInteger(const QVariant &value, const TSpec &spec)
{
    QString digits;
    bool negative = false;
    const QChar k = spec.kind.toLower();
    if (k == QLatin1Char('x')) {
        digits = QString::number(value.toULongLong(), 16);
        if (spec.kind == QLatin1Char('X'))
            digits = digits.toUpper();
    } else if (k == QLatin1Char('u')) {
        digits = QString::number(value.toULongLong());
    } else {
        const qlonglong v = value.toLongLong();
        negative = v < 0;
        // Negating the lowest 64-bit value directly would overflow. Adding 1 first and giving it
        // back as unsigned avoids that: -5 becomes 4, then 5.
        digits = negative ? QString::number(-(v + 1) + 1ULL) : QString::number(v);
    }
    // Zeros are counted without the sign, so -5 with precision 4 gives "-0005".
    if (spec.precision > digits.size())
        digits = QString(spec.precision - digits.size(), QLatin1Char('0')) + digits;
    return negative ? QLatin1Char('-') + digits : digits;
}

QString FormatFloat(const QVariant &value, const TSpec &spec)
{
    const double v = value.toDouble();
    const QChar k = spec.kind.toLower();
    const QLocale c = QLocale::c();
    if (k == QLatin1Char('f'))
        return QString::number(v, 'f', spec.precision < 0 ? 2 : spec.precision);
    if (k == QLatin1Char('e'))
        return QString::number(v, 'E', spec.precision < 0 ? 15 : spec.precision);
    if (k == QLatin1Char('g'))
        return QString::number(v, 'g', spec.precision < 0 ? 15 : spec.precision);
    // n and m: fixed with thousands separators.
    QLocale grouped = c;
    // Qt's C locale omits group separators by default; resetting the options brings them back, so
    // 1234.5 gives "1,234.50".
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return grouped.toString(v, 'f', spec.precision < 0 ? 2 : spec.precision);
}

QString Render(const QVariant &value, const TSpec &spec)
{
    const QChar k = spec.kind.toLower();
    if (k == QLatin1Char('s')) {
        QString s = value.toString();
        if (spec.precision >= 0)
            s.truncate(spec.precision);
        return s;
    }
    if (k == QLatin1Char('d') || k == QLatin1Char('u') || k == QLatin1Char('x'))
        return FormatInteger(value, spec);
    return FormatFloat(value, spec);
}

} // namespace

QString Format(const QString &pattern, std::initializer_list<QVariant> args)
{
    const std::vector<QVariant> values(args);
    size_t next = 0;
    QString out;
    out.reserve(pattern.size() + 16);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern.at(i);
        if (ch != QLatin1Char('%')) {
            out += ch;
            continue;
        }
        qsizetype j = i + 1;
        if (j < pattern.size() && pattern.at(j) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        TSpec spec;
        if (j < pattern.size() && pattern.at(j) == QLatin1Char('-')) {
            spec.left = true;
            ++j;
        }
        auto readNumber = [&](int &target) {
            const qsizetype start = j;
            while (j < pattern.size() && pattern.at(j).isDigit())
                ++j;
            // Without digits the target keeps its value, so "%.f" has precision 0, not the
            // default.
            if (j > start)
                target = pattern.mid(start, j - start).toInt();
        };
        readNumber(spec.width);
        if (j < pattern.size() && pattern.at(j) == QLatin1Char('.')) {
            ++j;
            spec.precision = 0;
            readNumber(spec.precision);
        }
        static const QString kinds = QStringLiteral("sduxXfegnmSDUEFGNM");
        if (j >= pattern.size() || !kinds.contains(pattern.at(j)) || next >= values.size()) {
            // Only the percent sign is copied and i stays on it, so the following characters are
            // scanned again as ordinary text. No argument is used up: in "%-%d" the "%d" still
            // gets its own.
            out += ch;
            continue;
        }
        spec.kind = pattern.at(j);
        out += Pad(Render(values[next++], spec), spec);
        i = j;
    }
    return out;
}
