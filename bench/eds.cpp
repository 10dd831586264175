// Reading an EDS file of 1,000 to 16,000 objects (a quarter of them with
// two sub-indexes, every one mappable): the time to read the text into the
// INI reader and to parse the objects and PDO mappings, and the time per
// object, which stays flat when reading is linear in the file. Prints
// figures only.

#include "hardware/canopen/EdsMap.h"
#include "hardware/canopen/EdsParser.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// One object's sections: its own, and its sub-indexes when it has some.
void AddObject(QString &text, int index, bool withSubs)
{
    const QString name = QString::number(index, 16).toUpper();
    const QString body = QStringLiteral("ParameterName=Object %1\r\nObjectType=0x7\r\nDataType=0x0006\r\n"
                                        "AccessType=rw\r\nDefaultValue=0\r\nPDOMapping=1\r\n");
    if (!withSubs) {
        text += QStringLiteral("[%1]\r\n").arg(name) + body.arg(name) + QStringLiteral("\r\n");
        return;
    }
    text += QStringLiteral("[%1]\r\nParameterName=Record %1\r\nObjectType=0x9\r\nSubNumber=2\r\n\r\n").arg(name);
    for (int sub = 0; sub < 2; ++sub)
        text += QStringLiteral("[%1sub%2]\r\n").arg(name).arg(sub) + body.arg(name) + QStringLiteral("\r\n");
}

QString EdsText(int objects)
{
    QString text = QStringLiteral("[FileInfo]\r\nFileName=bench.eds\r\n\r\n[DeviceInfo]\r\nVendorName=Bench\r\n"
                                  "NrOfRXPDO=0\r\nNrOfTXPDO=0\r\n\r\n[ManufacturerObjects]\r\n");
    text += QStringLiteral("SupportedObjects=%1\r\n").arg(objects);
    for (int i = 0; i < objects; ++i)
        text += QStringLiteral("%1=0x%2\r\n").arg(i + 1).arg(0x2000 + i, 4, 16, QLatin1Char('0'));
    text += QStringLiteral("\r\n");
    for (int i = 0; i < objects; ++i)
        AddObject(text, 0x2000 + i, i % 4 == 0);
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("%8s %10s %10s %10s %14s\n", "objects", "MB", "read ms", "parse ms", "us per object");
    for (int objects = 1000; objects <= 16000; objects *= 2) {
        const QString path = dir.filePath(QStringLiteral("bench%1.eds").arg(objects));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(EdsText(objects).toLatin1()) < 0)
            return 1;
        file.close();
        QElapsedTimer clock;
        clock.start();
        const TIniFile ini(path);
        const double read = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        TEdsParser parser;
        const std::unique_ptr<TEdsMap> map = parser.parse(path, ini);
        const double parse = double(clock.nsecsElapsed()) / 1e6;
        std::printf("%8d %10.1f %10.1f %10.1f %14.1f\n", objects, double(file.size()) / 1e6, read, parse,
                    (read + parse) * 1000.0 / objects);
    }
    return 0;
}
