#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One place of a POU's code that the linker knows of: a label, or a word
// it fills in once the image is laid out (the target of a jump, the header
// address of a called program, the table index of a function or of a
// block instance).
struct TLinkEntry {
    enum TKind { lkLabel, lkJump, lkCall, lkFunction, lkFunctionBlock };
    TKind Kind = lkLabel;
    // The label; the label jumped to; the program called; the function or
    // block.
    QString Name;
    // The block instance (lkFunctionBlock only).
    QString InstanceName;
    // A label's place, or where the word to fill in starts, in bytes from
    // the start of the code.
    int Address = 0;
};

using TLinkList = std::vector<TLinkEntry>;

// The list as the build's `.lnkinfo` output writes it, one element a line.
QStringList LinkInfoLines(const TLinkList &links);
