#pragma once

// The preparatory-work lists of a project (shoring, piles, water pumping):
// one text per list, entries "id=quantity" joined by "|", the id naming an
// LCA reference entry, the quantity in the invariant number format. The
// project page and the building calculation read them the same way.

#include <QList>
#include <QString>
#include <QStringList>

struct TPrepWorkEntry {
    QString id;
    double quantity = 0;
    bool operator==(const TPrepWorkEntry &) const = default;
};

// The items of a delimited list as a string list reads its delimited text:
// the delimiter and blanks (characters 1..32) separate items, double quotes
// group (a doubled quote inside stands for one), a delimiter at the very end
// gives a last empty item.
QStringList SplitDelimited(const QString &Text, QChar Delimiter);

// The entries of a list text, split like a delimited list (blanks also
// separate, double quotes group). Empty entries are skipped; an entry
// without "=" or whose quantity is no invariant number is left out and
// named in errors (one translated line each) when errors is given.
QList<TPrepWorkEntry> ReadPrepWorkText(const QString &text, QStringList *errors);

// The list text of the entries: no blanks added, no trailing "|".
QString PrepWorkText(const QList<TPrepWorkEntry> &entries);
