/*
 * Checks the kinds of field a panel screen holds: the preview text they build, the XML they write
 * and read, the renaming of variables across them, and how they drive a control once their screen
 * is attached to a display. TFakePanelServices supplies variable types and the panel width, and
 * TFakeFieldControl records what a field sets on its control. The services are not passed to the
 * fields, yet they decide what the fields show, so they must be alive while such fields are used.
 * Preview tests work on single fields, while the others mostly go through a THMIScreen, which owns
 * its fields and hands out plain pointers.
 */
#include "hardware/PanelFakes.h"
#include "hardware/panel/HMIScreens.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetSelector.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"
#include "platform/K7Exception.h"
#include "support/TestSupport.h"

#include <QtTest>

class TestPanelFields : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textPreview_data();
    void textPreview();
    void bargraphPreview_data();
    void bargraphPreview();
    void otherPreviews();
    void onOffText();
    void pictureStyles();
    void elementShapeAndRoundTrip_data();
    void elementShapeAndRoundTrip();
    void readingDefaultsAndCombinedText();
    void damagedElementThrows();
    void replaceVariable();
    void controlsOnDisplay();
};

void TestPanelFields::textPreview_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("notation");
    QTest::addColumn<bool>("password");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<int>("cells");
    // One nine stands for each digit, and signed types get a minus in front. The minus is not
    // counted, so five characters make 4 cells.
    QTest::newRow("INT 4") << "INT" << 4 << 0 << false << false << "-9999" << 4;
    // Size counts digits only: 5 with 2 decimals gives three nines, the point and two nines, and
    // the point adds a cell, 5 + 1 = 6.
    QTest::newRow("UINT 5/2") << "UINT" << 5 << 2 << false << false << "999.99" << 6;
    // The exponent is shown but, like the minus, not counted: 6 digits and the point make 7 cells.
    QTest::newRow("REAL 6/2 notation") << "REAL" << 6 << 2 << true << false << "-9999.99E+00" << 7;
    QTest::newRow("REAL without notation") << "REAL" << 3 << 0 << false << false << "-999" << 3;
    QTest::newRow("DINT notation ignored") << "DINT" << 2 << 1 << true << false << "-9.9" << 3;
    QTest::newRow("WORD password") << "WORD" << 3 << 0 << false << true << "***" << 3;
    // Stars replace the digits only when there are no decimals; one decimal brings the nines back.
    QTest::newRow("password hidden by decimals") << "WORD" << 3 << 1 << false << true << "99.9" << 4;
    // Three decimals do not fit in 2 digits, so both digits go after the point. The point still
    // counts, 2 + 1 = 3.
    QTest::newRow("decimals capped at size") << "WORD" << 2 << 3 << false << false << ".99" << 3;
    QTest::newRow("unknown variable") << "" << 2 << 0 << false << false << "99" << 2;
    // Date and time types show the mask, but the cells still come from size and precision, 4 here
    // and 4 + 1 = 5 in the next row, not from the mask's ten characters.
    QTest::newRow("DATE mask") << "DATE" << 4 << 0 << false << false << "dd/MM/yyyy" << 4;
    QTest::newRow("TIME_OF_DAY mask") << "TIME_OF_DAY" << 4 << 2 << false << false << "dd/MM/yyyy" << 5;
    // A negative size gives no digits, only the sign, and comes out of GetColumnsUsed unchanged,
    // so a caller cannot count on a positive result.
    QTest::newRow("negative size") << "INT" << -3 << 0 << false << false << "-" << -3;
}

void TestPanelFields::textPreview()
{
    QFETCH(QString, type);
    QFETCH(int, size);
    QFETCH(int, precision);
    QFETCH(bool, notation);
    QFETCH(bool, password);
    QFETCH(QString, preview);
    QFETCH(int, cells);
    TFakePanelServices services;
    // The key is in upper case while the field's variable is "Value", so the type must be found
    // without regard to case.
    services.Types.insert(QStringLiteral("VALUE"), type);
    THMIWidgetText text;
    text.SetVariable(QStringLiteral("Value"));
    text.SetSize(size);
    text.SetPrecision(precision);
    text.SetNotation(notation);
    text.SetPassword(password);
    // The mask is set for every data row, so the numeric rows also check that it is ignored there.
    text.SetDisplayMask(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(text.AdjustVisual(), preview);
    // Without a control ToString gives the preview itself; with one it reads the control, as
    // controlsOnDisplay checks.
    QCOMPARE(text.ToString(), preview);
    QCOMPARE(text.GetColumnsUsed(), cells);
}

void TestPanelFields::bargraphPreview_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("preview");
    // Continuous styles draw size - 1 filled cells and one empty cell at the far end. Differential
    // styles draw one ~ at the starting side and size - 1 dashes.
    QTest::newRow("continuous left-right") << int(barsContinuousLeftRight) << 5 << "~~~~_";
    QTest::newRow("continuous right-left") << int(barsContinuousRightLeft) << 5 << "_~~~~";
    QTest::newRow("differential left-right") << int(barsDiferentialLeftRight) << 5 << "~----";
    QTest::newRow("differential right-left") << int(barsDiferentialRightLeft) << 5 << "----~";
    // A single cell separates the two families: continuous has 1 - 1 = 0 filled cells and shows
    // the empty one, differential keeps its ~.
    QTest::newRow("size 1 continuous") << int(barsContinuousLeftRight) << 1 << "_";
    QTest::newRow("size 1 differential") << int(barsDiferentialRightLeft) << 1 << "~";
    // With no cells even the single ~ must be left out.
    QTest::newRow("size 0 differential") << int(barsDiferentialLeftRight) << 0 << "";
}

void TestPanelFields::bargraphPreview()
{
    QFETCH(int, style);
    QFETCH(int, size);
    QFETCH(QString, preview);
    THMIWidgetBargraph bargraph;
    bargraph.SetStyle(TBargraphStyle(style));
    bargraph.SetSize(size);
    QCOMPARE(bargraph.AdjustVisual(), preview);
}

void TestPanelFields::otherPreviews()
{
    THMIWidgetStrings strings;
    // With no strings, ten S fill the field. Later the first string is shown, padded to ten, but a
    // longer one is not cut, so the preview can be wider than the field.
    QCOMPARE(strings.AdjustVisual(), QStringLiteral("SSSSSSSSSS"));
    strings.SetStringList({QStringLiteral("Open"), QStringLiteral("Closed")});
    QCOMPARE(strings.AdjustVisual(), QStringLiteral("Open      "));
    strings.SetStringList({QStringLiteral("A text longer than ten")});
    QCOMPARE(strings.AdjustVisual(), QStringLiteral("A text longer than ten"));

    QCOMPARE(THMIWidgetSelector().AdjustVisual(), QStringLiteral("S"));

    THMIWidgetAnimation animation;
    QCOMPARE(animation.AdjustVisual(), QStringLiteral("ScrollText"));
    // Taking the text from a variable does not change the preview; the variable's name is not
    // shown.
    animation.SetTextStyle(patVariable);
    animation.SetTextVariable(QStringLiteral("MESSAGE"));
    QCOMPARE(animation.AdjustVisual(), QStringLiteral("ScrollText"));
}

void TestPanelFields::onOffText()
{
    TFakePanelServices services;
    THMIWidgetOnOff onOff;
    // Both texts have 7 characters for 8 cells, and the odd blank goes to the left.
    onOff.SetTextOn(QStringLiteral("RUNNING"));
    onOff.SetTextOff(QStringLiteral("STOPPED"));

    // Without a current controller the panel has 20 columns: halves of 8.
    QCOMPARE(onOff.Text(), QStringLiteral("( RUNNING)( STOPPED)"));
    // The field itself is not touched between the two calls, so the width must be read from the
    // services whenever the text is built. Halves of 20 leave 18 cells between the brackets, and
    // the 18 - 7 = 11 blanks split into 6 left and 5 right.
    services.Columns = 40;
    const QString wide = onOff.AdjustVisual();
    QCOMPARE(wide, QStringLiteral("(      RUNNING     )(      STOPPED     )"));
    QCOMPARE(wide.size(), 40);
    services.Columns = 20;
    // A text too long for its half is cut at the end, here from 17 characters to 8, so the
    // brackets stay in their columns.
    onOff.SetTextOn(QStringLiteral("A VERY LONG STATE"));
    QCOMPARE(onOff.Text(), QStringLiteral("(A VERY L)( STOPPED)"));
    // A controller without panel device: no room, the brackets stay.
    services.Columns = 0;
    QCOMPARE(onOff.Text(), QStringLiteral("()()"));

    // Writing takes the texts back from their cells, blanks included.
    services.Columns = 20;
    // The texts are taken by position, characters 1 to 8 and 11 to 18 counted from 0. The panel
    // width must therefore match the one the string was laid out for.
    onOff.SetText(QStringLiteral("(  ON    )(  OFF   )"));
    QCOMPARE(onOff.TextOn(), QStringLiteral("  ON    "));
    QCOMPARE(onOff.TextOff(), QStringLiteral("  OFF   "));
    // A string that ends early counts as if blanks followed, so both texts still get their full 8
    // cells.
    onOff.SetText(QStringLiteral("(X"));
    QCOMPARE(onOff.TextOn(), QStringLiteral("X       "));
    QCOMPARE(onOff.TextOff(), QStringLiteral("        "));
}

void TestPanelFields::pictureStyles()
{
    // The style pictures use character 0x81 for a filled cell where the preview uses ~. They do
    // not depend on a field's size.
    const QChar block(0x81);
    QCOMPARE(THMIWidgetBargraph::StyleToString(barsContinuousLeftRight), QString(4, block) + QStringLiteral("____"));
    QCOMPARE(THMIWidgetBargraph::StyleToString(barsDiferentialRightLeft), QStringLiteral("------") + block);
    // Reading a picture back must return the same style, so no two pictures may be equal. Unknown
    // text falls back to barsContinuousLeftRight, and a style out of range has no picture.
    for (TBargraphStyle style :
         {barsContinuousLeftRight, barsContinuousRightLeft, barsDiferentialLeftRight, barsDiferentialRightLeft})
        QCOMPARE(THMIWidgetBargraph::StringToStyle(THMIWidgetBargraph::StyleToString(style)), style);
    QCOMPARE(THMIWidgetBargraph::StringToStyle(QStringLiteral("other")), barsContinuousLeftRight);
    QCOMPARE(THMIWidgetBargraph::StyleToString(TBargraphStyle(9)), QString());

    QCOMPARE(THMIWidgetStrings::StyleToString(strsBlink), QStringLiteral("Blink"));
    QCOMPARE(THMIWidgetStrings::StringToStyle(QStringLiteral("Blink")), strsBlink);
    // The name is compared with its case, so "blink" is unknown and reads as normal.
    QCOMPARE(THMIWidgetStrings::StringToStyle(QStringLiteral("blink")), strsNormal);
}

void TestPanelFields::elementShapeAndRoundTrip_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QByteArray>("expected");
    // These elements start the XML of each kind. The comparison is byte for byte, so element
    // order, indentation and the final newline matter. Of the two angle brackets in the
    // description only the opening one is escaped.
    const QByteArray base = "<widget>\n"
                            "  <column>3</column>\n"
                            "  <row>2</row>\n"
                            "  <variable>LEVEL</variable>\n"
                            "  <description>tank &lt;1></description>\n";
    QTest::newRow("text") << "THMIWidgetText"
                          << base + "  <size>6</size>\n"
                                    "  <type>THMIWidgetText</type>\n"
                                    "  <precision>2</precision>\n"
                                    "  <min>-10</min>\n"
                                    "  <max>500.5</max>\n"
                                    "  <editable>true</editable>\n"
                                    "  <displayMask>hh:mm</displayMask>\n"
                                    "  <notation>true</notation>\n"
                                    "  <password>false</password>\n"
                                    "</widget>\n";
    // Styles are stored as numbers, 3 being barsDiferentialRightLeft, so reordering the
    // enumerators would change the meaning of stored screens.
    QTest::newRow("bargraph") << "THMIWidgetBargraph"
                              << base + "  <size>6</size>\n"
                                        "  <type>THMIWidgetBargraph</type>\n"
                                        "  <min>-10</min>\n"
                                        "  <max>500.5</max>\n"
                                        "  <style>3</style>\n"
                                        "</widget>\n";
    // The texts are written as they were set: the blanks around ON stay, and OFF is not padded to
    // its cells.
    QTest::newRow("onoff") << "THMIWidgetOnOff"
                           << base + "  <size>6</size>\n"
                                     "  <type>THMIWidgetOnOff</type>\n"
                                     "  <textOn>  ON    </textOn>\n"
                                     "  <textOff>OFF</textOff>\n"
                                     "</widget>\n";
    QTest::newRow("selector") << "THMIWidgetSelector"
                              << base + "  <size>6</size>\n"
                                        "  <type>THMIWidgetSelector</type>\n"
                                        "  <positions>3</positions>\n"
                                        "</widget>\n";
    // Each string ends in CR LF. The CR is written as a character reference because an XML parser
    // turns a raw CR LF into one line feed. The second string is two blanks and would be lost if
    // blank text were trimmed.
    QTest::newRow("strings") << "THMIWidgetStrings"
                             << base + "  <size>6</size>\n"
                                       "  <type>THMIWidgetStrings</type>\n"
                                       "  <qty>2</qty>\n"
                                       "  <style>1</style>\n"
                                       "  <strings>Open&#xd;\n  &#xd;\n</strings>\n"
                                       "</widget>\n";
    // The fixed values are written even though the styles select the variables, so switching the
    // style back loses nothing. The zeros are patVariable for the styles and advLeftToRight for
    // the direction.
    QTest::newRow("animation") << "THMIWidgetAnimation"
                               << base + "  <size>6</size>\n"
                                         "  <type>THMIWidgetAnimation</type>\n"
                                         "  <enable>RUN</enable>\n"
                                         "  <status>DONE</status>\n"
                                         "  <textStyle>0</textStyle>\n"
                                         "  <textValue>Hello</textValue>\n"
                                         "  <textVariable>MSG</textVariable>\n"
                                         "  <directionStyle>0</directionStyle>\n"
                                         "  <directionValue>0</directionValue>\n"
                                         "  <directionVariable>DIR</directionVariable>\n"
                                         "  <speedStyle>0</speedStyle>\n"
                                         "  <speedValue>7</speedValue>\n"
                                         "  <speedVariable>SPEED</speedVariable>\n"
                                         "</widget>\n";
}

void TestPanelFields::elementShapeAndRoundTrip()
{
    QFETCH(QString, className);
    QFETCH(QByteArray, expected);
    // The class name alone decides which kind is created. Common properties are set through the
    // base class, and the matching branch below adds those of the kind.
    std::unique_ptr<THMIWidget> widget = CreateHMIWidget(className);
    QVERIFY(widget);
    QCOMPARE(widget->ClassToString(), className);
    widget->SetColumn(3);
    widget->SetRow(2);
    widget->SetVariable(QStringLiteral("LEVEL"));
    widget->SetDescription(QStringLiteral("tank <1>"));
    widget->SetSize(6);
    // A kind added to the data table needs a branch here as well, or its own elements are compared
    // with default values.
    if (auto *text = dynamic_cast<THMIWidgetText *>(widget.get())) {
        text->SetPrecision(2);
        text->SetMin(QStringLiteral("-10"));
        text->SetMax(QStringLiteral("500.5"));
        text->SetEditable(true);
        text->SetDisplayMask(QStringLiteral("hh:mm"));
        text->SetNotation(true);
    } else if (auto *bargraph = dynamic_cast<THMIWidgetBargraph *>(widget.get())) {
        bargraph->SetMin(QStringLiteral("-10"));
        bargraph->SetMax(QStringLiteral("500.5"));
        bargraph->SetStyle(barsDiferentialRightLeft);
    } else if (auto *onOff = dynamic_cast<THMIWidgetOnOff *>(widget.get())) {
        onOff->SetTextOn(QStringLiteral("  ON    "));
        onOff->SetTextOff(QStringLiteral("OFF"));
    } else if (auto *selector = dynamic_cast<THMIWidgetSelector *>(widget.get())) {
        selector->SetPositions(3);
    } else if (auto *strings = dynamic_cast<THMIWidgetStrings *>(widget.get())) {
        strings->SetQty(2);
        strings->SetStyle(strsBlink);
        strings->SetStringList({QStringLiteral("Open"), QStringLiteral("  ")});
    } else if (auto *animation = dynamic_cast<THMIWidgetAnimation *>(widget.get())) {
        animation->SetEnableVariable(QStringLiteral("RUN"));
        animation->SetStatusVariable(QStringLiteral("DONE"));
        animation->SetTextStyle(patVariable);
        animation->SetTextValue(QStringLiteral("Hello"));
        animation->SetTextVariable(QStringLiteral("MSG"));
        animation->SetDirectionStyle(patVariable);
        animation->SetDirectionValue(advLeftToRight);
        animation->SetDirectionVariable(QStringLiteral("DIR"));
        animation->SetSpeedStyle(patVariable);
        animation->SetSpeedValue(7);
        animation->SetSpeedVariable(QStringLiteral("SPEED"));
    }
    QCOMPARE(K7Test::ElementText(u"widget", *widget), expected);

    // Read back through a screens document, whose parser keeps blank texts.
    THMIScreens screens;
    THMIScreen *screen = screens.Add();
    // One untouched field gives a complete document whose widget element can be swapped for the
    // expected text.
    screen->AddWidget(className);
    const QByteArray written = screens.GetAsXmlStream();
    const qsizetype from = written.indexOf("<widget>");
    // The range includes the newline after the closing tag, because the expected text ends with
    // its own.
    const qsizetype to = written.indexOf("</widget>\n") + qsizetype(strlen("</widget>\n"));
    THMIScreens read;
    read.SetFromXmlStream(QByteArray(written).replace(from, to - from, expected), QStringLiteral("C1"));
    QCOMPARE(read.Count(), 1);
    QCOMPARE(read.GetItem(0)->WidgetCount(), 1);
    // Writing the field again and comparing the same bytes covers the reading of each property
    // without calling its getter.
    QCOMPARE(K7Test::ElementText(u"widget", *read.GetItem(0)->GetWidget(0)), expected);
}

void TestPanelFields::readingDefaultsAndCombinedText()
{
    TFakePanelServices services;
    THMIScreens screens;
    THMIScreen *screen = screens.Add();
    // Of the four elements, the one without a type and the one with an unknown type are skipped
    // without an error. They take no index, so the on/off field, fourth in the XML, is widget 1.
    screen->SetFromXmlStream(ScreenRecord("<screen><widgets>"
                                          "<widget><type>THMIWidgetSelector</type><row></row></widget>"
                                          "<widget><size>9</size></widget>"
                                          "<widget><type>TWhatever</type></widget>"
                                          "<widget><type>THMIWidgetOnOff</type>"
                                          "<text>(RUN     )(STOP    )</text><textOff>HALT</textOff>"
                                          "</widget></widgets></screen>"));
    QCOMPARE(screen->WidgetCount(), 2);
    auto *selector = dynamic_cast<THMIWidgetSelector *>(screen->GetWidget(0));
    QVERIFY(selector);
    // A missing element and an empty one both leave the default: the column is absent, the row is
    // empty, and both are 1.
    QCOMPARE(selector->Column(), 1);
    QCOMPARE(selector->Row(), 1);
    QCOMPARE(selector->Size(), 1);
    QCOMPARE(selector->Positions(), 4);
    auto *onOff = dynamic_cast<THMIWidgetOnOff *>(screen->GetWidget(1));
    QVERIFY(onOff);
    // The combined text sets both states, and the separate textOff then replaces its half. RUN
    // keeps the blanks of its 8 cells, while HALT is taken without padding.
    QCOMPARE(onOff->TextOn(), QStringLiteral("RUN     "));
    QCOMPARE(onOff->TextOff(), QStringLiteral("HALT"));
}

void TestPanelFields::damagedElementThrows()
{
    THMIWidgetText text;
    // A number that cannot be read throws, unlike the empty row above, which falls back to 1.
    QVERIFY_THROWS_EXCEPTION(K7Exception, text.SetFromXmlStream(FieldRecord("<w><size>four</size></w>")));
    THMIWidgetBargraph bargraph;
    // The four styles are numbered 0 to 3, so 4 is refused, and the field keeps the style it had.
    QVERIFY_THROWS_EXCEPTION(K7Exception, bargraph.SetFromXmlStream(FieldRecord("<w><style>4</style></w>")));
    QCOMPARE(bargraph.Style(), barsContinuousLeftRight);
}

void TestPanelFields::replaceVariable()
{
    THMIScreens screens;
    THMIScreen *screen = screens.Add();
    // AddWidget returns a pointer to the base class, so the cast is only right while it matches
    // the class name passed. The screen keeps ownership.
    auto *animation = static_cast<THMIWidgetAnimation *>(screen->AddWidget(QStringLiteral("THMIWidgetAnimation")));
    // The name merely begins with "speed" and must survive, since whole names are compared.
    animation->SetVariable(QStringLiteral("speedx"));
    animation->SetSpeedVariable(QStringLiteral("SPEED"));
    animation->SetEnableVariable(QStringLiteral("Speed"));
    auto *text = screen->AddWidget(QStringLiteral("THMIWidgetText"));
    text->SetVariable(QStringLiteral("speed"));
    // Setting up the fields may have marked the screens as modified; clearing it lets the check
    // below see the replacement alone.
    screens.SetModified(false);

    // The old name is matched without regard to case and the new one is stored in upper case:
    // SPEED, Speed and speed all become RATE. The animation's own variables are covered as well as
    // the common one.
    screen->ReplaceVariable(QStringLiteral("speed"), QStringLiteral("Rate"));
    QCOMPARE(animation->SpeedVariable(), QStringLiteral("RATE"));
    QCOMPARE(animation->EnableVariable(), QStringLiteral("RATE"));
    QCOMPARE(animation->Variable(), QStringLiteral("speedx"));
    QCOMPARE(text->Variable(), QStringLiteral("RATE"));
    QVERIFY(screens.Modified());

    // With no match the modified mark must stay off.
    screens.SetModified(false);
    screen->ReplaceVariable(QStringLiteral("other"), QStringLiteral("X"));
    QVERIFY(!screens.Modified());
}

void TestPanelFields::controlsOnDisplay()
{
    TFakePanelServices services;
    // INT makes the preview signed, which the width check further down depends on.
    services.Types.insert(QStringLiteral("COUNT"), QStringLiteral("INT"));
    TFakeDisplay display(4, 40);
    THMIScreens screens;
    screens.SetDisplay(&display);
    THMIScreen *screen = screens.Add();

    // A field of an unshown screen stays at column 1, row 1.
    THMIWidget *early = screen->AddWidget(std::make_unique<THMIWidgetText>(), 5, 3);
    // The 5, 3 given to AddWidget, column before row, has no effect while the screen has no
    // display.
    QVERIFY(!early->Control());
    QCOMPARE(early->Column(), 1);

    // Attaching creates controls for fields that are already there; fields added afterwards get
    // theirs at once.
    screen->VisualAttach(&display);
    auto *earlyControl = static_cast<TFakeFieldControl *>(early->Control());
    QVERIFY(earlyControl);
    // The screen must find the field again from its control.
    QCOMPARE(screen->GetWidget(earlyControl), early);

    THMIWidget *onOff = screen->AddWidget(std::make_unique<THMIWidgetOnOff>(), 1, 4);
    // An on/off field spans the row, so its size, its control and the shown text all take the
    // display's 40 columns.
    QCOMPARE(onOff->Size(), 40);
    QCOMPARE(onOff->Row(), 4);
    auto *onOffControl = static_cast<TFakeFieldControl *>(onOff->Control());
    QCOMPARE(onOffControl->Columns, 40);
    QCOMPARE(onOffControl->Row, 4);
    QCOMPARE(onOffControl->ShownText.size(), 40);

    // The text field's control widens to its picture.
    early->SetVariable(QStringLiteral("count"));
    // AdjustVisual passes the preview on to the control, whose width includes the minus: 5 columns
    // for "-9999", where GetColumnsUsed counts 4 for the same picture.
    early->AdjustVisual();
    QCOMPARE(earlyControl->ShownText, QStringLiteral("-9999"));
    QCOMPARE(earlyControl->Columns, 5);
    // With a control present ToString returns what it shows, up to the first line break.
    earlyControl->ShownText = QStringLiteral("first\r\nsecond");
    QCOMPARE(early->ToString(), QStringLiteral("first"));

    screens.SetModified(false);
    // Moving a field to the cell it already has is not a change, so the modified mark stays off;
    // the move to column 7, row 2 sets it and moves the control.
    early->Position(1, 1);
    QVERIFY(!screens.Modified());
    early->Position(7, 2);
    QVERIFY(screens.Modified());
    QCOMPARE(earlyControl->Column, 7);
    early->SetMarked(true);
    QVERIFY(earlyControl->Selected);

    // Hiding takes the controls away but keeps the fields, so the count stays at 2. The control
    // pointers taken above are not used after this.
    screen->HideWidgets();
    QVERIFY(!early->Control());
    QVERIFY(!onOff->Control());
    QCOMPARE(screen->WidgetCount(), 2);
}

// No graphical application is started, so the fields have to work with the fake display and
// controls alone.
QTEST_GUILESS_MAIN(TestPanelFields)
#include "tst_panelfields.moc"
