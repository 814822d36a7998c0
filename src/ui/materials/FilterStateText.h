#pragma once

// The stored state of a browser's filter: one option text made of
// name=value items in comma text, and the value form of a check list (the
// checked entries, escaped and joined by "|"). The material browser writes
// it; the constructions browser writes and reads its own the same way.

#include <QList>
#include <QString>
#include <QStringList>

// The comma text of a list: items joined by ","; an item holding a blank, a
// control character, a comma or a double quote is put between double
// quotes with its inner double quotes doubled.
QString CommaTextOf(const QStringList &items);
// The items of a comma text: separated by "," or by blanks outside double
// quotes; a quoted item loses its quotes and its doubled quotes become one.
// A comma at the very end gives a last empty item.
QStringList CommaTextItems(const QString &text);

// Writes name=value items in the order they are added.
class TFilterStateWriter
{
  public:
    void Add(const QString &name, const QString &value);
    QString Text() const { return CommaTextOf(FItems); }

  private:
    QStringList FItems;
};

// Reads the name=value items of a stored filter text; names are compared
// without regard to case, the first item of a name counts.
class TFilterStateReader
{
  public:
    explicit TFilterStateReader(const QString &text);
    bool Has(const QString &name) const;
    // The part after the first "=" of the item; empty when absent.
    QString Value(const QString &name) const;

  private:
    int IndexOf(const QString &name) const;
    QStringList FItems;
};

// One entry of a check list: its text and whether it is checked.
struct TCheckEntry {
    QString Text;
    bool Checked = false;
};

// The stored value of a check list: the texts of the checked entries, each
// escaped with "%" (blanks, commas and "|" as well), joined by "|". Empty
// when no entry or every entry is checked, which both mean "no filter".
QString CheckedItemsText(const QList<TCheckEntry> &entries);
// The entry texts of a stored check-list value, unescaped.
QStringList CheckedItemsFromText(const QString &value);
