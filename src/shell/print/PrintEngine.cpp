/*
 * Draws the report with one painter on a paged device: the cover on the first page, then the
 * tables and ladder rungs of the chosen POUs. Layout is given in millimetres and turned into
 * pixels by toPixels, which depends on the resolution that initialize reads, so nothing can be
 * placed before that. Each table and each ladder opens a new page and prints headerName on it, so
 * the name is set first. Within a table y counts pixels, while for rungs it counts grid rows.
 */
#include "shell/print/PrintEngine.h"

#include "ladder/layout/LadderLayout.h"
#include "ladder/layout/LadderView.h"
#include "ladder/layout/PouOperands.h"
#include "ladder/pou/POULadder.h"
#include "ladder/render/LadderCanvas.h"
#include "ladder/render/LadderFonts.h"
#include "ladder/render/RungPainter.h"
#include "ladder/rungs/Rungs.h"
#include "model/app/App.h"
#include "model/iec/IECAttribute.h"
#include "model/pou/IECFunctionBlockInstance.h"
#include "model/pou/IECParameter.h"
#include "model/pou/POU.h"
#include "model/settings/Settings.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

#include <QPagedPaintDevice>
#include <QScopeGuard>
#include <cmath>

namespace {

const QString Tahoma = QStringLiteral("Tahoma");
const QString CourierNew = QStringLiteral("Liberation Mono");

// Longer text is kept whole, as leftJustified cuts only when asked to.
QString Padded(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

// The cast is unchecked, so the list must hold parameters. Cells come in the order of the headings
// in printParamDeclarations.
QStringList ParameterCells(const TIECReferences &items, int i)
{
    const auto &parameter = static_cast<const TIECParameter &>(*items.GetItem(i));
    return {parameter.Name(), parameter.DataType() ? parameter.DataType()->Name : QString(),
            parameter.Direction == dirIn ? QStringLiteral("IN") : QStringLiteral("OUT"),
            Padded(parameter.Description, 30)};
}

// Five cells, in the order of the headings in printLocalDeclarations; a local without a data type
// gets an empty second cell.
QStringList LocalCells(const TIECReferences &items, int i)
{
    const TIECReference &local = *items.GetItem(i);
    return {local.Name(), local.DataType() ? local.DataType()->Name : QString(), AttributeToText(local.Attribute()),
            Padded(local.InitialValue(), 20), Padded(local.Description, 30)};
}

// Only for lists of function block instances, since this cast is unchecked too.
QStringList InstanceCells(const TIECReferences &items, int i)
{
    const auto &instance = static_cast<const TIECFunctionBlockInstance &>(*items.GetItem(i));
    return {instance.Name(), instance.FBType, Padded(instance.Description, 30)};
}

} // namespace

int TPrintEngine::toPixels(TMeasureDirection direction, double mm) const
{
    // There are 25.4 mm to the inch: 210 mm at 600 dpi is 4960.63 pixels, which becomes 4961.
    const double pixels = (direction == mdHorizontal ? fresolx : fresoly) * mm / 25.4;
    const double whole = std::floor(pixels);
    return int(pixels - whole > 0.5 ? whole + 1 : whole);
}

void TPrintEngine::print(QPagedPaintDevice *device)
{
    // No printer is the user's situation to be told, not a fault.
    if (!device)
        throw K7Exception(_("None printer selected"));
    initialize(*device);
    // Set up once the painter is open, so that it also lets go of the device when printing a page
    // throws.
    const auto end = qScopeGuard([this] { finalize(); });
    printCover();
    if (printPous)
        printPouList();
}

void TPrintEngine::initialize(QPagedPaintDevice &device)
{
    pageNo = 1;
    fprinter = &device;
    // Size and margins are set before the painter begins, so that they hold for the first page
    // too. With no margins, positions count from the edge of the paper.
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    RegisterLadderFonts();
    fresolx = device.logicalDpiX();
    fresoly = device.logicalDpiY();
    pageWidth = toPixels(mdHorizontal, 210);
    // A4 is 297 mm high, so this leaves 7 mm free at the bottom.
    pageHeight = toPixels(mdVertical, 290);
    if (!FPainter.begin(&device))
        throw K7Exception(_("The report could not be started."));
}

void TPrintEngine::finalize()
{
    if (FPainter.isActive())
        FPainter.end();
}

void TPrintEngine::SetFont(const QString &family, int points, bool bold)
{
    QFont font(family);
    // A point is 1/72 inch, so 12 points at 600 dpi make 100 pixels. The size must be above zero
    // for Qt, hence the minimum of 1.
    font.setPixelSize(std::max(1, int(std::lround(points * fresoly / 72.0))));
    font.setBold(bold);
    FPainter.setFont(font);
}

void TPrintEngine::TextOut(int x, int y, const QString &text)
{
    // drawText places the baseline; adding the ascent makes y the top of the text.
    FPainter.drawText(QPoint(x, y + FPainter.fontMetrics().ascent()), text);
}

QString TPrintEngine::KindText(const TPOU &printed) const
{
    switch (printed.Kind()) {
    case kinFunction:
        return _("Function");
    case kinFunctionBlock:
        return _("Function Block");
    case kinProgram:
        return _("Program");
    default:
        return QString();
    }
}

void TPrintEngine::printCover()
{
    const auto x = [this](double mm) { return toPixels(mdHorizontal, mm); };
    const auto y = [this](double mm) { return toPixels(mdVertical, mm); };
    FPainter.setPen(Qt::black);
    SetFont(Tahoma, 18, true);
    TextOut(x(50), y(100), _("Technical Report"));
    const TProject *project = controller->Project();
    const std::pair<QString, QString> lines[] = {
        {_("Project"), project ? project->Name : QString()},
        {_("Controller"), controller->Name()},
        {_("Family"), controller->FamilyName()},
    };
    // The three lines stand at 120, 130 and 140 mm.
    double at = 120;
    for (const auto &[label, value] : lines) {
        SetFont(Tahoma, 14, true);
        TextOut(x(50), y(at), label);
        SetFont(Tahoma, 14, false);
        TextOut(x(90), y(at), value);
        at += 10;
    }
}

void TPrintEngine::printPouList()
{
    // A single chosen POU takes the place of the controller's whole list.
    if (pou) {
        printPou(*pou);
        return;
    }
    const TApp &app = *controller->App();
    for (int i = 0; i < app.GetPOUCount(); ++i)
        printPou(*app.GetItem(i));
}

void TPrintEngine::printPou(TPOU &printed)
{
    printPouInfo(printed);
    // A POU that is not a ladder gets its declaration tables at most.
    if (auto *ladder = dynamic_cast<TPOULadder *>(&printed))
        drawRungs(*ladder);
}

void TPrintEngine::printPouInfo(TPOU &printed)
{
    if (!printLocalVariables)
        return;
    headerName = KindText(printed) + QStringLiteral("  ") + printed.Name() + QStringLiteral("  (") + _("Declarations") +
                 QLatin1Char(')');
    // Each table sets y itself on its new page, so this start value places nothing.
    int y = 0;
    // A function block can get all three tables, a function no instances and a program no
    // parameters. A null list skips its table, while an empty one still prints its title and
    // headings.
    if ((printed.Kind() == kinFunction || printed.Kind() == kinFunctionBlock) && printed.Parameters())
        printParamDeclarations(printed, y);
    printLocalDeclarations(printed, y);
    if ((printed.Kind() == kinFunctionBlock || printed.Kind() == kinProgram) && printed.FBInstances())
        printFBDeclarations(printed, y);
}

void TPrintEngine::clearPage()
{
    fprinter->newPage();
}

void TPrintEngine::printHeader()
{
    FPainter.setPen(Qt::black);
    SetFont(CourierNew, 10, false);
    TextOut(toPixels(mdHorizontal, 20), toPixels(mdVertical, 10), headerName);
    // The cover has no header and is not counted, so the page after it shows number 1.
    TextOut(toPixels(mdHorizontal, 180), toPixels(mdVertical, 10), _("Page:") + QString::number(pageNo));
    ++pageNo;
}

// Prints one row per item, with texts from the cells callback. Title and headings arrive
// untranslated and are translated here. On return y is where the last row was placed, or the top
// position of a page just begun.
void TPrintEngine::printTable(const char *title, std::initializer_list<TColumn> columns, const TIECReferences &items,
                              QStringList (*cells)(const TIECReferences &, int), int &y)
{
    const auto x = [this](double mm) { return toPixels(mdHorizontal, mm); };
    clearPage();
    printHeader();
    y = toPixels(mdVertical, 28);
    SetFont(Tahoma, 12, true);
    TextOut(x(20), y, _(title));
    y += toPixels(mdVertical, 10);
    SetFont(Tahoma, 8, true);
    for (const TColumn &column : columns)
        TextOut(x(column.X), y, _(column.Heading));
    SetFont(Tahoma, 8, false);
    // With the title at 28 mm and the headings at 38, this and the step in the loop put the first
    // row at 45 mm.
    y += toPixels(mdVertical, 2);
    for (int i = 0; i < items.Count(); ++i) {
        y += toPixels(mdVertical, 5);
        // Every second row gets a grey band from 1 mm above its top to 4 mm below, which fills the
        // 5 mm pitch. It is drawn before the text, which it would otherwise cover.
        if (i % 2 == 1) {
            FPainter.setPen(Qt::white);
            FPainter.setBrush(QColor(0xC0, 0xC0, 0xC0));
            FPainter.drawRect(
                QRect(QPoint(x(19), y - toPixels(mdVertical, 1)), QPoint(x(200), y + toPixels(mdVertical, 4))));
        } else {
            FPainter.setBrush(Qt::white);
        }
        FPainter.setPen(Qt::black);
        const QStringList texts = cells(items, i);
        int column = 0;
        // value() gives an empty string past the end, so a row may have fewer cells than there are
        // columns.
        for (const TColumn &at : columns)
            TextOut(x(at.X), y, texts.value(column++));
        // Tested after drawing, so the row that reaches 290 mm still stands on this page. The next
        // one comes 5 mm below the new start, at 33 mm.
        if (y >= pageHeight) {
            clearPage();
            y = toPixels(mdVertical, 28);
            printHeader();
            // printHeader leaves its own larger font set.
            SetFont(Tahoma, 8, false);
        }
    }
    // An odd last row would otherwise leave the grey brush to whatever is drawn next.
    FPainter.setPen(Qt::black);
    FPainter.setBrush(Qt::white);
}

void TPrintEngine::printParamDeclarations(TPOU &printed, int &y)
{
    printTable(N_("Parameters"),
               {{N_("Name"), 20}, {N_("Data Type"), 60}, {N_("Direction"), 90}, {N_("Description"), 110}},
               *printed.Parameters(), ParameterCells, y);
}

void TPrintEngine::printLocalDeclarations(TPOU &printed, int &y)
{
    printTable(N_("Local Variables"),
               {{N_("Name"), 20},
                {N_("Data Type"), 60},
                {N_("Attribute"), 90},
                {N_("Initial Val."), 120},
                {N_("Description"), 150}},
               *printed.LocalVariables(), LocalCells, y);
}

void TPrintEngine::printFBDeclarations(TPOU &printed, int &y)
{
    printTable(N_("Function Block Instances"), {{N_("Name"), 20}, {N_("Type"), 60}, {N_("Description"), 100}},
               *printed.FBInstances(), InstanceCells, y);
}

// Places rungs one below another in rows of Stepy pixels and moves a rung that does not fit to a
// new page whole.
void TPrintEngine::drawRungs(TPOULadder &printed)
{
    if (printed.Rungs.Count() == 0)
        return;
    headerName = KindText(printed) + QStringLiteral("  ") + printed.Name() + QStringLiteral("  (") + _("Ladder code") +
                 QLatin1Char(')');
    // Copies laid out with the page's metrics; the editor's rungs keep
    // their own.
    TRungs copies;
    for (int i = 0; i < printed.Rungs.Count(); ++i)
        copies.Clone(*printed.Rungs.Items(i));
    const TFontTextMetrics text(fresoly);
    const TPouOperands operands(printed, Settings().ladderEditor.autoSearchStyle);
    TLadderLayout layout(text, operands);
    layout.LoadMetrics(TLadderMetrics::ForSteps(toPixels(mdHorizontal, 7), toPixels(mdVertical, 8), 6, text));
    TLadderCanvas canvas(FPainter, QSize(pageWidth, pageHeight), text);
    const TLadderDrawContext context;
    const int stepy = layout.Metrics().Stepy;

    clearPage();
    printHeader();
    // Set after the header, which changes the pen. Width 0 is Qt's cosmetic pen, one pixel wide at
    // any scale.
    FPainter.setPen(QPen(Qt::black, 0));
    FPainter.setBrush(Qt::white);
    // If Stepy comes to 8 mm, 290 mm hold 36 rows and the limit is 35. Rungs 10 rows high then
    // start at 3 and 15; a third at 27 would reach 37 and moves on.
    int limit = pageHeight / stepy - 1;
    int y = 3;
    // Keeps a rung taller than a page from leaving an empty page before it: as the first on its
    // page it is drawn regardless.
    bool pageHasRung = false;
    for (int i = 0; i < copies.Count(); ++i) {
        TRung &rung = *copies.Items(i);
        TViewRung laid = LayOutRung(layout, rung, y);
        const int height = TLadderLayout::RungHeight(rung);
        if (y + height >= limit && pageHasRung) {
            clearPage();
            printHeader();
            limit = pageHeight / stepy;
            y = 3;
            pageHasRung = false;
            // The first layout was made for the old y, so the rung is laid out again at the top.
            laid = LayOutRung(layout, rung, y);
        }
        // Set only now, because a second layout replaces the whole object.
        laid.Index = i;
        TRungPainter(canvas, layout, context, laid).Draw();
        pageHasRung = true;
        // Two free rows separate a rung from the next.
        y += height + 2;
    }
}
