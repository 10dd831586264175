// The initialization log a build writes with debug.saveInitialization on.
#include "model/globals/IECGlobalVariable.h"
#include "model/iec/IECReference.h"
#include "model/settings/Settings.h"
#include "platform/Cp1252.h"
#include "project/controller/Controller.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A minimum, not a limit: a longer name is kept whole and pushes the address to the right.
constexpr int NameColumnWidth = 51;

bool Enabled()
{
    return Settings().debug.saveInitialization;
}

} // namespace

// Starts a fresh log: an earlier one is closed first, missing folders are created and old contents
// are dropped. FInitLog is set only after the file has opened, so a non-null pointer means a file
// that can be written.
void TController::OpenInitializationLog()
{
    if (!Enabled())
        return;
    CloseInitializationLog();
    const QString fileName = GetInitLogFileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    auto file = std::make_unique<QFile>(fileName);
    // File errors leave the build without a log.
    if (file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        FInitLog = std::move(file);
}

void TController::CloseInitializationLog()
{
    // Destroying the QFile flushes and closes it.
    FInitLog.reset();
}

void TController::LogInitialization(const QString &text)
{
    if (Enabled() && FInitLog)
        FInitLog->write(ToCp1252(text) + "\r\n");
}

void TController::LogInitializationHeading(QLatin1StringView kind, const QString &name, qsizetype records)
{
    // Made only for an open log: a build heads every POU's part.
    if (!Enabled() || !FInitLog)
        return;
    LogInitialization(QString());
    LogInitialization(QString());
    LogInitialization(QString(kind) + name);
    LogInitialization(QString(44, QLatin1Char('-')));
    LogInitialization(QStringLiteral("Total de variaveis inicializadas: ") + QString::number(records));
    LogInitialization(QString());
}

// The name is qualified by up to two parents, and the address has at least four hex digits: 300 is
// written as 012C. The bytes stop at count or at the end of the array, whichever comes first, so
// 0A FF with a count of 4 gives just those two.
QString TController::InitializationLine(const TIECReference *reference, const QByteArray &bytes, int count)
{
    QString text = reference->Name();
    if (const TIECReference *parent = reference->Parent()) {
        text = parent->Name() + QLatin1Char('.') + text;
        if (const TIECReference *grandparent = parent->Parent())
            text = grandparent->Name() + QLatin1Char('.') + text;
    }
    if (const auto *global = dynamic_cast<const TIECGlobalVariable *>(reference))
        text += QLatin1Char(' ') + global->IECName;
    text = text.leftJustified(NameColumnWidth, QLatin1Char(' '));
    text +=
        QStringLiteral("End: ") + QStringLiteral("%1").arg(reference->IOAddress(), 4, 16, QLatin1Char('0')).toUpper();
    text += QStringLiteral("\t\t");
    // Without the cast to uint8_t, bytes from 80 hex up could be negative and print as long
    // sign-extended numbers.
    for (int i = 0; i < count && i < bytes.size(); ++i)
        text += QStringLiteral("%1 ").arg(uint8_t(bytes.at(i)), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

// Tests for an open log before formatting, so a build without one does not pay for the line. A
// null reference is ignored.
void TController::LogInitialization(const TIECReference *reference, const QByteArray &bytes, int count)
{
    if (reference && Enabled() && FInitLog)
        LogInitialization(InitializationLine(reference, bytes, count));
}
