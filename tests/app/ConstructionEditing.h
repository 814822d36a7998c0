#pragma once

// The construction editor as the user opens it over the sample project,
// and the modal windows it opens in turn.

#include "ProgramEnvironment.h"

#include "materials/MatSections.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

class QModelIndex;
class QString;
class TfmEditMaterials;
class TMaterial;
class TPirdItem;
struct TLayerPlace;

// The first external wall of the sample: brick, EPS and renders.
TPirdItem *SampleFacade();

// The construction the element now holds.
TMatSections SectionsOf(TPirdItem &item);

// The shipped library's material of that French name; nullptr when none.
TMaterial *ShippedMaterial(const QString &name);

// Edits the focused element's construction (a copy, since the sample's is
// read only), runs act in the editor, drawn at 1100 x 760 with no message
// left, and cancels the edit act leaves open, so that the project keeps its
// construction unless act's OK stored it. Whether the editor came.
[[nodiscard]] bool InConstructionEditor(TProgramEnvironment &env,
                                        const std::function<void(TfmEditMaterials &)> &act);

// The layer of the first section whose material's name starts so; an
// invalid place when none.
TLayerPlace LayerOf(const TfmEditMaterials &editor, const QString &name);

// The cell of a layer's thickness, clicked so that it is the current one.
QModelIndex ClickThickness(TfmEditMaterials &f, TLayerPlace place);

// F2 on the current cell, the text typed into its editor and Enter; false
// when no editor opened.
[[nodiscard]] bool TypeIntoCell(TfmEditMaterials &f, const QModelIndex &index, const QString &text);

// Runs act on the modal window of type T once its loop runs; rejects the
// window when act leaves it open (a failed check), so that no test waits
// on it.
template <class T> void WhenShown(std::function<void(T &)> act, bool *seen)
{
    QTimer::singleShot(0, [act, seen] {
        auto *f = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr) << "no " << T::staticMetaObject.className() << " shown";
        *seen = true;
        act(*f);
        if (f->isVisible())
            f->reject();
    });
}
