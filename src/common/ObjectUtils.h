#pragma once

// Small holders and cleanup for objects hung on list entries.

#include <QList>
#include <QString>

// One text, hung on a list entry or tree node to carry a code. Whoever owns
// the list frees it.
class TString
{
  public:
    explicit TString(const QString &S) : FStr(S) {}

    QString Str() const { return FStr; }
    void SetStr(const QString &S) { FStr = S; }

  private:
    QString FStr;
};

// Frees every object of a list that owns its objects, then empties the list.
// Each slot is emptied before its object is freed, so a destructor that
// looks at the list never meets a dangling entry. Nothing for an absent list.
template <class T> void FreeObjectsAndClear(QList<T *> *List)
{
    if (!List)
        return;
    for (auto &item : *List) {
        T *object = item;
        item = nullptr;
        delete object;
    }
    List->clear();
}
