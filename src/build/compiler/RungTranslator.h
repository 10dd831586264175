#pragma once

#include <QString>
#include <memory>
#include <span>

class TBuildResult;
class TILText;
class TLadderFunctionBlock;
class TPOU;
class TRung;
class TRungReduction;
struct TRungPiece;

// Turns one rung's element graph into instruction-list lines: a copy of the
// rung made of compound blocks is reduced, series pairs and parallel pairs
// at a time, until one block holds the whole rung's text.
class TRungTranslator {
public:
    // The build whose system function-block counters the rung's library
    // boxes raise, and the POU that declares their instances; either may
    // be nullptr.
    explicit TRungTranslator(TBuildResult *build = nullptr, const TPOU *pou = nullptr);
    ~TRungTranslator();
    TRungTranslator(const TRungTranslator &) = delete;
    TRungTranslator &operator=(const TRungTranslator &) = delete;

    // Appends the rung's lines (its heading comment, label, instructions,
    // END_LINE and an empty line) for its 1-based position. False with the
    // reason in `error` when the rung cannot be translated; nothing is
    // appended then.
    bool Translate(const TRung &rung, int number, TILText &out, QString &error);

    // The rung's text before the line split, pieces ended by "@"; empty
    // with `error` set when the rung cannot be translated.
    QString RungText(const TRung &rung, QString &error);

private:
    // Reduces the rung to its lines: `lines` views the merged ones, or,
    // when the rung is one element, is empty and `single` holds its text.
    // False with the reason in `error` when the rung cannot be translated.
    bool Reduce(const TRung &rung, QString &single, std::span<const TRungPiece> &lines, QString &error);
    // Raises the build's counter of each system library box in the rung to
    // the index of the box's instance.
    void RaiseFBCounters(const TRung &rung);
    // The index the build gives the box's instance.
    int BoxIndex(const TLadderFunctionBlock &box) const;

    TBuildResult *FBuild;
    const TPOU *FPou;
    // The compound copy of the rung being translated; its storage serves
    // rung after rung.
    std::unique_ptr<TRungReduction> FReduction;
    // The line being written; its room serves line after line.
    QString FLine;
};
