/*
 * Carries program data over the system clipboard as XML text. Copy wraps a payload in an envelope
 * of version, project and key; Paste parses such text and hands its data element to a callback.
 * The checks by key run Paste without a callback, so each costs a parse, while
 * HasClipboardProjectData looks only at the opening tag.
 */
#include "model/clipboard/GenericClipboard.h"

#include "model/services/CurrentController.h"
#include "model/services/ProgramVersion.h"
#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlWriter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

constexpr QLatin1StringView RootName("brun_clipboard_data");
constexpr QLatin1StringView EnvelopeFields[] = {QLatin1StringView("version"), QLatin1StringView("project"),
                                                QLatin1StringView("key")};

// The system clipboard, or nullptr without a GUI application (batch runs).
QClipboard *SystemClipboard()
{
    // The cast also gives null when there is no application object at all.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// The clipboard's plain text; false when it offers none.
bool ClipboardText(QString &text)
{
    QClipboard *clipboard = SystemClipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || !mime->hasText())
        return false;
    text = mime->text();
    return true;
}

// The clipboard's text as a document to parse, its line ends folded to "\n"
// whatever the system wrote; false when it offers no text.
bool ClipboardDocument(QString &text)
{
    if (!ClipboardText(text))
        return false;
    // The pairs must go first: replacing single returns first would turn one "\r\n" into two line
    // ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return true;
}

} // namespace

TGenericClipboard::TGenericClipboard(QString projectFileName) : FProjectFileName(std::move(projectFileName))
{
}

void TGenericClipboard::Copy(const QString &key, const std::function<void(TXmlWriter &writer)> &writePayload)
{
    TXmlWriter writer(false);
    writer.Start(RootName);
    writer.Text(u"version", GetProgramVersionText());
    writer.Text(u"project", ProjectFileName());
    writer.Text(u"key", key);
    writer.Start(u"data");
    // Runs while the data element is open, so what the callback writes lands inside it.
    writePayload(writer);
    const QString text = QString::fromUtf8(writer.Finish());
    if (QClipboard *clipboard = SystemClipboard())
        clipboard->setText(text);
}

// The key is set only on success, but readData runs during parsing, before the end of the document
// and the key are checked. A caller must therefore drop what it read when this returns false.
bool TGenericClipboard::Paste(QString &key, const std::function<void(TXmlStreamParser &parser)> &readData)
{
    key.clear();
    QString text;
    if (!ClipboardDocument(text))
        return false;
    TXmlStreamParser parser(text);
    const bool ours = parser.ReadRoot() && parser.IsNamed(RootName);
    TXmlRecord envelope;
    bool dataRead = false;
    if (ours)
        envelope.Read(parser, EnvelopeFields, [&](QStringView name) {
            // Only the first data element reaches the callback; a repeated one is passed over.
            if (dataRead || name != u"data")
                return;
            dataRead = true;
            if (readData)
                readData(parser);
        });
    if (!parser.Finish() || !ours || !envelope.Has(QLatin1StringView("key")))
        return false;
    key = envelope.Text(QLatin1StringView("key")).toString();
    return true;
}

// Looked up at each call, so an object made without a name follows the current project.
QString TGenericClipboard::ProjectFileName() const
{
    if (FProjectFileName.isEmpty())
        return CurrentProjectFileName();
    return FProjectFileName;
}

bool TGenericClipboard::HoldsKey(const QStringList &keys)
{
    // Text that is missing, foreign or malformed makes Paste fail and so counts as holding none of
    // the keys.
    QString key;
    return Paste(key) && keys.contains(key);
}

bool TGenericClipboard::IsLadderValid()
{
    return HoldsKey({QString::fromLatin1(ClipboardKey::LadderRungs), QString::fromLatin1(ClipboardKey::LadderBlocks)});
}

bool TGenericClipboard::IsReferencesValid()
{
    return HoldsKey({QString::fromLatin1(ClipboardKey::References)});
}

bool TGenericClipboard::IsScreenValid()
{
    return HoldsKey({QString::fromLatin1(ClipboardKey::Screen)});
}

bool TGenericClipboard::IsScreenWidgetValid()
{
    return HoldsKey({QString::fromLatin1(ClipboardKey::ScreenWidget)});
}

bool TGenericClipboard::IsFrameValid()
{
    return HoldsKey({QString::fromLatin1(ClipboardKey::FrameAccessPath)});
}

bool TGenericClipboard::HasClipboardProjectData(bool ladderEditorHasFocus)
{
    QString text;
    // The focus is tested first, which spares reading the clipboard. The tag must open the text
    // exactly, without a declaration or spaces before it, and true does not promise that Paste
    // will succeed.
    return ladderEditorHasFocus && ClipboardText(text) &&
           text.startsWith(QLatin1Char('<') + QString(RootName) + QLatin1Char('>'));
}
