#pragma once

#include "ladder/layout/LadderTextMetrics.h"

// The pixel metrics of a zoom: cell size, ladder font and element sizes.
struct TLadderMetrics {
    int Zoom = 70;
    int FontSize = 7; // points of the ladder font
    int Stepx = 42;   // pixels of a grid column
    int Stepy = 35;   // pixels of a grid row
    int ContactWidth = 0;
    int ContactHeight = 0;
    int CoilWidth = 0;
    int CoilHeight = 0;
    int JumpWidth = 0;
    int JumpHeight = 0;
    int CallWidth = 0;
    int CallHeight = 0;
    int ReturnWidth = 0;
    int ReturnHeight = 0;
    int NodeRadius = 0;
    int BoxTopOffset = 0;
    int PinLength = 0;
    int CursorThickness = 0;

    // The metrics of a zoom; a zoom below 25 is taken as 70.
    static TLadderMetrics ForZoom(int zoom, const ILadderTextMetrics &text);
    // The metrics of given grid steps (a printer's page), the element sizes
    // in the screen's proportions to them.
    static TLadderMetrics ForSteps(int stepx, int stepy, int fontSize, const ILadderTextMetrics &text);
    // The ladder font's size at a zoom: its table, else 10.
    static int FontSizeForZoom(int zoom);

    TLadderFont Font() const { return {TLadderFont::Ladder, FontSize, false}; }
    // Columns a text of that many pixels takes: one per started column, and
    // one more when it reaches past seven tenths of its last column.
    int Columns(int pixels) const;

private:
    void DeriveFromSteps(const ILadderTextMetrics &text);
};
