#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

class QPagedPaintDevice;
class TController;
class TIECReferences;
class TPOU;
class TPOULadder;

enum TMeasureDirection { mdVertical, mdHorizontal };

// The technical report of a controller: a cover page, then for each POU
// its declaration tables and its ladder rungs, laid out in millimetres on
// A4 pages of the device handed in (a printer or a PDF file). The rungs are
// laid out on copies with the device's metrics: the editors' rungs and
// pictures stay as they are.
class TPrintEngine {
public:
    TController *controller = nullptr;
    bool printPous = true;
    bool printLocalVariables = false;
    // The one POU to print; nullptr for all of the controller's.
    TPOU *pou = nullptr;
    // Carried from the dialog's disabled options; nothing prints for them.
    bool printScreens = false;
    bool printVariables = false;
    bool printConfig = false;

    // Prints the whole report; raises "None printer selected" without a
    // device.
    void print(QPagedPaintDevice *device);
    // Millimetres in device pixels of that axis; .5 rounds down.
    int toPixels(TMeasureDirection direction, double mm) const;
    // The number the next page header shows.
    int PageNo() const { return pageNo; }

private:
    void initialize(QPagedPaintDevice &device);
    void finalize();
    void printCover();
    void printPouList();
    void printPou(TPOU &printed);
    void printPouInfo(TPOU &printed);
    void drawRungs(TPOULadder &printed);
    void printHeader();
    void clearPage();
    void printParamDeclarations(TPOU &printed, int &y);
    void printLocalDeclarations(TPOU &printed, int &y);
    void printFBDeclarations(TPOU &printed, int &y);
    // A table: its title and headings on a new page, then a row of cells
    // for each item, continued on further pages.
    struct TColumn {
        const char *Heading;
        int X; // mm
    };
    void printTable(const char *title, std::initializer_list<TColumn> columns, const TIECReferences &items,
                    QStringList (*cells)(const TIECReferences &, int), int &y);
    void SetFont(const QString &family, int points, bool bold);
    void TextOut(int x, int y, const QString &text);
    QString KindText(const TPOU &printed) const;

    QPagedPaintDevice *fprinter = nullptr;
    QPainter FPainter;
    int fresolx = 0;
    int fresoly = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    int pageNo = 1;
    QString headerName;
};
