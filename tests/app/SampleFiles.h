#pragma once

// Files a program-level test hands the window: bytes written as they are,
// and the shipped sample project's own bytes to copy or cut short.

#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

inline void WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray SampleBytes()
{
    QFile f(AppDataPath(QStringLiteral("exemples/maison.pird")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}
