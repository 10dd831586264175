#pragma once

#include "model/library/AvailableBlock.h"

#include <memory>
#include <vector>

// What TAvailableBlocks::Add is given about a new block.
struct TBlockDeclaration {
    QString Name;
    TBlockKind Kind = bkNone;
    int MaximumId = -1;
    int Maximum = -1;
    TLibraryOwner Owner = loSystem;
    QString EnableOut;
    QString EnableIn;
    TLadderEnabling AutoEnable = laeAuto;
    bool HasENOVariable = true;
    int ConstantBytes = 2;
    bool AcceptConstant = false;
    QString Description; // untranslated: Add translates it
    QString Help;        // untranslated: Add translates it
    TFunctionGroup *Group = nullptr;
    QString LocationName;
    TScope Scope = scLibrary;
};

// Every block the open project's controller offers: the loaded library
// blocks and the user blocks of the application.
class TAvailableBlocks {
public:
    TAvailableBlocks() = default;
    ~TAvailableBlocks() { Clear(); }
    TAvailableBlocks(const TAvailableBlocks &) = delete;
    TAvailableBlocks &operator=(const TAvailableBlocks &) = delete;

    // One more than the largest maximum id of the system function blocks.
    int FBPrototypesCounter = 0;

    TAvailableBlock *Add(const TBlockDeclaration &declaration);
    int Find(const TAvailableBlock *block) const;
    // Ignoring letter case, in any scope.
    TAvailableBlock *Find(const QString &name) const;
    // Ignoring letter case; an empty location matches every location.
    TAvailableBlock *Find(const QString &name, TScope scope, const QString &locationName) const;
    // Appends the names of the blocks of that maximum id, "/" between them.
    void GetBlocksNameOfMaximumId(int maximumId, QString &text) const;
    void Translate();
    void ResetIndexes();

    int Count() const { return int(FItems.size()); }
    TAvailableBlock *Items(int index) const { return FItems.at(size_t(index)).get(); }
    void Delete(int index);
    void Clear();

private:
    std::shared_ptr<TInstanceIndexList> SharedIndexList(int maximumId) const;

    std::vector<std::unique_ptr<TAvailableBlock>> FItems;
};
