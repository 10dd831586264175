#include "support/DomWriter.h"

#include "model/xml/XmlEscape.h"

namespace {

class TDomWriter {
public:
    explicit TDomWriter(int indent) : FIndent(indent) {}
    // False when the document holds a node this writer leaves to the DOM.
    bool Write(const QDomDocument &document);
    QByteArray Text() const { return FText.toUtf8(); }

private:
    bool WriteElement(const QDomElement &element, int depth);
    void Indent(int depth) { FText.append(QString(qsizetype(depth) * FIndent, QLatin1Char(' '))); }

    int FIndent;
    QString FText;
};

bool TDomWriter::Write(const QDomDocument &document)
{
    if (!document.doctype().name().isEmpty())
        return false;
    for (QDomNode node = document.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isProcessingInstruction()) {
            const QDomProcessingInstruction instruction = node.toProcessingInstruction();
            FText += QStringLiteral("<?") + instruction.target() + QLatin1Char(' ') + instruction.data() +
                     QStringLiteral("?>\n");
        } else if (!node.isElement() || !WriteElement(node.toElement(), 0)) {
            return false;
        }
    }
    return true;
}

bool TDomWriter::WriteElement(const QDomElement &element, int depth)
{
    if (element.hasAttributes() || !element.namespaceURI().isNull())
        return false;
    const QDomNode previous = element.previousSibling();
    if (previous.isNull() || !previous.isText())
        Indent(depth);
    const QString name = element.tagName();
    FText += QLatin1Char('<');
    FText += name;
    const QDomNode first = element.firstChild();
    if (first.isNull()) {
        FText += QStringLiteral("/>");
    } else {
        FText += QLatin1Char('>');
        if (!first.isText())
            FText += QLatin1Char('\n');
        QDomNode last;
        for (QDomNode child = first; !child.isNull(); child = child.nextSibling()) {
            if (child.isCDATASection())
                return false;
            if (child.isText())
                AppendEscapedText(FText, child.toText().data());
            else if (!child.isElement() || !WriteElement(child.toElement(), depth + 1))
                return false;
            last = child;
        }
        if (!last.isText())
            Indent(depth);
        FText += QStringLiteral("</");
        FText += name;
        FText += QLatin1Char('>');
    }
    const QDomNode next = element.nextSibling();
    if (next.isNull() || !next.isText())
        FText += QLatin1Char('\n');
    return true;
}

} // namespace

QByteArray WriteDomDocument(const QDomDocument &document, int indent)
{
    TDomWriter writer(indent);
    if (indent < 0 || !writer.Write(document))
        return document.toByteArray(indent);
    return writer.Text();
}
