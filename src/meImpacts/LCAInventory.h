#pragma once

// An inventory describes a composite product (a concrete mix, say) as a tree
// of entries: each entry is a quantity of a reference item (cement data or
// an LCA reference entry) and may carry sub-entries, such as the transport
// of a component. The records compute the product's impacts on five
// indicators plus biogenic carbon and its density, and have an XML form.

#include "meImpacts/LCATypes.h"

#include <QList>
#include <QString>

#include <memory>

class XmlElement;
class XmlDocument;

struct TLCAImpact {
    double CEDtot = 0; // cumulative energy demand, total
    double CEDnre = 0; // ... non-renewable
    double CEDre = 0;  // ... renewable
    double GWP = 0;
    double UBP = 0;
    double Cbio = 0; // biogenic carbon; never read from the reference data

    void Init();
    TLCAImpact Mult(double fact) const;
    bool operator==(const TLCAImpact &) const = default;
};
TLCAImpact operator+(const TLCAImpact &a, const TLCAImpact &b);

struct TLCAEntry {
    QString id;                                   // GUID text of the reference item
    bool isKBOB = false;                          // a reference-table entry; else a cement-data row
    TLCAObjectType kind = TLCAObjectType::LCAmat; // table of a reference-table entry
    QString name;
    double quantity = 0; // in the item's unit; sub-entries per 1000 units of their parent
    bool forDensity = false;
    QList<TLCAEntry> subdata;
    QString kbob_unit;
    TLCAImpact kbob_data; // impacts per unit of the item
    TLCAImpact impact;    // computed: the entry with its sub-entries

    // Clears id, isKBOB, kind (LCAmat), quantity, the sub-entries and impact;
    // name, forDensity, kbob_unit and kbob_data keep their values.
    void Init();
    // False when the element is not named exactly "entry", or a sub-entry
    // fails.
    bool LoadFromXML(const XmlElement *it);
    // Appends an "entry" element to itParent.
    void SaveToXML(XmlElement *itParent) const;
    // The impacts of the entry with its sub-entries (each scaled by
    // quantity / 1000); also stored in impact. Unit data come from the
    // connected reference data module when it holds the item; otherwise
    // they keep their values.
    TLCAImpact Calc();
    // Scales the entry's quantity; its sub-entries, counted per 1000 units
    // of it, keep theirs and so follow the entry.
    void MultQuantity(double factor);
    bool operator==(const TLCAEntry &) const = default;
};

struct TLCAInventory {
    QString id; // GUID text without braces
    QString name;
    QList<TLCAEntry> entries;
    double density = 0;
    TLCAImpact impact;

    // A new id, no name, no entries, density and impact 0.
    void Init();
    // False when the document element is not "inventory" (letter case
    // ignored) or an entry fails; the inventory is then empty (Init).
    bool LoadFromXML(const XmlDocument &xml);
    // A new "inventory" element, owned by the caller.
    std::unique_ptr<XmlElement> SaveToXML() const;
    void AddEntry(const TLCAEntry &entry);
    // The sum of the entries' impacts (also in impact); density is the sum of
    // the quantities of the entries that count for it.
    TLCAImpact Calc();
    void MultQuantity(double factor);
};
