#pragma once

// The transport editor as the Tools menu opens it over the sample project.

#include "ProgramEnvironment.h"

#include "ui/editing/TransportEditor.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

// The sample opened under the norm that lets the user choose transports,
// its project selected; false when the Tools menu does not offer the
// editor then.
[[nodiscard]] inline bool OpenSampleForTransports(TProgramEnvironment &env)
{
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    if (dmTormeli->project()->LCACalcNorm != TLCANorm::cnFreeCh)
        form.me__NormChangeClick(int(TLCANorm::cnFreeCh));
    form.SelectTreeNode(dmTormeli->project(), pnkElement);
    return form.ac__TransportEditor->isEnabled();
}

// A leg added in the editor to the first category that has materials;
// answers its row.
inline int AddLeg(Tfm__TransportEditor &editor)
{
    for (int i = 0; i < editor.cbCategs->count() && editor.Materials().isEmpty(); ++i)
        editor.ChooseCategory(i);
    editor.bbAddLeg->click();
    return editor.gdTransports->rowCount() - 1;
}
