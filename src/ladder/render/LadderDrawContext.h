#pragma once

#include <QColor>
#include <QString>

class TCursorLadder;
class TLadderConnector;
class TLadderSimpleBlock;
class TRung;
class TSettings;

// Live values of operands while the controller is supervised: the
// supervision feeds it, tests give fixed texts.
class ILadderTagValues {
public:
    virtual ~ILadderTagValues() = default;
    // The value text of the element's operand ("TRUE", "FALSE", with "(f)"
    // when forced); false when the operand has no tag.
    virtual bool ValueText(const TLadderSimpleBlock &block, QString &text) const = 0;
    virtual bool ValueText(const TLadderConnector &connector, QString &text) const = 0;
};

// The colours of the ladder drawing, by role.
struct TLadderColors {
    QColor Rung = Qt::black;
    QColor Variable = Qt::black;
    QColor Constant = QColor(0, 0x99, 0xFF);
    QColor Background = Qt::white;
    QColor Grid = QColor(0xCC, 0xCC, 0xCC);
    QColor Selection = Qt::blue;
    QColor Focus = QColor(0, 0x80, 0x80);
    QColor LabelText = QColor(0xC0, 0xC0, 0xC0);
    QColor LabelBackground = QColor(0xC0, 0xDC, 0xC0);
    QColor Supervision = QColor(0, 0x80, 0);
    QColor CommentText = QColor(0x40, 0x40, 0x40);
    QColor CommentBackground = Qt::white;

    static TLadderColors FromSettings(const TSettings &settings);
};

// What a drawing pass needs besides the geometry.
struct TLadderDrawContext {
    TLadderColors Colors;
    bool Grid = false;              // ide.ladderGrid
    bool InspectForcedByte = false; // debug.inspectForcedByte
    const TRung *CurrentRung = nullptr;
    const TCursorLadder *Cursor = nullptr; // drawn in the current rung
    bool Online = false;
    const ILadderTagValues *Tags = nullptr; // online values; nullptr offline
};
