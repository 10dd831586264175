#pragma once

#include "model/xml/XmlRecord.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class TXmlStreamParser;

// A library folder's documents read in one pass each into records, apart
// from the loaded collections, which take them once the document proved
// whole. Each document's elements are found wherever they stand below its
// root, in document order, an element nesting in another of its kind
// coming after it.

// A `groups` document: the fields of every `group`.
struct TGroupRecords {
    std::vector<TXmlRecord> Groups;
};

// One `type` of a `dataTypes` document.
struct TTypeRecord {
    enum TField { Name, Kind, Enabled, Identifier, Length, FieldCount };
    // The text of the first child of each field's name, when there is one.
    std::array<std::optional<QString>, FieldCount> Fields;
    // A type nested in another type's list: the text of the `name` element
    // that stands two places before that list.
    std::optional<QString> Parent;
    // Its first `members` list, when it has one: the fields of every child
    // of every `member` in it.
    bool HasMembers = false;
    std::vector<TXmlRecord> Members;

    QString Text(TField field) const { return Fields[field].value_or(QString()); }
};

struct TTypeRecords {
    std::vector<TTypeRecord> Types;
};

// One variant of an interface: its `opcode` and the fields of each of its
// `parameter` elements.
struct TVariantRecord {
    TXmlRecord Fields;
    std::vector<TXmlRecord> Parameters;
};

// One `interface` of a functions or function blocks document.
struct TInterfaceRecord {
    TXmlRecord Fields;
    // The texts of the first list of each name; none when the list is
    // missing or has no child element.
    std::optional<QStringList> Clients;
    std::optional<QStringList> SpecialBuildTags;
    std::optional<QStringList> ExclusiveList;
    // The first `definition` of its first `parameters`, when there is one,
    // with the fields of every `parameter` in it; then every `type` of the
    // first `types` there.
    bool HasDefinition = false;
    std::vector<TXmlRecord> Definitions;
    std::vector<TVariantRecord> Variants;
};

struct TInterfaceRecords {
    std::vector<TInterfaceRecord> Interfaces;
};

// The readers, from the parser on the document's root element.
TGroupRecords ReadGroupRecords(TXmlStreamParser &parser);
TTypeRecords ReadTypeRecords(TXmlStreamParser &parser);
TInterfaceRecords ReadInterfaceRecords(TXmlStreamParser &parser);
