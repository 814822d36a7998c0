/*
 * Provides a project element whose type, caption, sort key and selected group are plain public
 * fields, so a test can set what the overridden accessors return, plus two helpers that build
 * opaque items and windows.
 */
#pragma once

// Stand-in project elements for tests of the model's lists and orders: an
// opaque element or window with a caption, envelope data and a situation.

#include "project/PirdElem.h"

class TestPirdElem : public TPirdElem
{
  public:
    TestPirdElem(TPirdElem *parent, TPirdElemType type, const QString &name, TPirdElemSortKey key = {})
        : TPirdElem(parent), type(type), name(name), key(key)
    {
    }

    TPirdElemType type;
    QString name;
    TPirdElemSortKey key;
    TPirdGroup *group = nullptr;
    // Optional flag owned by the test. It must outlive the element, which only ever sets it to
    // true, so the test initialises it to false.
    bool *destroyed = nullptr;

    ~TestPirdElem() override
    {
        if (destroyed)
            *destroyed = true;
    }
    TPirdElemType elemtype() const override { return type; }
    QString Getcaption() const override { return name; }
    void Setcaption(const QString &value) override { name = value; }
    TPirdElemSortKey SortKey() const override { return key; }
    TPirdGroup *GetSelectedGroup() const override { return group; }
    void SetSelectedGroup(TPirdGroup *g) override { group = g; }
    bool IsReadyForCalculus(QString &message) override
    {
        message.clear();
        return true;
    }
};

inline TestPirdElem *MakeItem(TPirdElem *parent, const QString &name, TParentEnveloppeType env,
                              bool internal = false, bool door = false)
{
    // The key takes door, internal, envelope, the reverse of the parameter order.
    return new TestPirdElem(parent, TPirdElemType::eltPirdItem, name, {door, internal, env});
}

inline TestPirdElem *MakeWindow(TPirdElem *parent, const QString &name)
{
    // Windows keep the default key.
    return new TestPirdElem(parent, TPirdElemType::eltPirdWindow, name);
}
