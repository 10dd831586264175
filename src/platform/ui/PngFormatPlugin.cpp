#include "platform/ui/PngFormatPlugin.h"

#include <QBuffer>
#include <QFile>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QVariant>
#include <QtPlugin>
#include <memory>

namespace {

const QByteArray KPng = QByteArrayLiteral("png");
const QByteArray KSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

// A PNG file's reader: Qt's PNG reader on the file's bytes, which a reader
// told the format and told not to detect one takes without asking any
// plug-in (this plug-in declines anything but a file).
class TPngFileHandler : public QImageIOHandler {
public:
    bool canRead() const override
    {
        // Once read, the file's bytes are the reader's.
        const bool png = FReader ? FReader->canRead() : device() && device()->peek(8) == KSignature;
        if (png)
            setFormat(KPng);
        return png;
    }

    bool read(QImage *image) override { return Reader().read(image); }

    bool supportsOption(ImageOption option) const override
    {
        switch (option) {
        case Size:
        case ImageFormat:
        case Description:
        case ScaledSize:
        case ClipRect:
        case ScaledClipRect:
        case ImageTransformation:
            return true;
        default:
            return false;
        }
    }

    QVariant option(ImageOption option) const override
    {
        QImageReader &reader = Reader();
        switch (option) {
        case Size:
            return reader.size();
        case ImageFormat:
            return int(reader.imageFormat());
        case Description:
            return TextOf(reader);
        case ScaledSize:
            return reader.scaledSize();
        case ClipRect:
            return reader.clipRect();
        case ScaledClipRect:
            return reader.scaledClipRect();
        case ImageTransformation:
            return int(reader.transformation());
        default:
            return {};
        }
    }

    void setOption(ImageOption option, const QVariant &value) override
    {
        QImageReader &reader = Reader();
        switch (option) {
        case ScaledSize:
            reader.setScaledSize(value.toSize());
            break;
        case ClipRect:
            reader.setClipRect(value.toRect());
            break;
        case ScaledClipRect:
            reader.setScaledClipRect(value.toRect());
            break;
        default:
            break;
        }
    }

private:
    // Qt's PNG reader on the rest of the file, made at the first need.
    QImageReader &Reader() const
    {
        if (!FReader) {
            FBytes.setData(device() ? device()->readAll() : QByteArray());
            FBytes.open(QIODevice::ReadOnly);
            FReader = std::make_unique<QImageReader>(&FBytes, KPng);
            FReader->setAutoDetectImageFormat(false);
            // The reader that reads through this one turns the picture.
            FReader->setAutoTransform(false);
        }
        return *FReader;
    }

    // The text of the file as a reader's handler gives it: "key: value"
    // pairs separated by blank lines.
    static QString TextOf(const QImageReader &reader)
    {
        QStringList pairs;
        for (const QString &key : reader.textKeys())
            pairs << key + QStringLiteral(": ") + reader.text(key).simplified();
        return pairs.join(QStringLiteral("\n\n"));
    }

    mutable QBuffer FBytes;
    mutable std::unique_ptr<QImageReader> FReader;
};

class TPngFormatPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "PngFormatPlugin.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override
    {
        // Only files: the reader this one hands the bytes to reads from
        // memory, and must get Qt's own reader there.
        return format == KPng && qobject_cast<QFile *>(device) ? CanRead : Capabilities();
    }

    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        auto *handler = new TPngFileHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

} // namespace

void UseBuiltInPngReader()
{
    Q_IMPORT_PLUGIN(TPngFormatPlugin)
}

#include "PngFormatPlugin.moc"
