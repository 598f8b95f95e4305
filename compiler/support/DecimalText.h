#pragma once

#include <QString>
#include <QStringBuilder>

#include <iterator>

namespace Morvane {

// The decimal digits of a whole number ("-12"), made without the locale machinery of
// QString::number and joinable with % into one string builder: generated code writes line
// and column numbers for nearly every statement.
class Decimal {
public:
    explicit Decimal(qint64 value) {
        quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
        do {
            m_digits[--m_start] = char16_t(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            m_digits[--m_start] = u'-';
    }

    QStringView view() const {
        return QStringView(m_digits + m_start, qsizetype(std::size(m_digits)) - m_start);
    }

private:
    char16_t m_digits[20];
    int m_start = int(std::size(m_digits));
};

inline QString decimalText(qint64 value) {
    return Decimal(value).view().toString();
}

} // namespace Morvane

template <>
struct QConcatenable<Morvane::Decimal> {
    using type = Morvane::Decimal;
    using ConvertTo = QString;
    enum { ExactSize = true };
    static qsizetype size(const Morvane::Decimal &decimal) { return decimal.view().size(); }
    static void appendTo(const Morvane::Decimal &decimal, QChar *&out) {
        QConcatenable<QStringView>::appendTo(decimal.view(), out);
    }
};
