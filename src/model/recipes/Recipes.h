#pragma once

#include "model/recipes/RecipeFrame.h"
#include "model/recipes/RecipeHandshake.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

class TArchive;
class IControllerHost;

// The recipe frames of a controller with the limits of its family, stored
// as the document <controller>.recipes.xml.
class TRecipes {
public:
    explicit TRecipes(IControllerHost *controller) : FController(controller) {}

    // The family's limits.
    int MaxFrames = 0;
    int MaxFirmwareRecipes = 0;
    // The number of recipes the user wants.
    int MaxUserDefinedRecipes = 64;

    bool Modified() const { return FModified; }
    void SetModified(bool value);

    int Count() const { return int(FItems.size()); }
    TRecipeFrame *GetItem(int index) const { return FItems.at(size_t(index)).get(); }
    // An empty frame, unchecked.
    TRecipeFrame *Add();
    // Within the family's limit; the names are validated (and may be
    // rewritten to IEC names).
    TRecipeFrame *Add(const QString &initVar, const QString &endVar);
    // Frees the frame at that position (none outside the list); the recipes
    // are modified.
    void Delete(int index);
    void Clear() { FItems.clear(); }
    void Validate(QString &initVar, QString &endVar) const;
    void ValidateAll();
    // The recipes binary when the program or the panel switched recipes
    // on (as the build's handshake says), else empty; raises K7Exception on
    // a frame or size the controller cannot hold.
    QByteArray Build(const TRecipeHandshake &handshake) const;
    // Offsets of the recipes in recipe memory for frames of `frameBytes`.
    static std::vector<uint16_t> RecipeOffsets(int frameBytes, int recipes);
    void ReplaceVariable(const QString &origin, const QString &target);

    QByteArray GetAsXmlStream() const;
    void GetAsXmlStream(const QString &entryName, TArchive &archive);
    // A wrong root is reported with the prefix and nothing is read.
    void SetFromXmlStream(const QByteArray &document, const QString &prefix);
    // Nothing changes when the archive has no such entry.
    void SetFromXmlStream(const QString &entryName, TArchive &archive, const QString &prefix);

private:
    IControllerHost *FController;
    bool FModified = false;
    std::vector<std::unique_ptr<TRecipeFrame>> FItems;
};
