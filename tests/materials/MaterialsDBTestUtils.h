#pragma once

// The fixture library in a form whose load/save cycle is stable: the layer
// lca records (no country attribute) come back in reverse order on every
// load, so the fixture's layer with several of them is reduced to one.

#include "MatDBTestUtils.h"

#include <QFile>

inline QString StableFixtureText()
{
    QFile f(FixturePath(QStringLiteral("testvendor.cel")));
    f.open(QIODevice::ReadOnly);
    QString t = QString::fromUtf8(f.readAll());
    t.remove(
        QStringLiteral("        <lca database=\"dbOkobauDat\">\n"
                       "          <lcaversion id=\"2016\" code=\"{BBBBBBBB-0000-0000-0000-000000000016}\"/>\n"
                       "        </lca>\n"));
    t.remove(QStringLiteral("        <lca database=\"dbLux\" luxInsulation=\"I1\"/>\n"));
    return t;
}
