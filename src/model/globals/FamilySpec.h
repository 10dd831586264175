#pragma once

#include "model/xml/XmlRecord.h"

#include <QString>
#include <memory>
#include <vector>

// One set of an area of a family's memory layout: its fields and the texts
// of its first `dataTypes`.
struct TSetSpec {
    TXmlRecord Fields;
    std::vector<QString> DataTypes;
};

// One area: its fields and the children of its first `sets`.
struct TAreaSpec {
    TXmlRecord Fields;
    std::vector<TSetSpec> Sets;
};

// What a controller takes from its family's spec document, read in one
// pass for both of its readers (the global data block and the controller):
// the children of the first `memoryAreas` (the root itself when so named,
// else the first such element below it, depth first) and the fields of the
// root's first `recipes` child.
struct TFamilySpec {
    std::vector<TAreaSpec> Areas;
    bool HasRecipes = false;
    TXmlRecord Recipes; // maxFrames, maxRecipes
};

// The family's spec document at the path (without extension); null when
// there is none. A document that does not parse raises K7Exception.
std::shared_ptr<const TFamilySpec> ReadFamilySpec(const QString &path);
